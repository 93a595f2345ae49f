/*
 * Draws a dialog's panel as a translucent black shadow four pixels down-right, a flat background,
 * a light frame, the title and a close box at the top-right corner, and closes the dialog when a
 * press lands in that box. The close box is recomputed from rect_ on every call, so drawing and
 * hit-testing follow the panel wherever it moves.
 */
#include "editor/dialog_widget.h"

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "editor/widget_panel.h"

namespace orlo {
namespace {

constexpr int kShadowOffset = 4;
constexpr float kShadowCover = 0.4f;
constexpr ColourRef kFrameColour = rgb(200, 200, 200);
constexpr int kCloseBoxWidth = 17;
constexpr int kCloseBoxHeight = 15;

}  // namespace

DialogWidget::DialogWidget() {
    rect_ = {0, 0, 200, 140};
    dialog_ = kUnassigned;
}

void DialogWidget::attach() {
    Widget::attach();
    page_ = -1;
}

Rect DialogWidget::closeBox() const {
    const int width = skin().picture(skin_id::kDialogClose).width();
    // A close picture with no width falls back to 17 pixels; the height stays 15 either way.
    const int w = width > 0 ? width : kCloseBoxWidth;
    return {rect_.right - 2 - w, rect_.top + 2, rect_.right - 2, rect_.top + 2 + kCloseBoxHeight};
}

void DialogWidget::mouseDown(int, int x, int y) {
    if (closeBox().contains(x, y)) panel().closeDialog();
}

Rect DialogWidget::draw(DrawingSurface& surface) {
    const Rect shadow{rect_.left + kShadowOffset, rect_.top + kShadowOffset,
                      rect_.right + kShadowOffset, rect_.bottom + kShadowOffset};
    // The caller's pen is kept and restored after the frame, since the shadow and frame change it.
    ColourRef pen = surface.setPen(rgb(0, 0, 0));
    surface.fillRect(shadow, kShadowCover);
    surface.drawBackground(rect_, nullptr, true);
    surface.setPen(kFrameColour);
    surface.frameRect(rect_);
    surface.setPen(pen);
    drawTitle(surface, rect_.left + 8, rect_.top + 5, label_);
    const Rect box = closeBox();
    const SkinBitmap& picture = skin().picture(skin_id::kDialogClose);
    surface.blit(BlitMode::Copy,
                 {box.left, box.top, box.left + picture.width(), box.top + picture.height()},
                 picture, 0, 0, 1.0f);
    drawTitle(surface, box.left + 4, box.top + 3, "X");
    // The answered area includes the shadow so that it is redrawn too.
    return unite(rect_, shadow);
}

}  // namespace orlo
