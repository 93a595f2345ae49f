// Info fields: "IFLD" (48 x 14) shows its binding's text right-aligned,
// "BIFL" (92 x 14) shows it centred and sets its binding to 1 when pressed.
// Both redraw at every idle tick, since what they show changes on its own
// (the number of sounding voices, for example).
#pragma once

#include "editor/widget.h"

namespace orlo {

class InfoField final : public Widget {
  public:
    explicit InfoField(bool big);

    std::string_view typeCode() const override { return big_ ? "BIFL" : "IFLD"; }
    void mouseDown(int flags, int x, int y) override;
    void tick() override { redraw(); }
    Rect draw(DrawingSurface& surface) override;

  private:
    bool big_;
};

}  // namespace orlo
