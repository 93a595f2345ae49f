// Envelope editor ("ADSR", 188 x 62): draws the attack, decay, sustain and
// release of one envelope (the bound program parameter and the three after
// it) as an orange curve over its picture, and lets the user drag one stage:
// the press chooses the stage under the pointer and the drag sets only it.
#pragma once

#include <array>

#include "editor/widget.h"

namespace orlo {

class EnvelopeEditor final : public Widget {
  public:
    enum Stage { kAttack = 0, kDecay = 1, kSustain = 2, kRelease = 3 };
    static constexpr float kSustainWidth = 0.1f;
    static constexpr int kInset = 4;

    EnvelopeEditor();

    std::string_view typeCode() const override { return "ADSR"; }
    void layoutChanged() override;
    void mouseDown(int flags, int x, int y) override;
    void mouseDrag(int flags, int x, int y) override;
    // Redraws when a stage changed elsewhere (host automation, MIDI): only
    // the first stage's binding is refreshed by the panel.
    void tick() override;
    Rect draw(DrawingSurface& surface) override;

    // The stage a press at (x, y) grabs, for the values shown now.
    Stage stageAt(int x, int y);
    Stage grabbed() const { return grabbed_; }

  private:
    void readStages();
    // Pointer position in envelope units (one per stage) and height fraction.
    double unitsAt(int x) const;
    double fractionAt(int y) const;
    void setGrabbed(int x, int y);

    double pressUnits_ = 0.0;
    double pressFraction_ = 0.0;
    Rect inner_;
    std::array<int, 4> stages_{};  // A, D, S, R in 0..127
    std::array<int, 4> drawn_{};   // as last drawn
    Stage grabbed_ = kAttack;
};

}  // namespace orlo
