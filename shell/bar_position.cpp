/*
 * Works in quarter notes. It takes the distance from the position to the end of the bar that
 * begins at barStart, wraps it into one bar, then converts it to samples at the tempo.
 */
#include "shell/bar_position.h"

#include <cmath>
#include <limits>

namespace orlo {
namespace {

// Brings a distance in quarter notes into one bar: negative distances into
// [0, L), distances above L into (0, L].
double wrapIntoBar(double distance, double barLength) {
    if (distance < 0.0) {
        const double wrapped = std::fmod(distance, barLength);
        return wrapped < 0.0 ? wrapped + barLength : wrapped;
    }
    if (distance > barLength) {
        const double wrapped = std::fmod(distance, barLength);
        return wrapped == 0.0 ? barLength : wrapped;
    }
    return distance;
}

}  // namespace

int64_t samplesToNextBar(const vst2::VstTimeInfo& time) {
    double beatsPerSecond = (time.flags & vst2::kVstTempoValid) ? time.tempo / 60.0 : 0.0;
    if (!(beatsPerSecond > 0.0)) beatsPerSecond = 2.0;
    const double barStart = (time.flags & vst2::kVstBarsValid) ? time.barStartPos : 0.0;
    const double position = (time.flags & vst2::kVstPpqPosValid) ? time.ppqPos : 0.0;
    // The time signature's numerator alone serves as the bar length in quarter notes.
    double barLength = (time.flags & vst2::kVstTimeSigValid) ? time.timeSigNumerator : 4.0;
    if (!(barLength > 0.0)) barLength = 4.0;

    const double distance =
        barStart == position ? 0.0 : wrapIntoBar(barStart + barLength - position, barLength);
    // Example: bar start 8, length 4 and position 9.5 give 2.5 quarter notes; at 120 bpm and 48000
    // Hz that is 2.5 * 48000 / 2 = 60000 samples.
    const double samples = distance * time.sampleRate / beatsPerSecond;
    // Non-finite and non-positive results answer 0, and large ones clamp to the int32 maximum.
    if (!std::isfinite(samples) || samples <= 0.0) return 0;
    if (samples >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int64_t>(samples);
}

}  // namespace orlo
