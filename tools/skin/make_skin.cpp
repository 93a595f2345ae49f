// make_skin: draws every picture of ORLO's skin and writes the resource blob
// that the plug-in embeds.
//   make_skin <DejaVuSans.ttf> <output blob> [picture folder]
// With a picture folder, every picture is also written there as a BMP file
// named by its id, for looking at.
#include <cstdio>
#include <exception>
#include <string>

#include "tools/skin/picture_set.h"
#include "tools/skin/resource_blob_writer.h"
#include "tools/skin/shapes.h"

namespace {

void paintAll(orlo::skin::PictureSet& set, const std::string& fontPath) {
    using namespace orlo::skin;
    addFontStrip(set, fontPath);
    addValueControlPictures(set);
    addButtonPictures(set);
    addFieldPictures(set);
    addWindowPictures(set);
    addKeyboardPictures(set);
    addEditorPictures(set);
    addSequencerPictures(set);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: make_skin <DejaVuSans.ttf> <output blob> [picture folder]\n");
        return 2;
    }
    const std::string fontPath = argv[1];
    if (!orlo::skin::loadTypefaces(fontPath)) {
        std::fprintf(stderr, "make_skin: cannot load %s\n", fontPath.c_str());
        return 1;
    }
    orlo::skin::PictureSet set;
    try {
        paintAll(set, fontPath);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_skin: %s\n", e.what());
        return 1;
    }
    if (!orlo::skin::writeResourceBlob(set, argv[2])) {
        std::fprintf(stderr, "make_skin: cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc == 4) {
        for (const auto& [id, picture] : set.pictures) {
            picture.writeBmpFile(std::string(argv[3]) + "/" + std::to_string(id) + ".bmp");
        }
    }
    return 0;
}
