/*
 * Keeps a copy of every part value that its voices' control step reads, so the engine can tell
 * when those inputs change. changed() tests the cheap scalars first (division shift, module mask,
 * spectrum sets), then the voice-count mixer cell and the sequencer control by bits, then the
 * current cells as raw memory, then each modulation slot; any difference returns early. take()
 * copies the same fields, then derives the rest from the copy: wheelFree_ must follow the copy of
 * the matrix, and part.controlInputs is pointed at the copy last.
 */
#include "engine/voice/control_inputs.h"

#include <cstring>

#include "engine/voice/voice_modulation.h"
#include "engine/voice/voice_processor.h"

namespace orlo {
namespace {

// Compares the stored bytes, not the values: +0 and -0 differ, and a NaN equals only a NaN with
// the same bits.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// Amount, source, add, multiply and active are compared with ==; only the bias is compared by
// bits.
bool sameSlot(const ModSlot& a, const ModSlot& b) {
    const ModRoute& x = a.route;
    const ModRoute& y = b.route;
    return a.amount == b.amount && x.source == y.source && x.add == y.add &&
           x.multiply == y.multiply && x.active == y.active && sameBits(x.bias, y.bias);
}

}  // namespace

// Cells compare byte for byte: a value that changes only its sign of zero,
// or a NaN, counts as a change.
bool ControlInputs::changed(const Part& part) const {
    // known_ is false until the first take(), so every call before it reports a change.
    if (!known_ || part.divisionShift != copy_.divisionShift || part.mask() != copy_.mask() ||
        part.spectrumSets != copy_.spectrumSets) {
        return true;
    }
    const int voices = toIndex(PartSetting::Voices);
    if (!sameBits(part.mixer.values[voices], copy_.mixer.values[voices]) ||
        !sameBits(part.modulation.sequencerControl, copy_.modulation.sequencerControl)) {
        return true;
    }
    const auto& now = part.params.current;
    const auto& then = copy_.params.current;
    // With the wheel free, two memcmp ranges skip its cell: the kWheel cells before it and the
    // kAfter after it; with 100 cells and the wheel at 10, cells 0..9 and 11..99.
    if (wheelFree_) {
        // The cells before the wheel and after it.
        constexpr int kWheel = toIndex(ParamId::ModWheel);
        constexpr std::size_t kAfter = PartParams::kCells - kWheel - 1;
        if (std::memcmp(now.data(), then.data(), kWheel * sizeof(float)) != 0 ||
            std::memcmp(now.data() + kWheel + 1, then.data() + kWheel + 1,
                        kAfter * sizeof(float)) != 0) {
            return true;
        }
    } else if (std::memcmp(now.data(), then.data(), sizeof(now)) != 0) {
        return true;
    }
    for (int k = 0; k < ModMatrix::kSlots; ++k) {
        if (!sameSlot(part.modulation.matrix.slot(k), copy_.modulation.matrix.slot(k))) return true;
    }
    return false;
}

// Only the wheel cell is copied; all other cells and the generation stay as they were.
void ControlInputs::followWheel(const Part& part) {
    constexpr int kWheel = toIndex(ParamId::ModWheel);
    copy_.params.current[kWheel] = part.params.current[kWheel];
}

// Inactive slots are skipped, so a matrix with no active slot gives true. A slot reads the wheel
// through its source or its amount.
bool ControlInputs::wheelReachesProcessorsOnly(const ModMatrix& matrix) {
    constexpr int kWheel = ModCell::param(ParamId::ModWheel);
    for (int k = 0; k < ModMatrix::kSlots; ++k) {
        const ModSlot& slot = matrix.slot(k);
        const ModRoute& r = slot.route;
        if (!r.active) continue;
        if (r.add == kWheel || r.multiply == kWheel) return false;
        const bool reads = r.source == kWheel || slot.amount == kWheel;
        if (reads && !(VoiceModulation::processorCell(r.add) &&
                       VoiceModulation::processorCell(r.multiply))) {
            return false;
        }
    }
    return true;
}

// wheelFree_ is computed from the copy just made. The generation is an unsigned count, so it wraps
// instead of overflowing.
void ControlInputs::take(Part& part) {
    copy_.params.current = part.params.current;
    copy_.mixer.values = part.mixer.values;
    copy_.modulation.matrix = part.modulation.matrix;
    copy_.modulation.sequencerControl = part.modulation.sequencerControl;
    copy_.spectrumSets = part.spectrumSets;
    copy_.divisionShift = part.divisionShift;
    copy_.moduleMask.store(part.mask(), std::memory_order_relaxed);
    known_ = true;
    wheelFree_ = wheelReachesProcessorsOnly(copy_.modulation.matrix);
    ++part.controlGeneration;
    part.voicesMayPark = VoiceModulation::parkable(part);
    part.restSlotCount = VoiceProcessor::findRestSlots(part, part.restSlots);
    part.controlInputs = &copy_;
}

}  // namespace orlo
