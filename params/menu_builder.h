// MenuBuilder: appends menus to the MenuTable's rows at start-up. A menu is
// begun, then its rows are added in order; sub-menus are begun after their
// parent so that every menu's rows stay contiguous.
#pragma once

#include <array>
#include <string_view>

#include "params/menu_table.h"

namespace orlo {

class MenuBuilder {
  public:
    using Rows = std::array<MenuRow, MenuTable::kRowCount>;

    // Rows are written from row 1 on; row 0 stays empty.
    explicit MenuBuilder(Rows& rows) : rows_(rows) {}

    // Starts menu id; following rows belong to it, positions from 1.
    void begin(int menuId);
    // A selectable item. shortLabel nullptr: the short label equals the long one.
    void item(int value, std::string_view longLabel, const char* shortLabel = nullptr);
    void item(int value, std::string_view longLabel, std::string_view shortLabel);
    void separator();
    void subMenu(std::string_view label, int subMenuId);

    // Rows written so far, row 0 included.
    int rowsUsed() const { return next_; }
    // True when rows were dropped because the table was full or no menu was begun.
    bool failed() const { return failed_; }

  private:
    MenuRow* append(MenuRowKind kind, std::string_view longLabel, std::string_view shortLabel);

    Rows& rows_;
    int next_ = 1;
    int menuId_ = 0;
    int position_ = 0;
    bool failed_ = false;
};

}  // namespace orlo
