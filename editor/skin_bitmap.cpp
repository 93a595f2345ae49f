// SkinBitmap: header parsing, creation and BMP files.
#include "editor/skin_bitmap.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace orlo {
namespace {

// Reads little-endian, low byte first: bytes 01 02 00 00 give 0x201, which is 513.
std::uint32_t readU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t readU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// writeU32 and writeU16 are the inverses of the readers and also write the low byte first.
void writeU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}
void writeU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Colour-table entries when the header names none.
int defaultColourCount(int bitsPerPixel) {
    // Only 8-bit ever gets here through supportedDepth, so in practice 8-bit gets a 256-entry
    // table and 24- and 32-bit get none.
    switch (bitsPerPixel) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

bool supportedDepth(int bitsPerPixel) {
    return bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

// The geometry a 40-byte info header describes, or nothing when the header
// names a picture this program does not draw.
struct HeaderInfo {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int colourCount = 0;
    // tableBytes is 4 bytes per colour entry; pixelBytes is the padded row length times the
    // height.
    std::size_t tableBytes = 0;
    std::size_t pixelBytes = 0;
};

bool parseInfoHeader(const std::uint8_t* h, HeaderInfo& info) {
    // Width and height are read signed, so a negative height fails the height < 1 test; only
    // bottom-up pictures load, and pixelAt relies on that.
    const auto width = static_cast<std::int32_t>(readU32(h + 4));
    const auto height = static_cast<std::int32_t>(readU32(h + 8));
    const int bits = readU16(h + 14);
    const std::uint32_t compression = readU32(h + 16);
    const std::uint32_t colours = readU32(h + 32);
    // Compressed pictures and tables of more than 256 entries are refused.
    if (width < 1 || height < 1 || width > SkinBitmap::kMaxSide || height > SkinBitmap::kMaxSide ||
        !supportedDepth(bits) || compression != 0 || colours > 256) {
        return false;
    }
    info.width = width;
    info.height = height;
    info.bitsPerPixel = bits;
    // A colour count of 0 means the depth's default: 256 entries for 8-bit, none for 24- and
    // 32-bit.
    info.colourCount = colours != 0 ? static_cast<int>(colours) : defaultColourCount(bits);
    info.tableBytes = static_cast<std::size_t>(info.colourCount) * 4;
    info.pixelBytes = static_cast<std::size_t>(bitmapStride(width, bits)) * height;
    return true;
}

void fillInfoHeader(std::uint8_t* h, int width, int height, int bits, int colours,
                    std::size_t pixelBytes) {
    // Zeroing first leaves compression and every field not written here at 0; the planes field is
    // set to 1.
    std::memset(h, 0, SkinBitmap::kInfoHeaderSize);
    writeU32(h, SkinBitmap::kInfoHeaderSize);
    writeU32(h + 4, static_cast<std::uint32_t>(width));
    writeU32(h + 8, static_cast<std::uint32_t>(height));
    writeU16(h + 12, 1);
    writeU16(h + 14, static_cast<std::uint16_t>(bits));
    writeU32(h + 20, static_cast<std::uint32_t>(pixelBytes));
    writeU32(h + 32, static_cast<std::uint32_t>(colours));
}

}  // namespace

bool SkinBitmap::create(int width, int height, int bitsPerPixel) {
    // Clearing first means a refused size or depth leaves an empty picture, not the old one.
    clear();
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        !supportedDepth(bitsPerPixel)) {
        return false;
    }
    const int colours = defaultColourCount(bitsPerPixel);
    const std::size_t pixelBytes =
        static_cast<std::size_t>(bitmapStride(width, bitsPerPixel)) * height;
    // The buffer is zero-filled, so new pixels start at 0 and an 8-bit picture's 256 table entries
    // are all 0.
    std::vector<std::uint8_t> dib(kInfoHeaderSize + colours * 4 + pixelBytes, 0);
    fillInfoHeader(dib.data(), width, height, bitsPerPixel, colours, pixelBytes);
    owned_ = std::move(dib);
    // clear() already emptied external_, so base() reads these owned bytes.
    return adopt(owned_, false);
}

bool SkinBitmap::useInPlace(std::span<const std::uint8_t> dib) {
    // Nothing is copied, so the bytes must outlive this picture and every pointer it hands out.
    return adopt(dib, true);
}

bool SkinBitmap::adopt(std::span<const std::uint8_t> dib, bool inPlace) {
    HeaderInfo info;
    // The first field must equal kInfoHeaderSize, and the span must hold the header, the table and
    // all pixel rows.
    if (dib.size() < kInfoHeaderSize || readU32(dib.data()) != kInfoHeaderSize ||
        !parseInfoHeader(dib.data(), info) ||
        dib.size() < kInfoHeaderSize + info.tableBytes + info.pixelBytes) {
        // On failure no field changes, so a picture that held something keeps it.
        return false;
    }
    if (inPlace) {
        owned_.clear();
        external_ = dib;
    }
    width_ = info.width;
    height_ = info.height;
    bitsPerPixel_ = info.bitsPerPixel;
    stride_ = bitmapStride(info.width, info.bitsPerPixel);
    colourCount_ = info.colourCount;
    // The pixels follow the header and the table with no gap.
    pixelOffset_ = kInfoHeaderSize + info.tableBytes;
    return true;
}

void SkinBitmap::clear() {
    *this = SkinBitmap();
}

const std::uint8_t* SkinBitmap::base() const {
    // The external span wins when set; create and readBmpFile leave it empty, so their pictures
    // read owned_.
    return external_.empty() ? owned_.data() : external_.data();
}

std::span<const std::uint8_t> SkinBitmap::dibBytes() const {
    if (empty()) {
        return {};
    }
    return {base(), pixelOffset_ + static_cast<std::size_t>(stride_) * height_};
}

std::span<const std::uint8_t> SkinBitmap::pixelBytes() const {
    // For an empty picture dibBytes is empty, so the offset drops to 0 to keep subspan in range.
    return dibBytes().subspan(empty() ? 0 : pixelOffset_);
}

std::span<const std::uint8_t> SkinBitmap::colourTable() const {
    if (empty()) {
        return {};
    }
    return {base() + kInfoHeaderSize, static_cast<std::size_t>(colourCount_) * 4};
}

std::span<std::uint8_t> SkinBitmap::colourTable() {
    // Change through this table is allowed only when writable() holds; otherwise it answers an
    // empty span.
    if (!writable()) {
        return {};
    }
    return {owned_.data() + kInfoHeaderSize, static_cast<std::size_t>(colourCount_) * 4};
}

const std::uint8_t* SkinBitmap::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return nullptr;
    }
    // Rows are stored bottom-up: in a 4-row picture, y 0 sits 3 strides after the first pixel
    // byte.
    return base() + pixelOffset_ + static_cast<std::size_t>(height_ - y - 1) * stride_ +
           static_cast<std::size_t>(x) * bytesPerPixel();
}

std::uint8_t* SkinBitmap::pixelAt(int x, int y) {
    if (!writable()) {
        return nullptr;
    }
    // This reuses the const lookup, so its range check applies here too.
    return const_cast<std::uint8_t*>(std::as_const(*this).pixelAt(x, y));
}

std::uint32_t SkinBitmap::rgbAt(int x, int y) const {
    const std::uint8_t* p = pixelAt(x, y);
    if (p == nullptr) {
        return 0;
    }
    if (bitsPerPixel_ == 8) {
        // An 8-bit pixel is an index into the colour table; an index at or past colourCount_
        // answers 0, as a point outside the picture does.
        if (*p >= colourCount_) {
            return 0;
        }
        p = base() + kInfoHeaderSize + *p * 4;
    }
    // Byte 2 goes to bits 16-23 and byte 0 to bits 0-7; the fourth byte of a 32-bit pixel is not
    // read.
    return (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) |
           p[0];
}

bool SkinBitmap::readBmpFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    if (file.size() < kFileHeaderSize + kInfoHeaderSize || readU16(file.data()) != kBmpType) {
        return false;
    }
    const std::uint8_t* header = file.data() + kFileHeaderSize;
    const std::uint32_t headerSize = readU32(header);
    HeaderInfo info;
    // A header longer than kInfoHeaderSize is accepted, but only its leading fields are parsed.
    if (headerSize < kInfoHeaderSize || !parseInfoHeader(header, info)) {
        return false;
    }
    // The colour table follows the header as long as it is; the pixels start
    // where the file header says.
    const std::size_t tableStart = kFileHeaderSize + static_cast<std::size_t>(headerSize);
    const std::size_t pixelStart = readU32(file.data() + 10);
    // pixelStart is checked against the file size before the subtraction, so file.size() -
    // pixelStart cannot wrap.
    if (tableStart + info.tableBytes > file.size() || pixelStart < tableStart ||
        pixelStart > file.size() || file.size() - pixelStart < info.pixelBytes) {
        return false;
    }
    // The copy gets a rebuilt header of the standard size, so nothing past the parsed fields of
    // the file's header is kept.
    std::vector<std::uint8_t> dib(kInfoHeaderSize + info.tableBytes + info.pixelBytes);
    fillInfoHeader(dib.data(), info.width, info.height, info.bitsPerPixel, info.colourCount,
                   info.pixelBytes);
    std::memcpy(dib.data() + kInfoHeaderSize, file.data() + tableStart, info.tableBytes);
    std::memcpy(dib.data() + kInfoHeaderSize + info.tableBytes, file.data() + pixelStart,
                info.pixelBytes);
    // The picture is built in a local and moved in only on success, so a failed read leaves this
    // picture as it was.
    SkinBitmap loaded;
    loaded.owned_ = std::move(dib);
    if (!loaded.adopt(loaded.owned_, false)) {
        return false;
    }
    *this = std::move(loaded);
    return true;
}

bool SkinBitmap::writeBmpFile(const std::string& path) const {
    const std::span<const std::uint8_t> dib = dibBytes();
    if (dib.empty()) {
        return false;
    }
    // The header is zero-filled, so the fields not written below stay 0.
    std::uint8_t fileHeader[kFileHeaderSize] = {};
    writeU16(fileHeader, kBmpType);
    writeU32(fileHeader + 2, static_cast<std::uint32_t>(kFileHeaderSize + dib.size()));
    // The pixel offset in the file is the file header's size plus the in-memory offset, because
    // the whole DIB follows the file header.
    writeU32(fileHeader + 10, static_cast<std::uint32_t>(kFileHeaderSize + pixelOffset_));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(fileHeader), kFileHeaderSize);
    out.write(reinterpret_cast<const char*>(dib.data()), static_cast<std::streamsize>(dib.size()));
    out.close();
    // A failed write or close leaves the stream failed, and the partial file is then removed.
    if (!out) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace orlo
