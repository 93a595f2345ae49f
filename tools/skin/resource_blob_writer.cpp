// Resource blob writer: header, entry table, then each resource 4-byte aligned.
#include "tools/skin/resource_blob_writer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <span>
#include <vector>

#include "platform/resource_format.h"
#include "platform/resources.h"

namespace orlo::skin {
namespace {

// Writes v little-endian into four bytes that must already exist: 0x01020304 becomes 04 03 02 01
// at at..at+3.
void putU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// One resource to be written. The bytes are a span over storage held elsewhere.
struct Item {
    ResourceType type;
    int id;
    std::span<const std::uint8_t> bytes;
};

}  // namespace

// Resources are listed as bitmaps, then data, then texts. Within each kind they run by ascending
// id, since the set keeps them in std::map.
bool writeResourceBlob(const PictureSet& set, const std::string& path) {
    using namespace resource_format;
    std::vector<Item> items;
    for (const auto& [id, picture] : set.pictures) {
        items.push_back({ResourceType::Bitmap, id, picture.dibBytes()});
    }
    for (const auto& [id, bytes] : set.data) {
        items.push_back({ResourceType::Data, id, bytes});
    }
    for (const auto& [id, bytes] : set.texts) {
        items.push_back({ResourceType::Text, id, bytes});
    }
    // The header and the whole entry table are reserved and zeroed first, so each entry can be
    // filled in place while its resource is appended at the end.
    std::vector<std::uint8_t> blob(kHeaderSize + kEntrySize * items.size(), 0);
    std::memcpy(blob.data(), kTag, sizeof(kTag));
    // The resource count goes at byte 8, after the tag.
    putU32(blob, 8, static_cast<std::uint32_t>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Pads the blob so the next resource starts on a kAlignment boundary. For example, with
        // alignment 4, a size of 37 becomes 40 with three zero bytes.
        blob.resize((blob.size() + kAlignment - 1) / kAlignment * kAlignment, 0);
        const std::size_t entry = kHeaderSize + i * kEntrySize;
        putU32(blob, entry, static_cast<std::uint32_t>(items[i].type));
        putU32(blob, entry + 4, static_cast<std::uint32_t>(items[i].id));
        // Offset from the start of the blob, taken after padding, so it is always aligned.
        putU32(blob, entry + 8, static_cast<std::uint32_t>(blob.size()));
        putU32(blob, entry + 12, static_cast<std::uint32_t>(items[i].bytes.size()));
        blob.insert(blob.end(), items[i].bytes.begin(), items[i].bytes.end());
    }
    // Truncates any existing file. The result is the stream state after writing, so both a failed
    // open and a failed write give false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(blob.data()),
              static_cast<std::streamsize>(blob.size()));
    return static_cast<bool>(out);
}

}  // namespace orlo::skin
