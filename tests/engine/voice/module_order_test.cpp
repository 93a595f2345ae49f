// The order in which a voice's modules run inside one sample, seen from
// outside the voice loop: an input that names a module computed earlier in
// the order reads that module's current sample; one that names a module
// computed later reads its previous sample (the one-sample delay that makes
// feedback patches legal).
//
// How a link is measured: two engines play the same patch in the same state;
// at one sub-block one of them switches a module's input from "(open)" to
// oscillator 1 (or, for a source without inputs, changes one of its values).
// The first frame in which the two parts' buffers differ is when the change
// reached the amplifier. Each module measured alone gives its own delay from
// input to output (the wave delay's line length, the oscillators' phase
// step); whatever a chain of two modules adds beyond the sum of their own
// delays is the delay of the link between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"

namespace orlo {
namespace {

constexpr int kPart = 0;
constexpr int kKey = 60;
constexpr int kPrerollBlocks = 8;  // the note starts and every ramp settles
// Long enough for a change to come through the longest wave-delay line.
constexpr int kWatchBlocks = 80;

struct Setting {
    ParamId id;
    float stored;
};
using Patch = std::vector<Setting>;

constexpr float slot(SourceSlot s) {
    return static_cast<float>(static_cast<int>(s));
}

// A module as these tests patch it: the cell it writes and the values that
// make it pass a signal on; a module with inputs names the one the tests
// drive, a source without inputs names a value change that alters its output
// from the next sub-block on.
struct Module {
    const char* name;
    SourceSlot output;
    std::optional<ParamId> input;
    std::optional<Setting> step;
    Patch settings;
};

const std::vector<Module>& modules() {
    using P = ParamId;
    using S = SourceSlot;
    static const std::vector<Module> table = {
        {"Osc1", S::Osc1, std::nullopt, Setting{P::Osc1Semitone, 60}, {}},
        {"Osc2", S::Osc2, P::Osc2FmSource, std::nullopt, {{P::Osc2FmIndex, 100}}},
        {"Osc3", S::Osc3, P::Osc3FmSource, std::nullopt, {{P::Osc3FmIndex, 100}}},
        {"SubOscillator", S::SubOscillator, std::nullopt, Setting{P::Osc1WaveMod, 100}, {}},
        {"SpectrumOscillator",
         S::SpectrumOscillator,
         std::nullopt,
         Setting{P::SpectrumSemitone, 60},
         {{P::SpectrumAmount, 127}}},
        {"RingModulator",
         S::RingModulator,
         P::RingInputA,
         std::nullopt,
         {{P::RingInputB, slot(S::Osc1)}}},
        {"Mixer", S::Mixer, P::MixerSource1, std::nullopt, {{P::MixerLevel1, 127}}},
        {"WaveDelay",
         S::WaveDelay,
         P::WaveDelayInput1,
         std::nullopt,
         {{P::WaveDelayLevel, 127},
          {P::WaveDelayCutoff, 127},
          {P::WaveDelayTrack, 1},
          {P::WaveDelaySemitone, 48},
          {P::WaveDelayTune, 50}}},
        {"Shaper",
         S::Shaper,
         P::ShaperInput,
         std::nullopt,
         {{P::ShaperLevel, 64}, {P::ShaperShape, 0}}},
        {"Filter1",
         S::Filter1,
         P::Filter1Input,
         std::nullopt,
         {{P::Filter1Type, 4}, {P::Filter1Cutoff, 100}, {P::Filter1Drive, 32}}},
        {"Filter2",
         S::Filter2,
         P::Filter2Input,
         std::nullopt,
         {{P::Filter2Type, 4}, {P::Filter2Cutoff, 100}, {P::Filter2Drive, 32}}},
        {"FormantFilter",
         S::FormantFilter,
         P::FormantInput,
         std::nullopt,
         {{P::Formant1Freq, 50},
          {P::Formant1Level, 100},
          {P::Formant2Freq, 70},
          {P::Formant2Level, 100},
          {P::Formant3Freq, 90},
          {P::Formant3Level, 100},
          {P::FormantDepth, 127}}},
    };
    return table;
}

const Module& module(SourceSlot output) {
    const auto& table = modules();
    return *std::find_if(table.begin(), table.end(),
                         [output](const Module& m) { return m.output == output; });
}

// One engine whose part 0 holds a key on one voice, patched as asked. A fresh
// engine's part selects no source anywhere: every input is "(open)".
class PatchedVoice {
  public:
    explicit PatchedVoice(const Patch& patch) : engine_(test::makeEngine()) {
        test::setVoiceLayout(*engine_, {1});
        for (int set = 0; set < 2; ++set) {
            std::array<std::uint8_t, 128> bands{};
            std::fill_n(bands.begin(), 8, std::uint8_t{100});
            engine_->applySpectrum(kPart, set, bands);
        }
        set({ParamId::Volume, 64});
        set({ParamId::Glide, 0});
        set({ParamId::Pan, 0});        // all of the voice on the left
        set({ParamId::Crossfade, 0});  // the amplifier hears input A only
        for (const Setting& s : patch) set(s);
        engine_->noteOn(kPart, kKey, 100);
    }

    void set(const Setting& s) { test::setParam(*engine_, kPart, s.id, s.stored); }

    // The left side of the part's buffer, block after block.
    std::vector<float> render(int blocks) {
        std::vector<float> left;
        for (int b = 0; b < blocks; ++b) {
            engine_->controlBlock();
            engine_->renderBlock(out_.data());
            for (const StereoFrame& f : engine_->part(kPart).buffer) left.push_back(f.left);
        }
        return left;
    }

  private:
    std::unique_ptr<SynthEngine> engine_;
    std::array<float, SynthEngine::kBlockSamples> out_{};
};

// Frames from the start of the sub-block in which `change` takes effect until
// the part's output differs from the same patch left unchanged; -1 when it
// never does.
int arrival(const Patch& patch, const Setting& change) {
    PatchedVoice unchanged(patch);
    PatchedVoice changed(patch);
    const std::vector<float> before = changed.render(kPrerollBlocks);
    EXPECT_EQ(before, unchanged.render(kPrerollBlocks)) << "the two engines must agree";
    changed.set(change);
    const std::vector<float> a = unchanged.render(kWatchBlocks);
    const std::vector<float> b = changed.render(kWatchBlocks);
    const auto first = std::mismatch(a.begin(), a.end(), b.begin());
    return first.first == a.end() ? -1 : static_cast<int>(first.first - a.begin());
}

// A patch of `used` that plays `out` through the amplifier. Input B of the
// amplifier (faded out) keeps `alsoRunning` running.
Patch playing(SourceSlot out, SourceSlot alsoRunning, const std::vector<const Module*>& used) {
    Patch patch;
    for (const Module* m : used) patch.insert(patch.end(), m->settings.begin(), m->settings.end());
    patch.push_back({ParamId::AmpInputA, slot(out)});
    patch.push_back({ParamId::AmpInputB, slot(alsoRunning)});
    return patch;
}

// Frames from a change at the module's input (the input switched to
// oscillator 1, or a source's own step) to its change at the amplifier. The
// switched input sees oscillator 1's cell at once whether it holds the current
// or the previous sample, so this is the module's own delay, whatever the order.
int ownDelay(const Module& m) {
    static std::map<SourceSlot, int> measured;
    if (const auto known = measured.find(m.output); known != measured.end()) return known->second;
    const int frames = m.input ? arrival(playing(m.output, SourceSlot::Osc1, {&m}),
                                         {*m.input, slot(SourceSlot::Osc1)})
                               : arrival(playing(m.output, SourceSlot::Open, {&m}), *m.step);
    EXPECT_GE(frames, 0) << m.name << " passes nothing on";
    measured[m.output] = frames;
    return frames;
}

// Samples by which `to` sees a change of `from` later than `from` produces it:
// 0 when `to` reads the current sample, 1 when it reads the previous one.
int linkDelay(const Module& from, const Module& to) {
    Patch chain =
        playing(to.output, from.input ? SourceSlot::Osc1 : SourceSlot::Open, {&from, &to});
    chain.push_back({*to.input, slot(from.output)});
    const Setting change = from.input ? Setting{*from.input, slot(SourceSlot::Osc1)} : *from.step;
    return arrival(chain, change) - ownDelay(from) - ownDelay(to);
}

struct Link {
    SourceSlot from;
    SourceSlot to;
    int delay;  // samples: 0 = the current sample, 1 = the previous one
};

std::string linkName(const ::testing::TestParamInfo<Link>& info) {
    return std::string(module(info.param.from).name) + "Into" + module(info.param.to).name;
}

// The order: oscillators 1, 2, 3, sub-oscillator, spectrum oscillator, white
// and pink noise, ring modulator, mixer, wave delay, shaper, filter 1, filter
// 2, formant filter, amplifier. Every neighbouring pair of modules with inputs
// is linked both ways; oscillator 1 comes before oscillator 2, and the sub and
// spectrum oscillators sit between oscillator 3 and the ring modulator.
using S = SourceSlot;
constexpr Link kLinks[] = {
    {S::Osc2, S::Osc3, 0},
    {S::Osc3, S::Osc2, 1},
    {S::Osc3, S::RingModulator, 0},
    {S::RingModulator, S::Osc3, 1},
    {S::RingModulator, S::Mixer, 0},
    {S::Mixer, S::RingModulator, 1},
    {S::Mixer, S::WaveDelay, 0},
    {S::WaveDelay, S::Mixer, 1},
    {S::WaveDelay, S::Shaper, 0},
    {S::Shaper, S::WaveDelay, 1},
    {S::Shaper, S::Filter1, 0},
    {S::Filter1, S::Shaper, 1},
    {S::Filter1, S::Filter2, 0},
    {S::Filter2, S::Filter1, 1},
    {S::Filter2, S::FormantFilter, 0},
    {S::FormantFilter, S::Filter2, 1},
    {S::Osc1, S::Osc2, 0},
    {S::SubOscillator, S::Osc3, 1},
    {S::SubOscillator, S::RingModulator, 0},
    {S::SpectrumOscillator, S::Osc3, 1},
    {S::SpectrumOscillator, S::RingModulator, 0},
};

class ModuleOrderTest : public ::testing::TestWithParam<Link> {};

TEST_P(ModuleOrderTest, AnEarlierModuleIsSeenInTheSameSampleALaterOneASampleLate) {
    const Link& link = GetParam();
    EXPECT_EQ(linkDelay(module(link.from), module(link.to)), link.delay);
}

INSTANTIATE_TEST_SUITE_P(Links, ModuleOrderTest, ::testing::ValuesIn(kLinks), linkName);

// The noises have no value a test could change without restarting the voice,
// so their link into the ring modulator is measured by value instead: two
// engines in the same state play the noise n alone and the ring modulator's
// square of it. The square matches g x n^2 of the same sample (g the voice's
// gain) when the ring modulator runs after the noise, of the sample before
// when it runs first. Answers the lag 0 or 1 whose fit is closer.
int squareLag(SourceSlot noise) {
    const Patch heard = {{ParamId::Crossfade, 127}};  // the amplifier hears input B only
    Patch alone = heard;
    alone.push_back({ParamId::AmpInputB, slot(noise)});
    Patch squared = heard;
    squared.push_back({ParamId::RingInputA, slot(noise)});
    squared.push_back({ParamId::RingInputB, slot(noise)});
    squared.push_back({ParamId::AmpInputB, slot(SourceSlot::RingModulator)});
    const std::vector<float> n = PatchedVoice(alone).render(kPrerollBlocks);
    const std::vector<float> r = PatchedVoice(squared).render(kPrerollBlocks);

    // Relative residual of the least-squares fit of g x r[i] to n[i - lag]^2.
    const auto misfit = [&](int lag) {
        double rq = 0.0, rr = 0.0, qq = 0.0;
        for (size_t i = n.size() / 2; i < n.size(); ++i) {
            const double q = static_cast<double>(n[i - lag]) * n[i - lag];
            rq += r[i] * q;
            rr += static_cast<double>(r[i]) * r[i];
            qq += q * q;
        }
        return (qq - rq * rq / rr) / qq;
    };
    const double same = misfit(0);
    const double previous = misfit(1);
    EXPECT_LT(std::min(same, previous), 1e-6) << "neither lag fits";
    return same < previous ? 0 : 1;
}

TEST(ModuleOrderNoiseTest, TheRingModulatorHearsTheNoisesOfTheSameSample) {
    for (SourceSlot noise : {SourceSlot::WhiteNoise, SourceSlot::PinkNoise}) {
        EXPECT_EQ(squareLag(noise), 0) << static_cast<int>(noise);
    }
}

}  // namespace
}  // namespace orlo
