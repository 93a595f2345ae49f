// EightDButton ("MBTN" 21 x 16, and "MTXB"): selects which 8D dimension
// (0..7, its binding index) the value controls' Ctrl-drag edits. Pressing the
// selected one deselects it; selecting one deselects any other. It shows
// "on" while its dimension is selected, with the dimension's name "1X".."4Y".
#pragma once

#include "editor/widget.h"

namespace orlo {

class EightDButton final : public Widget {
  public:
    // matrix: the "MTXB" kind, which refreshes 16 bindings instead of 12.
    explicit EightDButton(bool matrix);

    std::string_view typeCode() const override { return matrix_ ? "MTXB" : "MBTN"; }
    void mouseDown(int flags, int x, int y) override;
    Rect draw(DrawingSurface& surface) override;

    bool showsOn() const;

  private:
    bool matrix_;
};

}  // namespace orlo
