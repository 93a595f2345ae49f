// PictureSet: the skin's pictures by resource id, as the painters add them,
// plus the raw data resources (the font's advance widths) and the texts
// embedded beside them (the built-in layout).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "editor/skin_bitmap.h"

namespace orlo::skin {

struct PictureSet {
    std::map<int, SkinBitmap> pictures;
    std::map<int, std::vector<std::uint8_t>> data;
    std::map<int, std::vector<std::uint8_t>> texts;

    void add(int id, SkinBitmap picture) { pictures[id] = std::move(picture); }
};

// Copies `frame` into `strip` with its top-left corner at (x, 0); both must
// have the same depth.
void pasteFrame(SkinBitmap& strip, const SkinBitmap& frame, int x);

// The painters, one family of pictures each. `fontPath` is DejaVu Sans.
void addFontStrip(PictureSet& set, const std::string& fontPath);
void addValueControlPictures(PictureSet& set);
void addButtonPictures(PictureSet& set);
void addFieldPictures(PictureSet& set);
void addWindowPictures(PictureSet& set);
void addKeyboardPictures(PictureSet& set);
void addEditorPictures(PictureSet& set);
void addSequencerPictures(PictureSet& set);

}  // namespace orlo::skin
