// WaveDelay: a tuned delay line per voice. The line (2048 samples, owned by
// the voice) is read a fractional, ramped length behind the write position
// with linear interpolation, optionally limited by soft-clip table C; what is
// written is input A x level A plus input B x level B (input B is normally
// the wave delay's own output: the feedback path), damped by a two-tap
// average. The length follows the pitch so that the loop of line and damping
// lasts one period of the note.
#pragma once

#include <array>
#include <cstdint>

#include "engine/dsp/value_ramp.h"
#include "engine/dsp/voice_bus.h"
#include "engine/tables/soft_clip_tables.h"

namespace orlo {

// Per-sub-block inputs in engine units (modulated values).
struct WaveDelayControl {
    float pitch = 0.0f;     // wave-delay pitch sum + Track x played pitch (1.0 = 16 octaves)
    float cutoff = 0.0f;    // "Cutoff" 0..1: higher is brighter (less damping)
    float feedback = 0.0f;  // "Feedback" -1..1: level of input B through the decay curve
    float level = 0.0f;     // "Level": level of input A
    int sampleDivide = 0;   // the part's "Sample" 0..2
    bool limit = false;     // "Limit": soft-clip table C on the output
};

class WaveDelay {
  public:
    static constexpr int kLineLength = 2048;
    static constexpr int kLineMask = kLineLength - 1;
    using Line = std::array<float, kLineLength>;
    // Added to "Cutoff" and "Feedback" per step of "Sample" (the part's rate
    // division): divided parts decay in about the same time.
    static constexpr float kDivisionOffset = 0.0416667f;

    // Sets every member: write position 0, every ramp at 0.
    void Init() { *this = WaveDelay{}; }

    // [audio thread] Voice start: the length jumps to one period of `pitch`
    // (less the damping's delay) and the damping memory restarts. The caller
    // clears the line.
    void Start(float pitch);
    // The damping memory back to 0 (the caller clears the line).
    void ClearMemory() { previous_ = 0.0f; }

    // [audio thread] Once per sub-block: new targets reached over 2^rampShift samples.
    void Control(const WaveDelayControl& control, int rampShift);

    // [audio thread] One sample: reads the line, writes the output cell (so an
    // input B naming the wave delay feeds back this sample's output), then
    // writes the damped input into the line.
    float Process(Line& line, VoiceBus& bus, const SoftClipTables::Table& limiter) {
        float read = static_cast<float>(write_) - length_.Next();
        if (read < 0.0f) read += static_cast<float>(kLineLength);
        const int i = static_cast<int>(read);
        const float frac = read - static_cast<float>(i);
        const float a = line[i & kLineMask];
        float y = a + frac * (line[(i + 1) & kLineMask] - a);
        if (limit_) y = limiter(y);
        bus[SourceSlot::WaveDelay] = y;

        const float x = bus[inputA] * levelA_.Next() + bus[inputB] * levelB_.Next();
        const float d = damping_.Next();
        line[write_] = (1.0f - d) * x + d * previous_;
        previous_ = x;
        write_ = (write_ + 1) & kLineMask;
        return y;
    }

    SourceSlot inputA = SourceSlot::Open;
    SourceSlot inputB = SourceSlot::Open;

    // Line length for a pitch and a damping d: one period less the damping's
    // delay of d samples.
    static float lengthFor(float pitch, float damping);
    // Damping d = 1 - E("Cutoff" + o).
    static float dampingFor(float cutoff, int sampleDivide);
    // Level B = E(feedback + o), or -E(-feedback + o) for a negative feedback,
    // limited to -1..1.
    static float feedbackLevelFor(float feedback, int sampleDivide);

    const ValueRamp& length() const { return length_; }
    const ValueRamp& damping() const { return damping_; }
    const ValueRamp& levelA() const { return levelA_; }
    const ValueRamp& levelB() const { return levelB_; }
    int writePosition() const { return write_; }

    // The lane kernels load this state for several voices and store it back.
    friend class VoiceLanes;

  private:
    ValueRamp length_;   // samples
    ValueRamp damping_;  // weight of the previous input, 0..1
    ValueRamp levelA_;
    ValueRamp levelB_;
    float previous_ = 0.0f;  // the previous sample's undamped input
    int write_ = 0;
    bool limit_ = false;
    // The inputs of the last control (float bits) and the targets they gave:
    // held values ask for the same table reads sub-block after sub-block.
    struct LastTargets {
        bool valid = false;
        int sampleDivide = 0;
        std::uint32_t cutoff = 0;
        std::uint32_t pitch = 0;
        std::uint32_t feedback = 0;
        float damping = 0.0f;
        float length = 0.0f;
        float feedbackLevel = 0.0f;
    };
    LastTargets last_;
};

}  // namespace orlo
