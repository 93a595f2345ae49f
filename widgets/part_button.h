// PartButton ("PBTN", 25 x 18): one of the sixteen part buttons. A press
// toggles bit 0 of its value (bit 1, set elsewhere, is kept); the picture
// shows both bits and the part's number for the part bindings 10..25.
// The value can change elsewhere, so every tick compares it with the shown one.
#pragma once

#include "editor/widget.h"

namespace orlo {

class PartButton final : public Widget {
  public:
    static constexpr int kFirstPartIndex = 10;

    PartButton();

    std::string_view typeCode() const override { return "PBTN"; }
    void mouseDown(int flags, int x, int y) override;
    void tick() override;
    Rect draw(DrawingSurface& surface) override;

    // The value 0..127 of the binding.
    int readValue() const;

  private:
    int shown_ = -1;
};

}  // namespace orlo
