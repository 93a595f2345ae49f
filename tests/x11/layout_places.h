// Where the built-in layout puts a control, so that the editor tests in a
// host follow the layout rather than repeat its coordinates.
#pragma once

#include <gtest/gtest.h>

#include "editor/built_in_layout.h"
#include "editor/layout_reader.h"

namespace orlo::test {

// The rectangle of the control on `page` (outside the dialogs) bound to
// value `index` of space `type`; empty, and a test failure, when none is.
inline Rect placeInLayout(int page, int index, int type = 0) {
    for (const LayoutRecord& r : readLayout(builtInLayoutText()).records) {
        if (r.page == page && r.dialog == 0 && r.type == type && r.index == index) return r.rect;
    }
    ADD_FAILURE() << "no control for value " << index << " of space " << type << " on page "
                  << page;
    return {};
}

}  // namespace orlo::test
