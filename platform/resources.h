// Resources embedded in the plug-in at build time and looked up by type and
// numeric id: the skin's pictures (each a bitmap info header, colour table and
// pixels) and texts. The bytes live in the library's read-only data for its
// whole lifetime and are used in place.
#pragma once

#include <cstdint>
#include <span>

namespace orlo {

enum class ResourceType : std::uint32_t {
    Bitmap = 2,
    Text = 10,
    // Raw bytes: the font's advance widths (95 bytes, quarter pixels) under the
    // font strip's id.
    Data = 12,
};

struct ResourceEntry {
    ResourceType type;
    int id;
    std::span<const std::uint8_t> bytes;
};

// The index of one blob of resources (see platform/resource_format.h).
class ResourceDirectory {
  public:
    // An index over `blob`; a blob whose tag, table or entries do not fit is
    // treated as holding nothing.
    explicit ResourceDirectory(std::span<const std::uint8_t> blob);

    bool valid() const { return valid_; }
    std::uint32_t count() const { return valid_ ? count_ : 0; }

    // Entry `index` (0 .. count - 1) in the blob's order.
    ResourceEntry entry(std::uint32_t index) const;

    // The bytes of resource (type, id); empty when there is none.
    std::span<const std::uint8_t> find(ResourceType type, int id) const;

  private:
    std::span<const std::uint8_t> blob_;
    std::uint32_t count_ = 0;
    bool valid_ = false;
};

// The resources built into this library.
const ResourceDirectory& embeddedResources();

}  // namespace orlo
