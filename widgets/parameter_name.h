// Whether the parameter table gives a binding a name worth showing: unknown
// addresses answer "undef" and definitions without a name "n/a".
#pragma once

#include <string_view>

namespace orlo {

inline bool isShownName(const char* name) {
    const std::string_view n = name ? name : "";
    return !n.empty() && n != "n/a" && n != "undef";
}

}  // namespace orlo
