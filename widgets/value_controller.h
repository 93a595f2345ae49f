// ValueController: the shared behaviour of the editor's continuous controls
// (knobs, sliders, spin fields, wheels). It turns vertical mouse movement,
// the wheel and keys into values of the binding in the parameter's own steps
// (0..S, S = the parameter's range), lets Ctrl-dragging edit the amount of the
// binding's 8D assignment, runs the knobs' change animation and rebinds the
// modulation dialog. Drags move 127 pixels over the whole range, whatever S.
// Everything runs on the editor's thread.
#pragma once

#include "editor/widget.h"

namespace orlo {

class ValueController : public Widget {
  public:
    static constexpr int kAnimationTicks = 8;
    static constexpr int kDragRange = 127;
    static constexpr int kAmountLimit = 63;

    void attach() override;
    void mouseDown(int flags, int x, int y) override;
    void mouseDrag(int flags, int x, int y) override;
    bool wheel(int flags, int x, int y, int steps) override;
    bool keyDown(int virtualKey, int character, int keyData) override;
    void tick() override;
    // Rebinds the modulation dialog's two selectors and two knobs to the
    // matrix slots of this control's parameter; false for a parameter that
    // cannot be modulated.
    bool prepareModulation() override;

    int steps() const { return steps_; }
    int defaultSteps() const { return default_; }
    int amount() const { return amount_; }
    int animationCountdown() const { return animation_; }
    // The value of the binding in steps: trunc(value x S + 0.01); -1 when the
    // value lies outside 0..S (such a value is not drawn).
    int readSteps() const;
    // Steps to the 0..127 drag range and back (exact integer division).
    int toDragRange(int steps) const { return steps * kDragRange / steps_; }
    int fromDragRange(int position) const { return position * steps_ / kDragRange; }

  protected:
    // The new value in steps, limited to 0..S, set through the editor.
    void setSteps(int steps);
    // The 8D amount of the binding in the selected dimension (type 0 only).
    int readAmount() const;
    bool hasEightD() const { return type_ == 0; }
    // Whether an animation frame should be drawn now (the preference is on).
    bool animating() const;
    // Drag start in 0..127 (or the amount with Ctrl); sliders page instead.
    int dragStart() const { return startValue_; }
    void startDrag(int flags, int y);

    // Knob drawing shared by the big and small knobs.
    struct Dial {
        float cx = 0;
        float cy = 0;
        float arcRadius = 0;
        float arcStep = 0;      // radians between the default arc's points
        float arcScale = 0;     // snapped angle = trunc(v x arcScale / S + offset) x arcStep
        float arcOffsetUp = 0;  // offset of the value end when it lies above the default
        float arcOffset = 0;
        ColourRef arcColour = 0;
        float animationRadius = 0;
        float sectorRadius = 0;
        ColourRef positiveSector = 0;
        ColourRef negativeSector = 0;
    };
    void drawDefaultArc(DrawingSurface& surface, const Dial& dial, int value) const;
    void drawAnimation(DrawingSurface& surface, const Dial& dial) const;
    void drawAmountSector(DrawingSurface& surface, const Dial& dial, int value) const;

    int default_ = 0;
    int steps_ = 1;
    int amount_ = 0;
    int secondAmount_ = 0;
    int startY_ = 0;
    int startValue_ = 0;
    int animation_ = -1;
};

// Colours shared by the value controls.
namespace control_colour {
inline constexpr ColourRef kPen = rgb(255, 255, 255);
inline constexpr ColourRef kInactive = rgb(161, 179, 205);
inline constexpr ColourRef kDarkRed = rgb(120, 40, 40);
inline constexpr ColourRef kDarkBlue = rgb(40, 40, 120);
}  // namespace control_colour

}  // namespace orlo
