// WaveButton ("WBTN", 11 x 11): the two buttons "A" and "B" that choose which
// spectrum the spectrum editor edits. Either button switches to the other
// spectrum; the one whose index is the active spectrum shows "on".
#pragma once

#include "editor/widget.h"

namespace orlo {

class WaveButton final : public Widget {
  public:
    // The spectrum editor shows both spectra; its binding is the first
    // partial of spectrum A.
    static constexpr int kSpectrumEditorIndex = 768;

    WaveButton();

    std::string_view typeCode() const override { return "WBTN"; }
    void mouseDown(int flags, int x, int y) override;
    Rect draw(DrawingSurface& surface) override;

    bool showsOn() const;
};

}  // namespace orlo
