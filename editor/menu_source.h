// MenuSource: where a popup menu reads the rows it shows. The editor reads the
// process-wide MenuTable; tests hand in tables of their own.
#pragma once

#include <span>

#include "params/menu_table.h"

namespace orlo {

class MenuSource {
  public:
    virtual ~MenuSource() = default;
    // [ui thread] The rows of a menu in position order; empty for an unknown
    // or empty menu.
    virtual std::span<const MenuRow> rowsOf(int menuId) const = 0;
    // [ui thread] The value of the row with that row number, -1 when there is
    // no such row.
    virtual int valueOfRow(int rowNumber) const = 0;
};

// The process-wide MenuTable as a MenuSource.
const MenuSource& tableMenus();

}  // namespace orlo
