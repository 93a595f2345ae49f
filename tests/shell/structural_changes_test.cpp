// Structural changes made on another thread while the audio thread renders:
// a changed "Voices" (a new voice partition), program changes and whole
// project loads must never meet a sub-block in progress. The suite runs under
// ThreadSanitizer in CI, which reports any access that is not ordered.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "shell/plugin_factory.h"
#include "shell/synth_plugin.h"

namespace orlo {
namespace {

// A host that answers only what the plug-in needs, safely from any thread.
intptr_t quietHost(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

class Instance {
  public:
    Instance() : effect_(createSynthPlugin(quietHost)) {
        dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);
        dispatch(vst2::effMainsChanged, 0, 1);
        for (auto& channel : buffers_) channel.assign(kFrames, 0.0f);
        for (int c = 0; c < SynthPlugin::kNumOutputs; ++c) pointers_[c] = buffers_[c].data();
    }
    ~Instance() { dispatch(vst2::effClose); }

    static constexpr int kFrames = 96;

    SynthPlugin& plugin() {
        return *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(effect_));
    }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) {
        return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
    }

    // [audio thread] Plays a note on channel `channel` and renders one call;
    // answers whether every sample came out finite.
    bool renderWithNote(int channel, int key) {
        vst2::VstMidiEvent note{};
        note.type = vst2::kVstMidiType;
        note.byteSize = sizeof note;
        note.midiData[0] = static_cast<char>(0x90 | channel);
        note.midiData[1] = static_cast<char>(key);
        note.midiData[2] = 100;
        struct {
            int32_t numEvents;
            intptr_t reserved;
            vst2::VstEvent* events[1];
        } events{1, 0, {reinterpret_cast<vst2::VstEvent*>(&note)}};
        dispatch(vst2::effProcessEvents, 0, 0, &events);
        effect_->processReplacing(effect_, nullptr, pointers_.data(), kFrames);
        for (const auto& channelSamples : buffers_) {
            for (float s : channelSamples)
                if (!std::isfinite(s)) return false;
        }
        return true;
    }

    std::vector<std::uint8_t> projectImage() {
        void* data = nullptr;
        const intptr_t size = dispatch(vst2::effGetChunk, 0, 0, &data);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        return {bytes, bytes + size};
    }

  private:
    vst2::AEffect* effect_;
    std::array<std::vector<float>, SynthPlugin::kNumOutputs> buffers_;
    std::array<float*, SynthPlugin::kNumOutputs> pointers_{};
};

void setVoices(SynthPlugin& plugin, int part, int voices) {
    const int index = toIndex(PartSetting::Voices);
    const float range = plugin.parameters().range(ValueSpace::PartSetting, index);
    plugin.setEditorValue(ValueSpace::PartSetting, index + 1024 * part, voices / range);
}

TEST(StructuralChanges, VoicesProgramsAndProjectsChangeWhileTheAudioThreadRenders) {
    Instance instance;
    SynthPlugin& plugin = instance.plugin();
    for (int part = 0; part < 4; ++part) setVoices(plugin, part, 8);
    std::vector<std::uint8_t> project = instance.projectImage();
    ASSERT_FALSE(project.empty());

    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::atomic<int> calls{0};
    std::thread audio([&] {
        for (int n = 0; !stop.load(std::memory_order_relaxed); ++n) {
            if (!instance.renderWithNote(n % 4, 48 + n % 24)) finite.store(false);
            calls.fetch_add(1, std::memory_order_relaxed);
        }
    });
    constexpr int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
        setVoices(plugin, round % 4, 2 + round % 13);
        instance.dispatch(vst2::effSetProgram, 0, round % 128);
        if (round % 6 == 0) {
            EXPECT_EQ(instance.dispatch(vst2::effSetChunk, 0, static_cast<intptr_t>(project.size()),
                                        project.data()),
                      1);
        }
        // Let the audio thread render between changes as well as during them.
        const int seen = calls.load(std::memory_order_relaxed);
        while (calls.load(std::memory_order_relaxed) < seen + 2) std::this_thread::yield();
    }
    stop.store(true);
    audio.join();

    EXPECT_TRUE(finite.load());
    // Every hold ended: each part renders again.
    for (int part = 0; part < SynthPlugin::kParts; ++part) {
        EXPECT_FALSE(plugin.engine().held(part)) << part;
    }
}

}  // namespace
}  // namespace orlo
