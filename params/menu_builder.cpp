/*
 * Appends menu rows into a shared row array. begin sets the current menu and restarts its position
 * count, and each row added after it takes the next free row index. A failed append sets a failure
 * flag that stays set, rather than stopping the build.
 */
#include "params/menu_builder.h"

#include <algorithm>

namespace orlo {
namespace {

void copyLabel(std::array<char, MenuRow::kLabelSize>& to, std::string_view text) {
    // Keeps one byte for the terminator, so a longer text is cut to kLabelSize - 1 characters.
    const std::size_t n = std::min(text.size(), to.size() - 1);
    std::copy_n(text.data(), n, to.data());
    to[n] = '\0';
}

}  // namespace

void MenuBuilder::begin(int menuId) {
    menuId_ = menuId;
    position_ = 0;
}

MenuRow* MenuBuilder::append(MenuRowKind kind, std::string_view longLabel,
                             std::string_view shortLabel) {
    if (menuId_ <= 0 || next_ >= MenuTable::kRowCount) {
        failed_ = true;
        return nullptr;
    }
    MenuRow& row = rows_[next_];
    row = MenuRow{};
    row.menuId = menuId_;
    // Positions count from 1 within the current menu, while next_ keeps climbing across menus.
    row.position = ++position_;
    row.kind = kind;
    row.rowNumber = next_;
    copyLabel(row.longLabel, longLabel);
    copyLabel(row.shortLabel, shortLabel);
    ++next_;
    return &row;
}

void MenuBuilder::item(int value, std::string_view longLabel, const char* shortLabel) {
    item(value, longLabel, shortLabel ? std::string_view(shortLabel) : longLabel);
}

void MenuBuilder::item(int value, std::string_view longLabel, std::string_view shortLabel) {
    if (MenuRow* row = append(MenuRowKind::Item, longLabel, shortLabel)) row->value = value;
}

void MenuBuilder::separator() {
    append(MenuRowKind::Separator, "", "");
}

void MenuBuilder::subMenu(std::string_view label, int subMenuId) {
    if (MenuRow* row = append(MenuRowKind::SubMenu, label, label)) row->subMenu = subMenuId;
}

}  // namespace orlo
