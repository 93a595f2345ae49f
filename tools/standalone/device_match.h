// Choosing a device or port the way the command line names it: by its number
// in the list, else by its name or a part of it, ignoring case; the first
// match wins. And the one-line form of a library's message.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orlo::standalone {

std::optional<std::size_t> matchName(const std::vector<std::string>& names,
                                     const std::string& wanted);

// `text` on one line: line breaks become spaces, surrounding space goes.
std::string oneLine(const std::string& text);

}  // namespace orlo::standalone
