// TickClock: the sequencer's time base of 96 ticks per quarter note, counted
// in 32-frame sub-blocks. Tick n falls n x (rate x 60 / (tempo x 96)) samples
// after the start, computed from an anchor rather than summed tick by tick,
// so steps never drift against the host's bars. Swing delays the positions
// between the beats and leaves every beat where it is: tick n is moved later
// by swing / 100 x 16 ticks x tri(n mod 96), with tri rising from 0 at the
// beat to 1 at the off-beat eighth (tick 48) and back to 0 at the next beat.
// At swing 100 the off-beat eighth lands on the last third of the beat.
#pragma once

#include <cstdint>

namespace orlo {

class TickClock {
  public:
    static constexpr int kTicksPerQuarter = 96;
    static constexpr int kTicksPerBar = 4 * kTicksPerQuarter;
    static constexpr double kSwingShiftTicks = 16.0;  // off-beat delay at swing 100
    static constexpr double kLargestSwing = 100.0;

    TickClock() { reset(); }

    // [audio thread] Tick 0 at sample 0: the clock restarts.
    void reset();
    // Samples per tick from the sample rate and tempo; the ticks already
    // counted keep their times and the next ones follow the new rate.
    void setSampleRate(double rate);
    void setTempo(double beatsPerMinute);
    // Percent, -100..100 (limited); 0 plays straight.
    void setSwing(double percent);

    // [audio thread] Counts the samples of one sub-block.
    void addSamples(int frames) { samples_ += frames; }
    // True when the next tick has come; the counter then holds it. Asked once
    // per sub-block, so at most one tick happens in each.
    bool takeDueTick();

    int64_t tick() const { return tick_; }
    double samples() const { return samples_; }
    double samplesPerTick() const { return samplesPerTick_; }
    double tempo() const { return tempo_; }
    double swing() const { return swing_; }
    // Samples from the start to tick n (n at or after the anchor).
    double tickTime(int64_t n) const;
    // Length in samples of the tick now counted, swing included.
    double currentTickLength() const { return tickTime(tick_ + 1) - tickTime(tick_); }

  private:
    void reanchor();

    double sampleRate_ = 44100.0;
    double tempo_ = 120.0;
    double swing_ = 0.0;
    double samplesPerTick_ = 0.0;
    double samples_ = 0.0;  // since tick 0
    int64_t tick_ = 0;
    int64_t anchorTick_ = 0;  // tick whose unswung time is anchorTime_
    double anchorTime_ = 0.0;
};

}  // namespace orlo
