// make_skin: draws every picture of ORLO's skin and writes the resource blob
// that the plug-in embeds.
//   make_skin [--text ID FILE]... <DejaVuSans.ttf> <output blob> [picture folder]
// Each --text embeds FILE's bytes as text resource ID (the built-in layout).
// With a picture folder, every picture is also written there as a BMP file
// named by its id, for looking at.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// Reads a whole file; false when it cannot be opened or read.
bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    orlo::skin::PictureSet set;
    int first = 1;
    while (first + 2 < argc && std::string(argv[first]) == "--text") {
        const int id = std::atoi(argv[first + 1]);
        if (id <= 0 || !readFile(argv[first + 2], set.texts[id])) {
            std::fprintf(stderr, "make_skin: cannot embed %s as text %s\n", argv[first + 2],
                         argv[first + 1]);
            return 1;
        }
        first += 3;
    }
    argc -= first - 1;
    argv += first - 1;
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr,
                     "usage: make_skin [--text ID FILE]... <DejaVuSans.ttf> <output blob> "
                     "[picture folder]\n");
        return 2;
    }
    const std::string fontPath = argv[1];
    if (!orlo::skin::loadTypefaces(fontPath)) {
        std::fprintf(stderr, "make_skin: cannot load %s\n", fontPath.c_str());
        return 1;
    }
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
