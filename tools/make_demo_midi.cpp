// make_demo_midi: writes examples/demo.mid, the demo song that orlo-render
// plays: eight bars in A minor, a chord pad on channel 1, bass on channel 2, a
// lead on channel 3 and drums on channel 10, with a tempo change from 112 to
// 128 BPM at bar 5, program changes, controllers, pressure and pitch bend.
//
// Usage: make_demo_midi [OUTPUT]   (default: demo.mid)
#include <array>
#include <cstdio>
#include <string>

#include "tools/render/smf_writer.h"

namespace {

using orlo::render::SmfWriter;

constexpr int kTicksPerQuarter = 480;
constexpr uint32_t kBeat = kTicksPerQuarter;
constexpr uint32_t kBar = 4 * kBeat;
constexpr int kBars = 8;
constexpr uint32_t kSongEnd = kBars * kBar;

constexpr int kPadChannel = 0;
constexpr int kBassChannel = 1;
constexpr int kLeadChannel = 2;
constexpr int kDrumChannel = 9;

// Chord of each bar (MIDI keys) and the bass root under it.
constexpr std::array<std::array<int, 3>, kBars> kChords{{{57, 60, 64},
                                                         {53, 57, 60},
                                                         {55, 60, 64},
                                                         {55, 59, 62},
                                                         {57, 60, 64},
                                                         {53, 57, 60},
                                                         {55, 59, 62},
                                                         {57, 60, 64}}};
constexpr std::array<int, kBars> kRoots{45, 41, 48, 43, 45, 41, 43, 45};

void note(SmfWriter& smf, int track, int channel, uint32_t start, uint32_t length, int key,
          int velocity) {
    smf.noteOn(track, start, channel, key, velocity);
    smf.noteOff(track, start + length, channel, key);
}

void writeConductor(SmfWriter& smf) {
    const int track = smf.addTrack();
    smf.trackName(track, 0, "ORLO demo");
    smf.timeSignature(track, 0, 4, 4);
    smf.tempo(track, 0, 112.0);
    smf.tempo(track, 4 * kBar, 128.0);
    smf.setEndTick(track, kSongEnd);
}

// Whole-bar chords, each ending on the tick where the next begins; the mod
// wheel rises over the first half and falls over the second.
void writePad(SmfWriter& smf) {
    const int track = smf.addTrack();
    smf.trackName(track, 0, "Pad");
    smf.programChange(track, 0, kPadChannel, 0);
    smf.controlChange(track, 0, kPadChannel, 7, 100);
    smf.controlChange(track, 0, kPadChannel, 10, 48);
    for (int bar = 0; bar < kBars; ++bar) {
        for (int key : kChords[bar]) {
            note(smf, track, kPadChannel, bar * kBar, kBar, key, 72);
        }
    }
    for (uint32_t tick = 0; tick < kSongEnd; tick += kBeat) {
        const int step = static_cast<int>(tick / kBeat);  // 0..31
        const int wheel = step < 16 ? step * 6 : (31 - step) * 6;
        smf.controlChange(track, tick, kPadChannel, 1, wheel);
    }
    smf.setEndTick(track, kSongEnd);
}

// Eighth notes on the root, accent on the beat; the filter controller (74)
// opens over the second half.
void writeBass(SmfWriter& smf) {
    const int track = smf.addTrack();
    smf.trackName(track, 0, "Bass");
    smf.programChange(track, 0, kBassChannel, 1);
    smf.controlChange(track, 0, kBassChannel, 7, 110);
    smf.controlChange(track, 0, kBassChannel, 10, 64);
    for (int bar = 0; bar < kBars; ++bar) {
        for (uint32_t eighth = 0; eighth < 8; ++eighth) {
            const uint32_t start = bar * kBar + eighth * kBeat / 2;
            const int key = kRoots[bar] + (eighth == 7 ? 12 : 0);
            note(smf, track, kBassChannel, start, kBeat / 2 - 40, key, eighth % 2 ? 84 : 108);
        }
        if (bar >= 4) {
            smf.controlChange(track, bar * kBar, kBassChannel, 74, 40 + (bar - 4) * 20);
        }
    }
    smf.setEndTick(track, kSongEnd);
}

// A phrase in quarters and eighths; its long notes swell with channel pressure
// and bend up a whole tone and back. A different program from bar 5 on.
void writeLead(SmfWriter& smf) {
    struct Step {
        uint32_t start;   // ticks from the phrase start
        uint32_t length;  // ticks
        int key;
    };
    static constexpr std::array<Step, 9> kPhrase{{{0, 480, 69},
                                                  {480, 240, 72},
                                                  {720, 240, 71},
                                                  {960, 480, 69},
                                                  {1440, 480, 67},
                                                  {1920, 960, 64},
                                                  {2880, 480, 67},
                                                  {3360, 480, 69},
                                                  {3840, 1920, 76}}};
    const int track = smf.addTrack();
    smf.trackName(track, 0, "Lead");
    smf.programChange(track, 0, kLeadChannel, 2);
    smf.controlChange(track, 0, kLeadChannel, 7, 96);
    smf.controlChange(track, 0, kLeadChannel, 10, 80);
    smf.controlChange(track, 0, kLeadChannel, 11, 110);
    smf.programChange(track, 4 * kBar, kLeadChannel, 10);
    for (uint32_t phrase : {0u, 4 * kBar}) {
        for (const Step& step : kPhrase) {
            note(smf, track, kLeadChannel, phrase + step.start, step.length - 20, step.key, 96);
        }
        const uint32_t longNote = phrase + 3840;
        for (uint32_t t = 0; t < 960; t += 60) {
            smf.channelPressure(track, longNote + t, kLeadChannel, static_cast<int>(t / 8));
        }
        smf.polyPressure(track, longNote + 480, kLeadChannel, 76, 100);
        for (uint32_t t = 0; t <= 960; t += 60) {
            const int bend = t <= 480 ? static_cast<int>(t) * 17 : static_cast<int>(960 - t) * 17;
            smf.pitchBend(track, longNote + 480 + t, kLeadChannel, bend);
        }
    }
    smf.setEndTick(track, kSongEnd);
}

// Kick on 1 and 3, snare on 2 and 4, closed hi-hat eighths, an open hi-hat
// closing each bar and a crash at the tempo change; all short notes.
void writeDrums(SmfWriter& smf) {
    const int track = smf.addTrack();
    smf.trackName(track, 0, "Drums");
    smf.programChange(track, 0, kDrumChannel, 9);
    smf.controlChange(track, 0, kDrumChannel, 7, 100);
    for (int bar = 0; bar < kBars; ++bar) {
        const uint32_t barStart = bar * kBar;
        for (uint32_t beat = 0; beat < 4; ++beat) {
            const int key = beat % 2 == 0 ? 36 : 38;
            note(smf, track, kDrumChannel, barStart + beat * kBeat, 60, key, beat == 0 ? 120 : 100);
        }
        for (uint32_t eighth = 0; eighth < 7; ++eighth) {
            note(smf, track, kDrumChannel, barStart + eighth * kBeat / 2, 40, 42, 70);
        }
        note(smf, track, kDrumChannel, barStart + 7 * kBeat / 2, 120, 46, 80);
    }
    note(smf, track, kDrumChannel, 4 * kBar, 240, 49, 110);
    smf.setEndTick(track, kSongEnd);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "demo.mid";
    SmfWriter smf(kTicksPerQuarter);
    writeConductor(smf);
    writePad(smf);
    writeBass(smf);
    writeLead(smf);
    writeDrums(smf);
    if (!smf.writeFile(path)) {
        std::fprintf(stderr, "make_demo_midi: cannot write '%s'\n", path.c_str());
        return 1;
    }
    return 0;
}
