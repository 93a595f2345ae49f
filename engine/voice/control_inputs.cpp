#include "engine/voice/control_inputs.h"

#include <cstring>

#include "engine/voice/voice_modulation.h"

namespace orlo {
namespace {

bool sameSlot(const ModSlot& a, const ModSlot& b) {
    const ModRoute& x = a.route;
    const ModRoute& y = b.route;
    return a.amount == b.amount && x.source == y.source && x.add == y.add &&
           x.multiply == y.multiply && x.active == y.active &&
           std::memcmp(&x.bias, &y.bias, sizeof(float)) == 0;
}

}  // namespace

void ControlInputs::update(Part& part) {
    if (known_ && same(part)) return;
    take(part);
    ++part.controlGeneration;
    part.voicesMayPark = VoiceModulation::lfosSelfContained(part);
}

// Cells compare byte for byte: a value that changes only its sign of zero,
// or a NaN, counts as a change.
bool ControlInputs::same(const Part& part) const {
    if (part.divisionShift != divisionShift_ || part.mask() != mask_ ||
        part.spectrumSets != spectrumSets_) {
        return false;
    }
    const float voices = part.mixer.values[toIndex(PartSetting::Voices)];
    const float sequencer = part.modulation.sequencerControl;
    if (std::memcmp(&voices, &voices_, sizeof(float)) != 0 ||
        std::memcmp(&sequencer, &sequencerControl_, sizeof(float)) != 0 ||
        std::memcmp(part.params.current.data(), current_.data(), sizeof(current_)) != 0) {
        return false;
    }
    const ModMatrix& matrix = part.modulation.matrix;
    for (int k = 0; k < ModMatrix::kSlots; ++k) {
        if (!sameSlot(matrix.slot(k), slots_[k])) return false;
    }
    return true;
}

void ControlInputs::take(const Part& part) {
    current_ = part.params.current;
    for (int k = 0; k < ModMatrix::kSlots; ++k) slots_[k] = part.modulation.matrix.slot(k);
    spectrumSets_ = part.spectrumSets;
    voices_ = part.mixer.values[toIndex(PartSetting::Voices)];
    sequencerControl_ = part.modulation.sequencerControl;
    divisionShift_ = part.divisionShift;
    mask_ = part.mask();
    known_ = true;
}

}  // namespace orlo
