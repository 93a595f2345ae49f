// PNG writer built on libpng's simplified write interface.
#include "tools/png/png_writer.h"

#include <png.h>

#include <climits>
#include <cstdio>

namespace orlo::png {
namespace {

// Shared by both public writers, which differ only in the pixel format and the row order.
bool writeRows(const std::string& path, const std::uint8_t* pixels, int width, int height,
               std::size_t strideBytes, png_uint_32 format, bool bottomUp) {
    // Both formats take 3 bytes per pixel, so a 100-pixel row needs a stride of at least 300. The
    // stride must fit in an int because libpng takes it signed.
    if (pixels == nullptr || width <= 0 || height <= 0 ||
        strideBytes < static_cast<std::size_t>(width) * 3 || strideBytes > INT_MAX) {
        return false;
    }
    // Zero-initialising leaves no stale fields for libpng to read; the version must be set before
    // the call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // A negative stride tells libpng that the rows are stored bottom-up.
    const int stride = static_cast<int>(strideBytes) * (bottomUp ? -1 : 1);
    // The 0 asks for no 8-bit conversion, and nullptr means no colormap; a nonzero result means
    // success.
    const bool written =
        png_image_write_to_file(&image, path.c_str(), 0, pixels, stride, nullptr) != 0;
    // Frees libpng's internal state whether or not the write succeeded.
    png_image_free(&image);
    if (!written) {
        // A failed write may leave a partial file, so it is deleted, as the header promises.
        std::remove(path.c_str());
    }
    return written;
}

}  // namespace

bool writeBottomUpBgr(const std::string& path, const std::uint8_t* pixels, int width, int height,
                      std::size_t strideBytes) {
    return writeRows(path, pixels, width, height, strideBytes, PNG_FORMAT_BGR, true);
}

bool writeRgb(const std::string& path, const std::uint8_t* pixels, int width, int height,
              std::size_t strideBytes) {
    return writeRows(path, pixels, width, height, strideBytes, PNG_FORMAT_RGB, false);
}

}  // namespace orlo::png
