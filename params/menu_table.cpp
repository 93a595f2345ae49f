/*
 * Builds the process-wide menu table once from the catalogue, records where each menu's contiguous
 * rows lie, and answers label, membership, stepping and largest-value queries by walking a menu
 * and its sub-menus depth-first. indexMenus must run after the rows are filled, because the spans
 * are derived from them. After construction only setRow writes, and it changes flags and labels,
 * never values or spans.
 */
#include "params/menu_table.h"

#include <algorithm>
#include <cstdlib>

#include "params/menu_builder.h"
#include "params/menu_catalog.h"

namespace orlo {
namespace {

constexpr const char* kError = "error";
// Sub-menus nest at most this deep; deeper links are not followed, so a
// faulty self-reference cannot recurse without end.
constexpr int kMaxDepth = 8;

bool isStepBack(StepKey key) {
    return key == StepKey::Up || key == StepKey::PageUp;
}
bool isStepForward(StepKey key) {
    return key == StepKey::Down || key == StepKey::PageDown;
}

}  // namespace

// A function-local static, so the table is built on the first call and C++ guarantees that
// concurrent first calls construct it only once.
MenuTable& MenuTable::instance() {
    static MenuTable table;
    return table;
}

MenuTable::MenuTable() {
    MenuBuilder builder(rows_);
    // populated_ below counts the rows after the empty row 0, which is the range indexMenus scans.
    addAllMenus(builder);
    // A catalogue that does not fit is a programming error caught by the tests;
    // the table keeps the rows that fitted.
    populated_ = builder.rowsUsed() - 1;
    // Every row gets its own index, so row(r).rowNumber equals r.
    for (int r = 0; r < kRowCount; ++r) rows_[r].rowNumber = r;
    indexMenus();
}

void MenuTable::indexMenus() {
    for (int r = 1; r <= populated_; ++r) {
        const int id = rows_[r].menuId;
        if (id <= 0 || id > kMaxMenuId) continue;
        Span& span = spans_[id];
        // Rows 5, 6, 7 and 20 of one menu give first 5 and count 3, because row 20 does not follow
        // row 7.
        if (span.count == 0) span.first = r;
        // Rows of one menu are contiguous; a later separate block is ignored.
        if (span.first + span.count == r) ++span.count;
    }
}

int MenuTable::valueOfRow(int r) const {
    return (r >= 1 && r < kRowCount) ? rows_[r].value : -1;
}

int MenuTable::menuIdOfRow(int r) const {
    return (r >= 1 && r < kRowCount) ? rows_[r].menuId : -1;
}

const MenuRow& MenuTable::row(int r) const {
    return (r >= 0 && r < kRowCount) ? rows_[r] : rows_[0];
}

MenuTable::Span MenuTable::rowsOf(int menuId) const {
    if (menuId <= 0 || menuId > kMaxMenuId) return {};
    return spans_[menuId];
}

template <class Visit>
bool MenuTable::walkItems(int menuId, Visit&& visit, int depth) const {
    // Past the depth limit a branch counts as fully walked, so the walk goes on with the next row.
    if (depth > kMaxDepth) return true;
    const Span span = rowsOf(menuId);
    for (int r = span.first; r < span.first + span.count; ++r) {
        const MenuRow& entry = rows_[r];
        if (entry.kind == MenuRowKind::Item) {
            if (!visit(entry)) return false;
        } else if (entry.kind == MenuRowKind::SubMenu) {
            if (!walkItems(entry.subMenu, visit, depth + 1)) return false;
        }
    }
    return true;
}

const char* MenuTable::shortLabel(int menuId, int value) const {
    const char* label = kError;
    walkItems(menuId, [&](const MenuRow& item) {
        if (item.value != value) return true;
        // Points into the singleton's row storage; setRow may later change that text.
        label = item.shortLabel.data();
        return false;
    });
    return label;
}

const char* MenuTable::longLabel(int menuId, int value) const {
    const char* label = kError;
    walkItems(menuId, [&](const MenuRow& item) {
        if (item.value != value) return true;
        label = item.longLabel.data();
        return false;
    });
    return label;
}

bool MenuTable::containsValue(int menuId, int value) const {
    // walkItems answers false exactly when the visitor stopped at a matching item.
    return !walkItems(menuId, [&](const MenuRow& item) { return item.value != value; });
}

int MenuTable::step(int menuId, int value, StepKey key) const {
    const MenuRow* first = nullptr;
    const MenuRow* last = nullptr;
    const MenuRow* before = nullptr;  // item before the first one carrying value
    const MenuRow* after = nullptr;   // item after it
    bool found = false;
    // Only the first occurrence of value counts. With items 0, 1, 2 and value 1, Up gives 0 and
    // Down gives 2; with value 2, Down keeps 2.
    walkItems(menuId, [&](const MenuRow& item) {
        if (!first) first = &item;
        last = &item;
        if (found) {
            if (!after) after = &item;
        } else if (item.value == value) {
            found = true;
        } else {
            before = &item;
        }
        return true;
    });
    if (!found) return value;
    // found implies at least one item, so first and last are set.
    if (key == StepKey::Home) return first->value;
    if (key == StepKey::End) return last->value;
    if (isStepBack(key)) return before ? before->value : value;
    if (isStepForward(key)) return after ? after->value : value;
    return value;
}

int MenuTable::largestValue(int menuId) const {
    bool any = false;
    int largest = 0;
    walkItems(menuId, [&](const MenuRow& item) {
        // The first item seeds largest, so a menu of only negative values still gives its true
        // maximum.
        largest = any ? std::max(largest, item.value) : item.value;
        any = true;
        return true;
    });
    return largest;
}

bool MenuTable::setRow(int menuId, int position, bool checked, std::string_view text) {
    const Span span = rowsOf(menuId);
    // An unknown menu has count 0, so every position is rejected.
    if (position < 1 || position > span.count) return false;
    MenuRow& entry = rows_[span.first + position - 1];
    entry.checked = checked;
    // At most 47 characters are kept so the terminator fits.
    const std::size_t n = std::min(text.size(), MenuRow::kLabelSize - 1);
    std::copy_n(text.data(), n, entry.longLabel.data());
    entry.longLabel[n] = '\0';
    // Both labels end up equal; the short label is a copy of the long one.
    entry.shortLabel = entry.longLabel;
    return true;
}

}  // namespace orlo
