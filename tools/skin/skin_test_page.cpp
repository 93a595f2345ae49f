// skin_test_page: draws the editor's skin test page off-screen and writes it
// as a PNG file.
//   skin_test_page <output.png> [background pattern 0..9]
#include "editor/skin_test_page.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "tools/png/png_writer.h"

// Exit status is 2 for bad arguments or a bad background number, 1 when the surface or the file
// cannot be made, and 0 on success.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: skin_test_page <output.png> [background 0..9]\n");
        return 2;
    }
    const orlo::Skin skin;
    orlo::DrawingSurface surface(skin);
    // Same 1000 x 720 size as the window pictures.
    if (!surface.create(1000, 720)) {
        std::fprintf(stderr, "skin_test_page: cannot create the surface\n");
        return 1;
    }
    // atoi reads non-numeric text as 0, so such an argument selects background 0 rather than
    // failing.
    if (argc == 3 && !surface.setBackground(std::atoi(argv[2]))) {
        std::fprintf(stderr, "skin_test_page: background must be 0..9\n");
        return 2;
    }
    orlo::drawSkinTestPage(surface, skin);
    const orlo::SkinBitmap& pixels = surface.composeAll().pixels;
    // The composed bitmap is passed with its own stride, so any padding at row ends is carried
    // into the writer.
    if (!orlo::png::writeBottomUpBgr(argv[1], pixels.pixelBytes().data(), pixels.width(),
                                     pixels.height(), static_cast<std::size_t>(pixels.stride()))) {
        std::fprintf(stderr, "skin_test_page: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
