// SkinBitmap: one device-independent bitmap, used for skin pictures and for
// the drawing surface's buffers alike. The bytes are a 40-byte bitmap info
// header, the colour table (4 bytes an entry) and the pixels: bottom-up rows
// of blue, green, red (and in 32-bit pictures a transparency byte: 0 draws the
// pixel, 255 leaves the destination unchanged), each row padded to a multiple
// of 4 bytes. The bytes belong to the bitmap, or lie read-only in the plug-in's
// embedded resources and are used in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orlo {

class SkinBitmap {
  public:
    static constexpr int kInfoHeaderSize = 40;
    static constexpr int kFileHeaderSize = 14;
    static constexpr std::uint16_t kBmpType = 19778;  // "BM"
    static constexpr int kMaxSide = 32768;

    // An empty bitmap: no pixels; every address lies outside it.
    SkinBitmap() = default;

    // Creates an owned picture of the given size and depth (8, 24 or 32 bits);
    // pixels and colour table are zeroed. A size below 1 or another depth
    // leaves an empty bitmap and answers false.
    bool create(int width, int height, int bitsPerPixel);

    // Uses a header, colour table and pixels that lie in memory which outlives
    // the bitmap (the embedded resources); nothing is copied and the pixels
    // stay read-only. A malformed or short block answers false and keeps the
    // previous picture.
    bool useInPlace(std::span<const std::uint8_t> dib);

    // Reads a BMP file: the 14-byte file header (type "BM"), the info header,
    // the colour table and the pixels. A short or malformed file, a top-down
    // or compressed picture or another depth than 8, 24 or 32 answers false
    // and keeps the previous picture.
    bool readBmpFile(const std::string& path);
    // Writes file header, info header, colour table and pixels.
    bool writeBmpFile(const std::string& path) const;

    void clear();

    bool empty() const { return width_ == 0; }
    bool writable() const { return external_.empty() && !owned_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    int bitsPerPixel() const { return bitsPerPixel_; }
    int bytesPerPixel() const { return bitsPerPixel_ / 8; }
    int stride() const { return stride_; }
    int colourCount() const { return colourCount_; }

    // Header, colour table and pixels as one block (what the resources hold).
    std::span<const std::uint8_t> dibBytes() const;
    // The pixel rows as stored: the bottom row first.
    std::span<const std::uint8_t> pixelBytes() const;
    // The colour table, 4 bytes an entry (blue, green, red, 0).
    std::span<const std::uint8_t> colourTable() const;
    std::span<std::uint8_t> colourTable();

    // Address of pixel (x, y), y counted from the top; null outside the
    // picture, and for writing also when the pixels are read-only.
    const std::uint8_t* pixelAt(int x, int y) const;
    std::uint8_t* pixelAt(int x, int y);

    // Red, green and blue of pixel (x, y) packed with red in bits 16-23;
    // 8-bit pictures go through their colour table. 0 outside the picture.
    std::uint32_t rgbAt(int x, int y) const;

  private:
    bool adopt(std::span<const std::uint8_t> dib, bool inPlace);
    const std::uint8_t* base() const;

    std::vector<std::uint8_t> owned_;
    std::span<const std::uint8_t> external_;
    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    int stride_ = 0;
    int colourCount_ = 0;
    std::size_t pixelOffset_ = 0;
};

// Row stride of a picture: width x bytes per pixel rounded up to 4 bytes.
constexpr int bitmapStride(int width, int bitsPerPixel) {
    return (width * (bitsPerPixel / 8) + 3) & ~3;
}

}  // namespace orlo
