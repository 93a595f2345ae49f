// Whole files as byte images: read at once with a size limit, and replaced
// at once, so that a reader never sees a half-written file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orlo::platform {

// The whole content of the file at path, or nothing when it cannot be opened
// or read, or holds more than maxSize bytes.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path,
                                                       std::size_t maxSize);

// Writes bytes to a temporary file beside path and renames it over path.
// Answers false, leaving any previous file at path unchanged, when a step fails.
bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace orlo::platform
