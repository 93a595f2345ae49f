/*
 * Keeps two sorted lists, tempo segments and time signatures, each starting with an entry at beat
 * 0, and answers position queries by binary search over them. Each tempo segment caches the time
 * in seconds at its start. setTempo refreshes those times after every change, so secondsAt and
 * beatAt only interpolate inside one segment. timeInfoAt ties the lookups together: it turns a
 * frame into seconds and seconds into a beat, then reads tempo, bar start and signature at that
 * beat.
 */
#include "tools/render/tempo_map.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orlo::render {

namespace {

// Positions computed from sample frames carry rounding of about 1e-12 beats; a
// position this close below a tempo change or bar line counts as on it.
constexpr double kBeatEpsilon = 1e-9;

// A power of two has one bit set, so value & (value - 1) clears it and leaves 0; 8 & 7 is 0, but 6
// & 5 is 4. Zero and negative values are rejected before the test.
bool isPowerOfTwo(int value) {
    return value > 0 && (value & (value - 1)) == 0;
}

}  // namespace

// The lookups search from the second entry and step back one. Both lists therefore need an entry
// at beat 0, and the setters can replace that entry but never insert one before it.
TempoMap::TempoMap() : segments_{{0.0, 0.0, kDefaultBpm}}, signatures_{{0.0, 4, 4}} {}

void TempoMap::setTempo(double beat, double bpm) {
    if (!std::isfinite(beat) || beat < 0.0) {
        throw std::invalid_argument("tempo change at an invalid position");
    }
    if (!std::isfinite(bpm) || bpm <= 0.0) {
        throw std::invalid_argument("tempo must be a positive number of beats per minute");
    }
    // lower_bound finds the first segment at or after `beat`. An exact match only changes the
    // tempo; otherwise inserting there keeps the list sorted. The new segment's seconds field
    // stays 0 until the recompute below.
    auto at = std::lower_bound(segments_.begin(), segments_.end(), beat,
                               [](const Segment& s, double b) { return s.beat < b; });
    if (at != segments_.end() && at->beat == beat) {
        at->bpm = bpm;
    } else {
        segments_.insert(at, {beat, 0.0, bpm});
    }
    // Every later segment's start time depends on all tempos before it, so a change anywhere
    // redoes the whole list.
    recomputeSegmentTimes();
}

void TempoMap::setTimeSignature(double beat, int numerator, int denominator) {
    if (!std::isfinite(beat) || beat < 0.0) {
        throw std::invalid_argument("time signature at an invalid position");
    }
    if (numerator < 1 || !isPowerOfTwo(denominator) || denominator > 64) {
        throw std::invalid_argument("time signature must be N/D with N >= 1 and D = 1, 2, 4 .. 64");
    }
    auto at = std::lower_bound(signatures_.begin(), signatures_.end(), beat,
                               [](const TimeSignature& s, double b) { return s.beat < b; });
    if (at != signatures_.end() && at->beat == beat) {
        *at = {beat, numerator, denominator};
    } else {
        signatures_.insert(at, {beat, numerator, denominator});
    }
}

// The first segment's time stays 0, and each later one adds the previous segment's length.
// Example: 120 bpm from beat 0 with a change at beat 8 puts that change at 8 * 60 / 120 = 4
// seconds.
void TempoMap::recomputeSegmentTimes() {
    for (size_t i = 1; i < segments_.size(); ++i) {
        const Segment& previous = segments_[i - 1];
        segments_[i].seconds =
            previous.seconds + (segments_[i].beat - previous.beat) * 60.0 / previous.bpm;
    }
}

const TempoMap::Segment& TempoMap::segmentAtBeat(double beat) const {
    // upper_bound finds the first segment that starts after beat + epsilon, and the segment before
    // it is the one in force. A position such as 7.9999999999 therefore uses the tempo that starts
    // at 8.
    auto after = std::upper_bound(segments_.begin() + 1, segments_.end(), beat + kBeatEpsilon,
                                  [](double b, const Segment& s) { return b < s.beat; });
    return *(after - 1);
}

double TempoMap::secondsAt(double beat) const {
    const Segment& segment = segmentAtBeat(beat);
    // Interpolates from the segment start. With 120 bpm from beat 0 and 60 bpm from beat 8 (at 4
    // s), beat 10 gives 4 + 2 * 60 / 60 = 6 seconds.
    return segment.seconds + (beat - segment.beat) * 60.0 / segment.bpm;
}

double TempoMap::beatAt(double seconds) const {
    // Uses the same search over the cached start times, but without an epsilon. Continuing the
    // example, 6 seconds falls in the segment that starts at 4 s and gives 8 + 2 * 60 / 60 = 10
    // beats.
    auto after = std::upper_bound(segments_.begin() + 1, segments_.end(), seconds,
                                  [](double t, const Segment& s) { return t < s.seconds; });
    const Segment& segment = *(after - 1);
    return segment.beat + (seconds - segment.seconds) * segment.bpm / 60.0;
}

double TempoMap::tempoAt(double beat) const {
    return segmentAtBeat(beat).bpm;
}

const TimeSignature& TempoMap::timeSignatureAt(double beat) const {
    auto after = std::upper_bound(signatures_.begin() + 1, signatures_.end(), beat + kBeatEpsilon,
                                  [](double b, const TimeSignature& s) { return b < s.beat; });
    return *(after - 1);
}

double TempoMap::barStartAt(double beat) const {
    const TimeSignature& signature = timeSignatureAt(beat);
    const double barLength = signature.barLengthBeats();
    // Counts whole bars since the signature began, with the epsilon so a position just below a bar
    // line counts as that bar's start. In 3/4 from beat 0, bars are 3 beats long, so beat 7.5
    // gives floor(2.5) = 2 and a bar start of 6.
    const double bars = std::floor((beat - signature.beat + kBeatEpsilon) / barLength);
    return signature.beat + std::max(bars, 0.0) * barLength;
}

int64_t TempoMap::frameAt(double beat, double sampleRate) const {
    // Rounds to the nearest frame. At 120 bpm and 44100 Hz, beat 1 is 0.5 s, which is frame 22050.
    return std::llround(secondsAt(beat) * sampleRate);
}

vst2::VstTimeInfo TempoMap::timeInfoAt(int64_t frame, double sampleRate) const {
    // Tempo, bar start and signature are all read at this one beat, so they agree with ppqPos.
    const double beat = beatAt(static_cast<double>(frame) / sampleRate);
    const TimeSignature& signature = timeSignatureAt(beat);
    // Value-initialised, so every field not set below is zero.
    vst2::VstTimeInfo info{};
    info.samplePos = static_cast<double>(frame);
    info.sampleRate = sampleRate;
    info.ppqPos = beat;
    info.tempo = tempoAt(beat);
    info.barStartPos = barStartAt(beat);
    info.timeSigNumerator = signature.numerator;
    info.timeSigDenominator = signature.denominator;
    info.flags = vst2::kVstTransportPlaying | vst2::kVstPpqPosValid | vst2::kVstTempoValid |
                 vst2::kVstBarsValid | vst2::kVstTimeSigValid;
    return info;
}

}  // namespace orlo::render
