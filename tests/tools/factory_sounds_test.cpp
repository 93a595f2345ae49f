// The factory sounds through the real orlo.so: every program of the factory
// banks sounds at an even level (orlo-render --program-tour), and a General
// MIDI file without a project plays every channel (the setup orlo-render
// builds from the file, checked as a plan and by ear: each channel rendered
// alone and all together).
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/render/auto_setup.h"
#include "tools/render/smf_writer.h"
#include "tools/tool_test_files.h"

namespace orlo::render {
namespace {

using testing::ScratchFolder;

// Rate the 100 ms loudness window is sized for; readAudio does not use the file's own rate.
constexpr double kRate = 44100.0;

struct Audio {
    std::vector<float> samples;  // interleaved stereo
    // Largest absolute sample of either channel, linear.
    double peak = 0.0;
    double loudness = 0.0;  // highest RMS of any 100 ms
    // RMS over the whole file, with left and right power averaged per frame.
    double rms = 0.0;
    // Turns false once any sample is NaN or infinite.
    bool finite = true;
};

// Amplitude to dBFS; values at or below 1e-12 give -240 dB, so silence does not yield minus
// infinity.
double dB(double value) {
    return 20.0 * std::log10(std::max(value, 1e-12));
}

Audio readAudio(const std::string& path) {
    Audio audio;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // A missing or non-stereo file records a test failure and returns an empty Audio: peak,
    // loudness and rms 0, finite true.
    if (file == nullptr || info.channels != 2) {
        ADD_FAILURE() << "cannot read " << path;
        if (file) sf_close(file);
        return audio;
    }
    audio.samples.resize(static_cast<size_t>(info.frames) * 2);
    sf_readf_float(file, audio.samples.data(), info.frames);
    sf_close(file);
    // 4410 frames at 44100 Hz.
    const auto window = static_cast<size_t>(0.1 * kRate);
    std::vector<double> power;
    double total = 0.0;
    for (size_t f = 0; f < audio.samples.size() / 2; ++f) {
        const double l = audio.samples[2 * f], r = audio.samples[2 * f + 1];
        audio.finite = audio.finite && std::isfinite(l) && std::isfinite(r);
        audio.peak = std::max({audio.peak, std::abs(l), std::abs(r)});
        // Power of a frame is the mean of both squares: 0.5 on both sides gives 0.25.
        power.push_back((l * l + r * r) / 2.0);
        total += power.back();
    }
    audio.rms = power.empty() ? 0.0 : std::sqrt(total / static_cast<double>(power.size()));
    double sum = 0.0;
    for (size_t i = 0; i < power.size(); ++i) {
        sum += power[i];
        // Running sum over the last `window` powers: each entry is subtracted once it leaves the
        // window. A maximum is taken only once the window is full, so a file shorter than 100 ms
        // keeps loudness 0.
        if (i >= window) sum -= power[i - window];
        if (i + 1 >= window) audio.loudness = std::max(audio.loudness, std::sqrt(sum / window));
    }
    return audio;
}

// Runs orlo-render with the plug-in's install folder in `home`; answers its
// exit code and standard output.
int runRender(const std::string& home, const std::string& arguments, std::string& out) {
    const std::string outPath = home + "/stdout.txt";
    const std::string command = "ORLO_HOME='" + home + "' XDG_CONFIG_HOME='" + home + "' '" +
                                ORLO_RENDER_EXE + "' " + arguments + " > '" + outPath + "'";
    // std::system returns a wait status; a render that did not exit normally, such as one killed
    // by a signal, answers -1.
    const int status = std::system(command.c_str());
    out = testing::readText(outPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---- Every factory program ---------------------------------------------------------

struct BankCase {
    int number;
    // Fewest program files the tour of this bank must write.
    int minimumSounds;
};

TEST(FactorySounds, EveryProgramOfTheFactoryBanksSoundsWithinOneLoudnessWindow) {
    const BankCase banks[] = {{1, 128}, {2, 24}, {3, 12}};
    ScratchFolder folder;
    const std::string home = folder.file("home");
    std::filesystem::create_directories(home);
    std::map<std::string, double> loudness;  // file -> dBFS
    for (const BankCase& bank : banks) {
        // The tour writes one audio file per program into this folder.
        const std::string tour = folder.file("bank" + std::to_string(bank.number));
        std::string out;
        ASSERT_EQ(runRender(home,
                            "--program-tour " + std::to_string(bank.number) + " --float -o '" +
                                tour + "'",
                            out),
                  0)
            << out;
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(tour)) {
            ++files;
            const std::string name = entry.path().filename().string();
            const Audio audio = readAudio(entry.path().string());
            EXPECT_TRUE(audio.finite) << name;
            // The peak must lie between -20 and -0.5 dBFS: audible, yet clear of full scale.
            EXPECT_GE(dB(audio.peak), -20.0) << name << " is too quiet";
            EXPECT_LE(dB(audio.peak), -0.5) << name << " is too loud";
            // Keyed by bank and file name, so programs of different banks with the same file name
            // stay apart.
            loudness[std::to_string(bank.number) + "/" + name] = dB(audio.loudness);
        }
        EXPECT_GE(files, bank.minimumSounds) << "bank " << bank.number;
        // What the tour reports agrees: nothing was written as 0 for not being a number.
        std::istringstream lines(out);
        int reported = 0;
        // Each line of the tour's output is taken as one program's report, so the count must equal
        // the files written.
        for (std::string line; std::getline(lines, line);) {
            ++reported;
            EXPECT_NE(line.find(", 0 non-finite"), std::string::npos) << line;
        }
        EXPECT_EQ(reported, files);
    }
    // Spread of the 100 ms loudness over all programs of all three banks, which may be at most 12
    // dB.
    const auto [quietest, loudest] =
        std::minmax_element(loudness.begin(), loudness.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_LE(loudest->second - quietest->second, 12.0)
        << "quietest " << quietest->first << " at " << quietest->second << " dBFS, loudest "
        << loudest->first << " at " << loudest->second << " dBFS";
}

// ---- The setup from a General MIDI file ------------------------------------------------

// Two seconds at 120 BPM on four channels: piano chords on channel 1, a bass
// line on 2, strings on 3 and a drum groove (kick, snare, hi-hats) on 10.
struct Part {
    int channel;
    int program;  // -1: none sent
    std::vector<int> keys;
    int step;  // ticks between notes
    // Ticks a note is held, so step minus length is the gap before the next note.
    int length;
};
// Channels are counted from 0 here: 9 is General MIDI channel 10, the drum channel.
const Part kSongParts[] = {
    {0, 0, {60, 64, 67}, 960, 900},     // chords: all keys at once
    {1, 33, {36, 43}, 240, 220},        // bass, one key at a time
    {2, 48, {72, 76, 79}, 1920, 1900},  // string chord
    {9, -1, {36, 38, 42}, 240, 120},    // drums
};

void addPart(SmfWriter& smf, int track, const Part& part) {
    if (part.program >= 0) smf.programChange(track, 0, part.channel, part.program);
    // Chosen by channel, not by the keys list: channels 1 and 9 (bass and drums) step through
    // their keys one note at a time, while the others sound all keys together.
    const bool chord = part.channel != 1 && part.channel != 9;
    // A note starts every `step` ticks below 3840: 16 bass notes, 4 piano chords, 2 string chords
    // and 16 drum hits.
    for (int tick = 0, i = 0; tick < 3840; tick += part.step, ++i) {
        if (chord) {
            for (int key : part.keys) smf.noteOn(track, tick, part.channel, key, 100);
            for (int key : part.keys) smf.noteOff(track, tick + part.length, part.channel, key);
        } else {
            // Key i modulo the key count: the drums go 36, 38, 42, 36 and so on.
            const int key = part.keys[static_cast<size_t>(i) % part.keys.size()];
            smf.noteOn(track, tick, part.channel, key, 100);
            smf.noteOff(track, tick + part.length, part.channel, key);
        }
    }
}

// A conductor track carries the tempo. Each kept part gets a track of its own, and every track
// ends at tick 3840, so the song's length does not depend on which parts are kept.
void writeSong(const std::string& path, const std::function<bool(const Part&)>& keep) {
    SmfWriter smf(480);
    const int conductor = smf.addTrack();
    smf.tempo(conductor, 0, 120.0);
    smf.setEndTick(conductor, 3840);
    for (const Part& part : kSongParts) {
        if (!keep(part)) continue;
        const int track = smf.addTrack();
        addPart(smf, track, part);
        smf.setEndTick(track, 3840);
    }
    ASSERT_TRUE(smf.writeFile(path));
}

TEST(AutoSetup, EveryChannelWithNotesGetsPartsAndTheVoicesAreShared) {
    ScratchFolder folder;
    const std::string path = folder.file("song.mid");
    writeSong(path, [](const Part&) { return true; });
    // Plans the setup from the loaded file's messages alone, without running the plug-in.
    const AutoSetup setup = AutoSetup::plan(MidiSong::load(path).messages());

    std::set<std::string> roles;
    int voices = 0;
    std::set<int> channels;
    for (const SetupPart& part : setup.parts()) {
        roles.insert(part.role);
        voices += part.voices;
        // A part needs at least as many voices as notes it ever sounds at once.
        EXPECT_GE(part.voices, part.peakPolyphony) << part.role;
        EXPECT_TRUE(channels.insert(part.channel).second) << "two parts on one channel";
    }
    // Channel 10 is split by drum kind into three parts, so four channels give six parts.
    const std::set<std::string> expected{"channel 1",         "channel 2",
                                         "channel 3",         "channel 10 kicks",
                                         "channel 10 snares", "channel 10 hi-hats"};
    EXPECT_EQ(roles, expected);
    // The parts together share exactly AutoSetup::kVoices.
    EXPECT_EQ(voices, AutoSetup::kVoices);
    // The programs the file asks for, the drums from the drum bank.
    std::map<std::string, std::string> programs;
    for (const SetupPart& part : setup.parts()) programs[part.role] = part.programName;
    EXPECT_EQ(programs["channel 1"], "Grand Piano");
    EXPECT_EQ(programs["channel 2"], "Finger Bass");
    EXPECT_EQ(programs["channel 3"], "String Ensemble");
    EXPECT_EQ(programs["channel 10 kicks"], "Kick Deep");
    EXPECT_EQ(programs["channel 10 hi-hats"], "Hi-Hat Kit");
    // Each drum key now reaches only its own part's channel.
    std::map<int, std::set<int>> channelsOfKey;
    for (const MidiMessage& m : setup.messages()) {
        // Collects, per channel of the planned messages, the keys of note-ons (status 0x9n).
        if ((m.data[0] & 0xF0) == 0x90) channelsOfKey[m.data[0] & 0x0F].insert(m.data[1]);
    }
    for (const SetupPart& part : setup.parts()) {
        // Only checks that the channel of each drum-bank part receives some note-on.
        if (part.bank == FactoryBank::kDrums) {
            EXPECT_FALSE(channelsOfKey[part.channel].empty()) << part.role;
        }
    }
}

struct ProgramChangeCase {
    const char* what;
    std::vector<int> programs;  // program changes on channel 1, one per bar
    std::vector<int> sent;      // the song-bank slots sent instead
};

TEST(AutoSetup, LaterProgramChangesPlayTheirSoundsFromTheSongBank) {
    // The first program is the part's own program and is sent as slot 0. Programs first heard
    // later take slots 16, 17 and on in order of first use, and a return to an earlier program
    // reuses its slot.
    const ProgramChangeCase cases[] = {
        {"one program", {24}, {0}},
        {"change and back", {24, 40, 24}, {0, 16, 0}},
        {"two new programs", {0, 56, 73, 56}, {0, 16, 17, 16}},
    };
    for (const ProgramChangeCase& c : cases) {
        std::vector<MidiMessage> messages;
        for (size_t i = 0; i < c.programs.size(); ++i) {
            // One program change and one note every 1920 ticks, each note lasting 960.
            const auto tick = static_cast<int64_t>(i) * 1920;
            messages.push_back({tick, {0xC0, static_cast<uint8_t>(c.programs[i]), 0}});
            messages.push_back({tick, {0x90, 60, 100}});
            messages.push_back({tick + 960, {0x80, 60, 64}});
        }
        const AutoSetup setup = AutoSetup::plan(messages);
        ASSERT_EQ(setup.parts().size(), 1u) << c.what;
        EXPECT_EQ(setup.parts()[0].program, c.programs[0]) << c.what;
        std::vector<int> sent;
        for (const MidiMessage& m : setup.messages()) {
            if ((m.data[0] & 0xF0) == 0xC0) sent.push_back(m.data[1]);
        }
        EXPECT_EQ(sent, c.sent) << c.what;
    }
}

TEST(AutoSetup, EachChannelOfAGeneralMidiFileHasAnAudibleShareOfTheMix) {
    ScratchFolder folder;
    const std::string home = folder.file("home");
    std::filesystem::create_directories(home);
    struct Render {
        std::string name;
        std::function<bool(const Part&)> keep;
        int parts = 0;
        Audio audio;
    };
    // The first render plays all parts; one more render per part keeps only that part's channel.
    std::vector<Render> renders{{"together", [](const Part&) { return true; }, 0, {}}};
    for (const Part& part : kSongParts) {
        const int channel = part.channel;
        renders.push_back({"channel " + std::to_string(channel + 1),
                           [channel](const Part& p) { return p.channel == channel; },
                           0,
                           {}});
    }
    for (Render& render : renders) {
        const std::string song = folder.file(render.name + ".mid");
        const std::string wav = folder.file(render.name + ".wav");
        writeSong(song, render.keep);
        std::string out;
        ASSERT_EQ(runRender(home, "'" + song + "' -o '" + wav + "' --tail 0.5", out), 0) << out;
        // Counts the parts orlo-render lists, one output line containing two spaces and "part "
        // each.
        for (size_t at = out.find("  part "); at != std::string::npos;
             at = out.find("  part ", at + 1)) {
            ++render.parts;
        }
        render.audio = readAudio(wav);
        EXPECT_TRUE(render.audio.finite) << render.name;
    }
    // Alone, a channel's parts play at full master level; together the
    // master makes room for all parts (its power shrinks by their number).
    const Render& together = renders[0];
    // Six parts, as the plan test expects for this song.
    ASSERT_EQ(together.parts, 6);
    double expectedPower = 0.0;
    for (size_t i = 1; i < renders.size(); ++i) {
        const Render& alone = renders[i];
        EXPECT_GT(dB(alone.audio.rms), -40.0) << alone.name << " is not heard";
        // A channel's power alone, scaled by its share of the parts. For example, drums with 3 of
        // 6 parts at RMS 0.2 give 0.04 x 3 / 6 = 0.02.
        const double share = alone.audio.rms * alone.audio.rms * alone.parts / together.parts;
        expectedPower += share;
        // Each channel must carry more than 3% of the mix's power, about -15 dB.
        EXPECT_GT(share / (together.audio.rms * together.audio.rms), 0.03)
            << alone.name << " has no audible share of the mix";
    }
    // The mix's level must lie within 3 dB of the summed shares.
    EXPECT_NEAR(dB(together.audio.rms), 10.0 * std::log10(expectedPower), 3.0)
        << "the mix is not the channels together";
    // Even with every part playing, the mix's peak must stay at or below -0.5 dBFS.
    EXPECT_LE(dB(together.audio.peak), -0.5);
}

}  // namespace
}  // namespace orlo::render
