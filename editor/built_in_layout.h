// The built-in layout: the layout text embedded in the library as text
// resource 1605 (resources/layout.txt at build time).
#pragma once

#include <string_view>

namespace orlo {

inline constexpr int kBuiltInLayoutId = 1605;

// [any thread] The embedded text; empty when the library carries none.
std::string_view builtInLayoutText();

}  // namespace orlo
