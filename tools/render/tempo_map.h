// TempoMap: the tempo and metre of a song. Converts positions in quarter notes
// (beats) to seconds and back, and answers the VstTimeInfo a host reports at a
// sample position: song position, tempo, start of the current bar and the
// time signature.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vst2/aeffect.h"

namespace orlo::render {

struct TimeSignature {
    double beat;  // position in quarter notes where the signature starts a bar
    int numerator;
    int denominator;  // power of two

    double barLengthBeats() const { return numerator * 4.0 / denominator; }
};

class TempoMap {
  public:
    static constexpr double kDefaultBpm = 120.0;

    // 120 beats per minute and 4/4 from the start: a Standard MIDI File's
    // meaning when it states neither.
    TempoMap();

    // From `beat` on the tempo is `bpm` quarter notes per minute, until the
    // next change. A change at a beat that already has one replaces it.
    // Throws std::invalid_argument for a negative or non-finite beat or a tempo
    // that is not a finite positive number.
    void setTempo(double beat, double bpm);
    // From `beat` on, bars of numerator/denominator start at `beat`. Throws
    // std::invalid_argument unless numerator >= 1 and denominator is a power
    // of two from 1 to 64.
    void setTimeSignature(double beat, int numerator, int denominator);

    double secondsAt(double beat) const;
    double beatAt(double seconds) const;
    double tempoAt(double beat) const;  // beats per minute
    const TimeSignature& timeSignatureAt(double beat) const;
    // Position in quarter notes of the start of the bar containing `beat`.
    double barStartAt(double beat) const;

    // Frame number of the sample that plays at `beat` (nearest frame).
    int64_t frameAt(double beat, double sampleRate) const;

    // What a playing host reports at sample position `frame`: sample position
    // and rate, PPQ position, tempo, bar start and time signature, with the
    // playing and valid flags set (kVstTransportChanged is the caller's).
    vst2::VstTimeInfo timeInfoAt(int64_t frame, double sampleRate) const;

  private:
    struct Segment {
        double beat;     // where this tempo starts, quarter notes
        double seconds;  // time at `beat`
        double bpm;
    };

    const Segment& segmentAtBeat(double beat) const;
    void recomputeSegmentTimes();

    std::vector<Segment> segments_;          // sorted by beat; the first starts at 0
    std::vector<TimeSignature> signatures_;  // sorted by beat; the first starts at 0
};

}  // namespace orlo::render
