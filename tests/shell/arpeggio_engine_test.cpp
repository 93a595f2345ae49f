// The sequencer playing the engine's voices inside the plug-in: keys from the
// host's MIDI reach the arpeggio only through the held keys, the steps start
// voices one sub-block after their tick and chords take one voice each, as
// many as the part has.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/synth_engine.h"
#include "performance/controller_map.h"
#include "performance/sequencer_store.h"
#include "shell/synth_plugin.h"
#include "test_host.h"

namespace orlo::test {
namespace {

constexpr int kSixteenthBlocks = 5512 / 32;  // 172.27 sub-blocks at 120 BPM, 44.1 kHz

SynthPlugin& pluginOf(TestHost& host) {
    return *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(host.effect()));
}

void setPartSetting(SynthPlugin& plugin, int part, PartSetting setting, int stored) {
    const int index = toIndex(setting);
    const float range = plugin.parameters().range(ValueSpace::PartSetting, index);
    plugin.setEditorValue(ValueSpace::PartSetting, index + 1024 * part, stored / range);
}

void sendNote(TestHost& host, int channel, int key, int velocity) {
    vst2::VstMidiEvent event{};
    event.type = vst2::kVstMidiType;
    event.byteSize = sizeof(vst2::VstMidiEvent);
    event.midiData[0] = static_cast<char>(0x90 | channel);
    event.midiData[1] = static_cast<char>(key);
    event.midiData[2] = static_cast<char>(velocity);
    vst2::VstEvents events{1, 0, {reinterpret_cast<vst2::VstEvent*>(&event), nullptr}};
    host.dispatch(vst2::effProcessEvents, 0, 0, &events);
}

// Keys held with the gate on in part 0's voices.
std::multiset<int> soundingKeys(SynthPlugin& plugin) {
    std::multiset<int> keys;
    for (int slot = 0; slot < SynthEngine::kVoices; ++slot) {
        const Voice& voice = plugin.engine().voice(slot);
        if (voice.owner == 0 && voice.control.gate) keys.insert(voice.control.key);
    }
    return keys;
}

class ArpeggioEngine : public ::testing::Test {
  protected:
    // Part 0 plays pattern 0 (sixteenths, key field 0, gate 50) from the
    // song in `mode`, with `voices` voices.
    void prepare(SequencerMode mode, int voices, int chord) {
        SynthPlugin& plugin = pluginOf(host);
        setPartSetting(plugin, 0, PartSetting::Voices, voices);
        SequencerStore& store = *plugin.sequencerStore();
        SequencerPattern& pattern = store.pattern(0);
        pattern = SequencerPattern{};
        for (SequencerStep& step : pattern.steps) step.chord = static_cast<std::uint8_t>(chord);
        store.song().setEntry(0, 0, SongEntry{0, 0, 0});
        store.setMode(0, mode);
        host.provideTime = true;
        host.tempoAnswer = 1200000;
        host.time = vst2::VstTimeInfo{};
        host.time.sampleRate = 44100.0;
        host.time.ppqPos = 8.0;
        host.time.barStartPos = 8.0;
        host.time.tempo = 120.0;
        host.time.timeSigNumerator = 4;
        host.time.timeSigDenominator = 4;
        host.time.flags = vst2::kVstTransportPlaying | vst2::kVstTransportChanged |
                          vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstBarsValid |
                          vst2::kVstTimeSigValid;
    }
    // Sub-blocks one at a time; the start comes at the first.
    void run(int blocks) {
        for (int b = 0; b < blocks; ++b) {
            host.process(32);
            host.time.flags &= ~vst2::kVstTransportChanged;
        }
    }

    TestHost host;
};

TEST_F(ArpeggioEngine, NextKeyCyclesThroughTheHeldKeysOnTheVoices) {
    prepare(SequencerMode::Arpeggio, 4, 0);
    // The keys come first: MIDI reaches the held keys two sub-blocks after
    // it is queued. Then the host's transport starts at a bar line.
    host.provideTime = false;
    for (int key : {67, 60, 64}) sendNote(host, 0, key, 100);
    run(4);
    EXPECT_TRUE(soundingKeys(pluginOf(host)).empty()) << "the keys do not sound by themselves";
    EXPECT_TRUE(pluginOf(host).controllerMap()->keyboard().isHeld(0, 64));
    host.provideTime = true;
    host.time.flags |= vst2::kVstTransportChanged;
    run(1);  // the sequencer starts at this bar line
    // Step k starts one sub-block after its tick, in sub-block 172.27 k + 1,
    // and ends at half its length: look 12 sub-blocks into each.
    run(12);
    std::vector<int> played;
    for (int step = 0; step < 4; ++step) {
        const std::multiset<int> keys = soundingKeys(pluginOf(host));
        ASSERT_EQ(keys.size(), 1u) << "step " << step;
        played.push_back(*keys.begin());
        run(kSixteenthBlocks);
    }
    EXPECT_EQ(played, (std::vector<int>{60, 64, 67, 60}));
}

TEST_F(ArpeggioEngine, AChordTakesAsManyVoicesAsThePartHas) {
    prepare(SequencerMode::None, 3, 22);  // 6 chord: 0 4 7 9 on note 48
    run(12);
    EXPECT_EQ(soundingKeys(pluginOf(host)), (std::multiset<int>{48, 52, 55}));
    EXPECT_EQ(pluginOf(host).engine().partVoices(0), 3);
}

}  // namespace
}  // namespace orlo::test
