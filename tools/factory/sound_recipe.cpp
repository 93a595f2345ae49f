/*
 * Builds one factory program by recording each parameter assignment as an index and value pair in
 * `writes_`, in call order. `program()` replays those pairs over the new-program template, so the
 * last call that touches a byte decides it; for example `shaper()` followed by `waveDelay()`
 * leaves filter 1's input at 10. The constructor queues writes that silence mixer inputs 2 to 5,
 * feed filter 1 from the mixer and zero the template's 8D entries, and every builder call appends
 * after those. Matrix slots come from `nextSlot()`, counting up from slot 2, and 8D entries are
 * numbered from 0 by `eightD()`; neither count can be given back.
 */
#include "tools/factory/sound_recipe.h"

#include <algorithm>
#include <stdexcept>

#include "storage/program_templates.h"

namespace orlo::factory {

namespace {

using P = ParamId;

// Matrix amount byte for no modulation; `pitchEnv`, `vibrato` and `velocity` add their signed
// amount to it, so an amount of -10 stores 54.
constexpr int kCentre = 64;
// Semitone byte for no transposition; `semitones = 12` stores 60, in `osc()` and in `waveDelay()`.
constexpr int kSemitoneZero = 48;
// Fine-tune byte for no detune; `fine = -5` stores 45.
constexpr int kFineZero = 50;
// Slots 1 (envelope 1 on the volume) and 18 (envelope 2 on filter 1's
// cutoff) are taken by the new program; the recipes add theirs from slot 2.
constexpr int kFirstFreeSlot = 2;
// `filter()` writes its `envAmount` into this slot; `nextSlot()` never reaches it.
constexpr int kFilterEnvSlot = 18;
// `nextSlot()` hands out slots 2 to 17, so a recipe gets at most 16 matrix entries through `mod()`
// and its helpers.
constexpr int kLastFreeSlot = 17;
// Each 8D entry is 4 bytes, so the constructor clears 32 bytes.
constexpr int kNewProgramEightDEntries = 8;
constexpr int kEightDEntries = 64;

// Any n other than 1 or 2 selects oscillator 3, here and in the three helpers below.
P oscWave(int n) {
    return n == 1 ? P::Osc1Wave : n == 2 ? P::Osc2Wave : P::Osc3Wave;
}
P oscSemitone(int n) {
    return n == 1 ? P::Osc1Semitone : n == 2 ? P::Osc2Semitone : P::Osc3Semitone;
}
P oscTune(int n) {
    return n == 1 ? P::Osc1Tune : n == 2 ? P::Osc2Tune : P::Osc3Tune;
}
P oscTrack(int n) {
    return n == 1 ? P::Osc1Track : n == 2 ? P::Osc2Track : P::Osc3Track;
}

}  // namespace

SoundRecipe::SoundRecipe(std::string name) : name_(std::move(name)) {
    // Only what a recipe names sounds: the new program's open fourth mixer
    // input and its unused oscillators are switched off.
    addToMixer(2, SrcOpen, 0);
    addToMixer(3, SrcOpen, 0);
    addToMixer(4, SrcOpen, 0);
    addToMixer(5, SrcOpen, 0);
    // `shaper()` and `waveDelay()` later replace this input, because their writes come after this
    // one.
    put(P::Filter1Input, Mixer);
    // The new program's 8D assignments are examples; a factory sound has
    // only those it names.
    for (int i = 0; i < 4 * kNewProgramEightDEntries; ++i) {
        // `eightD()` writes entries from 0 upward over these zeros; only entries past the last
        // named one stay cleared.
        writes_.push_back({toIndex(P::EightDFirstEntry) + i, 0});
    }
}

void SoundRecipe::put(ParamId id, int value) {
    // Every builder value passes through here, so out-of-range bytes throw with the recipe's name.
    // The direct 8D pushes skip this check.
    if (value < 0 || value > 255) throw std::invalid_argument(name_ + ": value out of range");
    writes_.push_back({toIndex(id), value});
}

int SoundRecipe::nextSlot() {
    // Post-increment: the first call gives slot 2, and the sixteenth gives 17. The seventeenth
    // call computes 18 and throws, yet the counter has still advanced.
    const int slot = kFirstFreeSlot + usedSlots_++;
    if (slot > kLastFreeSlot) throw std::invalid_argument(name_ + ": too many modulation slots");
    return slot;
}

void SoundRecipe::addToMixer(int input, Source source, int level) {
    // Input n writes the parameters n-1 past the first mixer source and the first mixer level.
    put(P::MixerSource1 + (input - 1), source);
    put(P::MixerLevel1 + (input - 1), level);
}

SoundRecipe& SoundRecipe::osc(int n, Wave wave, int level, int semitones, int fine) {
    put(oscWave(n), wave);
    put(oscSemitone(n), kSemitoneZero + semitones);
    put(oscTune(n), kFineZero + fine);
    // `Osc1` to `Osc3` equal 1 to 3, so oscillator n feeds mixer input n as its own source.
    addToMixer(n, static_cast<Source>(n), level);
    return *this;
}

SoundRecipe& SoundRecipe::fixedPitch(int n) {
    put(oscTrack(n), 0);
    return *this;
}

SoundRecipe& SoundRecipe::fm(int n, int index) {
    // Oscillator 2 is modulated by oscillator 1; any other n sets oscillator 3, modulated by
    // oscillator 2.
    put(n == 2 ? P::Osc2FmSource : P::Osc3FmSource, n == 2 ? Osc1 : Osc2);
    put(n == 2 ? P::Osc2FmIndex : P::Osc3FmIndex, index);
    return *this;
}

SoundRecipe& SoundRecipe::sync(int n) {
    put(n == 2 ? P::Osc2Sync : P::Osc3Sync, 1);
    return *this;
}

SoundRecipe& SoundRecipe::ringMod(int level) {
    put(P::RingInputA, Osc1);
    put(P::RingInputB, Osc2);
    // Ring, noise and the constructor's silencing all share input 5, and `sub` and `spectrum`
    // share input 4; whichever is called last owns the input.
    addToMixer(5, Ring, level);
    return *this;
}

SoundRecipe& SoundRecipe::sub(int level) {
    addToMixer(4, SubOsc, level);
    return *this;
}

SoundRecipe& SoundRecipe::noise(int level, bool pink) {
    addToMixer(5, pink ? Pink : White, level);
    return *this;
}

SoundRecipe& SoundRecipe::spectrum(int level, int amount, int morph, int mode) {
    addToMixer(4, Spectrum, level);
    put(P::SpectrumAmount, amount);
    put(P::SpectrumMorph, morph);
    put(P::SpectrumMode, mode);
    return *this;
}

SoundRecipe& SoundRecipe::filter(FilterType type, int cutoff, int reso, int envAmount,
                                 int keyTrack) {
    put(P::Filter1Type, type);
    put(P::Filter1Cutoff, cutoff);
    put(P::Filter1Reso, reso);
    // The filter envelope amount lives in the fixed slot 18, not in a slot from `nextSlot()`.
    put(modAmountId(kFilterEnvSlot), envAmount);
    put(P::Filter1Track, keyTrack);
    return *this;
}

SoundRecipe& SoundRecipe::filter2(FilterType type, int cutoff, int reso) {
    put(P::Filter2Input, Filter1);
    put(P::Filter2Type, type);
    put(P::Filter2Cutoff, cutoff);
    put(P::Filter2Reso, reso);
    put(P::AmpInputA, Filter2);
    // `formant()` reads this, so the formant filter follows filter 2 only when `filter2()` was
    // called first; otherwise it takes filter 1.
    ampSource_ = Filter2;
    return *this;
}

SoundRecipe& SoundRecipe::formant(int f1, int f2, int f3, int depth) {
    put(P::FormantInput, ampSource_);
    put(P::Formant1Freq, f1);
    put(P::Formant2Freq, f2);
    put(P::Formant3Freq, f3);
    put(P::FormantDepth, depth);
    // Fixed resonances and falling levels for the three bands; use `set()` afterwards to change
    // them.
    put(P::Formant1Reso, 20);
    put(P::Formant2Reso, 20);
    put(P::Formant3Reso, 20);
    put(P::Formant1Level, 50);
    put(P::Formant2Level, 40);
    put(P::Formant3Level, 30);
    put(P::AmpInputA, Formant);
    return *this;
}

SoundRecipe& SoundRecipe::amp(Envelope e) {
    put(P::Eg1Attack, e.attack);
    put(P::Eg1Decay, e.decay);
    put(P::Eg1Sustain, e.sustain);
    put(P::Eg1Release, e.release);
    return *this;
}

SoundRecipe& SoundRecipe::filterEnv(Envelope e) {
    put(P::Eg2Attack, e.attack);
    put(P::Eg2Decay, e.decay);
    put(P::Eg2Sustain, e.sustain);
    put(P::Eg2Release, e.release);
    return *this;
}

SoundRecipe& SoundRecipe::pitchEnv(int amount, int decay) {
    put(P::Eg3Attack, 0);
    put(P::Eg3Decay, decay);
    put(P::Eg3Sustain, 0);
    put(P::Eg3Release, decay);
    // `decay` also sets the release, and the call uses one matrix slot.
    return mod(SrcEg3, DstPitch, kCentre + amount);
}

SoundRecipe& SoundRecipe::mod(ModSource source, ModDest dest, int amount) {
    const int slot = nextSlot();
    put(modSourceId(slot), source);
    put(modDestId(slot), dest);
    put(modAmountId(slot), amount);
    return *this;
}

SoundRecipe& SoundRecipe::lfo(int n, int wave, int rate) {
    const P waves[] = {P::Lfo1Wave, P::Lfo2Wave, P::Lfo3Wave, P::Lfo4Wave};
    const P rates[] = {P::Lfo1Rate, P::Lfo2Rate, P::Lfo3Rate, P::Lfo4Rate};
    // n is 1-based.
    put(waves[n - 1], wave);
    put(rates[n - 1], rate);
    return *this;
}

SoundRecipe& SoundRecipe::vibrato(int amount, int rate) {
    // LFO 2 gets wave 0, and the call uses one matrix slot.
    lfo(2, 0, rate);
    return mod(SrcLfo2, DstPitch, kCentre + amount);
}

SoundRecipe& SoundRecipe::velocity(int amount) {
    return mod(SrcVelocity, DstVolume, kCentre + amount);
}

SoundRecipe& SoundRecipe::glide(int time) {
    put(P::Glide, time);
    return *this;
}

SoundRecipe& SoundRecipe::unison(int spread) {
    put(P::Unison, 1);
    put(P::UnisonSpread, spread);
    return *this;
}

SoundRecipe& SoundRecipe::chorus(int type, int level, int rate, int depth) {
    put(P::ChorusOn, 1);
    put(P::ChorusType, type);
    put(P::ChorusLevel, level);
    put(P::ChorusRate, rate);
    put(P::ChorusDepth, depth);
    return *this;
}

SoundRecipe& SoundRecipe::delay(int level, int time, int feedback) {
    put(P::DelayOn, 1);
    put(P::DelayLevel, level);
    put(P::DelayTime1, time);
    // The second delay time sits 6 above the first, capped at 127: 58 gives 64, and 125 gives 127.
    put(P::DelayTime2, std::min(127, time + 6));
    put(P::DelayFeedback, feedback);
    return *this;
}

SoundRecipe& SoundRecipe::distortion(int drive, int level, int type) {
    put(P::DistortionOn, 1);
    put(P::DistortionType, type);
    put(P::DistortionDrive, drive);
    put(P::DistortionLevel, level);
    return *this;
}

SoundRecipe& SoundRecipe::overdrive(int amount) {
    put(P::Overdrive, amount);
    return *this;
}

SoundRecipe& SoundRecipe::shaper(int shape, int level) {
    put(P::ShaperInput, Mixer);
    put(P::ShaperShape, shape);
    put(P::ShaperLevel, level);
    put(P::Filter1Input, 8);  // the shaper
    return *this;
}

SoundRecipe& SoundRecipe::waveDelay(int level, int feedback, int semitones) {
    put(P::WaveDelayInput1, Mixer);
    put(P::WaveDelayLevel, level);
    put(P::WaveDelayFeedback, feedback);
    put(P::WaveDelaySemitone, kSemitoneZero + semitones);
    put(P::Filter1Input, 10);  // the wave delay
    return *this;
}

SoundRecipe& SoundRecipe::volume(int value) {
    put(P::Volume, value);
    return *this;
}

SoundRecipe& SoundRecipe::set(ParamId id, int value) {
    put(id, value);
    return *this;
}

SoundRecipe& SoundRecipe::eightD(int dimension, ParamId target, int amount) {
    // The counter advances before the check, so a rejected call still uses an entry.
    const int entry = eightDEntries_++;
    if (entry >= kEightDEntries || amount < -63 || amount > 63) {
        throw std::invalid_argument(name_ + ": bad 8D assignment");
    }
    const int base = toIndex(P::EightDFirstEntry) + 4 * entry;
    writes_.push_back({base, dimension});
    // Each entry holds the dimension, the target's index as a high and a low byte, and the amount
    // as a two's-complement byte: -1 stores 255, and -63 stores 193.
    writes_.push_back({base + 1, toIndex(target) >> 8});
    writes_.push_back({base + 2, toIndex(target) & 0xFF});
    writes_.push_back({base + 3, static_cast<std::uint8_t>(static_cast<std::int8_t>(amount))});
    return *this;
}

Program SoundRecipe::program() const {
    Program program;
    setName(program.name, name_);
    // The template is copied first, then the writes are applied over it in order.
    program.record = ProgramTemplates::newProgram();
    for (const Write& w : writes_) {
        program.record.bytes[static_cast<std::size_t>(w.index)] =
            static_cast<std::uint8_t>(w.value);
    }
    program.blockA = ProgramTemplates::defaultBlockA();
    return program;
}

}  // namespace orlo::factory
