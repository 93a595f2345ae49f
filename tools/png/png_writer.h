// PNG writer for screenshots and test pages: takes the editor's 24-bit
// bottom-up BGR rows (the drawing surface's back buffer layout) or ordinary
// top-down RGB rows and writes an 8-bit-per-channel RGB PNG file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orlo::png {

// Writes `height` rows of `width` pixels stored bottom-up (the first row in
// memory is the picture's last), blue, green, red per pixel, `strideBytes`
// apart. Answers false (and leaves no file behind) when the size is not
// positive, the stride is shorter than a row or the file cannot be written.
bool writeBottomUpBgr(const std::string& path, const std::uint8_t* pixels, int width, int height,
                      std::size_t strideBytes);

// Writes rows stored top-down as red, green, blue, `strideBytes` apart.
bool writeRgb(const std::string& path, const std::uint8_t* pixels, int width, int height,
              std::size_t strideBytes);

}  // namespace orlo::png
