// The sequencer's values as the step and lane views read and write them:
// the binding types of the editor's value routing (the sequencer's value
// spaces) and the conversions between its 0..1 values and stored numbers.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/rect.h"

namespace orlo::sequencer_view {

inline constexpr int kStepNote = 10;
inline constexpr int kLaneFirst = 11;  // lane 0; lane 1 is 12
inline constexpr int kStepKey = 14;
inline constexpr int kStepLength = 16;
inline constexpr int kStepChord = 17;
inline constexpr int kStepGate = 18;
inline constexpr int kStepMute = 19;
inline constexpr int kStepSkip = 20;
inline constexpr int kStartStep = 21;
inline constexpr int kEndStep = 22;
inline constexpr int kSelection = 23;   // index 0 bank, 1 row, 2 column
inline constexpr int kLaneChoice = 29;  // which lane the lane view edits
inline constexpr int kStart = 33;       // writing starts the sequencer; reads whether it runs
inline constexpr int kEditStep = 36;    // the edit pattern's playing step, unscaled
inline constexpr int kCommand = 41;
// The sequencer views' own binding: type 1000, index 0 song, 1 steps, 2 lanes.
inline constexpr int kViews = 1000;
inline constexpr int kStepView = 1;
inline constexpr int kLaneView = 2;

// An area of a view's picture: inclusive pixel offsets from its top-left corner.
struct Area {
    int x0, y0, x1, y1;
    constexpr bool contains(int dx, int dy) const {
        return dx >= x0 && dx <= x1 && dy >= y0 && dy <= y1;
    }
    constexpr Rect rect() const { return {x0, y0, x1 + 1, y1 + 1}; }
};

// A 0..1 value as its stored number 0..127 (v x 127 + 0.1, truncated).
inline int number(float value) {
    if (!std::isfinite(value)) return 0;
    return std::clamp(static_cast<int>(value * 127.0f + 0.1f), 0, 127);
}

inline float fraction(int number) {
    return static_cast<float>(number) / 127.0f;
}

// The lane the lane view edits, 0 or 1, from the lane choice value.
inline int laneOf(float choice) {
    return std::isfinite(choice) && choice > 0.0f ? 1 : 0;
}

// The playing step 0..63 while the sequencer runs and plays the edit
// pattern, else -1.
inline int playingStep(float running, float step) {
    if (!std::isfinite(running) || running < 0.5f || !std::isfinite(step)) return -1;
    const long s = std::lround(step);
    return s >= 0 && s < 64 ? static_cast<int>(s) : -1;
}

// A pattern's name: row letter and column number, "A-1" .. "H-16".
inline std::string patternName(int row, int column) {
    return std::string(1, static_cast<char>('A' + std::clamp(row, 0, 7))) + "-" +
           std::to_string(std::clamp(column, 0, 15) + 1);
}

}  // namespace orlo::sequencer_view
