// ModulationKnob ("MKNB", 43 x 59): a small knob that edits its binding in
// 0..127, with a selector box below it for the partner parameter: the
// modulation source of a matrix slot for a knob bound to that slot's amount
// (program parameters 36..55 pair with the sources 65..84). Keys act on the
// knob after a click on it, otherwise they step the partner's value list.
// The knob always works in 0..127, whatever the parameter's range.
#pragma once

#include "widgets/value_controller.h"

namespace orlo {

class ModulationKnob final : public ValueController {
  public:
    static constexpr int kNoPartner = -1;
    static constexpr int kKnobSide = 30;
    static constexpr int kBoxWidth = 43;
    static constexpr int kBoxHeight = 12;

    ModulationKnob();

    std::string_view typeCode() const override { return "MKNB"; }
    void attach() override;
    void layoutChanged() override;
    void mouseDown(int flags, int x, int y) override;
    bool keyDown(int virtualKey, int character, int keyData) override;
    int clickMenu(int x, int y) override;
    Point clickMenuPosition() const override { return {box_.left, box_.bottom}; }
    void menuChoice(int value) override;
    Rect draw(DrawingSurface& surface) override;

    // The program parameter the box shows for a binding, or kNoPartner.
    static int partnerOf(int type, int index);
    const Rect& knobArea() const { return knob_; }
    const Rect& box() const { return box_; }

  private:
    int partnerValue() const;

    Rect knob_;
    Rect box_;
    bool keysOnKnob_ = true;
};

}  // namespace orlo
