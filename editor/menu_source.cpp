#include "editor/menu_source.h"

namespace orlo {
namespace {

class TableMenus final : public MenuSource {
  public:
    std::span<const MenuRow> rowsOf(int menuId) const override {
        const MenuTable& table = menuTable();
        const MenuTable::Span span = table.rowsOf(menuId);
        if (span.count <= 0) {
            return {};
        }
        // The rows of one menu are contiguous in the table's row array.
        return {&table.row(span.first), static_cast<std::size_t>(span.count)};
    }
    int valueOfRow(int rowNumber) const override { return menuTable().valueOfRow(rowNumber); }
};

}  // namespace

const MenuSource& tableMenus() {
    static const TableMenus menus;
    return menus;
}

}  // namespace orlo
