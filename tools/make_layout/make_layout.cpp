// make_layout: writes the editor's built-in layout text.
//   make_layout <output layout.txt>
// The committed resources/layout.txt is the source of truth; this program is
// how it was first composed, and how a reworked page can be composed again.
#include <cstdio>
#include <exception>
#include <fstream>
#include <vector>

#include "editor/layout_reader.h"
#include "editor/layout_writer.h"
#include "tools/make_layout/layout_pages.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_layout <output layout.txt>\n");
        return 2;
    }
    std::vector<orlo::LayoutRecord> records;
    try {
        using namespace orlo::layout_gen;
        addBackground(records);
        addPerformancePage(records);
        addSynthesisPage(records);
        addSequencerPage(records);
        addMultiPage(records);
        addDialogs(records);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_layout: %s\n", e.what());
        return 1;
    }
    const std::string text = orlo::writeLayout(records);
    const orlo::LayoutReadResult check = orlo::readLayout(text);
    if (!check.ok || check.records.size() != records.size()) {
        std::fprintf(stderr, "make_layout: the text does not read back (line %d: %s)\n",
                     check.errorLine, check.error.c_str());
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        std::fprintf(stderr, "make_layout: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("make_layout: %zu records\n", records.size());
    return 0;
}
