// The side-by-side figures of bench/compare_peer.sh as a benchmark: 64 keys
// held for 10 s at 44100 Hz in 512-frame calls, through orlo.so (part 1 with
// 64 voices of the new program, or of the heaviest program) and then through
// a peer synthesizer's VST 2 plug-in (amsynth, when installed), both hosted
// the way orlo-render hosts them. Counters: the processor seconds of each and
// their ratio, orlo / peer. Skipped when the peer is not installed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <vector>

#include "bench/peer_project.h"
#include "tools/render/plugin_host.h"

namespace {

constexpr double kRate = 44100.0;
constexpr int kFrames = 512;
constexpr double kAudioSeconds = 10.0;
constexpr int kKeys = orlo::bench::kPeerKeys;
constexpr int kFirstKey = 30;
const char* const kPeerPath = "/usr/lib/vst/amsynth_vst.so";

// 64 note-ons on channel 1 at the start of the first call.
class HeldKeys {
  public:
    HeldKeys() : notes_(kKeys), list_(sizeof(vst2::VstEvents) + kKeys * sizeof(vst2::VstEvent*)) {
        auto* events = reinterpret_cast<vst2::VstEvents*>(list_.data());
        events->numEvents = kKeys;
        for (int k = 0; k < kKeys; ++k) {
            vst2::VstMidiEvent& e = notes_[k];
            e.type = vst2::kVstMidiType;
            e.byteSize = sizeof(vst2::VstMidiEvent);
            e.midiData[0] = static_cast<char>(0x90);
            e.midiData[1] = static_cast<char>(kFirstKey + k);
            e.midiData[2] = 100;
            events->events[k] = reinterpret_cast<vst2::VstEvent*>(&e);
        }
    }
    const vst2::VstEvents& events() const {
        return *reinterpret_cast<const vst2::VstEvents*>(list_.data());
    }

  private:
    std::vector<vst2::VstMidiEvent> notes_;
    std::vector<std::uint8_t> list_;
};

// Processor seconds of rendering the held keys through the plug-in at path.
double renderSeconds(const std::filesystem::path& path, const std::vector<std::uint8_t>* chunk) {
    orlo::render::PluginHost host(kRate, kFrames);
    host.load(path);
    if (chunk) host.setStateChunk(*chunk);
    const HeldKeys keys;
    const vst2::VstEvents none{};
    const int calls = static_cast<int>(kAudioSeconds * kRate) / kFrames;
    const std::clock_t start = std::clock();
    for (int c = 0; c < calls; ++c) host.process(c == 0 ? keys.events() : none, kFrames);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    benchmark::DoNotOptimize(host.output(0));
    host.close();
    return seconds;
}

void BM_SixtyFourHeldKeysAgainstPeer(benchmark::State& state) {
    if (!std::filesystem::exists(kPeerPath)) {
        state.SkipWithError("the peer (Debian package amsynth) is not installed");
        return;
    }
    const std::vector<std::uint8_t> chunk = orlo::bench::peerProjectImage(state.range(0) != 0);
    double orloSeconds = 0.0;
    double peerSeconds = 0.0;
    for (auto _ : state) {
        orloSeconds += renderSeconds(ORLO_PLUGIN_PATH, &chunk);
        peerSeconds += renderSeconds(kPeerPath, nullptr);
    }
    state.counters["orlo_cpu_s"] = orloSeconds / static_cast<double>(state.iterations());
    state.counters["peer_cpu_s"] = peerSeconds / static_cast<double>(state.iterations());
    state.counters["ratio"] = peerSeconds > 0.0 ? orloSeconds / peerSeconds : 0.0;
}
// Argument 0: the new program; 1: the heaviest program.
BENCHMARK(BM_SixtyFourHeldKeysAgainstPeer)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
