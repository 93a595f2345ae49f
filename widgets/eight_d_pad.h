// EightDPad: one quadrant of the 8D controller's diamond on the keyboard page.
// The editor makes four (tags 1..4 = pads 1..4) over the same 671 x 441
// rectangle; each takes the mouse only in its own quadrant and edits the x
// and y of its pad (program parameters 299 + 2 (pad - 1) and the next one),
// with a dead zone of 0.12 along the diamond's axes. A drag stays with the
// pad it started on; with Ctrl held at the press all four pads move
// together. A marker at quarter-pixel precision shows the pad's values and
// follows changes made elsewhere at every tick. Pads have no layout record.
#pragma once

#include "editor/widget.h"

namespace orlo {

class WidgetPanel;

class EightDPad final : public Widget {
  public:
    static constexpr Rect kArea{164, 55, 835, 496};
    static constexpr int kFirstParameter = 299;
    static constexpr int kPadCount = 4;
    static constexpr int kLearnMenu = 4;

    // pad: 1..4.
    explicit EightDPad(int pad);

    // Adds the four pads to a panel (on the keyboard page, layer 1).
    static void addTo(WidgetPanel& panel);

    std::string_view typeCode() const override { return "8DPD"; }
    void attach() override;
    bool containsPoint(int x, int y) const override;
    void mouseDown(int flags, int x, int y) override;
    void mouseDrag(int flags, int x, int y) override;
    void mouseUp(int flags, int x, int y) override;
    bool keyDown(int virtualKey, int character, int keyData) override;
    void tick() override;
    Rect draw(DrawingSurface& surface) override;
    int parameterMenu(int x, int y) override;
    int menuIndex() const override { return learnIndex_; }

    struct PadValues {
        int pad = 0;  // 1..4
        float x = 0;  // 0..1
        float y = 0;
    };
    // The pad (quadrant) of a point and its values; `pad` > 0 forces the
    // quadrant (a drag keeps the one of its press).
    static PadValues valuesAt(const Rect& area, int px, int py, int pad = 0);
    // The marker centre in quarter pixels for a pad's values.
    static Point markerAt(const Rect& area, int pad, float x, float y);

    int pad() const { return pad_; }
    Point marker() const { return marker_; }
    int xParameter() const { return kFirstParameter + 2 * (pad_ - 1); }
    int yParameter() const { return xParameter() + 1; }

  private:
    Point currentMarker() const;
    Rect markerArea(Point marker) const;
    void apply(int x, int y);

    int pad_;
    bool dragging_ = false;
    bool allPads_ = false;
    Point marker_;
    bool drawn_ = false;
    int learnIndex_ = 0;
};

}  // namespace orlo
