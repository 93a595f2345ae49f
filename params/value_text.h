// ValueText: a small fixed text returned by value from every display
// function, so that texts for the host and the editor never share a buffer
// and building one never allocates.
#pragma once

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string_view>

namespace orlo {

struct ValueText {
    static constexpr std::size_t kCapacity = 64;

    std::array<char, kCapacity> chars{};

    const char* c_str() const { return chars.data(); }
    std::string_view view() const { return chars.data(); }

    static ValueText of(std::string_view text) {
        ValueText t;
        const std::size_t n = text.size() < kCapacity ? text.size() : kCapacity - 1;
        for (std::size_t i = 0; i < n; ++i) t.chars[i] = text[i];
        t.chars[n] = '\0';
        return t;
    }

    // printf-style; cut to the capacity.
    [[gnu::format(printf, 1, 2)]] static ValueText format(const char* fmt, ...) {
        ValueText t;
        va_list args;
        va_start(args, fmt);
        std::vsnprintf(t.chars.data(), kCapacity, fmt, args);
        va_end(args);
        return t;
    }

    friend bool operator==(const ValueText& a, std::string_view b) { return a.view() == b; }
};

}  // namespace orlo
