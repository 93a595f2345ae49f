/*
 * Clicking flips the parameters' active spectrum, redraws this button and has the panel refresh
 * both wave buttons and the spectrum editor. Drawing picks the on or off skin image by whether
 * index_ equals the active spectrum.
 */
#include "widgets/wave_button.h"

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "editor/widget_panel.h"
#include "params/parameter_table.h"

namespace orlo {

WaveButton::WaveButton() {
    rect_ = {0, 0, 11, 11};
    layer_ = 2;
}

bool WaveButton::showsOn() const {
    return parameters().activeSpectrum() == index_;
}

void WaveButton::mouseDown(int, int, int) {
    // 1 - x turns spectrum 0 into 1 and 1 into 0.
    parameters().setActiveSpectrum(1 - parameters().activeSpectrum());
    redraw();
    // Both indices of this type are refreshed, so the other button's on state updates too.
    panel().refresh(-1, type_, 0);
    panel().refresh(-1, type_, 1);
    panel().refresh(-1, 0, kSpectrumEditorIndex);
}

Rect WaveButton::draw(DrawingSurface& surface) {
    surface.blit(BlitMode::Copy, rect_,
                 skin().pair(skin_id::kWaveButton, skin_id::kWaveButtonOn, showsOn()), 0, 0, 1.0f);
    const std::string_view name = index_ == 0 ? "A" : index_ == 1 ? "B" : "-";
    drawValueLabel(surface, rect_.left - 2, rect_.bottom, rect_.width() + 4, name);
    // The result also covers the label, 2 pixels wider on each side and one glyph tall.
    return unite(rect_, Rect{rect_.left - 2, rect_.bottom, rect_.right + 2,
                             rect_.bottom + surface.font().glyphHeight()});
}

}  // namespace orlo
