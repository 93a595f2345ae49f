// Spectrum editor ("WEDT", 521 x 134): draws the two 128-partial spectra of
// the spectrum oscillator (program parameters 768..895 and 896..1023) and
// lets the user draw the active one (the parameter table's active-spectrum
// selection) with the mouse. Strokes fill every partial between two pointer
// positions; Shift and Ctrl force even partials to full or silent. Its
// right-click menu copies, pastes, and makes peaks or notches. After each
// change the last partial is written again, which has the parameter table
// rebuild the oscillator's tables.
#pragma once

#include <array>

#include "editor/widget.h"

namespace orlo {

class SpectrumEditor final : public Widget {
  public:
    static constexpr int kPartials = 128;
    static constexpr int kFirstSpectrum = 768;
    static constexpr int kInset = 4;
    // Menu values of the right-click menu.
    enum Command { kCopy = 1, kPaste = 2, kMakePeaks = 3, kMakeNotches = 4 };

    SpectrumEditor();

    std::string_view typeCode() const override { return "WEDT"; }
    void layoutChanged() override;
    void mouseDown(int flags, int x, int y) override;
    void mouseDrag(int flags, int x, int y) override;
    void mouseUp(int flags, int x, int y) override;
    int contextMenu(int x, int y) override;
    Point contextMenuPosition() const override { return rightClick_; }
    void menuChoice(int value) override;
    // Redraws when a partial or the active spectrum changed elsewhere: only
    // the first partial's binding is refreshed by the panel.
    void tick() override;
    Rect draw(DrawingSurface& surface) override;

    // The first program parameter of the spectrum being edited (768 or 896).
    int activeBase() const;

  private:
    // A partial's level in 0..127 as drawn.
    int shownLevel(int id) const;
    int partialAt(int x) const;
    int levelAt(int y) const;
    // Sets one partial of the active spectrum from a level in 0..127, unless
    // Shift or Ctrl decides an even partial.
    void setPartial(int partial, float level, int flags);
    // Writes the last partial again with its value, so the tables rebuild.
    void commit();

    int previousPartial_ = 0;
    int previousLevel_ = 0;
    float partialsPerPixel_ = 0.25f;
    float levelsPerPixel_ = 1.0f;
    Rect inner_;
    Point rightClick_;
    std::array<float, kPartials> clipboard_{};
    // Both spectra's levels (0..127) and the active one as last drawn.
    std::array<int, 2 * kPartials> drawn_{};
    int drawnActive_ = -1;
};

}  // namespace orlo
