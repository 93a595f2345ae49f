/*
 * Fills the whole menu table at start-up through one MenuBuilder, one group of menus per helper,
 * in the order fixed by addAllMenus. Each menu is begun and all its rows added before the next
 * begin, and a parent's sub-menu rows name child ids that are begun afterwards, so every menu's
 * rows stay contiguous. Item values are the numbers stored for a choice, and row order often
 * differs from value order. Numeric labels come from small helpers such as numberedItems and
 * keyName, and the run-time lists start as placeholder rows.
 */
#include "params/menu_catalog.h"

#include <array>
#include <cstdio>
#include <string>

#include "params/effect_presets.h"
#include "params/menu_id.h"
#include "params/param_id.h"

namespace orlo {
namespace {

std::string numbered(const char* prefix, int n) {
    // Example: numbered("EG ", 2) gives "EG 2"; the prefix carries any space.
    return prefix + std::to_string(n);
}

// Items value first..last labelled prefix + (number0 + i).
void numberedItems(MenuBuilder& b, int first, int last, const char* prefix, int number0,
                   const char* shortPrefix = nullptr) {
    // Example: numberedItems(b, 20, 29, "Type ", 1) writes values 20..29 labelled "Type 1".."Type
    // 10"; a short prefix changes only the short label.
    for (int v = first; v <= last; ++v) {
        const int n = number0 + (v - first);
        b.item(v, numbered(prefix, n), numbered(shortPrefix ? shortPrefix : prefix, n));
    }
}

// ---- Editor menus ---------------------------------------------------------

void addDesignMenus(MenuBuilder& b) {
    // The design menu names its sub-menus by the literal ids 400..407, which the list calls below
    // then begin in the same order.
    b.begin(MenuId::Design);
    b.item(15, "Module rectangle");
    b.separator();
    b.subMenu("Value controllers", 400);
    b.subMenu("Buttons", 401);
    b.subMenu("Text fields", 402);
    b.subMenu("Selection", 403);
    b.separator();
    b.subMenu("Special buttons", 404);
    b.subMenu("Meta objects", 405);
    b.subMenu("Dialog objects", 406);
    b.subMenu("Display objects", 407);
    b.separator();
    b.item(49, "Design mode");

    struct Entry {
        const char* label;
        int value;
    };
    // Each item here gets its long label as short label too, since the const char* overload is
    // called with no short label.
    auto list = [&b](int id, std::initializer_list<Entry> entries) {
        b.begin(id);
        for (const Entry& e : entries) b.item(e.value, e.label);
    };
    list(400, {{"Knob (big)", 1},
               {"Knob (small)", 2},
               {"Slider (big)", 3},
               {"Slider (small)", 4},
               {"Spin field", 7},
               {"Modulation knob", 5},
               {"Modulation wheel", 14}});
    list(401, {{"Button 0", 6},
               {"Button 1 (On/Off)", 42},
               {"Button 2 (Control)", 43},
               {"Button 3 (Edit)", 44},
               {"Button 4 (Punch)", 45},
               {"8D Button", 19},
               {"Matrix Button", 20},
               {"Part Button", 21},
               {"Wave Button", 22},
               {"Mono Button", 23},
               {"Pic Button", 46},
               {"Arp Button", 47}});
    list(402,
         {{"Edit field", 8}, {"Edit field (big)", 9}, {"Info field", 28}, {"Big Info field", 29}});
    list(403, {{"Selection (std.)", 11}, {"Selection (rect)", 12}, {"Selection (big)", 13}});
    list(404, {{"Open project", 24},
               {"Save project", 25},
               {"Save program", 26},
               {"Panic button", 34},
               {"Question mark", 35},
               {"WR: Stop", 36},
               {"WR: Pause", 37},
               {"WR: Record", 38}});
    list(405, {{"ADSR editor", 16},
               {"Wave editor", 17},
               {"Sequencer ctrl", 30},
               {"Step Sequencer", 31},
               {"Song Sequencer", 32},
               {"Keyboard", 33},
               {"Dididezo Sequencer", 48}});
    list(406, {{"Dialog", 18}, {"Dialog save", 39}, {"Dialog cancel", 40}});
    list(407, {{"Level meter", 27}});
}

void addContextMenus(MenuBuilder& b) {
    // Both context menus use the learn and forget values 53 and 54; the second lacks the
    // Modulation item.
    b.begin(MenuId::ParamContext);
    b.item(52, "Modulation");
    b.separator();
    b.item(53, "MIDI learn");
    b.item(54, "MIDI forget");
    b.begin(MenuId::ParamContextNoMod);
    b.item(53, "MIDI learn");
    b.item(54, "MIDI forget");
}

void addColourMenus(MenuBuilder& b) {
    b.begin(MenuId::Colours);
    b.subMenu("Colors (normal)", MenuId::ColoursNormal);
    b.subMenu("Colors (invers)", MenuId::ColoursInverse);
    b.separator();
    b.subMenu("Backgrounds", MenuId::Backgrounds);

    static constexpr std::array<const char*, 10> kNormal{
        "RGB (standard)", "RBG",       "GBR",         "GRB",       "BGR", "BRG",
        "Black&White",    "Red&White", "Green&White", "Blue&White"};
    b.begin(MenuId::ColoursNormal);
    // Normal schemes take values 0..9, inverse ones 10..16 and backgrounds 20..29, so one value
    // range spans all three sub-menus.
    for (int i = 0; i < 10; ++i) b.item(i, kNormal[i]);
    static constexpr std::array<const char*, 7> kInverse{
        "invers RGB", "invers RBG", "invers GBR",        "invers GRB",
        "invers BGR", "invers BRG", "invers Black&White"};
    b.begin(MenuId::ColoursInverse);
    for (int i = 0; i < 7; ++i) b.item(10 + i, kInverse[i]);
    b.begin(MenuId::Backgrounds);
    numberedItems(b, 20, 29, "Type ", 1);
}

// ---- Sound value lists ----------------------------------------------------

void addWaveforms(MenuBuilder& b) {
    b.begin(MenuId::Waveforms);
    b.item(0, "Sawtooth");
    b.item(1, "Parabolic");
    b.item(2, "Square");
    b.item(3, "Triangle");
    b.item(4, "Sine");
    static constexpr std::array<const char*, 6> kGroups{"Formant",   "Vocal", "Partial",
                                                        "ResoPulse", "Slope", "NegSlope"};
    // Group ids are WaveFormant + 0..5, so the six sub-menus rely on consecutive ids; the begins
    // below use the same offsets.
    for (int g = 0; g < 6; ++g) b.subMenu(kGroups[g], SubMenuId::WaveFormant + g);

    b.begin(SubMenuId::WaveFormant);
    numberedItems(b, 5, 16, "Formant ", 1);
    b.begin(SubMenuId::WaveFormant + 1);
    b.item(17, "VocSource");
    b.item(18, "VocFilter");
    b.item(19, "Vocal A");
    b.item(20, "Vocal E");
    b.item(21, "Vocal I");
    b.item(22, "Vocal O");
    b.item(23, "Vocal U");
    b.begin(SubMenuId::WaveFormant + 2);
    b.item(24, "Add 3");
    b.item(25, "Add 5");
    b.item(26, "Octave");
    b.item(27, "Quint");
    b.item(28, "Prime 1");
    b.item(29, "Prime 2");
    b.item(30, "not Prime");
    b.begin(SubMenuId::WaveFormant + 3);
    // Values 31..39 are labelled with a space ("ResoPulse 9"), the next three without one
    // ("ResoPulse10".."ResoPulse12").
    numberedItems(b, 31, 39, "ResoPulse ", 1);
    numberedItems(b, 40, 42, "ResoPulse", 10);
    b.begin(SubMenuId::WaveFormant + 4);
    numberedItems(b, 43, 54, "Slope ", 1);
    b.begin(SubMenuId::WaveFormant + 5);
    numberedItems(b, 55, 63, "NegSlope ", 1);
}

void addModSources(MenuBuilder& b) {
    b.begin(MenuId::ModSources);
    b.item(0, "OFF", "");
    b.separator();
    // Source values are listed out of numeric order; menu order and stored value are independent
    // here.
    b.item(1, "Keytrack", "Key");
    b.item(2, "Pitch");
    b.item(3, "Velocity", "Velo");
    b.item(4, "Aftertouch", "AfterT");
    b.item(13, "ModWheel", "MWheel");
    b.item(14, "Pitchbend", "Bender");
    b.item(20, "Sequ.Control", "Sequ.");
    b.separator();
    b.subMenu("Envelope", SubMenuId::SourceEnvelopes);
    b.subMenu("LFO", SubMenuId::SourceLfos);

    b.begin(SubMenuId::SourceEnvelopes);
    // Envelope sources are 5..8 plus the combined 15; the LFO sources below are 9..12 plus 16..18.
    numberedItems(b, 5, 8, "EG ", 1);
    b.item(15, "EG 2*Velocity", "EG2*Vel");
    b.begin(SubMenuId::SourceLfos);
    numberedItems(b, 9, 12, "LFO ", 1);
    b.item(16, "LFO 1*EG 2", "lfo1*EG2");
    b.item(17, "LFO 2*ModWheel", "lfo2*MW");
    b.item(18, "LFO 3*Aftertouch", "lfo3*AT");
}

// Destination group ids in menu order.
enum DestGroup : int {
    // The later enumerators count up from SubMenuId::DestOsc1, so the group ids follow menu order
    // one by one.
    kDestOsc1 = SubMenuId::DestOsc1,
    kDestOsc2,
    kDestOsc3,
    kDestSpectrum,
    kDestMixer,
    kDestFilter1,
    kDestFilter2,
    kDestFormant,
    kDestAmp,
    kDestEg,
    kDestEg1,
    kDestEg2,
    kDestEg3,
    kDestEg4,
    kDestLfo,
    kDestWaveDelay,
    kDestShaper,
    kDestModulation,
};
// Ties the EG sub-menus, addressed as kDestEg1 + e, to SubMenuId::DestEgFirst at compile time.
static_assert(static_cast<int>(kDestEg1) == static_cast<int>(SubMenuId::DestEgFirst));

void addDestinationTop(MenuBuilder& b) {
    b.begin(MenuId::ModDestinations);
    // Pitch is the only destination placed directly in the top menu; every other one sits in a
    // group sub-menu begun by the helpers that follow.
    b.item(0, "Pitch");
    b.separator();
    b.subMenu("Oscillator 1", kDestOsc1);
    b.subMenu("Oscillator 2", kDestOsc2);
    b.subMenu("Oscillator 3", kDestOsc3);
    b.subMenu("Spectrum Osc", kDestSpectrum);
    b.separator();
    b.subMenu("Mixer", kDestMixer);
    b.subMenu("Filter 1", kDestFilter1);
    b.subMenu("Filter 2", kDestFilter2);
    b.subMenu("Formant filter", kDestFormant);
    b.separator();
    b.subMenu("Amplifier", kDestAmp);
    b.subMenu("EG", kDestEg);
    b.subMenu("LFO", kDestLfo);
    b.separator();
    b.subMenu("WaveDelay", kDestWaveDelay);
    b.subMenu("Shaper", kDestShaper);
    b.separator();
    b.subMenu("Modulation", kDestModulation);
}

void addDestinationSources(MenuBuilder& b) {
    b.begin(kDestOsc1);
    b.item(1, "Pitch", "Pitch 1");
    b.item(2, "WM", "WM 1");
    b.begin(kDestOsc2);
    b.item(3, "Pitch", "Pitch 2");
    b.item(4, "WM", "WM 2");
    b.item(5, "FM", "FM 2");
    b.begin(kDestOsc3);
    b.item(6, "Pitch", "Pitch 3");
    b.item(7, "FM", "FM 3");
    b.begin(kDestSpectrum);
    b.item(55, "Pitch", "Pitch S");
    b.item(56, "Detune");
    b.item(57, "Spectrum", "Spectr");
    b.item(82, "Morph");
    b.begin(kDestMixer);
    // Inputs 1..5 take values 8..12, and the separator before input 4 splits them into 1-3 and
    // 4-5. Example: i = 4 gives value 11, "Input 4 level", short "Mix 4".
    for (int i = 1; i <= 5; ++i) {
        if (i == 4) b.separator();
        b.item(7 + i, "Input " + std::to_string(i) + " level", numbered("Mix ", i));
    }
}

void addDestinationFilters(MenuBuilder& b) {
    for (int f = 1; f <= 2; ++f) {
        // Filter 1 uses values 13..16 and filter 2 values 41..44, in the order cutoff, resonance,
        // shift, drive.
        const int base = f == 1 ? 13 : 41;
        b.begin(f == 1 ? kDestFilter1 : kDestFilter2);
        b.item(base, "Cutoff", numbered("Cutoff ", f));
        b.item(base + 1, "Resonance", numbered("Reso ", f));
        b.separator();
        b.item(base + 2, "Shift", numbered("Shift ", f));
        b.item(base + 3, "Drive", numbered("Drive ", f));
    }
    b.begin(kDestFormant);
    b.item(40, "Depth", "FFDepth");
    b.separator();
    // The short prefix has no trailing space, so value 31 gets "Frequency 1" with short label "FF
    // Frq1".
    numberedItems(b, 31, 33, "Frequency ", 1, "FF Frq");
    b.separator();
    numberedItems(b, 34, 36, "Resonance ", 1, "FF Res");
    b.separator();
    numberedItems(b, 37, 39, "Level ", 1, "FF Lvl");
}

void addDestinationEnvelopes(MenuBuilder& b) {
    b.begin(kDestAmp);
    b.item(22, "Volume");
    b.item(23, "Panning", "Pan");
    b.item(77, "Overdrive", "Overdr");
    b.item(83, "Crossfade", "XFade");

    b.begin(kDestEg);
    b.item(24, "EG 1..4 all times", "Time");
    b.separator();
    // Sub-menu ids kDestEg1..kDestEg1 + 3 match the begins in the loop below.
    for (int e = 0; e < 4; ++e) b.subMenu(numbered("EG ", e + 1), kDestEg1 + e);

    // All times, attack, decay, sustain, release of EG 1..4.
    static constexpr int kValues[4][5] = {
        {25, 58, 59, 26, 60}, {27, 61, 62, 28, 63}, {64, 65, 66, 67, 68}, {69, 70, 71, 72, 73}};
    static constexpr std::array<const char*, 5> kStages{"All times", "Attack", "Decay", "Sustain",
                                                        "Release"};
    static constexpr std::array<const char*, 5> kShort{"time", " A", " D", " S", " R"};
    // Row e of kValues supplies the five values of EG e + 1. Example: e = 1, s = 1 gives value 61
    // labelled "Attack" with short label "EG2 A"; s = 0 gives value 27 with "EG2time".
    for (int e = 0; e < 4; ++e) {
        b.begin(kDestEg1 + e);
        const std::string prefix = numbered("EG", e + 1);
        for (int s = 0; s < 5; ++s) b.item(kValues[e][s], kStages[s], prefix + kShort[s]);
    }
}

void addDestinationRest(MenuBuilder& b) {
    b.begin(kDestLfo);
    // Rate values are not contiguous: 29, 30, 74 and 75 for LFOs 1..4.
    static constexpr std::array<int, 4> kRates{29, 30, 74, 75};
    for (int l = 1; l <= 4; ++l) {
        b.item(kRates[l - 1], "LFO " + std::to_string(l) + " rate",
               "lfo" + std::to_string(l) + " rate");
    }
    b.separator();
    for (int l = 1; l <= 4; ++l) {
        // Level values run 78..81 for LFOs 1..4.
        b.item(77 + l, "LFO " + std::to_string(l) + " level", "lfo" + std::to_string(l) + " lvl");
    }
    b.begin(kDestWaveDelay);
    b.item(18, "Input level", "WD lvl");
    b.item(19, "Pitch", "WD pitch");
    b.item(20, "Cutoff", "WD cut");
    b.item(21, "Resonance", "WD reso");
    b.begin(kDestShaper);
    b.item(17, "Input level", "SH lvl");
    b.begin(kDestModulation);
    // Example: value 45 reads "Amount 11" / "Amnt 11", and value 54 reads "Amount 20" / "Amnt 20".
    numberedItems(b, 45, 49, "Amount ", 11, "Amnt ");
    b.separator();
    numberedItems(b, 50, 54, "Amount ", 16, "Amnt ");
}

void addModDestinations(MenuBuilder& b) {
    addDestinationTop(b);
    addDestinationSources(b);
    addDestinationFilters(b);
    addDestinationEnvelopes(b);
    addDestinationRest(b);
}

// Values follow label order from 0, so the second label gets value 1.
void addList(MenuBuilder& b, int id, std::initializer_list<const char*> labels) {
    b.begin(id);
    int v = 0;
    for (const char* label : labels) b.item(v++, label);
}

void addVoiceModuleLists(MenuBuilder& b) {
    addList(b, MenuId::LfoWaves,
            {"Sine", "Triangle", "Square", "Ramp up", "Ramp dn", "S&H", "Random"});
    b.begin(MenuId::FilterTypes);
    // Types are grouped by kind, so values appear out of order: low-pass 0, 6, 7, 4, high-pass 1,
    // 5, then band 2 and notch 3.
    b.item(0, "24dB LP I");
    b.item(6, "24dB LP II");
    b.item(7, "18dB LP");
    b.item(4, "12dB LP");
    b.separator();
    b.item(1, "24dB HP");
    b.item(5, "12dB HP");
    b.separator();
    b.item(2, "12dB Band");
    b.item(3, "12dB Notch");
    addList(b, MenuId::FormantTypes, {"Peak filter", "Notch filter"});
    b.begin(MenuId::EnvelopeTriggers);
    b.item(0, "Key trigger");
    b.item(1, "Key reset");
    b.item(2, "Key single");
    b.separator();
    // LFO triggers take values 3..6 labelled "LFO 1".."LFO 4".
    numberedItems(b, 3, 6, "LFO ", 1);
    addList(b, MenuId::SampleDivisions, {"1 / 1", "1 / 2", "1 / 4"});
    b.begin(MenuId::BitReductions);
    b.item(0, "none");
    // Value n stands for 16 - n bits: 1 gives "15 bit", 15 gives "1 bit".
    for (int n = 1; n <= 15; ++n) b.item(n, std::to_string(16 - n) + " bit");
    addList(b, MenuId::LfoSyncs, {"Part", "MIDI", "Voice", "Key"});
    b.begin(MenuId::SpectrumModes);
    b.item(0, "6 Osc");
    b.item(1, "6 Osc 1:2");
    b.item(2, "6 Osc 1:2:3");
    b.item(3, "6 Osc 1:2:3:4:5:6", "1:2:3:4:5:6");
    b.item(4, "4 Osc 1:2");
    b.item(5, "3 Osc");
    b.item(6, "2 Osc");
    b.item(7, "2 Osc 1:2");
    b.item(8, "1 Osc");
}

void addEffectAndVoiceLists(MenuBuilder& b) {
    addList(b, MenuId::ChorusTypes, {"Phaser", "Flanger", "Chorus"});
    b.begin(MenuId::DelayTypes);
    b.item(0, "Stereo delay", "Stereo dly");
    b.item(1, "Mono delay", "Mono dly");
    b.item(2, "Cross delay", "Cross dly");
    b.begin(MenuId::DistortionTypes);
    b.item(0, "Distortion");
    b.item(1, "Soft distortion", "Soft");
    b.item(2, "Tape distortion", "Tape");
    b.item(3, "Tube distortion", "Tube");
    b.begin(MenuId::ShaperCurves);
    // The three calls share one value range, each numbered from 1: shapes 0..6, FM 7..12, free
    // 13..15.
    numberedItems(b, 0, 6, "Shape ", 1);
    numberedItems(b, 7, 12, "FM ", 1);
    numberedItems(b, 13, 15, "Free ", 1);
    addList(b, MenuId::KeyPriorities, {"Last key", "Low key", "High key"});
    addList(b, MenuId::GlideTypes, {"Glide", "Glissando"});
    addList(b, MenuId::FingerModes, {"normal", "fingered"});
}

void addAudioSources(MenuBuilder& b) {
    b.begin(MenuId::AudioSources);
    b.item(0, "(open)");
    b.separator();
    // Oscillators take values 1..3 with short labels "Osc 1".."Osc 3"; the remaining sources are
    // arranged by kind, not value.
    numberedItems(b, 1, 3, "Oscillator ", 1, "Osc ");
    b.separator();
    b.item(11, "Oscillator 1 subharmonic", "Subosc");
    b.item(16, "Spectrum oscillator", "SpecOsc");
    b.item(4, "White noise", "White");
    b.item(5, "Pink noise", "Pink");
    b.separator();
    b.item(7, "Mixer");
    b.item(14, "Submix 1-3", "Mix 1-3");
    b.item(15, "Submix 4-5", "Mix 4-5");
    b.separator();
    b.item(9, "Filter 1");
    b.item(13, "Filter 2");
    b.item(12, "Formant filter", "Formant");
    b.separator();
    b.item(10, "WaveDelay", "WDelay");
    b.item(6, "Ringmodulator", "RingMod");
    b.item(8, "Shaper");
}

// ---- Setting value lists --------------------------------------------------

void addVoiceCounts(MenuBuilder& b) {
    b.begin(MenuId::VoiceCounts);
    b.item(0, "0 Voices", "-");
    b.separator();
    b.item(1, "1 Voice", "1");
    b.separator();
    // Each voice count is its own value, with the bare number as short label.
    auto voices = [&b](int n) { b.item(n, std::to_string(n) + " Voices", std::to_string(n)); };
    for (int n = 2; n <= 8; ++n) voices(n);
    b.separator();
    for (int n = 9; n <= 12; ++n) voices(n);
    voices(16);
    b.separator();
    // Adds 20, 24, 28 and 32 after 16.
    for (int n = 20; n <= 32; n += 4) voices(n);
}

// Key k is named by its note and octave k / 12 - 2 ("C-1" = 12, "B6" = 107).
std::string keyName(int key) {
    static constexpr std::array<const char*, 12> kNotes{"C",  "C#", "D",  "D#", "E",  "F",
                                                        "F#", "G",  "G#", "A",  "A#", "B"};
    // Example: key 61 gives kNotes[1] = "C#" and octave 61 / 12 - 2 = 3, so "C#3".
    return std::string(kNotes[key % 12]) + std::to_string(key / 12 - 2);
}

void addKeys(MenuBuilder& b) {
    b.begin(MenuId::Keys);
    b.item(0, "no split", "nosplit");
    b.separator();
    for (int o = 0; o < 8; ++o) {
        // Octave o starts at key 12 + 12 * o, so labels run "Octave C-1" to "Octave C6", and
        // sub-menu o holds keys 12 + 12 * o through 23 + 12 * o, covering 12..107 in all.
        b.subMenu("Octave " + keyName(12 + 12 * o), SubMenuId::KeyOctaveFirst + o);
    }
    for (int o = 0; o < 8; ++o) {
        b.begin(SubMenuId::KeyOctaveFirst + o);
        for (int k = 12 + 12 * o; k < 24 + 12 * o; ++k) b.item(k, keyName(k));
    }
}

void addSettingLists(MenuBuilder& b) {
    b.begin(MenuId::MidiChannels);
    // Channels are stored 0..15 and shown as 1..16.
    for (int c = 0; c < 16; ++c) b.item(c, numbered("Channel ", c + 1), std::to_string(c + 1));
    addVoiceCounts(b);
    addKeys(b);
    b.begin(MenuId::BendRanges);
    // The value is the range in semitones itself; "+/-12" has value 12.
    for (int r : {0, 1, 2, 3, 5, 7, 12, 24, 36}) b.item(r, numbered("+/-", r));
    // Rates are stored as their index in this list, so 0 is 96000 Hz and 3 is 44100 Hz.
    addList(b, MenuId::SampleRates,
            {"96000 Hz", "88200 Hz", "48000 Hz", "44100 Hz", "32000 Hz", "22050 Hz"});
    b.begin(MenuId::ReverbPresets);
    // Names are read from EffectPresets while the table is built, one item per preset index.
    for (int i = 0; i < kEffectPresetCount; ++i) b.item(i, EffectPresets::reverb()[i].name);
    b.begin(MenuId::ChorusPresets);
    for (int i = 0; i < kEffectPresetCount; ++i) b.item(i, EffectPresets::chorus()[i].name);
    b.begin(MenuId::SpectrumEditor);
    b.item(1, "Copy spectrum");
    b.item(2, "Paste spectrum");
    b.separator();
    b.item(3, "Make peaks");
    b.item(4, "Make notches");
    b.begin(MenuId::OutputPairs);
    b.item(0, "Master");
    // Value 0 is the master pair; values 1..7 are labelled "Out 2".."Out 8".
    numberedItems(b, 1, 7, "Out ", 2);
}

// ---- Sequencer lists ------------------------------------------------------

void addChords(MenuBuilder& b) {
    b.begin(MenuId::Chords);
    static constexpr std::array<const char*, 4> kGates{"Gate time 100%", "Gate time 75%",
                                                       "Gate time 50%", "Gate time 25%"};
    // Gate-time items take values 1000..1003, clear of the chord values 0..65.
    for (int g = 0; g < 4; ++g) b.item(1000 + g, kGates[g]);
    b.separator();
    b.item(0, "single Note");
    b.separator();
    struct Chord {
        const char* name;
        int first;
        int count;
    };
    // Each chord owns count consecutive values from first, three for three-note chords and four
    // for four-note chords, so the values run 1..65 without gaps.
    static constexpr std::array<Chord, 18> kChords{{
        {"Maj", 1, 3},
        {"min", 4, 3},
        {"sus4", 7, 3},
        {"Maj(-5)", 10, 3},
        {"min(-5)", 13, 3},
        {"Maj(+5)", 16, 3},
        {"add2", 19, 3},
        {"Maj6", 22, 4},
        {"min6", 26, 4},
        {"dim7", 30, 4},
        {"7", 34, 4},
        {"m7", 38, 4},
        {"7sus4", 42, 4},
        {"7(-5)", 46, 4},
        {"7(+5)", 50, 4},
        {"m7(-5)", 54, 4},
        {"Maj7", 58, 4},
        {"mMaj7", 62, 4},
    }};
    for (int c = 0; c < 18; ++c) b.subMenu(kChords[c].name, SubMenuId::ChordFirst + c);
    static constexpr std::array<const char*, 4> kInversions{"base", "1.inversion", "2.inversion",
                                                            "3.inversion"};
    for (int c = 0; c < 18; ++c) {
        b.begin(SubMenuId::ChordFirst + c);
        // Short label: the chord name with one apostrophe per inversion.
        for (int i = 0; i < kChords[c].count; ++i) {
            // Example: "min" with i = 2 gives value 6, label "2.inversion" and short label
            // "min''".
            b.item(kChords[c].first + i, kInversions[i], kChords[c].name + std::string(i, '\''));
        }
    }
}

void addStepLengths(MenuBuilder& b) {
    b.begin(MenuId::StepLengths);
    static constexpr std::array<const char*, 6> kNotes{"1/32", "1/16", "1/8", "1/4", "1/2", "1/1"};
    for (int n = 0; n < 6; ++n) b.subMenu(kNotes[n], SubMenuId::LengthFirst + n);
    // Length indexes come in threes per note value: triplet, standard, dotted.
    for (int n = 0; n < 6; ++n) {
        b.begin(SubMenuId::LengthFirst + n);
        const std::string note = kNotes[n];
        // Rows show standard first, but values stay triplet 3n, standard 3n + 1, dotted 3n + 2;
        // for "1/8" (n = 2) these are 6, 7 and 8.
        b.item(3 * n + 1, "standard", note);
        b.item(3 * n, "triplet", note + "t");
        b.item(3 * n + 2, "dotted", note + "-");
    }
}

void addSequencerChoices(MenuBuilder& b) {
    b.begin(MenuId::KeyChoices);
    b.item(0, "next key");
    for (int k = 1; k <= 8; ++k) b.item(k, std::to_string(k) + ". key");
    b.begin(MenuId::SequencerModes);
    b.item(0, "none");
    b.item(1, "arpeggio");
    b.item(2, "arpeggio/hold");
    // Mode values skip 3 and 5.
    b.item(4, "pattern sel");
    b.item(6, "record");
    // The program's arpeggio settings drive nothing; their lists follow the
    // sequencer's modes, step clocks and the usual play orders.
    addList(b, MenuId::ArpEnable, {"off", "arpeggio", "arpeggio/hold"});
    addList(b, MenuId::ArpClock, {"1/4", "1/8", "1/8t", "1/16", "1/16t", "1/32"});
    addList(b, MenuId::ArpMode, {"up", "down", "up/down", "random", "as played"});
}

void addTranspositions(MenuBuilder& b) {
    b.begin(MenuId::Transpositions);
    struct Range {
        const char* label;
        int sign;
        int base;
        int count;
    };
    static constexpr std::array<Range, 6> kRanges{{
        {"2 Octaves up", 1, 24, 13},
        {"1 Octave up", 1, 12, 12},
        {"Transpose up", 1, 0, 12},
        {"Transpose down", -1, 0, 12},
        {"1 Octave down", -1, -12, 12},
        {"2 Octave down", -1, -24, 13},
    }};
    // The top menu shows the three upward ranges, then the item 0, then the three downward ranges.
    for (int r = 0; r < 3; ++r) b.subMenu(kRanges[r].label, SubMenuId::TransposeFirst + r);
    b.item(0, "0");
    for (int r = 3; r < 6; ++r) b.subMenu(kRanges[r].label, SubMenuId::TransposeFirst + r);
    for (int r = 0; r < 6; ++r) {
        const Range& range = kRanges[r];
        b.begin(SubMenuId::TransposeFirst + r);
        for (int i = 0; i < range.count; ++i) {
            // Example: "1 Octave down" (base -12, sign -1) with i = 3 gives value -15, long label
            // "-3" and short label "-15"; the long label is the step within the range, the short
            // one the whole transposition.
            const int value = range.base + range.sign * i;
            char shortLabel[8];
            // "%+d" writes a sign for positive values too, so 24 shows as "+24".
            std::snprintf(shortLabel, sizeof shortLabel, "%+d", value);
            std::string label(range.sign > 0 ? "+" : "-");
            label += std::to_string(i);
            // At value 0 the short label is a plain "0" instead of the formatted "+0".
            b.item(value, label, value == 0 ? "0" : shortLabel);
        }
    }
}

void addPatternCommands(MenuBuilder& b) {
    b.begin(MenuId::PatternCommands);
    b.item(1, "Copy pattern");
    b.item(2, "Paste pattern");
    b.item(3, "Clear pattern");
    b.item(4, "Shift pattern left");
    b.item(5, "Shift pattern right");
    b.subMenu("Randomize pattern", MenuId::RandomizePattern);
    b.begin(MenuId::RandomizePattern);
    static constexpr std::array<const char*, 7> kRandom{
        "Steps",      "Steps & Controls", "Rhythm",        "Mute",
        "Gate times", "Arpeggio keys",    "All parameters"};
    // Randomize commands continue the pattern command values: 6..12 after 1..5.
    for (int i = 0; i < 7; ++i) b.item(6 + i, kRandom[i]);
}

// ---- Run-time lists -------------------------------------------------------

constexpr int kDeviceListSize = 16;

void addEmptyItems(MenuBuilder& b, int id, int first, int count) {
    b.begin(id);
    // Every row starts with the "<empty>" label; values run first..first + count - 1.
    for (int v = first; v < first + count; ++v) b.item(v, "<empty>");
}

// 128 entries spread over eight sub-lists of 16 (list + 1 .. list + 8);
// firstNumber is how the sub-list labels count (1 for programs, 0 for banks).
void addNameList(MenuBuilder& b, int id, int firstNumber) {
    b.begin(id);
    for (int s = 0; s < 8; ++s) {
        char label[16];
        // Example: s = 2 with firstNumber 1 gives "033-048", and with 0 gives "032-047". Sub-list
        // s gets id id + 1 + s, so the eight ids after id belong to this list.
        std::snprintf(label, sizeof label, "%03d-%03d", 16 * s + firstNumber,
                      16 * s + 15 + firstNumber);
        b.subMenu(label, id + 1 + s);
    }
    // Item values are 0..127 overall, with sub-list s holding 16 * s..16 * s + 15 whatever
    // firstNumber is.
    for (int s = 0; s < 8; ++s) addEmptyItems(b, id + 1 + s, 16 * s, 16);
}

void addRuntimeLists(MenuBuilder& b) {
    addEmptyItems(b, MenuId::AudioInputs, 0, kDeviceListSize);
    addEmptyItems(b, MenuId::AudioOutputs, 0, kDeviceListSize);
    addEmptyItems(b, MenuId::MidiInputs, 0, kDeviceListSize);
    addEmptyItems(b, MenuId::MidiOutputs, 0, kDeviceListSize);
    addNameList(b, MenuId::CurrentPartPrograms, 1);
    addNameList(b, MenuId::Banks, 0);
    addNameList(b, MenuId::PartPrograms, 1);
    addEmptyItems(b, MenuId::SongBankPrograms, 0, kPartCount);  // one song program per part
}

}  // namespace

void addAllMenus(MenuBuilder& b) {
    // This order sets the row order in the table. Each helper finishes all of its menus before the
    // next one starts. Once the table is full, further rows are dropped and the builder's failed
    // flag is set.
    addDesignMenus(b);
    addContextMenus(b);
    addColourMenus(b);
    addWaveforms(b);
    addModSources(b);
    addModDestinations(b);
    addVoiceModuleLists(b);
    addEffectAndVoiceLists(b);
    addAudioSources(b);
    addSettingLists(b);
    addChords(b);
    addStepLengths(b);
    addSequencerChoices(b);
    addTranspositions(b);
    addPatternCommands(b);
    addRuntimeLists(b);
}

}  // namespace orlo
