// ParamId and the other value addresses: the 1024 program parameters a host
// sees, the part, master and global setting numbers, and the rules that turn
// an index received from outside into an address.
#pragma once

#include <cstdint>

namespace orlo {

// The first half of every value address. Spaces 10..54 are sequencer,
// keyboard and editor controls owned by their own stores; only the two whose
// names the parameter table answers are listed.
enum class ValueSpace : int {
    Program = 0,        // ParamId of the addressed part's current program
    PartSetting = 1,    // setting + 1024 * part
    MasterSetting = 2,  // 0..127
    Global = 9,         // global settings and commands 0..127
    ExternalSync = 42,  // named "ext.Sync"
    Transport = 54,     // index 0 "Start", otherwise "Stop"
};

inline constexpr int kPartCount = 16;
inline constexpr int kParamCount = 1024;        // program parameters = bytes of a ProgramRecord
inline constexpr int kDefinedParamLimit = 512;  // ids below this are clamped and reach the engine
inline constexpr int kPartSettingCount = 32;
inline constexpr int kMasterSettingCount = 128;
inline constexpr int kGlobalSettingCount = 128;
inline constexpr int kModSlotCount = 20;
inline constexpr int kEightDDimensionCount = 8;

// Program parameter numbers. Each is both the host's parameter index and the
// byte offset of the value in a ProgramRecord. Ids without a name here either
// have no definition or are addressed through the slot helpers below.
enum class ParamId : std::uint16_t {
    Unused0 = 0,
    // Oscillators: wave modulation amount and FM index.
    Osc1WaveMod = 1,
    Osc1FmIndex = 2,
    Osc2WaveMod = 3,
    Osc2FmIndex = 4,
    Osc3WaveMod = 5,
    Osc3FmIndex = 6,
    // Mixer input levels 1..5.
    MixerLevel1 = 7,
    MixerLevel2 = 8,
    MixerLevel3 = 9,
    MixerLevel4 = 10,
    MixerLevel5 = 11,
    WaveDelayLevel = 12,
    WaveDelayCutoff = 13,
    WaveDelayFeedback = 14,
    ShaperLevel = 15,
    Filter1Cutoff = 16,
    Filter1Reso = 17,
    Filter1Drive = 18,
    Filter1Shift = 19,
    Volume = 20,
    Pan = 21,
    Formant1Freq = 22,
    Formant1Reso = 23,
    Formant1Level = 24,
    Formant2Freq = 25,
    Formant2Reso = 26,
    Formant2Level = 27,
    Formant3Freq = 28,
    Formant3Reso = 29,
    Formant3Level = 30,
    FormantDepth = 31,
    Filter2Cutoff = 32,
    Filter2Reso = 33,
    Filter2Drive = 34,
    Filter2Shift = 35,
    ModAmount1 = 36,  // .. ModAmount20 = 55, see modAmountId()
    ModAmount20 = 55,
    ModWheel = 56,
    PitchWheel = 57,
    AssignableController1 = 58,
    AssignableController2 = 59,
    Crossfade = 60,
    SpectrumMorph = 61,
    Overdrive = 62,
    SpectrumAmount = 63,
    SpectrumDetune = 64,
    ModSource1 = 65,  // .. ModSource20 = 84, see modSourceId()
    ModSource20 = 84,
    ModDest1 = 85,  // .. ModDest20 = 104, see modDestId()
    ModDest20 = 104,
    Glide = 145,
    BendRange = 146,
    BaseSemitone = 148,
    BaseFine = 149,
    Osc1Track = 151,
    Osc1RatioMode = 152,
    Osc1Semitone = 153,
    Osc1Tune = 154,
    Osc1Wave = 155,
    Osc1WaveModOn = 156,
    Osc2Track = 159,
    Osc2RatioMode = 160,
    Osc2Semitone = 161,
    Osc2Tune = 162,
    Osc2Wave = 163,
    Osc2WaveModOn = 164,
    Osc2Sync = 166,
    Osc3Track = 168,
    Osc3RatioMode = 169,
    Osc3Semitone = 170,
    Osc3Tune = 171,
    Osc3Wave = 172,
    Osc3WaveModOn = 173,
    Osc3Sync = 175,
    WaveDelayTrack = 177,
    WaveDelayFm = 178,
    VoiceLimit = 179,
    WaveDelaySemitone = 180,
    WaveDelayTune = 181,
    ShaperShape = 182,
    // Envelopes: delay, attack, decay, sustain, release, (gap), trigger.
    Eg1Delay = 185,
    Eg1Attack = 186,
    Eg1Decay = 187,
    Eg1Sustain = 188,
    Eg1Release = 189,
    Eg1Trigger = 191,
    Eg2Delay = 192,
    Eg2Attack = 193,
    Eg2Decay = 194,
    Eg2Sustain = 195,
    Eg2Release = 196,
    Eg2Trigger = 198,
    Eg3Delay = 199,
    Eg3Attack = 200,
    Eg3Decay = 201,
    Eg3Sustain = 202,
    Eg3Release = 203,
    Eg3Trigger = 205,
    Eg4Delay = 206,
    Eg4Attack = 207,
    Eg4Decay = 208,
    Eg4Sustain = 209,
    Eg4Release = 210,
    Eg4Trigger = 212,
    // LFOs: wave, delay, rate, sync.
    Lfo1Wave = 213,
    Lfo1Delay = 214,
    Lfo1Rate = 215,
    Lfo1Sync = 216,
    Lfo2Wave = 217,
    Lfo2Delay = 218,
    Lfo2Rate = 219,
    Lfo2Sync = 220,
    Lfo3Wave = 221,
    Lfo3Rate = 223,
    Lfo3Sync = 224,
    Lfo4Wave = 225,
    Lfo4Rate = 227,
    Lfo4Sync = 228,
    Filter1Type = 229,
    Filter1Track = 230,
    Filter2Type = 233,
    Filter2Track = 234,
    // Audio source selections (value menu 270).
    Osc1FmSource = 237,
    Osc2FmSource = 238,
    Osc3FmSource = 239,
    RingInputA = 240,
    RingInputB = 241,
    MixerSource1 = 242,
    MixerSource2 = 243,
    MixerSource3 = 244,
    MixerSource4 = 245,
    MixerSource5 = 246,
    MixerSource6 = 247,
    ShaperInput = 248,
    Filter1Input = 250,
    WaveDelayInput1 = 253,
    WaveDelayInput2 = 254,
    AmpInputA = 255,
    FormantInput = 256,
    Filter2Input = 257,
    Osc1PhaseReset = 260,
    Fingered = 267,
    GlideType = 268,
    KeyPriority = 269,
    BitReduce = 271,
    SampleDivide = 272,
    // Part effects.
    ChorusType = 278,
    ChorusRate = 279,
    ChorusSpread = 280,
    ChorusDelay = 281,
    ChorusDepth = 282,
    ChorusFeedback = 283,
    ChorusLevel = 284,
    DelayType = 285,
    DelayTime1 = 286,
    DelayTime2 = 287,
    DelayFeedback = 288,
    DelayLevel = 289,
    DelayCutoff = 290,
    DelayTempoSync = 291,
    DistortionType = 292,
    DistortionCutoff = 293,
    DistortionTone = 294,
    DistortionLevel = 295,
    DistortionDrive = 296,
    EightDSpeed = 298,
    EightDPosition1 = 299,  // .. EightDPosition8 = 306
    EightDPosition8 = 306,
    DistortionOn = 315,
    DelayOn = 316,
    ChorusOn = 317,
    Eg1Punch = 318,
    Eg2Punch = 319,
    Eg3Punch = 320,
    Eg4Punch = 321,
    SpectrumTrack = 323,
    SpectrumSemitone = 324,
    SpectrumFix = 326,
    FormantType = 327,
    SpectrumPartial = 328,
    SpectrumRaster = 329,
    SpectrumDecay = 330,
    SpectrumMode = 331,
    SpectrumPhase = 332,
    // Arpeggio settings kept with the program; they drive nothing.
    ArpEnable = 334,
    ArpRange = 335,
    ArpClock = 336,
    ArpMode = 337,
    EgTimeScale = 338,
    AmpInputB = 339,
    Unison = 340,
    UnisonSpread = 341,
    EightDFirstEntry = 416,  // 64 assignments of 4 bytes, up to 671
    EightDRefresh = 512,     // writing it recomputes the 8D flags and re-applies
    Spectrum1First = 768,
    Spectrum1Last = 895,  // writing it rebuilds spectrum set 1
    Spectrum2First = 896,
    Spectrum2Last = 1023,  // writing it rebuilds spectrum set 2
};

constexpr int toIndex(ParamId id) {
    return static_cast<int>(id);
}

// Every parameter index that arrives from outside keeps only its low ten bits.
constexpr ParamId paramIdFromIndex(int index) {
    return static_cast<ParamId>(index & 1023);
}

constexpr ParamId operator+(ParamId id, int offset) {
    return paramIdFromIndex(toIndex(id) + offset);
}

// Modulation slot k = 1..20.
constexpr ParamId modAmountId(int slot) {
    return ParamId::ModAmount1 + (slot - 1);
}
constexpr ParamId modSourceId(int slot) {
    return ParamId::ModSource1 + (slot - 1);
}
constexpr ParamId modDestId(int slot) {
    return ParamId::ModDest1 + (slot - 1);
}
// 8D dimension d = 0..7.
constexpr ParamId eightDPositionId(int dimension) {
    return ParamId::EightDPosition1 + dimension;
}

// Part settings (space 1), 32 bytes per part.
enum class PartSetting : int {
    ReverbSend = 0,
    ChorusSend = 1,
    Level = 2,
    Pan = 3,
    MidiChannel = 4,  // 0..15 = channel 1..16
    KeyLow = 5,
    KeyHigh = 6,
    Mute = 9,
    Voices = 10,
    Solo = 11,
    OutputPair = 14,  // 0 "Master", 1..7 "Out 2".."Out 8"
};

// Master settings (space 2).
enum class MasterSetting : int {
    Volume = 6,
    Pan = 7,
    ReverbReturn = 8,
    ChorusReturn = 9,
    ReverbPreset = 10,
    ReverbPredelay = 11,
    ReverbTime = 12,
    ReverbSize = 13,
    ReverbStructure = 14,
    ReverbFusion = 15,
    ReverbDamping = 16,
    ChorusPreset = 17,
    ChorusRate = 18,
    ChorusSpread = 19,
    ChorusDelay = 20,
    ChorusDepth = 21,
    ChorusFeedback = 22,
    ReverbOn = 23,
    ChorusOn = 24,
};

// Global settings and commands (space 9): the ids the parameter table
// defines and the controls the plug-in answers. The per-part ranges run over
// parts 0..kPartCount - 1.
enum class GlobalSetting : int {
    MidiInput = 1,
    MidiOutput = 2,
    AudioInput = 3,
    AudioOutput = 4,
    CurrentProgram = 5,  // program of the current part
    CurrentBank = 6,     // bank of the current part
    SelectPartFirst = 10,
    SelectPartLast = SelectPartFirst + kPartCount - 1,
    Filter1Meter = 30,  // meters of the current part
    Filter2Meter = 31,
    VoiceMeter = 32,
    MasterLeftMeter = 34,
    MasterRightMeter = 35,
    VoiceCount = 36,
    PartProgramFirst = 40,
    PartProgramLast = PartProgramFirst + kPartCount - 1,
    PartBankFirst = 60,
    PartBankLast = PartBankFirst + kPartCount - 1,
    PartMeterFirst = 80,
    PartMeterLast = PartMeterFirst + kPartCount - 1,
    Latency = 96,
    Asio = 97,
    MidiOut = 98,
    SampleRate = 99,
    ReverbPreset = 100,
    ChorusPreset = 101,
    SaveProgramAs = 102,  // opens the "SAVE PROGRAM AS..." dialog
    SaveProject = 103,
    DialogBank = 104,
    DialogProgram = 105,
    StoreProgram = 106,  // the dialog's save button
    Colours = 108,       // the editor's colours menu; its text reads "UI Design"
    OpenProject = 109,
    Reserved111 = 111,
    Reserved112 = 112,
    Edit = 113,
    Animation = 115,
    ValueLabel = 116,
};

constexpr int toIndex(PartSetting s) {
    return static_cast<int>(s);
}
constexpr int toIndex(MasterSetting s) {
    return static_cast<int>(s);
}
constexpr int toIndex(GlobalSetting s) {
    return static_cast<int>(s);
}

// A part-setting index packs the part above the ten setting bits:
// index = setting + (part << 10).
struct PartSettingAddress {
    int setting;
    int part;
};

constexpr PartSettingAddress splitPartSettingIndex(int index) {
    return {index & 1023, index >> 10};
}
constexpr int partSettingIndex(int part, int setting) {
    return setting + (part << 10);
}

}  // namespace orlo
