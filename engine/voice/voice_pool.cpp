#include "engine/voice/voice_pool.h"

#include <algorithm>
#include <cmath>

#include "engine/dsp/pitch.h"
#include "engine/tables/wavetables.h"
#include "engine/voice/voice_processor.h"

namespace orlo {
namespace {

constexpr int kCentreKey = 69;  // 440 Hz with every tuning control centred
constexpr int kUnisonCentre = 16383;

struct Curves {
    float linear;
    float a;  // falls from 0.999 at 0 to 0 at 127
    float b;  // rises from 0 at 0 to 0.999 at 127
};

// The linear value and the two curves that velocity and pressure offer as
// modulation sources.
Curves curves(int value) {
    const float v = static_cast<float>(std::clamp(value, 0, 127)) / 127.0f;
    return {v, 1.0f - std::pow(10.0f, 3.0f * v - 3.0f), 1.0f - std::pow(10.0f, -3.0f * v)};
}

ParamId envelopeParam(ParamId eg1Id, int envelope) {
    return eg1Id + 7 * envelope;
}
ParamId lfoParam(ParamId lfo1Id, int lfo) {
    return lfo1Id + 4 * lfo;
}

EnvelopeTrigger trigger(const PartParams& params, int envelope) {
    return static_cast<EnvelopeTrigger>(
        params.choice(envelopeParam(ParamId::Eg1Trigger, envelope)));
}

}  // namespace

// ---- Partition ---------------------------------------------------------------

void VoicePool::reset() {
    voiceCount_ = kResetVoiceCount;
    for (int s = 0; s < kSlots; ++s) {
        Voice& v = voices_[s];
        v.owner = 0;
        v.control.clear();
        v.state.clear();
        v.waveDelayLine.fill(0.0f);
        v.sources.Init(Wavetables::instance(), s);
    }
    active_.fill(false);
    active_[0] = true;
    lastStarted_.fill(-1);
    unisonSeen_.fill(false);
    sustain_.fill(false);
}

void VoicePool::partition(const std::array<int, kParts>& voices) {
    std::array<int, kSlots> owners;
    owners.fill(Voice::kUnassigned);
    int used = 0;
    for (int p = 0; p < kParts; ++p) {
        int got = 0;
        for (; got < voices[p] && used < kSlots; ++got) owners[used++] = p;
        active_[p] = got > 0;
    }
    voiceCount_ = used;
    assignOwners(owners);
}

void VoicePool::fit(std::array<int, kParts>& voices) {
    std::array<int, kSlots> owners;
    owners.fill(Voice::kUnassigned);
    int used = 0;
    for (int p = 0; p < kParts; ++p) {
        if (voices[p] < 1) {
            active_[p] = false;
            continue;
        }
        int got = 0;
        for (; got < voices[p] && used < voiceCount_; ++got) owners[used++] = p;
        active_[p] = got > 0;
        voices[p] = got;
    }
    assignOwners(owners);
}

// A slot that moves to another part holds no key of its new part.
void VoicePool::assignOwners(const std::array<int, kSlots>& owners) {
    for (int s = 0; s < kSlots; ++s) {
        Voice& v = voices_[s];
        if (v.owner == owners[s]) continue;
        if (validPart(v.owner)) VoiceProcessor::wake(v, parts_[v.owner]);
        v.control.parking = {};
        v.owner = owners[s];
        v.control.gate = false;
    }
}

// ---- Part state ----------------------------------------------------------------

bool VoicePool::unison(int part) const {
    return parts_[part].params.choice(ParamId::Unison) != 0;
}

bool VoicePool::monoStyle(int part) const {
    return validPart(part) && (parts_[part].mixer.number(PartSetting::Voices) == 1 || unison(part));
}

KeyPriority VoicePool::priority(int part) const {
    const int p = parts_[part].params.choice(ParamId::KeyPriority);
    return p == 1 ? KeyPriority::LowKey : p == 2 ? KeyPriority::HighKey : KeyPriority::LastKey;
}

int VoicePool::searchStart(int part) const {
    return unison(part) ? 0 : (lastStarted_[part] + 1) % voiceCount_;
}

// ---- Note on -------------------------------------------------------------------

void VoicePool::noteOn(int part, int key, int velocity) {
    if (!validPart(part) || !validKey(key) || voiceCount_ < 1) return;
    if (velocity <= 0) {
        releaseKey(part, key, 0, true);
        return;
    }
    if (slotHoldingKey(part, key) >= 0) return;
    if (!startFreeSlots(part, key, velocity)) retakeSlots(part, key, velocity);
}

// Starts the first free slot of the part from the search start, or with
// unison every free slot. Answers whether any was free.
bool VoicePool::startFreeSlots(int part, int key, int velocity) {
    const int start = searchStart(part);
    const bool all = unison(part);
    bool started = false;
    for (int i = 0; i < voiceCount_; ++i) {
        const int s = slotAt(start, i);
        if (!voices_[s].freeIn(part)) continue;
        startVoice(s, part, key, velocity, false);
        started = true;
        if (!all) break;
    }
    return started;
}

// No slot was free. Polyphonic: the first slot of the part from the search
// start is stolen, which is the one after the slot started last. Mono and
// unison: the sounding slot (with unison every slot) restarts legato when the
// priority lets the new key take over.
void VoicePool::retakeSlots(int part, int key, int velocity) {
    const int start = searchStart(part);
    const bool mono = monoStyle(part);
    const bool all = unison(part);
    const KeyPriority rule = priority(part);
    for (int i = 0; i < voiceCount_; ++i) {
        const int s = slotAt(start, i);
        if (voices_[s].owner != part) continue;
        if (!mono) {
            startVoice(s, part, key, velocity, false);
            return;
        }
        if (takesOver(rule, key, voices_[s].control.key)) startVoice(s, part, key, velocity, true);
        if (!all) return;
    }
}

// "Last key" always takes over; "Low key" only with a lower key, "High key"
// only with a higher one.
bool VoicePool::takesOver(KeyPriority rule, int key, int soundingKey) {
    switch (rule) {
        case KeyPriority::LowKey:
            return key < soundingKey;
        case KeyPriority::HighKey:
            return key > soundingKey;
        case KeyPriority::LastKey:
            break;
    }
    return true;
}

// ---- Note off and release -----------------------------------------------------

void VoicePool::noteOff(int part, int key, int velocity) {
    if (!validPart(part) || !validKey(key)) return;
    releaseKey(part, key, velocity, false);
}

// Every slot of the part holding the key: mono and unison slots fall back
// legato to a key still held when the priority names one, others release.
void VoicePool::releaseKey(int part, int key, int velocity, bool firstOnly) {
    const bool mono = monoStyle(part);
    for (int s = 0; s < voiceCount_; ++s) {
        if (!voices_[s].holds(part, key)) continue;
        const int fallback = mono ? fallbackKey(part, key) : -1;
        if (fallback >= 0) {
            startVoice(s, part, fallback, velocity, true);
            continue;
        }
        release(s);
        if (firstOnly && !mono) return;
    }
}

// "Low key": the lowest key still held; "High key": the highest; "Last key":
// none, the voice releases. A key reported as the one being released does not
// count (it would hold the voice for ever).
int VoicePool::fallbackKey(int part, int releasedKey) const {
    const HeldKeys* keys = heldKeys_.load(std::memory_order_acquire);
    if (!keys) return -1;
    int k = -1;
    switch (priority(part)) {
        case KeyPriority::LowKey:
            k = keys->lowestHeldKey(part);
            break;
        case KeyPriority::HighKey:
            k = keys->highestHeldKey(part);
            break;
        case KeyPriority::LastKey:
            break;
    }
    return validKey(k) && k != releasedKey ? k : -1;
}

void VoicePool::release(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    Voice& v = voices_[slot];
    if (validPart(v.owner)) VoiceProcessor::unpark(v, parts_[v.owner]);
    v.control.gate = false;
    if (!validPart(v.owner) || sustain_[v.owner]) return;
    // An envelope in its off stage has been silenced and stays off. Each
    // envelope is judged by its own stage, so a voice whose envelope 3 is
    // LFO-triggered (off until its LFO first wraps) still releases.
    auto& envelopes = v.control.envelopes;
    const PartParams& params = parts_[v.owner].params;
    for (int e = 0; e < VoiceControl::kEnvelopes; ++e) {
        if (envelopes[e].stage == EnvelopeStage::Off) continue;
        if (followsKeys(trigger(params, e))) envelopes[e].release();
    }
}

void VoicePool::sustainPedal(int part, bool down) {
    if (!validPart(part)) return;
    sustain_[part] = down;
    if (down) return;
    for (int s = 0; s < voiceCount_; ++s) {
        if (voices_[s].freeIn(part)) release(s);
    }
}

void VoicePool::allNotesOff() {
    for (int s = 0; s < kSlots; ++s) {
        if (voices_[s].owner != Voice::kUnassigned) release(s);
    }
}

void VoicePool::soundOff(int part) {
    for (int s = 0; s < kSlots; ++s) {
        Voice& v = voices_[s];
        if (v.owner == Voice::kUnassigned || (part >= 0 && v.owner != part)) continue;
        release(s);
        for (auto& e : v.control.envelopes) e.stop();
    }
}

// ---- Pressure and pre-fade ------------------------------------------------------

void VoicePool::channelPressure(int part, int value) {
    const Curves c = curves(value);
    for (Voice& v : voices_) {
        if (v.owner != part) continue;
        VoiceProcessor::unpark(v, parts_[part]);
        v.control.pressure = c.linear;
        v.control.pressureCurveA = c.a;
        v.control.pressureCurveB = c.b;
    }
}

void VoicePool::polyPressure(int part, int key, int value) {
    const Curves c = curves(value);
    for (Voice& v : voices_) {
        if (v.owner != part || v.control.key != key) continue;
        VoiceProcessor::unpark(v, parts_[part]);
        v.control.pressure = c.linear;
        v.control.pressureCurveA = c.a;
        v.control.pressureCurveB = c.b;
    }
}

bool VoicePool::restartResetsSound(int part) const {
    const PartParams& params = parts_[part].params;
    if (params.on(ParamId::Osc1PhaseReset)) return true;
    for (int e = 0; e < VoiceControl::kEnvelopes; ++e) {
        if (trigger(params, e) == EnvelopeTrigger::KeyReset) return true;
    }
    return false;
}

void VoicePool::prefade(int slot, bool conditional) {
    if (slot < 0 || slot >= kSlots) return;
    Voice& v = voices_[slot];
    if (!validPart(v.owner)) return;
    if (conditional && !restartResetsSound(v.owner)) return;
    VoiceProcessor::unpark(v, parts_[v.owner]);
    v.control.prefadeMark = 1;
}

// ---- Look-ahead queries ----------------------------------------------------------

int VoicePool::slotHoldingKey(int part, int key) const {
    for (int s = 0; s < voiceCount_; ++s) {
        if (voices_[s].holds(part, key)) return s;
    }
    return -1;
}

bool VoicePool::noteOnRetriggers(int part, int key) const {
    const int slot = stealSlot(part);
    return slot >= 0 && monoStyle(part) &&
           takesOver(priority(part), key, voices_[slot].control.key);
}

// Some other key stays held exactly when the lowest and the highest held keys
// are not both the released one.
bool VoicePool::noteOffFallsBack(int part, int key) const {
    const HeldKeys* keys = heldKeys_.load(std::memory_order_acquire);
    if (!keys || !monoStyle(part) || priority(part) == KeyPriority::LastKey) return false;
    const int lowest = keys->lowestHeldKey(part);
    const int highest = keys->highestHeldKey(part);
    return validKey(lowest) && validKey(highest) && !(lowest == key && highest == key);
}

int VoicePool::nextFreeSlot(int part) const {
    if (!validPart(part) || voiceCount_ < 1) return -1;
    const int start = searchStart(part);
    for (int i = 0; i < voiceCount_; ++i) {
        if (voices_[slotAt(start, i)].freeIn(part)) return slotAt(start, i);
    }
    return -1;
}

int VoicePool::stealSlot(int part) const {
    if (!validPart(part) || voiceCount_ < 1) return -1;
    const int start = searchStart(part);
    for (int i = 0; i < voiceCount_; ++i) {
        if (voices_[slotAt(start, i)].owner == part) return slotAt(start, i);
    }
    return -1;
}

// ---- Voice start -------------------------------------------------------------------

void VoicePool::startVoice(int slot, int part, int key, int velocity, bool legato) {
    Voice& v = voices_[slot];
    const PartParams& params = parts_[part].params;
    v.waveDelayLine.fill(0.0f);
    const bool unisonOn = unison(part);
    if (unisonOn != unisonSeen_[part]) {
        soundOff(part);
        unisonSeen_[part] = unisonOn;
    }

    VoiceProcessor::wake(v, parts_[part]);
    VoiceControl& c = v.control;
    c.key = key;
    c.gate = true;
    c.legato = legato;
    c.keyPitch = static_cast<float>(key - kCentreKey) * kPitchPerSemitone;
    if (unisonOn) c.keyPitch += unisonDetune(params);
    const Curves vc = curves(velocity);
    c.velocity = vc.linear;
    c.velocityCurveA = vc.a;
    c.velocityCurveB = vc.b;

    if (params.on(ParamId::Osc1PhaseReset)) {
        v.state.clear();      // every ramp and memory
        v.sources.Restart();  // oscillator phases and the noise seed
    }
    syncLfos(v, params);
    startEnvelopes(v, params, legato);
    startWaveDelay(v, params);
    if (c.prefadeMark == 1) c.prefadeMark = 2;
    lastStarted_[part] = slot;
}

// Pitch units: at most +-0.0625 (one octave) at "spread" 127, shrinking with
// the square of the spread.
float VoicePool::unisonDetune(const PartParams& params) {
    const float s = static_cast<float>(params.choice(ParamId::UnisonSpread)) / 127.0f;
    const float spread = 0.0625f * s * s;
    return static_cast<float>(random_.next() - kUnisonCentre) * spread /
           static_cast<float>(RandomGenerator::kMax);
}

void VoicePool::syncLfos(Voice& v, const PartParams& params) {
    for (int l = 0; l < VoiceControl::kLfos; ++l) {
        LfoState& lfo = v.control.lfos[l];
        switch (static_cast<LfoSync>(params.choice(lfoParam(ParamId::Lfo1Sync, l)))) {
            case LfoSync::Key:  // wraps to 0 at the next sub-block's advance
                lfo.phase = (0u - lfo.increment) & LfoState::kPhaseMask;
                break;
            case LfoSync::Voice:
                lfo.phase =
                    (static_cast<std::uint32_t>(random_.next()) << 9) & LfoState::kPhaseMask;
                break;
            default:
                break;
        }
    }
}

// "Key reset" envelopes restart from 0; "Key trigger" and "Key reset" start
// on every start, "Key single" only on a start that is not legato.
void VoicePool::startEnvelopes(Voice& v, const PartParams& params, bool legato) {
    for (int e = 0; e < VoiceControl::kEnvelopes; ++e) {
        EnvelopeState& env = v.control.envelopes[e];
        const EnvelopeTrigger t = trigger(params, e);
        if (t == EnvelopeTrigger::KeyReset) env.level = 0.0f;
        const bool starts = t == EnvelopeTrigger::KeyTrigger || t == EnvelopeTrigger::KeyReset ||
                            (t == EnvelopeTrigger::KeySingle && !legato);
        // The "Delay" cell holds the delay as a count of sub-blocks.
        if (starts) env.start(std::max(0, params.choice(envelopeParam(ParamId::Eg1Delay, e))));
    }
}

// The line (cleared at the start) gets the length of one period of the note:
// the part's wave-delay pitch sum plus the key pitch when "Track" is on.
void VoicePool::startWaveDelay(Voice& v, const PartParams& params) {
    const float track = params.value(ParamId::WaveDelayTrack);
    v.state.waveDelay.Start(params.value(PartCell::WaveDelayPitch) + track * v.control.keyPitch);
}

}  // namespace orlo
