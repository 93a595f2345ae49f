/*
 * Each 8D button selects or clears the dimension shared through the parameter table. After a press
 * it refreshes its bindings and asks the panel for a full redraw, because other controls show the
 * selected dimension's amount.
 */
#include "widgets/eight_d_button.h"

#include <array>
#include <string_view>

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "editor/widget_panel.h"
#include "params/parameter_table.h"

namespace orlo {
namespace {

constexpr std::array<std::string_view, 8> kNames{"1X", "1Y", "2X", "2Y", "3X", "3Y", "4X", "4Y"};
constexpr int kButtonRefreshes = 12;
constexpr int kMatrixRefreshes = 16;

}  // namespace

EightDButton::EightDButton(bool matrix) : matrix_(matrix) {
    rect_ = {0, 0, 21, 16};
    layer_ = 2;
}

bool EightDButton::showsOn() const {
    // Indices outside 0..7 never show on, and presses on them are ignored.
    return index_ >= 0 && index_ < 8 && parameters().selectedEightDDimension() == index_;
}

void EightDButton::mouseDown(int, int, int) {
    if (index_ < 0 || index_ >= 8) return;
    parameters().selectEightDDimension(showsOn() ? -1 : index_);
    redraw();
    const int count = matrix_ ? kMatrixRefreshes : kButtonRefreshes;
    // Refreshes indices 0 to 11, or 0 to 15 for the matrix kind, under the button's own binding
    // type.
    for (int i = 0; i < count; ++i) panel().refresh(-1, type_, i);
    // Every control shows the amount of the selected dimension.
    panel().requestFullRedraw();
}

Rect EightDButton::draw(DrawingSurface& surface) {
    surface.blit(BlitMode::Copy, rect_,
                 skin().pair(skin_id::kEightDButton, skin_id::kEightDButtonOn, showsOn()), 0, 0,
                 1.0f);
    drawDarkLabel(surface, rect_.top + 4,
                  index_ >= 0 && index_ < 8 ? kNames[static_cast<std::size_t>(index_)] : "-");
    return rect_;
}

}  // namespace orlo
