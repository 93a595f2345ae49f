// Sequencer timing through the plug-in module as a host loads it: a project
// whose part 0 plays a pattern of sixteenths from its song is opened as the
// state chunk, the host transport plays from PPQ 0, and the onsets of the
// part's notes in the output are measured. The first step comes in the
// sub-block after the bar-aligned start block the driver chooses; step k
// comes k sixteenths after it, exact to one 32-frame sub-block, for a minute.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "performance/sequencer_store.h"
#include "shell/synth_plugin.h"
#include "storage/program_store.h"
#include "test_host.h"

namespace orlo::test {
namespace {

constexpr double kRate = 44100.0;
constexpr int kHostBlock = 512;
constexpr int kSubBlock = 32;
constexpr int kPattern = 0;

SynthPlugin& pluginOf(TestHost& host) {
    return *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(host.effect()));
}

// Part 0: a short percussive sound (no attack, no sustain, short release)
// playing pattern 0 from song position 0, which loops: 16 sixteenths of
// middle C at full velocity and a gate of 25 %.
std::vector<std::uint8_t> sixteenthsProject() {
    TestHost maker;
    SynthPlugin& plugin = pluginOf(maker);
    ProgramStore& store = plugin.programStore();
    ProgramRecord& record = store.programRecord(0);
    record[ParamId::Volume] = 90;
    record[ParamId::Filter1Cutoff] = 120;
    record[ParamId::Eg1Attack] = 0;
    record[ParamId::Eg1Decay] = 20;
    record[ParamId::Eg1Sustain] = 0;
    record[ParamId::Eg1Release] = 5;
    store.partSettings(0)[toIndex(PartSetting::Voices)] = 8;

    SequencerStore& sequencer = *plugin.sequencerStore();
    SequencerPattern& pattern = sequencer.pattern(kPattern);
    pattern = SequencerPattern{};
    for (SequencerStep& step : pattern.steps) {
        step.note = 60;
        step.velocity = 127;
        step.length = 4;  // 1/16
        step.gate = 25;
    }
    sequencer.song().setEntry(0, 0, SongEntry{kPattern, 0, 0});
    sequencer.setLoop(true);
    return plugin.projectImage();
}

struct Playback {
    int64_t startBlock = -1;    // the sub-block the driver starts the sequencers in
    std::vector<float> output;  // master left
};

// Plays the module from PPQ 0 at `tempo` for `seconds`.
Playback playFromZero(const std::vector<std::uint8_t>& project, double tempo, double seconds) {
    Playback run;
    void* library = dlopen(ORLO_PLUGIN_FILE, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(library, nullptr) << dlerror();
    if (!library) return run;
    auto entry = reinterpret_cast<vst2::EntryProc>(dlsym(library, vst2::kEntryName));
    {
        TestHost host(entry);
        host.dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
        host.dispatch(vst2::effSetBlockSize, 0, kHostBlock);
        host.dispatch(vst2::effMainsChanged, 0, 1);
        std::vector<std::uint8_t> chunk = project;
        EXPECT_EQ(
            host.dispatch(vst2::effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data()),
            1);
        // Offline: the driver never silences a call that takes longer than
        // real time, whatever else runs on the machine.
        host.processLevel = vst2::kVstProcessLevelOffline;
        host.provideTime = true;
        host.tempoAnswer = static_cast<intptr_t>(std::lround(tempo * 10000));
        const double samplesPerBeat = kRate * 60.0 / tempo;
        const auto frames = static_cast<int64_t>(seconds * kRate);
        bool pendingBar = true;
        for (int64_t at = 0; at < frames; at += kHostBlock) {
            vst2::VstTimeInfo& time = host.time;
            time = vst2::VstTimeInfo{};
            time.samplePos = static_cast<double>(at);
            time.sampleRate = kRate;
            time.ppqPos = static_cast<double>(at) / samplesPerBeat;
            time.tempo = tempo;
            time.barStartPos = std::floor(time.ppqPos / 4.0) * 4.0;
            time.timeSigNumerator = 4;
            time.timeSigDenominator = 4;
            time.flags = vst2::kVstTransportPlaying | vst2::kVstPpqPosValid | vst2::kVstTempoValid |
                         vst2::kVstBarsValid | vst2::kVstTimeSigValid;
            if (at == 0) time.flags |= vst2::kVstTransportChanged;
            // The driver schedules the start in the first call past PPQ 4, for
            // the first sub-block boundary at or after the next bar.
            if (pendingBar && time.ppqPos > 4.0) {
                pendingBar = false;
                const auto toBar =
                    static_cast<int64_t>((time.barStartPos + 4.0 - time.ppqPos) * samplesPerBeat);
                run.startBlock = (at + toBar + kSubBlock - 1) / kSubBlock;
            }
            host.process(kHostBlock);
            for (int f = 0; f < kHostBlock; ++f) run.output.push_back(host.sample(0, f));
        }
    }
    dlclose(library);
    return run;
}

// Frames at which the output rises above `threshold` after at least `quiet`
// frames below it.
std::vector<int64_t> onsets(const std::vector<float>& out, float threshold, int quiet) {
    std::vector<int64_t> found;
    int64_t lastLoud = -quiet - 1;
    for (int64_t i = 0; i < static_cast<int64_t>(out.size()); ++i) {
        if (std::fabs(out[i]) <= threshold) continue;
        if (i - lastLoud > quiet) found.push_back(i);
        lastLoud = i;
    }
    return found;
}

TEST(SequencerTiming, StepsStayOnTheHostsSixteenthsForAMinute) {
    const std::vector<std::uint8_t> project = sixteenthsProject();
    ASSERT_FALSE(project.empty());
    for (double tempo : {120.0, 97.0}) {
        const Playback run = playFromZero(project, tempo, 66.0);
        ASSERT_GE(run.startBlock, 0);
        const double sixteenth = kRate * 60.0 / tempo / 4.0;
        // The start block begins at the first boundary at or after the bar
        // line (PPQ 8).
        const double bar = 8.0 * kRate * 60.0 / tempo;
        EXPECT_GE(run.startBlock * kSubBlock, bar - 1.0) << tempo;
        EXPECT_LT(run.startBlock * kSubBlock, bar + kSubBlock) << tempo;

        const std::vector<int64_t> found = onsets(run.output, 1.0e-3f, 1000);
        ASSERT_GT(found.size(), 300u) << tempo;
        // Nothing sounds before the start. The first step is started one
        // sub-block after the start block, and the engine's output of a voice
        // started at a sub-block begins with the next one.
        const int64_t first = found.front();
        EXPECT_GE(first, (run.startBlock + 1) * kSubBlock) << tempo;
        EXPECT_LT(first, (run.startBlock + 3) * kSubBlock) << tempo;
        const int64_t expectedSteps =
            static_cast<int64_t>((run.output.size() - first) / sixteenth) + 1;
        EXPECT_EQ(static_cast<int64_t>(found.size()), expectedSteps) << tempo;
        // Notes start at sub-block boundaries: step k starts in the first
        // sub-block at or after k sixteenths from step 0.
        const int64_t firstBlock = first / kSubBlock * kSubBlock;
        for (std::size_t k = 1; k < found.size(); ++k) {
            const int64_t block = found[k] / kSubBlock * kSubBlock;
            const double offset = static_cast<double>(block - firstBlock) - k * sixteenth;
            ASSERT_GE(offset, 0.0) << tempo << " step " << k;
            ASSERT_LT(offset, kSubBlock) << tempo << " step " << k;
        }
        EXPECT_GT((found.back() - first) / kRate, 59.0) << tempo;
    }
}

}  // namespace
}  // namespace orlo::test
