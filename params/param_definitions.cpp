/*
 * Builds the immutable definitions of four value spaces, program parameters and part, master and
 * global settings, from constexpr row tables, together with the bytes a new program starts with.
 * The constructor first resets every slot to a default ParamDef whose id is its index, then
 * applies each row through define and makeDef, which drop out-of-range ids. A row with a value
 * menu takes its clamp from that menu's largest value, so the MenuTable singleton is built while
 * these definitions are. Modulation slots and the part-program globals come from loops instead of
 * tables. find serves lookups and fillNewProgramValues copies the new-program bytes into a record.
 */
#include "params/param_definitions.h"

#include <span>

#include "params/menu_id.h"
#include "params/menu_table.h"

namespace orlo {
namespace {

// One definition as written in the tables below. Unlisted trailing fields
// keep their defaults: no menus, no module bits, coarse step 0.1.
template <class Id>
struct DefRow {
    // Rows are brace-initialised by position, so the fields must keep this order: in {P::Osc1Wave,
    // "Waveform", 127, 0, 0, L::Waveforms} the sixth value is valueMenu and the fifth, 0, is the
    // new-program byte.
    Id id;
    const char* name;
    float range = 127.0f;
    float defaultValue = 0.0f;
    int newValue = 0;  // program parameters only: value in a new program
    int valueMenu = 0;
    int contextMenu = 0;
    ModuleMask moduleBits = 0;
    // Rows that want a coarse step of 0 must spell out every column before it, as the spectrum and
    // unison rows do.
    float coarseStep = 0.1f;
};

using P = ParamId;
using Row = DefRow<ParamId>;
using B = ModuleBits;
using L = MenuId;
// As context menus, M2 offers modulation plus MIDI learn and forget, while M4 offers only MIDI
// learn and forget.
constexpr int M2 = MenuId::ParamContext;
constexpr int M4 = MenuId::ParamContextNoMod;
// 96 × 0.1251 is about 12.01 values per page key, whereas the spectrum semitone row uses 0.125,
// exactly 12.
constexpr float kSemitoneStep = 0.1251f;  // one octave of a 96-step semitone range

// ---- Program parameters (space 0) ------------------------------------------
// Columns: id, name, range, default, new-program value, value menu, context
// menu, module bits, coarse step.

constexpr Row kOscillatorRows[] = {
    {P::Osc1WaveMod, "WM", 127, 0.5f, 63, 0, M2},
    {P::Osc1FmIndex, "FM Index", 127, 0, 127, 0, M2},
    {P::BaseSemitone, "Semitone", 96, 0.5f, 48, 0, M2, 0, kSemitoneStep},
    {P::BaseFine, "Fine", 100, 0.5f, 50, 0, M2},
    {P::Osc1Track, "Track", 1, 0, 1},
    {P::Osc1RatioMode, "FM", 1, 0, 0},
    {P::Osc1Semitone, "Semitone", 96, 0.5f, 48, 0, M2, 0, kSemitoneStep},
    {P::Osc1Tune, "Tune", 100, 0.5f, 50, 0, M2},
    {P::Osc1Wave, "Waveform", 127, 0, 0, L::Waveforms},
    {P::Osc1WaveModOn, "WM", 1, 0, 0},
    {P::Osc1FmSource, "FM in", 127, 0, 0, L::AudioSources},
    {P::Osc1PhaseReset, "Phase", 1, 0, 0},

    {P::Osc2WaveMod, "WM", 127, 0.5f, 60, 0, M2, B::Osc2},
    {P::Osc2FmIndex, "FM Index", 127, 0, 0, 0, M2, B::Osc2},
    {P::Osc2Track, "Track", 1, 0, 1, 0, 0, B::Osc2},
    {P::Osc2RatioMode, "FM", 1, 0, 0, 0, 0, B::Osc2},
    {P::Osc2Semitone, "Semitone", 96, 0.5f, 48, 0, M2, B::Osc2, kSemitoneStep},
    {P::Osc2Tune, "Tune", 100, 0.5f, 50, 0, M2, B::Osc2},
    {P::Osc2Wave, "Waveform", 127, 0, 0, L::Waveforms, 0, B::Osc2},
    {P::Osc2WaveModOn, "WM", 1, 0, 0, 0, 0, B::Osc2},
    {P::Osc2Sync, "Sync", 1, 0, 0, 0, 0, B::Osc2},
    {P::Osc2FmSource, "FM in", 127, 0, 0, L::AudioSources, 0, B::Osc2},

    {P::Osc3WaveMod, "WM", 127, 0.5f, 127, 0, M2, B::Osc3},
    {P::Osc3FmIndex, "FM Index", 127, 0, 0, 0, M2, B::Osc3},
    {P::Osc3Track, "Track", 1, 0, 1, 0, 0, B::Osc3},
    {P::Osc3RatioMode, "FM", 1, 0, 0, 0, 0, B::Osc3},
    {P::Osc3Semitone, "Semitone", 96, 0.5f, 48, 0, M2, B::Osc3, kSemitoneStep},
    {P::Osc3Tune, "Tune", 100, 0.5f, 50, 0, M2, B::Osc3},
    {P::Osc3Wave, "Waveform", 127, 0, 0, L::Waveforms, 0, B::Osc3},
    {P::Osc3WaveModOn, "WM", 1, 0, 0, 0, 0, B::Osc3},
    {P::Osc3Sync, "Sync", 1, 0, 0, 0, 0, B::Osc3},
    {P::Osc3FmSource, "FM in", 127, 0, 0, L::AudioSources, 0, B::Osc3},

    {P::SpectrumMorph, "Morph", 127, 0, 0, 0, M2, B::SpectrumOsc},
    {P::SpectrumAmount, "Spectrum", 127, 0, 127, 0, M2, B::SpectrumOsc},
    {P::SpectrumDetune, "Detune", 127, 0, 13, 0, M2, B::SpectrumOsc},
    {P::SpectrumTrack, "Track", 1, 0, 1, 0, 0, B::SpectrumOsc},
    {P::SpectrumSemitone, "Semitone", 96, 0.5f, 48, 0, M2, B::SpectrumOsc, 0.125f},
    {P::SpectrumFix, "Fix", 1, 0, 0, 0, 0, B::SpectrumOsc, 0},
    {P::SpectrumPartial, "Partial", 127, 0, 0, 0, 0, B::SpectrumOsc},
    {P::SpectrumRaster, "Raster", 32, 0, 0, 0, 0, B::SpectrumOsc},
    {P::SpectrumDecay, "Decay", 127, 0, 0, 0, 0, B::SpectrumOsc, 0},
    {P::SpectrumMode, "Mode", 127, 0, 0, L::SpectrumModes, 0, B::SpectrumOsc, 0},
    {P::SpectrumPhase, "Phase", 1, 0, 0, 0, 0, B::SpectrumOsc, 0},
};

// defaultValue is a fraction of range while newValue is a raw byte, so Input 1 resets to 0.5 × 127
// = 63.5 yet starts a new program at 45. Inputs 4 and 5 carry MixerInputs45, 0x60, which includes
// the Mixer bit 0x20, so they go inactive when either bit is in the mask.
constexpr Row kMixerAndFilterRows[] = {
    {P::MixerLevel1, "Input 1", 127, 0.5f, 45, 0, M2, B::Mixer},
    {P::MixerLevel2, "Input 2", 127, 0.5f, 0, 0, M2, B::Mixer},
    {P::MixerLevel3, "Input 3", 127, 0.5f, 0, 0, M2, B::Mixer},
    {P::MixerLevel4, "Input 4", 127, 0.5f, 75, 0, M2, B::MixerInputs45},
    {P::MixerLevel5, "Input 5", 127, 0.5f, 0, 0, M2, B::MixerInputs45},
    {P::MixerSource1, "", 127, 0, 1, L::AudioSources, 0, B::Mixer},
    {P::MixerSource2, "", 127, 0, 2, L::AudioSources, 0, B::Mixer},
    {P::MixerSource3, "", 127, 0, 3, L::AudioSources, 0, B::Mixer},
    {P::MixerSource4, "", 127, 0, 0, L::AudioSources, 0, B::MixerInputs45},
    {P::MixerSource5, "", 127, 0, 0, L::AudioSources, 0, B::MixerInputs45},
    {P::MixerSource6, "", 127, 0, 0, L::AudioSources, 0, B::Mixer},

    {P::Filter1Cutoff, "Cutoff", 127, 0.5f, 76, 0, M2, B::Filter1},
    {P::Filter1Reso, "Reso", 127, 0, 0, 0, M2, B::Filter1},
    {P::Filter1Drive, "Drive", 127, 0, 0, 0, M2, B::Filter1},
    {P::Filter1Shift, "Shift", 127, 0, 0, 0, M2, B::Filter1},
    {P::Filter1Type, "", 127, 0, 6, L::FilterTypes, 0, B::Filter1},
    {P::Filter1Track, "Track", 127, 0, 64, 0, 0, B::Filter1},
    {P::Filter1Input, "Input", 127, 0, 14, L::AudioSources, 0, B::Filter1},
    {P::Filter2Cutoff, "Cutoff", 127, 0.5f, 76, 0, M2, B::Filter2},
    {P::Filter2Reso, "Reso", 127, 0, 64, 0, M2, B::Filter2},
    {P::Filter2Drive, "Drive", 127, 0, 0, 0, M2, B::Filter2},
    {P::Filter2Shift, "Shift", 127, 0, 0, 0, M2, B::Filter2},
    {P::Filter2Type, "", 127, 0, 0, L::FilterTypes, 0, B::Filter2},
    {P::Filter2Track, "Track", 127, 0, 64, 0, 0, B::Filter2},
    {P::Filter2Input, "Input", 127, 0, 0, L::AudioSources, 0, B::Filter2},

    {P::Formant1Freq, "Frq 1", 127, 0.5f, 49, 0, M2, B::FormantFilter},
    {P::Formant2Freq, "Frq 2", 127, 0.5f, 79, 0, M2, B::FormantFilter},
    {P::Formant3Freq, "Frq 3", 127, 0.5f, 95, 0, M2, B::FormantFilter},
    {P::Formant1Reso, "Reso 1", 127, 0, 64, 0, M2, B::FormantFilter},
    {P::Formant2Reso, "Reso 2", 127, 0, 64, 0, M2, B::FormantFilter},
    {P::Formant3Reso, "Reso 3", 127, 0, 64, 0, M2, B::FormantFilter},
    {P::Formant1Level, "Level 1", 127, 0.5f, 64, 0, M2, B::FormantFilter},
    {P::Formant2Level, "Level 2", 127, 0.5f, 62, 0, M2, B::FormantFilter},
    {P::Formant3Level, "Level 3", 127, 0.5f, 85, 0, M2, B::FormantFilter},
    {P::FormantDepth, "Depth", 127, 1, 127, 0, M2, B::FormantFilter},
    {P::FormantType, "Typ", 127, 0, 0, L::FormantTypes, 0, B::FormantFilter},
    {P::FormantInput, "Input", 127, 0, 0, L::AudioSources},
};

// PitchWheel uses range 128 so that its default of 0.5 resets to 64. BendRange resets to 127 / 64,
// about 2, while its clamp comes from the BendRanges menu. The index of UnisonSpread bounds the
// bytes fillNewProgramValues copies.
constexpr Row kVoiceRows[] = {
    {P::WaveDelayLevel, "Level", 127, 0.5f, 64, 0, M2, B::WaveDelay},
    {P::WaveDelayCutoff, "Cutoff", 127, 0, 0, 0, M2, B::WaveDelay},
    {P::WaveDelayFeedback, "Feedback", 127, 0.5f, 127, 0, M2, B::WaveDelay},
    {P::WaveDelayTrack, "Track", 1, 0, 1, 0, 0, B::WaveDelay},
    {P::WaveDelayFm, "FM", 1, 0, 0, 0, 0, B::WaveDelay},
    {P::WaveDelaySemitone, "Semitone", 96, 0.5f, 48, 0, M2, B::WaveDelay, kSemitoneStep},
    {P::WaveDelayTune, "Tune", 100, 0.5f, 50, 0, M2, B::WaveDelay},
    {P::WaveDelayInput1, "Input", 127, 0, 0, L::AudioSources},
    {P::WaveDelayInput2, "Input", 127, 0, 10, L::AudioSources},

    {P::ShaperLevel, "Level", 127, 0.5f, 0, 0, M2, B::Shaper},
    {P::ShaperShape, "Shape", 127, 0, 0, L::ShaperCurves},
    {P::ShaperInput, "Input", 127, 0, 0, L::AudioSources},
    {P::RingInputA, "Input A", 127, 0, 0, L::AudioSources},
    {P::RingInputB, "Input B", 127, 0, 0, L::AudioSources},

    {P::Volume, "Volume", 127, 0.5f, 45, 0, M2},
    {P::Pan, "Pan", 127, 0.5f, 64, 0, M2},
    {P::Crossfade, "X-fader", 127, 0.5f, 0, 0, M2},
    {P::Overdrive, "Overdrive", 127, 0, 0, 0, M2},
    {P::AmpInputA, "Input A", 127, 0, 9, L::AudioSources},
    {P::AmpInputB, "Input B", 127, 0, 0, L::AudioSources},
    {P::BitReduce, "Reduce", 127, 0, 0, L::BitReductions},
    {P::SampleDivide, "Sample", 127, 0, 0, L::SampleDivisions},

    {P::PitchWheel, "Pitchbend", 128, 0.5f, 64},
    {P::Glide, "Glide", 127, 0, 0, 0, M4},
    {P::BendRange, "Bend", 127, 1.0f / 64.0f, 5, L::BendRanges},
    {P::VoiceLimit, "Limit", 1, 0, 0},
    {P::Fingered, "finger", 127, 0, 0, L::FingerModes},
    {P::GlideType, "Glide typ", 127, 0, 0, L::GlideTypes},
    {P::KeyPriority, "Priority", 127, 0, 0, L::KeyPriorities},
    {P::Unison, "mono", 127, 0, 0, 0, 0, 0, 0},
    {P::UnisonSpread, "spread", 127, 0, 0, 0, 0, 0, 0},
};

// Envelope stages reset to 0 but start a new program at their own bytes, e.g. EG 1 attack 30,
// decay 100, sustain 96 and release 38. EgTimeScale and the LFO rates reset to the middle, 63.5.
constexpr Row kEnvelopeAndLfoRows[] = {
    {P::Eg1Delay, "Delay", 127, 0, 0, 0, M4},
    {P::Eg1Attack, "Attack", 127, 0, 30, 0, M4},
    {P::Eg1Decay, "Decay", 127, 0, 100, 0, M4},
    {P::Eg1Sustain, "Sustain", 127, 0, 96, 0, M4},
    {P::Eg1Release, "Release", 127, 0, 38, 0, M4},
    {P::Eg1Trigger, "Trigger", 127, 0, 0, L::EnvelopeTriggers},
    {P::Eg1Punch, "Punch", 1, 0, 0},
    {P::Eg2Delay, "Delay", 127, 0, 0, 0, M4},
    {P::Eg2Attack, "Attack", 127, 0, 0, 0, M4},
    {P::Eg2Decay, "Decay", 127, 0, 96, 0, M4},
    {P::Eg2Sustain, "Sustain", 127, 0, 44, 0, M4},
    {P::Eg2Release, "Release", 127, 0, 87, 0, M4},
    {P::Eg2Trigger, "Trigger", 127, 0, 0, L::EnvelopeTriggers},
    {P::Eg2Punch, "Punch", 1, 0, 0},
    {P::Eg3Delay, "Delay", 127, 0, 0, 0, M4},
    {P::Eg3Attack, "Attack", 127, 0, 21, 0, M4},
    {P::Eg3Decay, "Decay", 127, 0, 70, 0, M4},
    {P::Eg3Sustain, "Sustain", 127, 0, 39, 0, M4},
    {P::Eg3Release, "Release", 127, 0, 0, 0, M4},
    {P::Eg3Trigger, "Trigger", 127, 0, 0, L::EnvelopeTriggers},
    {P::Eg3Punch, "Punch", 1, 0, 0},
    {P::Eg4Delay, "Delay", 127, 0, 0, 0, M4},
    {P::Eg4Attack, "Attack", 127, 0, 32, 0, M4},
    {P::Eg4Decay, "Decay", 127, 0, 0, 0, M4},
    {P::Eg4Sustain, "Sustain", 127, 0, 127, 0, M4},
    {P::Eg4Release, "Release", 127, 0, 62, 0, M4},
    {P::Eg4Trigger, "Trigger", 127, 0, 0, L::EnvelopeTriggers},
    {P::Eg4Punch, "Punch", 1, 0, 0},
    {P::EgTimeScale, "Time", 127, 0.5f, 63, 0, M2},

    {P::Lfo1Wave, "Wave", 127, 0, 0, L::LfoWaves},
    {P::Lfo1Delay, "Delay", 127, 0, 0},
    {P::Lfo1Rate, "Rate", 127, 0.5f, 61, 0, M2},
    {P::Lfo1Sync, "Sync", 127, 0, 0, L::LfoSyncs},
    {P::Lfo2Wave, "Wave", 127, 0, 0, L::LfoWaves},
    {P::Lfo2Delay, "Delay", 127, 0, 0},
    {P::Lfo2Rate, "Rate", 127, 0.5f, 61, 0, M2},
    {P::Lfo2Sync, "Sync", 127, 0, 0, L::LfoSyncs},
    {P::Lfo3Wave, "Wave", 127, 0, 0, L::LfoWaves},
    {P::Lfo3Rate, "Rate", 127, 0.5f, 61, 0, M2},
    {P::Lfo3Sync, "Sync", 127, 0, 0, L::LfoSyncs},
    {P::Lfo4Wave, "Wave", 127, 0, 0, L::LfoWaves},
    {P::Lfo4Rate, "Rate", 127, 0.5f, 64, 0, M2},
    {P::Lfo4Sync, "Sync", 127, 0, 0, L::LfoSyncs},
};

// The On switches carry no module bits, so they stay active when their effect's bit is in the
// mask, while every other row of each effect carries that bit. The eight 8D positions are ids
// counted from EightDPosition1, with new values alternating between 63 and 65.
constexpr Row kEffectRows[] = {
    {P::DistortionOn, "On", 127, 0, 0},
    {P::DistortionType, "", 127, 0, 0, L::DistortionTypes, 0, B::Distortion},
    {P::DistortionCutoff, "Cutoff", 127, 0, 74, 0, M4, B::Distortion},
    {P::DistortionTone, "Tone", 127, 0.5f, 45, 0, M4, B::Distortion},
    {P::DistortionLevel, "Level", 127, 0, 56, 0, M4, B::Distortion},
    {P::DistortionDrive, "Drive", 127, 0, 61, 0, M4, B::Distortion},

    {P::DelayOn, "On", 127, 0, 0},
    {P::DelayType, "", 127, 0, 0, L::DelayTypes, 0, B::DelayEffect},
    {P::DelayTime1, "Delay 1", 127, 0.5f, 58, 0, M4, B::DelayEffect},
    {P::DelayTime2, "Delay 2", 127, 0.5f, 58, 0, M4, B::DelayEffect},
    {P::DelayFeedback, "Feedback", 127, 0, 62, 0, M4, B::DelayEffect},
    {P::DelayLevel, "Level", 127, 0, 62, 0, M4, B::DelayEffect},
    {P::DelayCutoff, "Cutoff", 127, 0, 61, 0, M4, B::DelayEffect},
    {P::DelayTempoSync, "MIDI", 127, 0, 0, 0, 0, B::DelayEffect},

    {P::ChorusOn, "On", 127, 0, 0},
    {P::ChorusType, "Type", 127, 0, 2, L::ChorusTypes, 0, B::ChorusEffect},
    {P::ChorusRate, "Rate", 127, 0, 50, 0, M4, B::ChorusEffect},
    {P::ChorusSpread, "Spread", 127, 0.5f, 70, 0, M4, B::ChorusEffect},
    {P::ChorusDelay, "Delay", 127, 0, 76, 0, M4, B::ChorusEffect},
    {P::ChorusDepth, "Depth", 127, 0, 60, 0, M4, B::ChorusEffect},
    {P::ChorusFeedback, "Feedback", 127, 0.5f, 64, 0, M4, B::ChorusEffect},
    {P::ChorusLevel, "Level", 127, 0.5f, 127, 0, M4, B::ChorusEffect},

    {P::EightDSpeed, "8D-Speed", 127, 0, 0, 0, M4},
    {P::EightDPosition1, "", 127, 0.5f, 63},
    {P::EightDPosition1 + 1, "", 127, 0.5f, 65},
    {P::EightDPosition1 + 2, "", 127, 0.5f, 63},
    {P::EightDPosition1 + 3, "", 127, 0.5f, 65},
    {P::EightDPosition1 + 4, "", 127, 0.5f, 63},
    {P::EightDPosition1 + 5, "", 127, 0.5f, 65},
    {P::EightDPosition1 + 6, "", 127, 0.5f, 63},
    {P::EightDPosition8, "", 127, 0.5f, 65},

    {P::ArpEnable, "Arpeggio", 127, 0, 0, L::ArpEnable},
    {P::ArpRange, "Range", 127, 0, 0},
    {P::ArpClock, "Clock", 127, 0, 0, L::ArpClock},
    {P::ArpMode, "Mode", 127, 0, 0, L::ArpMode},
    {P::EightDFirstEntry, "", 127, 0, 0},
};

// Modulation slot k = 1..20: amount "k" (64 = none), source and destination.
// A new program routes EG 1 to Volume (slot 1) and EG 2 to Cutoff 1 (slot 18).
struct SlotRow {
    // The three new-program bytes of one slot; an amount of 64 leaves the slot without effect.
    int amount;
    int source;
    int destination;
};
// Destination 22 is Volume and 13 is Cutoff 1 in the destination kinds list; slot 18's amount of
// 114 lies 50 above the neutral 64.
constexpr SlotRow kNewSlot1{127, 5, 22};
constexpr SlotRow kNewSlot18{114, 6, 13};
constexpr SlotRow kNewSlotDefault{64, 0, 0};
// ParamDef keeps only a name pointer, so slot names must be static strings like these rather than
// strings built at run time.
constexpr const char* kSlotNames[kModSlotCount] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",
                                                   "8",  "9",  "10", "11", "12", "13", "14",
                                                   "15", "16", "17", "18", "19", "20"};

// Slot numbers are 1-based, matching the names.
SlotRow newSlot(int slot) {
    return slot == 1 ? kNewSlot1 : slot == 18 ? kNewSlot18 : kNewSlotDefault;
}

// ---- Settings ----------------------------------------------------------------

using PS = PartSetting;
// Rows that stop after the name keep range 127, default 0 and no menu. Level defaults to 0.725 ×
// 127, about 92.
constexpr DefRow<PS> kPartRows[] = {
    {PS::ReverbSend, "Reverb"},
    {PS::ChorusSend, "Chorus"},
    {PS::Level, "Level", 127, 0.725f},
    {PS::Pan, "Pan", 127, 0.5f},
    {PS::MidiChannel, "MIDI", 127, 0, 0, L::MidiChannels},
    {PS::KeyLow, "Key low", 127, 0, 0, L::Keys},
    {PS::KeyHigh, "Key high", 127, 0, 0, L::Keys},
    {PS::Mute, "Mute"},
    {PS::Voices, "Voices", 127, 0, 0, L::VoiceCounts},
    {PS::Solo, "Solo"},
    {PS::OutputPair, "", 127, 0, 0, L::OutputPairs},
};

using MS = MasterSetting;
// Master volume resets to about 92 like the part levels, and ChorusDelay resets to 12.7.
constexpr DefRow<MS> kMasterRows[] = {
    {MS::Volume, "Master", 127, 0.725f},
    {MS::Pan, "Pan", 127, 0.5f},
    {MS::ReverbReturn, "Reverb"},
    {MS::ChorusReturn, "Chorus"},
    {MS::ReverbPreset, "Presets"},
    {MS::ReverbPredelay, "Predelay"},
    {MS::ReverbTime, "Time"},
    {MS::ReverbSize, "Size"},
    {MS::ReverbStructure, "Structure"},
    {MS::ReverbFusion, "Fusion"},
    {MS::ReverbDamping, "Damping"},
    {MS::ChorusPreset, "Presets"},
    {MS::ChorusRate, "Rate", 127, 0.5f},
    {MS::ChorusSpread, "Spread", 127, 0.5f},
    {MS::ChorusDelay, "Delay", 127, 0.1f},
    {MS::ChorusDepth, "Depth", 127, 0.5f},
    {MS::ChorusFeedback, "Feedback", 127, 0.5f},
    {MS::ReverbOn, "Reverb"},
    {MS::ChorusOn, "Chorus"},
};

using G = GlobalSetting;
// Menus from 10000 up are run-time lists whose labels setRow rewrites. setRow never changes
// values, so the clamp makeDef reads from them at construction stays fixed.
constexpr DefRow<G> kGlobalRows[] = {
    {G::MidiInput, "MIDI input", 127, 0, 0, L::MidiInputs},
    {G::MidiOutput, "MIDI output", 127, 0, 0, L::MidiOutputs},
    {G::AudioInput, "Audio input", 127, 0, 0, L::AudioInputs},
    {G::AudioOutput, "Audio output", 127, 0, 0, L::AudioOutputs},
    {G::CurrentProgram, "", 127, 0, 0, L::CurrentPartPrograms},
    {G::CurrentBank, "", 127, 0, 0, L::Banks},
    {G::Latency, "Latency"},
    {G::Asio, "ASIO"},
    {G::MidiOut, "MIDI Out"},
    {G::SampleRate, "Smplrate", 127, 0, 0, L::SampleRates},
    {G::ReverbPreset, "", 127, 0, 0, L::ReverbPresets},
    {G::ChorusPreset, "", 127, 0, 0, L::ChorusPresets},
    {G::DialogBank, "", 127, 0, 0, L::Banks},
    {G::DialogProgram, "", 127, 0, 0, L::PartPrograms},
    {G::Colours, "", 127, 0, 0, L::Colours},
    {G::Reserved111, ""},
    {G::Reserved112, ""},
    {G::Edit, "Edit"},
    {G::Animation, "Anim"},
    {G::ValueLabel, "Value"},
};
// Global settings 40..55 (program of part 1..16) share one definition.
constexpr DefRow<G> kPartProgramRow{G::PartProgramFirst, "", 127, 0, 0, L::PartPrograms};

// ---- Building ------------------------------------------------------------------

template <class Id>
ParamDef makeDef(const DefRow<Id>& row) {
    // Clamp starts as range and is replaced for menu parameters: a menu whose items carry 0..5
    // clamps at 5 though range stays 127, and an empty or unknown menu clamps at 0. reserved stays
    // 0, and the name pointer is copied, not the text.
    ParamDef def;
    def.id = static_cast<int>(row.id);
    def.range = row.range;
    def.clamp = row.range;
    def.defaultValue = row.defaultValue;
    def.coarseStep = row.coarseStep;
    def.valueMenu = row.valueMenu;
    def.contextMenu = row.contextMenu;
    def.moduleBits = row.moduleBits;
    def.name = row.name;
    if (def.valueMenu != 0) {
        def.clamp = static_cast<float>(MenuTable::instance().largestValue(def.valueMenu));
    }
    return def;
}

// Applies a definition when its id lies in 0..limit-1; others are ignored.
template <class Id, std::size_t N>
void define(std::array<ParamDef, N>& defs, const DefRow<Id>& row, int limit) {
    // Ids outside 0..limit-1 are dropped; a later row with the same id replaces the earlier
    // definition.
    const int id = static_cast<int>(row.id);
    if (id < 0 || id >= limit) return;
    defs[id] = makeDef(row);
}

template <std::size_t N>
void initialise(std::array<ParamDef, N>& defs) {
    // Slots no row defines keep the ParamDef defaults, including the name "n/a", but still carry
    // their own index as id.
    for (std::size_t i = 0; i < N; ++i) {
        defs[i] = ParamDef{};
        defs[i].id = static_cast<int>(i);
    }
}

}  // namespace

// Built on the first call, which also builds the MenuTable through makeDef.
const ParamDefinitions& ParamDefinitions::instance() {
    static const ParamDefinitions definitions;
    return definitions;
}

ParamDefinitions::ParamDefinitions() {
    // Resetting comes first so the define calls below overwrite complete defaults.
    initialise(program_);
    initialise(part_);
    initialise(master_);
    initialise(global_);
    // The five program tables are applied in this order, so a repeated id in a later table wins.
    for (std::span<const Row> rows :
         {std::span<const Row>(kOscillatorRows), std::span<const Row>(kMixerAndFilterRows),
          std::span<const Row>(kVoiceRows), std::span<const Row>(kEnvelopeAndLfoRows),
          std::span<const Row>(kEffectRows)}) {
        for (const Row& row : rows) {
            define(program_, row, kDefinedParamLimit);
            // The new-program byte is stored at the row's index in this same pass.
            newProgram_[toIndex(row.id)] = static_cast<std::uint8_t>(row.newValue);
        }
    }
    // Each slot k gets three generated definitions. The amount is named by its number, resets to
    // 63.5 and uses context menu M4. The source and destination are clamped to the largest values
    // of menus 110 and 120.
    for (int k = 1; k <= kModSlotCount; ++k) {
        const SlotRow fresh = newSlot(k);
        define(program_, Row{modAmountId(k), kSlotNames[k - 1], 127, 0.5f, 0, 0, M4},
               kDefinedParamLimit);
        define(program_, Row{modSourceId(k), "", 127, 0, 0, L::ModSources}, kDefinedParamLimit);
        define(program_, Row{modDestId(k), "", 127, 0, 0, L::ModDestinations}, kDefinedParamLimit);
        newProgram_[toIndex(modAmountId(k))] = static_cast<std::uint8_t>(fresh.amount);
        newProgram_[toIndex(modSourceId(k))] = static_cast<std::uint8_t>(fresh.source);
        newProgram_[toIndex(modDestId(k))] = static_cast<std::uint8_t>(fresh.destination);
    }
    // The settings spaces have no new-program bytes; their rows' newValue stays 0 and is never
    // read.
    for (const auto& row : kPartRows) define(part_, row, kPartSettingCount);
    for (const auto& row : kMasterRows) define(master_, row, kMasterSettingCount);
    for (const auto& row : kGlobalRows) define(global_, row, kGlobalSettingCount);
    // Each part-program global copies the shared row with its own id, so all of them share one
    // name and one menu.
    for (int g = toIndex(G::PartProgramFirst); g <= toIndex(G::PartProgramLast); ++g) {
        DefRow<G> row = kPartProgramRow;
        row.id = static_cast<G>(g);
        define(global_, row, kGlobalSettingCount);
    }
}

const ParamDef* ParamDefinitions::find(ValueSpace space, int index) const {
    switch (space) {
        case ValueSpace::Program:
            // Program indexes are masked instead of checked: 1030 maps to 6 and -1 maps to 1023.
            return &program_[index & 1023];
        case ValueSpace::PartSetting: {
            // Part settings are masked the same way and then bounds-checked, so 1024 + k finds
            // setting k.
            const int setting = index & 1023;
            return setting < kPartSettingCount ? &part_[setting] : nullptr;
        }
        case ValueSpace::MasterSetting:
            // Master and global indexes are not masked; anything outside the space answers
            // nullptr, as does an unknown space.
            return (index >= 0 && index < kMasterSettingCount) ? &master_[index] : nullptr;
        case ValueSpace::Global:
            return (index >= 0 && index < kGlobalSettingCount) ? &global_[index] : nullptr;
        default:
            return nullptr;
    }
}

void ParamDefinitions::fillNewProgramValues(ProgramRecord& record) const {
    // Bytes from 0 up to UnisonSpread's index inclusive are overwritten; later bytes of the record
    // keep what they held.
    constexpr int kLastDefinedByte = toIndex(ParamId::UnisonSpread);
    for (int i = 0; i <= kLastDefinedByte; ++i) record.bytes[i] = newProgram_[i];
}

}  // namespace orlo
