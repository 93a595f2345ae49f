// Resource lookup over the blob the build embeds (see tools/skin).
#include "platform/resources.h"

#include <cstring>

#include "platform/resource_format.h"

// The build generates this file from the skin generator's output (see
// tools/skin/CMakeLists.txt); a build without it has no resources, and every
// picture of the skin stays empty.
#if __has_include("orlo_resource_blob.inc")
#include "orlo_resource_blob.inc"
// Symbols from the generated include that bracket the embedded bytes; the blob's size is the
// distance from the start symbol to the end symbol.
extern "C" const std::uint8_t orloResourceBlobStart[];
extern "C" const std::uint8_t orloResourceBlobEnd[];
#define ORLO_EMBEDDED_RESOURCES 1
#endif

namespace orlo {
namespace {

// Assembles four bytes least significant first, so bytes 01 02 00 00 read as 0x0201 = 513 on any
// host byte order.
std::uint32_t readU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Entry {
    std::uint32_t type;
    std::uint32_t id;
    std::uint32_t offset;
    std::uint32_t size;
};

// Entry i begins after the 16-byte header at 16 + 16 * i, so entry 2 starts at byte 48. Callers
// keep index below the count the constructor checked.
Entry entryAt(std::span<const std::uint8_t> blob, std::uint32_t index) {
    const std::uint8_t* p =
        blob.data() + resource_format::kHeaderSize + index * resource_format::kEntrySize;
    return {readU32(p), readU32(p + 4), readU32(p + 8), readU32(p + 12)};
}

}  // namespace

// Every early return leaves valid_ false, so count() answers 0 and entry and find see nothing.
ResourceDirectory::ResourceDirectory(std::span<const std::uint8_t> blob) : blob_(blob) {
    using namespace resource_format;
    if (blob.size() < kHeaderSize || std::memcmp(blob.data(), kTag, sizeof(kTag)) != 0) {
        return;
    }
    count_ = readU32(blob.data() + 8);
    // The table must fit after the header: a 64-byte blob holds at most (64 - 16) / 16 = 3
    // entries.
    if (count_ > (blob.size() - kHeaderSize) / kEntrySize) {
        return;
    }
    for (std::uint32_t i = 0; i < count_; ++i) {
        const Entry e = entryAt(blob, i);
        // Checked as a subtraction so offset + size is never summed; later subspan calls therefore
        // stay inside the blob.
        if (e.offset > blob.size() || e.size > blob.size() - e.offset) {
            return;
        }
    }
    valid_ = true;
}

ResourceEntry ResourceDirectory::entry(std::uint32_t index) const {
    if (index >= count()) {
        // Out of range gives id -1 and empty bytes.
        return {ResourceType::Bitmap, -1, {}};
    }
    const Entry e = entryAt(blob_, index);
    return {static_cast<ResourceType>(e.type), static_cast<int>(e.id),
            blob_.subspan(e.offset, e.size)};
}

// A linear scan in table order; when two entries share type and id, the first wins.
std::span<const std::uint8_t> ResourceDirectory::find(ResourceType type, int id) const {
    for (std::uint32_t i = 0; i < count(); ++i) {
        const Entry e = entryAt(blob_, i);
        if (e.type == static_cast<std::uint32_t>(type) && static_cast<int>(e.id) == id) {
            return blob_.subspan(e.offset, e.size);
        }
    }
    return {};
}

// A function-local static, built once on the first call; the language serialises that first
// construction across threads.
const ResourceDirectory& embeddedResources() {
    static const ResourceDirectory directory(std::span<const std::uint8_t>(
        orloResourceBlobStart,
        static_cast<std::size_t>(orloResourceBlobEnd - orloResourceBlobStart)));
    return directory;
}

}  // namespace orlo
