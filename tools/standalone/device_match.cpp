/*
 * Resolves a device named on the command line against a list of names, and flattens library
 * messages to a single line.
 */
#include "tools/standalone/device_match.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace orlo::standalone {
namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::optional<std::size_t> matchName(const std::vector<std::string>& names,
                                     const std::string& wanted) {
    if (wanted.empty()) return std::nullopt;
    std::size_t number = 0;
    const char* end = wanted.data() + wanted.size();
    // A text that parses wholly as a number is an index: "3" picks names[3], while "3x" is matched
    // as text. An index past the end finds nothing rather than trying the names.
    const auto [stop, error] = std::from_chars(wanted.data(), end, number);
    if (error == std::errc() && stop == end) {
        if (number < names.size()) return number;
        return std::nullopt;
    }
    const std::string needle = lowered(wanted);
    // An exact case-insensitive match anywhere in the list wins over any substring match. For
    // example, "usb" against ["USB Audio", "usb"] picks index 1.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (lowered(names[i]) == needle) return i;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (lowered(names[i]).find(needle) != std::string::npos) return i;
    }
    return std::nullopt;
}

std::string oneLine(const std::string& text) {
    std::string line;
    // Tabs and line breaks become spaces. Only the ends are trimmed, so inner runs of spaces stay,
    // and text of only spaces gives an empty result.
    for (const char c : text) line += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

}  // namespace orlo::standalone
