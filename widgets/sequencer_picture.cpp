/*
 * Blits the step view's picture over the whole widget on every draw and counts the draws in
 * drawCount_. A press only asks for a redraw.
 */
#include "widgets/sequencer_picture.h"

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "editor/skin_ids.h"

namespace orlo {

SequencerPicture::SequencerPicture() {
    rect_ = {0, 0, 929, 383};
    layer_ = 1;
}

void SequencerPicture::mouseDown(int, int, int) {
    redraw();
}

Rect SequencerPicture::draw(DrawingSurface& surface) {
    surface.blit(BlitMode::Copy, rect_, skin().picture(skin_id::kStepView), 0, 0, 1.0f);
    ++drawCount_;
    return rect_;
}

}  // namespace orlo
