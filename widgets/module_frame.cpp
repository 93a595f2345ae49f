/*
 * Splits the frame into a corner, a title strip and a left edge, all starting one row below the
 * top. Hit tests and drawing both use only these three areas. layoutChanged caches them from
 * rect_, so it must run after the rectangle changes, or clicks and pictures land in stale places.
 * draw blends the three skin pictures at 0.6 alpha, corner last so it sits on top, then writes the
 * label.
 */
#include "widgets/module_frame.h"

#include <algorithm>

#include "editor/drawing_surface.h"
#include "editor/skin.h"

namespace orlo {
namespace {

constexpr float kFrameAlpha = 0.6f;
// Picture sizes, used when the skin lacks a picture.
constexpr int kStripHeight = 20;
constexpr int kCornerWidth = 18;
constexpr int kEdgeWidth = 7;

}  // namespace

ModuleFrame::ModuleFrame() {
    rect_ = {0, 0, 200, 25};
    layer_ = 1;
}

void ModuleFrame::layoutChanged() {
    const int cornerWidth = kCornerWidth;
    corner_ = {rect_.left, rect_.top + 1, rect_.left + cornerWidth, rect_.top + 1 + kStripHeight};
    title_ = {rect_.left + cornerWidth, rect_.top + 1, rect_.right, rect_.top + kStripHeight + 1};
    edge_ = {rect_.left, rect_.top + 1, rect_.left + kEdgeWidth, rect_.bottom};
}

bool ModuleFrame::containsPoint(int x, int y) const {
    return corner_.contains(x, y) || title_.contains(x, y) || edge_.contains(x, y);
}

Rect ModuleFrame::draw(DrawingSurface& surface) {
    const SkinBitmap& strip = skin().picture(skin_id::kFrameTitle);
    const SkinBitmap& corner = skin().picture(skin_id::kFrameCorner);
    const SkinBitmap& edge = skin().picture(skin_id::kFrameEdge);
    // The strip's right end meets the frame's right edge.
    const int sourceX = std::max(0, strip.width() + corner.width() - rect_.width());
    surface.blend32(title_, strip, sourceX, 0, kFrameAlpha);
    // The edge starts below the corner and reads its picture from row 20, the corner's height, so
    // the visible part lines up as if drawn from the top.
    surface.blend32({edge_.left, corner_.bottom, edge_.right, edge_.bottom}, edge, 0,
                    corner_.height(), kFrameAlpha);
    surface.blend32(corner_, corner, 0, 0, kFrameAlpha);
    drawTitle(surface, rect_.left + 10, rect_.top + 4, label_);
    return rect_;
}

}  // namespace orlo
