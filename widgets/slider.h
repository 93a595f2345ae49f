// Slider: the big ("SLDR", 42 x 144) and small ("SSLD", 32 x 144) vertical
// faders. The handle moves 127 pixels over the whole range. A click on the
// handle drags it like a knob; a click beside it pages the value one coarse
// step at a time towards the pointer. A bar beside the track shows the
// binding's 8D assignment. The skin has no small-slider picture: the small
// slider shows the middle 32 columns of the big slider's track and handle.
#pragma once

#include "widgets/value_controller.h"

namespace orlo {

class Slider final : public ValueController {
  public:
    enum class Size { Big, Small };
    static constexpr int kHandleHeight = 22;
    // A click further than this from the handle pages instead of dragging.
    static constexpr int kGrabDistance = 8;

    explicit Slider(Size size);

    std::string_view typeCode() const override { return size_ == Size::Big ? "SLDR" : "SSLD"; }
    void mouseDown(int flags, int x, int y) override;
    void mouseDrag(int flags, int x, int y) override;
    Rect draw(DrawingSurface& surface) override;

    // Where a click grabs the handle for a value at position f (0..127).
    int handleY(int position) const;
    bool paging() const { return paging_; }

  private:
    void page(int y);

    Size size_;
    bool paging_ = false;
};

}  // namespace orlo
