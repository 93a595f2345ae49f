// Lane view ("SCTR", 836 x 66): one of the two controller lanes of the edit
// pattern's 64 steps (lane 11 or 12, as the step view's lane buttons choose)
// as bars 12 pixels wide every 13. A press, drag or release sets the step
// under the pointer to the height of the pointer above the inner bottom
// (0..61 pixels for 0..1). Lane 11 draws light blue, lane 12 light yellow.
// The idle tick redraws when a value shown changed elsewhere.
#pragma once

#include <array>

#include "editor/widget.h"

namespace orlo {

class LaneView final : public Widget {
  public:
    static constexpr int kSteps = 64;
    static constexpr int kInset = 2;
    static constexpr int kStepWidth = 13;
    static constexpr int kBarWidth = 12;
    static constexpr int kTopLevel = 61;

    LaneView();

    std::string_view typeCode() const override { return "SCTR"; }
    void layoutChanged() override;
    void mouseDown(int flags, int x, int y) override;
    void mouseDrag(int flags, int x, int y) override;
    void mouseUp(int flags, int x, int y) override;
    // The view is no parameter: no MIDI learn menu.
    int parameterMenu(int, int) override { return 0; }
    void tick() override;
    Rect draw(DrawingSurface& surface) override;

    // The lane's value space: 11 or 12.
    int laneType() const;

  private:
    struct Shown {
        std::array<int, kSteps> levels{};  // 0..127
        int lane = 0;
        bool operator==(const Shown&) const = default;
    };

    Shown read() const;
    void setAt(int x, int y);

    Rect inner_;
    Shown drawn_;
    bool everDrawn_ = false;
};

}  // namespace orlo
