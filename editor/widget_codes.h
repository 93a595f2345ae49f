// The widget factory's type codes: the four-character code of every widget
// kind the layout text may name, with the label the design menu shows for it.
#pragma once

#include <span>
#include <string_view>

namespace orlo {

struct WidgetCode {
    std::string_view code;         // exactly four characters
    std::string_view designLabel;  // empty for the background, which the menu never creates
};

// The 47 kinds, in the design menu's order.
std::span<const WidgetCode> widgetCodes();

bool isWidgetCode(std::string_view code);

// The design-menu label of a code; empty when the code is unknown or has none.
std::string_view designLabelOf(std::string_view code);

// The code whose design-menu label is `label`; empty when no kind has it.
std::string_view codeOfDesignLabel(std::string_view label);

}  // namespace orlo
