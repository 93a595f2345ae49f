// Menu ids of the MenuTable: the value lists of parameters and settings, the
// editor's own menus and the run-time name lists. Ids are plain ints because
// layout files, popup menus and definitions all carry them as numbers.
#pragma once

namespace orlo {

struct MenuId {
    enum : int {
        None = 0,
        // Editor menus.
        Design = 1,
        ParamContext = 2,  // "Modulation", "MIDI learn", "MIDI forget"
        Colours = 3,
        ParamContextNoMod = 4,      // "MIDI learn", "MIDI forget"
        DesignValueControls = 400,  // .. 407: sub-menus of Design
        DesignDisplayObjects = 407,
        ColoursNormal = 500,
        ColoursInverse = 501,
        Backgrounds = 502,
        // Value lists of program parameters.
        Waveforms = 100,
        ModSources = 110,
        ModDestinations = 120,
        LfoWaves = 130,
        FilterTypes = 140,
        FormantTypes = 141,
        EnvelopeTriggers = 150,
        SampleDivisions = 160,
        BitReductions = 170,
        LfoSyncs = 180,
        SpectrumModes = 190,
        ChorusTypes = 200,
        DelayTypes = 210,
        DistortionTypes = 220,
        ShaperCurves = 230,
        KeyPriorities = 240,
        GlideTypes = 250,
        FingerModes = 260,
        AudioSources = 270,
        // Value lists of part and global settings.
        MidiChannels = 271,
        VoiceCounts = 272,
        Keys = 273,
        BendRanges = 274,
        SampleRates = 275,
        ReverbPresets = 276,
        ChorusPresets = 277,
        SpectrumEditor = 278,
        OutputPairs = 279,
        // Sequencer lists.
        Chords = 300,
        StepLengths = 301,
        KeyChoices = 302,
        SequencerModes = 303,
        ArpEnable = 304,
        ArpClock = 305,
        ArpMode = 306,
        Transpositions = 307,
        PatternCommands = 308,
        RandomizePattern = 1086,
        // Run-time lists; 10040..10070 are filled by the program store.
        AudioInputs = 10000,
        AudioOutputs = 10010,
        MidiInputs = 10020,
        MidiOutputs = 10030,
        CurrentPartPrograms = 10040,  // sub-lists 10041..10048
        Banks = 10050,                // sub-lists 10051..10058
        PartPrograms = 10060,         // sub-lists 10061..10068
        SongBankPrograms = 10070,
        Last = 10070,
    };
};

}  // namespace orlo
