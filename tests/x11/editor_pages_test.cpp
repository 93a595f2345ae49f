// The editor's pages and colours as a user meets them in a host: orlo.so
// loaded through its VST 2 entry, its editor opened in a host window, real X
// input sent through XTEST and the window read back.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/tools/tool_test_files.h"
#include "tests/x11/open_editor.h"
#include "tests/x11/x11_test.h"
#include "tools/editor_host/host_window.h"
#include "tools/render/plugin_host.h"

namespace orlo::test {
namespace {

using EditorPagesTest = X11Test;

TEST_F(EditorPagesTest, PageKeysAndPageTabsShowTheSamePages) {
    OpenEditor editor;
    editor.load();
    const char* const keys[] = {"F1", "F2", "F3", "F4"};
    // The middle of each page's tab at the right edge.
    const int tabY[] = {77, 160, 243, 326};
    RgbImage byKey[4];
    for (int page = 0; page < 4; ++page) {
        editor.key(keys[page]);
        byKey[page] = editor.picture();
        EXPECT_GT(byKey[page].colourCount(), 16u) << page;
    }
    for (int page = 0; page < 4; ++page) {
        for (int other = page + 1; other < 4; ++other) {
            EXPECT_GT(differingPixels(byKey[page], byKey[other]), 1000) << page << " " << other;
        }
    }
    // Tabs in another order than the keys, so that each click changes the page.
    for (int page : {2, 0, 3, 1}) {
        editor.click(987, tabY[page]);
        EXPECT_EQ(differingPixels(editor.picture(), byKey[page]), 0) << "tab " << page;
    }
}

TEST_F(EditorPagesTest, AColourEffectFromTheBackgroundMenuRecoloursEverythingAndIsKept) {
    OpenEditor editor;
    editor.load();
    const RgbImage plain = editor.picture();

    editor.click(20, 20, 3);
    const RgbImage withMenu = editor.picture();
    EXPECT_GT(differingPixels(withMenu, plain), 1000);  // the colours menu is shown

    // The first sub-menu opens with the menu: back out of it, down to
    // "Colors (invers)", into it, and Enter on "invers RGB".
    for (const char* name : {"Left", "Down", "Right", "Return"}) editor.key(name);
    const RgbImage inverted = editor.picture();
    ASSERT_EQ(inverted.rgb.size(), plain.rgb.size());
    int wrong = 0;
    for (std::size_t i = 0; i < plain.rgb.size(); ++i) {
        if (inverted.rgb[i] != 255 - plain.rgb[i]) ++wrong;
    }
    EXPECT_EQ(wrong, 0);

    editor.close();
    editor.open();
    EXPECT_EQ(differingPixels(editor.picture(), inverted), 0);

    editor.unload();
    std::ifstream settings(editor.file("config/palnor-orlo/settings.ini"));
    const std::string text((std::istreambuf_iterator<char>(settings)), {});
    EXPECT_NE(text.find("UIColorEffect=100"), std::string::npos) << text;
}

TEST_F(EditorPagesTest, RightClickOutsideTheBackgroundCornerOpensNothing) {
    OpenEditor editor;
    editor.load();
    const RgbImage plain = editor.picture();
    editor.click(500, 30, 3);
    EXPECT_EQ(differingPixels(editor.picture(), plain), 0);
}

}  // namespace
}  // namespace orlo::test

namespace orlo::test {
namespace {

void writeLayout(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A user's layout: the background, an info field showing program parameter
// 16 (filter 1's cutoff) and a big info field that sets it when pressed.
const char* const kUserLayout =
    "BKGD TLBR    0    0  720 1000 POS    0    0 PAR    0    0    0 PG   -1 DLG    0 LAY    0 "
    "L$$\r\n"
    "IFLD TLBR  200  300  214  348 POS    0    0 PAR    0   16    0 PG    0 DLG    0 LAY    2 "
    "L$Cutoff$\r\n"
    "BIFL TLBR  300  300  314  392 POS    0    0 PAR    0   16    0 PG    0 DLG    0 LAY    2 "
    "L$Open$\r\n";

TEST_F(EditorPagesTest, ControlsFollowTheHostAndTheirChangesReachTheHost) {
    OpenEditor editor;
    writeLayout(editor.file("home/layout.txt"), kUserLayout);
    editor.load();
    editor.host.setParameter(16, 0.0f);
    const RgbImage before = editor.picture();
    editor.host.setParameter(16, 0.8f);
    editor.idleFor(60);  // one idle step is 50 ms
    const RgbImage after = editor.window.capture(editor.window.children().at(0));
    EXPECT_GT(differingPixelsIn(before, after, 300, 200, 348, 214), 0);
    EXPECT_EQ(differingPixelsIn(before, after, 0, 0, 1000, 190), 0);  // nothing else redrawn

    editor.host.clearAutomatedChanges();
    editor.click(340, 306);
    ASSERT_EQ(editor.host.automatedChanges().size(), 1u);
    EXPECT_EQ(editor.host.automatedChanges()[0].index, 16);
    EXPECT_EQ(editor.host.automatedChanges()[0].value, 1.0f);
    EXPECT_EQ(editor.host.parameter(16), 1.0f);
}

TEST_F(EditorPagesTest, AMalformedUserLayoutIsRefusedWhole) {
    RgbImage builtIn;
    {
        OpenEditor editor;
        editor.load();
        builtIn = editor.picture();
    }
    const std::string truncated = std::string(kUserLayout).substr(0, 200);
    const std::string damaged = std::string(kUserLayout) +
                                "KNOB TLBR 1 2 x 4 POS 0 0 PAR 0 0 0 "
                                "PG 0 DLG 0 LAY 2 L$bad$\r\n";
    for (const std::string& text : {truncated, damaged}) {
        OpenEditor editor;
        writeLayout(editor.file("home/layout.txt"), text);
        editor.load();
        EXPECT_EQ(differingPixels(editor.picture(), builtIn), 0);
    }
}

}  // namespace
}  // namespace orlo::test

namespace orlo::test {
namespace {

// Every file under `folder` whose bytes hold `text`.
int filesHolding(const std::string& folder, const std::string& text) {
    int count = 0;
    if (!std::filesystem::exists(folder)) return 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        if (bytes.find(text) != std::string::npos) ++count;
    }
    return count;
}

std::string programName(render::PluginHost& host) {
    char name[64] = {};
    host.dispatch(vst2::effGetProgramName, 0, 0, name);
    return name;
}

TEST_F(EditorPagesTest, SaveProgramAsNamesTheProgramOnlyWhenSaveIsReleasedOnIt) {
    OpenEditor editor;
    editor.load();
    const auto typeName = [&](const std::string& name) {
        editor.click(761, 15);   // "Save program" opens the naming dialog
        editor.click(560, 306);  // the new program's name
        for (char c : name) editor.window.tapKey(std::string(1, c));
        editor.idleFor(60);
    };

    // Pressed on "Save" but released beside it: nothing is saved.
    typeName("abandoned");
    editor.window.movePointer(480, 358);
    editor.window.pressButton(1, true);
    editor.idleFor(40);
    editor.window.movePointer(480, 420);
    editor.idleFor(40);
    editor.window.pressButton(1, false);
    editor.idleFor(60);
    EXPECT_NE(programName(editor.host), "abandoned");
    EXPECT_EQ(filesHolding(editor.file("home"), "abandoned"), 0);
    editor.key("Escape");

    typeName("glasspad");
    editor.click(480, 358);  // "Save"
    EXPECT_EQ(programName(editor.host), "glasspad");
    EXPECT_GE(filesHolding(editor.file("home"), "glasspad"), 1);
}

}  // namespace
}  // namespace orlo::test

namespace orlo::test {
namespace {

std::array<int, 3> pixelAt(const RgbImage& image, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 3;
    return {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
}

TEST_F(EditorPagesTest, F5OnTheSynthesisPageOpensTheModulationMatrixInItsPlace) {
    OpenEditor editor;
    editor.load();
    editor.key("F2");
    const RgbImage page = editor.picture();
    editor.key("F5");
    const RgbImage matrix = editor.picture();
    // The dialog's grey frame runs along its left edge at x 244 from y 190.
    constexpr std::array<int, 3> kFrame{200, 200, 200};
    for (int y : {200, 300, 400}) EXPECT_EQ(pixelAt(matrix, 244, y), kFrame) << y;
    EXPECT_NE(pixelAt(page, 244, 300), kFrame);
    EXPECT_EQ(differingPixelsIn(page, matrix, 0, 0, 1000, 180), 0);  // only the dialog changed
    editor.key("F5");
    EXPECT_EQ(differingPixels(editor.picture(), page), 0);
}

}  // namespace
}  // namespace orlo::test
