// The ring modulator, mixer, wave delay, shaper, filters and formant filter
// inside the engine's voices: type changes while a note sounds, resonance,
// the cutoff limit at two sample rates, the wave delay's tuning and memories
// cleared by the engine.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/frequency_response.h"
#include "engine/tables/filter_tables.h"

namespace orlo {
namespace {

using test::makeEngine;
using test::setParam;

constexpr int kSource = 0;  // the part the tests play

struct Rendered {
    std::vector<float> left;  // output pair 0, left
};

class VoiceProcessorsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = makeEngine();
        test::setVoiceLayout(*engine_, {4});
        setParam(*engine_, kSource, ParamId::Volume, 100);
        setParam(*engine_, kSource, ParamId::Glide, 0);
        block_.resize(SynthEngine::kBlockSamples);
    }

    // White noise through filter 1 into the amplifier.
    void patchFilter1(int type, int cutoff, int reso) {
        setParam(*engine_, kSource, ParamId::Filter1Input, 4);  // "White noise"
        setParam(*engine_, kSource, ParamId::AmpInputA, 9);     // "Filter 1"
        setParam(*engine_, kSource, ParamId::Filter1Type, static_cast<float>(type));
        setParam(*engine_, kSource, ParamId::Filter1Cutoff, static_cast<float>(cutoff));
        setParam(*engine_, kSource, ParamId::Filter1Reso, static_cast<float>(reso));
        setParam(*engine_, kSource, ParamId::Filter1Drive, 32);
    }

    Rendered run(int blocks) {
        Rendered r;
        for (int b = 0; b < blocks; ++b) {
            engine_->controlBlock();
            engine_->renderBlock(block_.data());
            for (int n = 0; n < SynthEngine::kBlockFrames; ++n) {
                r.left.push_back(block_[n * SynthEngine::kChannels]);
            }
        }
        return r;
    }

    // The slot sounding the part's only key.
    const Voice& sounding() {
        const auto slots = test::gatedSlots(*engine_, kSource);
        EXPECT_EQ(slots.size(), 1u);
        return engine_->voice(slots.empty() ? 0 : slots[0]);
    }

    std::unique_ptr<SynthEngine> engine_;
    std::vector<float> block_;
};

TEST_F(VoiceProcessorsTest, ATypeChangeWhileANoteSoundsLoadsAtOnceFromClearedMemories) {
    patchFilter1(0, 70, 60);
    engine_->noteOn(kSource, 60, 100);
    run(20);
    const MultimodeFilter& f = sounding().state.filter1;
    ASSERT_NE(f.memories()[0], 0.0f);
    ASSERT_NE(f.carriedFeedback(), 0.0f);

    setParam(*engine_, kSource, ParamId::Filter1Type, 4);  // "12dB LP"
    engine_->controlBlock();
    EXPECT_EQ(f.type(), FilterType::LowPass12);
    for (float m : f.memories()) EXPECT_EQ(m, 0.0f);
    EXPECT_EQ(f.carriedFeedback(), 0.0f);
    for (int i = 0; i < MultimodeFilter::kCoefficients; ++i) {
        EXPECT_EQ(f.coefficient(i).value(), f.coefficient(i).target()) << i;
    }
    EXPECT_EQ(f.feedback().value(), f.feedback().target());
    EXPECT_EQ(f.outputGain().value(), f.outputGain().target());

    // The next sub-block ramps again.
    engine_->renderBlock(block_.data());
    engine_->applyProgramParam(kSource, ParamId::Filter1Cutoff, 40, false);  // smoothed
    engine_->controlBlock();
    EXPECT_NE(f.coefficient(0).value(), f.coefficient(0).target());
    for (float s : block_) ASSERT_TRUE(std::isfinite(s));
}

TEST_F(VoiceProcessorsTest, ResonanceZeroFeedsNothingBackForEveryType) {
    patchFilter1(0, 64, 0);
    engine_->noteOn(kSource, 60, 100);
    for (int type = 0; type < kFilterTypes; ++type) {
        setParam(*engine_, kSource, ParamId::Filter1Type, static_cast<float>(type));
        run(2);
        EXPECT_EQ(sounding().state.filter1.feedback().target(), 0.0f) << type;
        EXPECT_EQ(sounding().state.filter1.carriedFeedback(), 0.0f) << type;
    }
    // "Reso" 127 at the lowest cutoff: "24dB LP I" feeds back -2 x 1024 x output.
    setParam(*engine_, kSource, ParamId::Filter1Type, 0);
    setParam(*engine_, kSource, ParamId::Filter1Cutoff, 0);
    setParam(*engine_, kSource, ParamId::Filter1Reso, 127);
    run(2);
    EXPECT_NEAR(sounding().state.filter1.feedback().target(), -2.0f * 1024.0f, 0.1f);
}

// Cutoff 127 plus modulation beyond the top stays at 19.1 kHz at 44100 Hz and
// at 48000 Hz; a cutoff below the limit is the same frequency at both rates.
TEST_F(VoiceProcessorsTest, TheCutoffLimitAndEveryCutoffKeepTheirFrequencyAt48000) {
    patchFilter1(4, 127, 0);
    setParam(*engine_, kSource, ParamId::Filter1Shift, 127);
    engine_->noteOn(kSource, 60, 100);
    const auto hz = [this](double rate) {
        const FilterCutoffs& c = sounding().state.filter1.lastCutoffs();
        return std::pair(FilterTables::cutoffHz(c.first) * rate / 44100.0,
                         FilterTables::cutoffHz(c.second) * rate / 44100.0);
    };
    for (double rate : {44100.0, 48000.0}) {
        engine_->sampleRateChanged(static_cast<unsigned>(rate));
        setParam(*engine_, kSource, ParamId::Filter1Cutoff, 127);
        run(1);
        EXPECT_NEAR(hz(rate).first, 19109.0, 2.0) << rate;
        EXPECT_NEAR(hz(rate).second, 19109.0, 2.0) << rate;
        setParam(*engine_, kSource, ParamId::Filter1Cutoff, 80);
        run(1);
        EXPECT_NEAR(hz(rate).first, FilterTables::cutoffHz(80.0 / 127.0), 0.5) << rate;
    }
}

// A plucked loop: white noise into the wave delay, its output fed back. The
// spectrum of the output peaks at the note at both rates.
TEST_F(VoiceProcessorsTest, TheWaveDelaySoundsThePlayedKey) {
    setParam(*engine_, kSource, ParamId::WaveDelayInput1, 4);   // "White noise"
    setParam(*engine_, kSource, ParamId::WaveDelayInput2, 10);  // "WaveDelay"
    setParam(*engine_, kSource, ParamId::AmpInputA, 10);
    setParam(*engine_, kSource, ParamId::WaveDelayLevel, 2);
    setParam(*engine_, kSource, ParamId::Volume, 64);
    setParam(*engine_, kSource, ParamId::WaveDelayFeedback, 127);
    setParam(*engine_, kSource, ParamId::WaveDelayCutoff, 64);
    setParam(*engine_, kSource, ParamId::WaveDelayTrack, 1);
    setParam(*engine_, kSource, ParamId::WaveDelaySemitone, 48);
    setParam(*engine_, kSource, ParamId::WaveDelayTune, 50);
    setParam(*engine_, kSource, ParamId::BaseSemitone, 48);
    setParam(*engine_, kSource, ParamId::BaseFine, 50);
    for (unsigned rate : {44100u, 48000u}) {
        engine_->sampleRateChanged(rate);
        for (int key : {45, 64, 81}) {
            engine_->noteOn(kSource, key, 100);
            const Rendered r = run(1400);
            engine_->noteOff(kSource, key, 0);
            run(10);
            const std::vector<float> tail(r.left.begin() + 12000, r.left.end());
            const double period = rate / (440.0 * std::exp2((key - 69) / 12.0));
            EXPECT_NEAR(test::periodBySpectrum(tail, period) / period, 1.0, 0.002)
                << "key " << key << " at " << rate << " Hz";
        }
    }
}

// All voices off clears the filter and formant memories and the wave-delay line.
TEST_F(VoiceProcessorsTest, AllVoicesOffClearsFilterMemoriesAndTheWaveDelayLine) {
    patchFilter1(0, 70, 60);
    setParam(*engine_, kSource, ParamId::FormantInput, 9);
    for (int band = 0; band < 3; ++band) {
        setParam(*engine_, kSource, ParamId::Formant1Freq + 3 * band, 50.0f + 20 * band);
        setParam(*engine_, kSource, ParamId::Formant1Level + 3 * band, 64);
    }
    setParam(*engine_, kSource, ParamId::FormantDepth, 127);
    setParam(*engine_, kSource, ParamId::AmpInputB, 12);  // "Formant filter"
    setParam(*engine_, kSource, ParamId::WaveDelayInput1, 9);
    setParam(*engine_, kSource, ParamId::MixerSource1, 10);  // the wave delay runs
    engine_->noteOn(kSource, 60, 100);
    run(20);
    const Voice& v = sounding();
    ASSERT_NE(v.state.filter1.memories()[1], 0.0f);
    ASSERT_FALSE(v.state.formant.silent());
    float lineEnergy = 0.0f;
    for (float s : v.waveDelayLine) lineEnergy += s * s;
    ASSERT_GT(lineEnergy, 0.0f);

    engine_->allVoicesOff(kSource);
    for (float m : v.state.filter1.memories()) EXPECT_EQ(m, 0.0f);
    EXPECT_TRUE(v.state.formant.silent());
    for (float s : v.waveDelayLine) ASSERT_EQ(s, 0.0f);
}

// A pre-faded voice taken by a new note starts from cleared filter memories
// and feedback at its next sub-block.
TEST_F(VoiceProcessorsTest, APreFadedVoiceStartsFromClearedFilterMemories) {
    test::setVoiceLayout(*engine_, {1});
    patchFilter1(1, 60, 90);
    setParam(*engine_, kSource, ParamId::Filter2Input, 9);
    setParam(*engine_, kSource, ParamId::Filter2Cutoff, 64);
    setParam(*engine_, kSource, ParamId::Filter2Drive, 32);
    setParam(*engine_, kSource, ParamId::AmpInputB, 13);  // "Filter 2"
    engine_->noteOn(kSource, 60, 100);
    run(20);
    const Voice& v = sounding();
    ASSERT_NE(v.state.filter1.memories()[2], 0.0f);
    ASSERT_NE(v.state.filter2.memories()[0], 0.0f);

    engine_->prefadeVoice(0, false);
    run(2);
    engine_->noteOn(kSource, 67, 100);  // mono: the same slot restarts
    engine_->controlBlock();
    for (float m : v.state.filter1.memories()) EXPECT_EQ(m, 0.0f);
    for (float m : v.state.filter2.memories()) EXPECT_EQ(m, 0.0f);
    EXPECT_EQ(v.state.filter1.carriedFeedback(), 0.0f);
    EXPECT_EQ(v.state.filter2.carriedFeedback(), 0.0f);
}

}  // namespace
}  // namespace orlo
