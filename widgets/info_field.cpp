/*
 * Draws the binding's current text over the field's skin picture: the big kind uses its lit or
 * unlit picture with a dark label, and the small kind draws black right-aligned text. Drawing is
 * clipped to the intersection of the surface clip and the field, and the old clip is restored
 * afterwards.
 */
#include "widgets/info_field.h"

#include "editor/drawing_surface.h"
#include "editor/skin.h"

namespace orlo {

InfoField::InfoField(bool big) : big_(big) {
    rect_ = big ? Rect{0, 0, 92, 14} : Rect{0, 0, 48, 14};
    layer_ = 2;
}

void InfoField::mouseDown(int, int, int) {
    // Only the big kind reacts; the small field ignores presses.
    if (big_) {
        setValue(1.0f);
        redraw();
    }
}

Rect InfoField::draw(DrawingSurface& surface) {
    const ValueText text = getText();
    // The text never spills out of the field: it is redrawn every tick.
    const Rect clip = surface.clip();
    surface.setClip(intersect(clip, rect_));
    if (big_) {
        const SkinBitmap& picture =
            skin().pair(skin_id::kBigInfoField, skin_id::kBigInfoFieldLit, selected_);
        surface.blit(BlitMode::Copy, rect_, picture, 0, 0, 1.0f);
        drawDarkLabel(surface, rect_.top + 4, text.view());
    } else {
        surface.blit(BlitMode::Copy, rect_, skin().picture(skin_id::kInfoField), 0, 0, 1.0f);
        const ColourRef pen = surface.setPen(rgb(0, 0, 0));
        // The text ends 3 pixels inside the right edge and is limited to the width less 4 pixels.
        surface.drawText(rect_.right - 3, rect_.top + 4, text.view(),
                         text_flag::kRight | text_flag::kTransparent, 2, rect_.width() - 4);
        surface.setPen(pen);
    }
    surface.setClip(clip);
    return rect_;
}

}  // namespace orlo
