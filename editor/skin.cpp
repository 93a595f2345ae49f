// Skin: one process-wide set of pictures, loaded from the embedded resources.
#include "editor/skin.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/resources.h"

namespace orlo {
namespace {

// The store behind every Skin: byId holds the resource pictures read in place, while tiles and
// markers own the derived 32-bit copies.
struct Pictures {
    std::map<int, SkinBitmap> byId;
    SkinBitmap tiles[skin_id::kPatternTileCount];
    SkinBitmap markers[skin_id::kMarkerPhases];
    std::span<const std::uint8_t> advances;
    bool loaded = false;
};

// This function-local static is built on first use and shared by every Skin.
Pictures& pictures() {
    static Pictures store;
    return store;
}

// The tile and marker loops read byId, so the resource loop must run first.
void loadAll(Pictures& store) {
    const ResourceDirectory& resources = embeddedResources();
    // Every bitmap resource of the library, used in place.
    for (std::uint32_t i = 0; i < resources.count(); ++i) {
        const ResourceEntry entry = resources.entry(i);
        if (entry.type == ResourceType::Bitmap) {
            store.byId[entry.id].useInPlace(entry.bytes);
        }
    }
    // operator[] adds an empty entry for an id with no resource, so a missing tile reaches
    // colourKeyed as an empty picture.
    for (int i = 0; i < skin_id::kPatternTileCount; ++i) {
        store.tiles[i] = colourKeyed(store.byId[skin_id::kPatternTiles + i], Skin::kKeyColour,
                                     Skin::kKeyTolerance);
    }
    for (int i = 0; i < skin_id::kMarkerPhases; ++i) {
        store.markers[i] =
            masked(store.byId[skin_id::kMarkerColour + i], store.byId[skin_id::kMarkerMask + i]);
    }
    store.advances = resources.find(ResourceType::Data, skin_id::kFontStrip);
    store.loaded = true;
}

}  // namespace

Skin::Skin() {
    Pictures& store = pictures();
    // Only the first construction loads; later Skins find the flag set and reuse the same
    // pictures.
    if (!store.loaded) {
        loadAll(store);
    }
}

bool Skin::loaded() {
    return pictures().loaded;
}

const SkinBitmap& Skin::picture(int id) const {
    static const SkinBitmap kEmpty;
    const auto& byId = pictures().byId;
    const auto found = byId.find(id);
    // A missing id answers the static kEmpty, so the returned reference stays valid whatever id is
    // passed.
    return found != byId.end() ? found->second : kEmpty;
}

std::span<const std::uint8_t> Skin::fontAdvances() const {
    return pictures().advances;
}

const SkinBitmap& Skin::pageTabs(int page) const {
    return picture(skin_id::kPageTabs + std::clamp(page, 0, 3));
}

const SkinBitmap& Skin::partButton(int bits) const {
    return picture(skin_id::kPartButton + (bits & 3));
}

const SkinBitmap& Skin::whiteKey(int name, int state) const {
    // Each note name has three states, so name 2 in state 1 asks for kWhiteKeys + 7.
    return picture(skin_id::kWhiteKeys + 3 * std::clamp(name, 0, 6) + std::clamp(state, 0, 2));
}

const SkinBitmap& Skin::patternTile(int index) const {
    const int n = skin_id::kPatternTileCount;
    // The double modulo keeps negative indices in range: with 12 tiles, -1 gives (-1 + 12) % 12 =
    // 11, and 25 gives 1.
    return pictures().tiles[((index % n) + n) % n];
}

const SkinBitmap& Skin::marker(int phase) const {
    const int n = skin_id::kMarkerPhases;
    return pictures().markers[((phase % n) + n) % n];
}

SkinBitmap colourKeyed(const SkinBitmap& picture, std::uint32_t key, int tolerance) {
    SkinBitmap out;
    // create runs inside the condition, so out is already sized by the time the loop starts; a
    // failed create also answers an empty picture.
    if (picture.bitsPerPixel() != 24 || !out.create(picture.width(), picture.height(), 32)) {
        return {};
    }
    const int keyChannels[3] = {static_cast<int>(key & 0xFF), static_cast<int>((key >> 8) & 0xFF),
                                static_cast<int>((key >> 16) & 0xFF)};
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint8_t* from = picture.pixelAt(x, y);
            std::uint8_t* to = out.pixelAt(x, y);
            int difference = 0;
            for (int c = 0; c < 3; ++c) {
                to[c] = from[c];
                // The differences add over the three bytes: 3, 4 and 4 give 11, which with a
                // tolerance of 11 still counts as the key.
                difference += std::abs(from[c] - keyChannels[c]);
            }
            to[3] = difference <= tolerance ? 255 : 0;
        }
    }
    return out;
}

SkinBitmap masked(const SkinBitmap& colour, const SkinBitmap& mask) {
    SkinBitmap out;
    if (colour.bitsPerPixel() != 24 || mask.bitsPerPixel() != 24 ||
        colour.width() != mask.width() || colour.height() != mask.height() ||
        !out.create(colour.width(), colour.height(), 32)) {
        return {};
    }
    for (int y = 0; y < colour.height(); ++y) {
        for (int x = 0; x < colour.width(); ++x) {
            const std::uint8_t* from = colour.pixelAt(x, y);
            std::uint8_t* to = out.pixelAt(x, y);
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            // Only the mask's first byte is read, so its other two bytes have no effect.
            to[3] = mask.pixelAt(x, y)[0];
        }
    }
    return out;
}

}  // namespace orlo
