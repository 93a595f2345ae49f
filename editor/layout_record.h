// LayoutRecord: one line of the editor's layout text, which places and binds one
// widget: its type code, rectangle and dialog offset (pixels), value binding
// (type, index, tag), page, dialog, drawing layer and label.
#pragma once

#include <string>

#include "editor/rect.h"

namespace orlo {

struct LayoutRecord {
    std::string code;                  // four-character widget type code
    Rect rect;                         // canvas pixels, right and bottom exclusive
    int x = 0, y = 0;                  // offset from the dialog's top-left corner (dialog members)
    int type = 0, index = 0, tag = 0;  // value binding: ValueSpace, index, free tag
    int page = 0;                      // 0..3, or -1 for every page and for dialogs
    int dialog = 0;                    // 0 outside dialogs, else the dialog id
    int layer = 0;                     // 0 = background, drawn only in full redraws
    std::string label;

    bool operator==(const LayoutRecord&) const = default;
};

}  // namespace orlo
