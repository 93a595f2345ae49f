// MenuTable: the one process-wide table of every menu and value list of the
// system (2048 rows). Parameters name their discrete values through it,
// selectors step through it, the popup menu shows it and the program store
// writes program and bank names into its run-time lists.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orlo {

enum class MenuRowKind : std::uint8_t {
    SubMenu = 0,  // opens the menu named by subMenu
    Item = 1,     // selectable, stands for value
    Separator = 2,
};

// Keys a selector hands to the step query.
enum class StepKey { Up, Down, PageUp, PageDown, Home, End, Other };

struct MenuRow {
    static constexpr std::size_t kLabelSize = 48;  // "%03d " + a 32-byte name + terminator fit

    int menuId = 0;    // 0 ends the populated part
    int position = 0;  // 1-based place within its menu
    MenuRowKind kind = MenuRowKind::Item;
    int subMenu = 0;
    int value = 0;
    int rowNumber = 0;  // the row's own index
    bool checked = false;
    std::array<char, kLabelSize> longLabel{};
    std::array<char, kLabelSize> shortLabel{};
};

class MenuTable {
  public:
    static constexpr int kRowCount = 2048;
    static constexpr int kMaxMenuId = 10070;

    // The rows of one menu: rows [first, first + count).
    struct Span {
        int first = 0;
        int count = 0;
    };

    // [any thread] The process-wide table, built on first use.
    static MenuTable& instance();

    // [any thread] For 1 <= row <= 2047 the row's value or menu id, else -1.
    int valueOfRow(int row) const;
    int menuIdOfRow(int row) const;
    // [any thread] The row itself; row 0 (never populated) for an index outside the table.
    const MenuRow& row(int row) const;
    // [any thread] Where a menu's rows lie; count 0 for an unknown or empty menu.
    Span rowsOf(int menuId) const;
    bool hasMenu(int menuId) const { return rowsOf(menuId).count > 0; }

    // [any thread] Short label of the first item carrying value, searching the
    // menu tree depth-first; "error" when none does.
    const char* shortLabel(int menuId, int value) const;
    // [any thread] Long label of that item, or "error".
    const char* longLabel(int menuId, int value) const;
    // [any thread] Steps through the items of the tree in depth-first order.
    // Up/PageUp give the item before the current value, Down/PageDown the one
    // after it, Home the first, End the last. A value the tree does not carry,
    // a missing neighbour or any other key leaves the value unchanged.
    int step(int menuId, int value, StepKey key) const;
    // [any thread] Largest item value of the tree; 0 for an empty menu.
    int largestValue(int menuId) const;
    // [any thread] Whether an item of the tree carries value.
    bool containsValue(int menuId, int value) const;

    // [thread that changes programs and banks] Sets the checked flag and both
    // labels of row (menuId, position); text is cut to fit. Answers false when
    // no such row exists. Readers may see the old or the new label.
    bool setRow(int menuId, int position, bool checked, std::string_view text);

    int populatedRows() const { return populated_; }

  private:
    MenuTable();
    void indexMenus();

    // Calls visit(const MenuRow&) for each item of the tree, depth-first, until
    // it returns false. Answers false when stopped early.
    template <class Visit>
    bool walkItems(int menuId, Visit&& visit, int depth = 0) const;

    std::array<MenuRow, kRowCount> rows_{};
    std::array<Span, kMaxMenuId + 1> spans_{};
    int populated_ = 0;
};

// [any thread] Shorthand for MenuTable::instance().
inline MenuTable& menuTable() {
    return MenuTable::instance();
}

}  // namespace orlo
