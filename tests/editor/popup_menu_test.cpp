// The popup menu on a window-sized surface with the real skin: size and
// placement at the window edges, the drawing of a level, the pixels it puts
// back, choosing by pointer and by keys (value 0 included), cascades, and
// menus taller than the window, which scroll.
#include "editor/popup_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editor/surface_fixture.h"
#include "params/menu_builder.h"
#include "params/menu_id.h"
#include "platform/x11/key_translation.h"

namespace orlo::test {
namespace {

using namespace platform;

// The surface is made this size, so these bounds are the window edges that placement keeps menus
// inside.
constexpr int kWindowWidth = 1000;
constexpr int kWindowHeight = 720;
const Rect kWindow{0, 0, kWindowWidth, kWindowHeight};

// Keeps every area the menu presents, in order, so tests can check which rectangles were shown and
// which one came last.
class RecordingTarget final : public PresentTarget {
  public:
    void present(const Rect& area) override { areas.push_back(area); }
    std::vector<Rect> areas;
};

// Menus made for a test with the MenuBuilder; row numbers are the row indices
// as in the MenuTable.
class BuiltMenus final : public MenuSource {
  public:
    // Fills the rows through the builder, then sets each row's rowNumber to its own index in
    // storage. That lets a span from rowsOf be mapped back to the stored row, as check() does.
    explicit BuiltMenus(const std::function<void(MenuBuilder&)>& build)
        : rows_(std::make_unique<MenuBuilder::Rows>()) {
        MenuBuilder builder(*rows_);
        build(builder);
        used_ = builder.rowsUsed();
        for (int r = 0; r < MenuTable::kRowCount; ++r) {
            (*rows_)[r].rowNumber = r;
        }
    }
    // Scans from row 1 to the first row of menuId, then over the run of rows carrying that id, so
    // a menu's rows must be contiguous. An unknown id leaves first at used_ and gives an empty
    // span.
    std::span<const MenuRow> rowsOf(int menuId) const override {
        int first = 1;
        while (first < used_ && (*rows_)[first].menuId != menuId) {
            ++first;
        }
        int end = first;
        while (end < used_ && (*rows_)[end].menuId == menuId) {
            ++end;
        }
        return {rows_->data() + first, static_cast<std::size_t>(end - first)};
    }
    // Rows outside 1 to used_ - 1 give -1.
    int valueOfRow(int row) const override {
        return row >= 1 && row < used_ ? (*rows_)[row].value : -1;
    }
    // Sets the checked flag of a row, as the program store does for names.
    void check(int menuId, int position) {
        // position counts from 1 within the menu. The span is const, so the flag is set through
        // rows_ at the row's rowNumber.
        const std::span<const MenuRow> rows = rowsOf(menuId);
        (*rows_)[rows[position - 1].rowNumber].checked = true;
    }

  private:
    // Owns the rows; spans returned by rowsOf point into this storage and stay valid while the
    // object lives.
    std::unique_ptr<MenuBuilder::Rows> rows_;
    int used_ = 0;
};

constexpr int kTall = 10;  // 128 programs, taller than the window
constexpr int kCascade = 20;
constexpr int kLoop = 30;
// kTiny's single one-letter item gives the least width and a height of 6 + 16.
constexpr int kTiny = 50;
constexpr int kTallWithSubMenu = 60;  // 60 items, then a row opening kTiny

const BuiltMenus& builtMenus() {
    // Built once on first use and shared as const by every test. A test that checks rows builds
    // its own BuiltMenus. In kTall, item p carries value p at position p + 1. kTallWithSubMenu's
    // sub-menu row is at position 61.
    static const BuiltMenus menus([](MenuBuilder& b) {
        b.begin(kTall);
        for (int p = 0; p < 128; ++p) {
            b.item(p, "Program " + std::to_string(p + 1));
        }
        // Three levels whose first rows open the next; the leaf carries 7.
        b.begin(kCascade);
        b.subMenu("Outer", kCascade + 1);
        b.item(1, "Beside");
        b.begin(kCascade + 1);
        b.subMenu("Middle", kCascade + 2);
        b.begin(kCascade + 2);
        b.item(9, "Leaf one");
        b.item(7, "Leaf two");
        // A faulty menu that opens itself.
        b.begin(kLoop);
        b.subMenu("Again", kLoop);
        b.begin(kTiny);
        b.item(5, "A");
        b.begin(kTallWithSubMenu);
        for (int i = 0; i < 60; ++i) {
            b.item(100 + i, "Entry " + std::to_string(i + 1));
        }
        b.subMenu("More", kTiny);
    });
    return menus;
}

std::string labelOf(const MenuRow& row) {
    // longLabel is a character array; its text runs up to the first null.
    return row.longLabel.data();
}

Rgb filled(Rgb d, ColourRef pen, float coverage) {
    // Blends pen over d in integer steps out of 256; the drawing must use the same steps, since
    // pixels are compared exactly. Coverage 0.3 gives c = 76, so a channel of 200 under black
    // becomes 200 * 179 / 256 = 139. Even coverage 1.0 gives c = 255, so a pen channel of 80 comes
    // out as 79.
    const int c = static_cast<int>(coverage * 255.0f);
    const Rgb p{redOf(pen), greenOf(pen), blueOf(pen)};
    Rgb out{};
    for (int k = 0; k < 3; ++k) {
        out[k] = d[k] * (255 - c) / 256 + p[k] * c / 256;
    }
    return out;
}

bool inside(const Rect& inner, const Rect& outer) {
    // Edges are inclusive, so a rect equal to outer counts as inside.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

struct Point {
    int x;
    int y;
};

Point centreOf(const Rect& r) {
    // Halves round toward zero, so a row from 103 to 119 has its centre at 111.
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

int openLevels(const PopupMenu& menu) {
    // Counts the chain from the root through each open child; a closed root gives 0.
    int levels = 0;
    for (const PopupMenu* level = &menu; level != nullptr && level->isOpen();
         level = level->child()) {
        ++levels;
    }
    return levels;
}

// Members are built in declaration order: the skin before the surface that uses it, and the target
// before the menu that presents to it.
class PopupMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // If the surface cannot be made, the test ends before any pixel is painted.
        ASSERT_TRUE(surface.create(kWindowWidth, kWindowHeight));
        paintGround();
    }

    // A ground whose neighbouring pixels differ, so that a pixel put back one
    // place off shows.
    void paintGround() {
        // Neighbouring x values differ by 7, 13 and 1 in the three channels, so a pixel put back
        // one place off shows in every channel. Values wrap at 256.
        SkinBitmap& back = surface.backBuffer();
        for (int y = 0; y < back.height(); ++y) {
            std::uint8_t* p = back.pixelAt(0, y);
            for (int x = 0; x < back.width(); ++x, p += 3) {
                p[0] = static_cast<std::uint8_t>(x * 7 + y * 3);
                p[1] = static_cast<std::uint8_t>(x * 13 + y * 5);
                p[2] = static_cast<std::uint8_t>(x + y * 11);
            }
        }
    }

    std::vector<std::uint8_t> snapshot() const {
        // A copy of the raw bytes, compared whole so that any pixel left changed fails.
        const auto bytes = surface.backBuffer().pixelBytes();
        return {bytes.begin(), bytes.end()};
    }

    Rgb at(int x, int y) const { return pixel(surface.backBuffer(), x, y); }

    // Width and height a menu must have: the widest label (at least 20) plus
    // 16 on each side; 6 plus 16 per item or sub-menu row and 6 per separator.
    std::pair<int, int> expectedSize(const MenuSource& menus, int menuId) {
        // Measures with spacing 2, then restores the previous spacing so later drawing is
        // unaffected. The measured width is divided by 4, rounding up: 50 gives 53 / 4 = 13,
        // raised to 20, so the width is 52. The design menu's ten rows and three separators give a
        // height of 6 + 160 + 18 = 184.
        BitmapFont& font = surface.font();
        const int previous = font.setSpacing(2);
        int widest = 20;
        int height = 6;
        for (const MenuRow& row : menus.rowsOf(menuId)) {
            widest = std::max(widest, (font.measure(labelOf(row)) + 3) / 4);
            height += row.kind == MenuRowKind::Separator ? 6 : 16;
        }
        font.setSpacing(previous);
        return {widest + 32, height};
    }

    Skin skin;
    DrawingSurface surface{skin};
    RecordingTarget target;
    PopupMenu menu{target};
};

// ---- Size and placement -----------------------------------------------------

struct SizeCase {
    const char* name;
    int menuId;
    bool built;
    int height;
};

// built picks builtMenus() instead of the table's menus. Each height is worked out from the row
// counts in the case name.
const SizeCase kSizes[] = {
    {"design menu: ten rows, three separators", MenuId::Design, false, 6 + 10 * 16 + 3 * 6},
    {"colours menu: three rows, one separator", MenuId::Colours, false, 6 + 3 * 16 + 6},
    {"colour effects: ten items", MenuId::ColoursNormal, false, 6 + 10 * 16},
    {"parameter menu", MenuId::ParamContext, false, 6 + 3 * 16 + 6},
    {"a one-letter label still gives the least width", kTiny, true, 6 + 16},
};

// With room on every side, the body starts where asked. The full rect adds 4 pixels on the right
// and below for the shadow.
TEST_F(PopupMenuTest, SizeFollowsTheWidestLabelAndTheRows) {
    for (const SizeCase& c : kSizes) {
        const MenuSource& menus =
            c.built ? static_cast<const MenuSource&>(builtMenus()) : tableMenus();
        PopupMenu level(target, menus);
        ASSERT_TRUE(level.open(surface, 100, 100, c.menuId)) << c.name;
        const auto [width, height] = expectedSize(menus, c.menuId);
        EXPECT_EQ(height, c.height) << c.name;
        EXPECT_EQ(level.bodyRect(), (Rect{100, 100, 100 + width, 100 + height})) << c.name;
        EXPECT_EQ(level.fullRect(), (Rect{100, 100, 104 + width, 104 + height})) << c.name;
        EXPECT_FALSE(level.scrolls()) << c.name;
        level.close();
    }
    // kTiny's one-letter label rounds to less than 20, so the least width 20 + 32 = 52 applies.
    // Its one row gives 6 + 16 = 22.
    const auto [tinyWidth, tinyHeight] = expectedSize(builtMenus(), kTiny);
    EXPECT_EQ(tinyWidth, 20 + 32);
    EXPECT_EQ(tinyHeight, 22);
}

struct PlacementCase {
    const char* name;
    // Where the menu is asked to open, and the top-left it must get, from
    // the menu's width and height.
    std::function<Point(int w, int h)> asked;
    // An empty rect means there is no exclusion.
    Rect exclusion;
    std::function<Point(int w, int h)> expected;
};

// The body's right and bottom must stay strictly below the window size. Asked at x = 1000 - w, the
// right edge would be 1000, so the body moves one pixel in, to 1000 - w - 1.
const PlacementCase kPlacements[] = {
    {"room on every side: where asked",
     [](int, int) {
         return Point{100, 100};
     },
     {},
     [](int, int) {
         return Point{100, 100};
     }},
    {"past the right edge: moved left",
     [](int, int) {
         return Point{990, 100};
     },
     {},
     [](int w, int) {
         return Point{kWindowWidth - w - 1, 100};
     }},
    {"reaching the right edge exactly: one pixel in",
     [](int w, int) {
         return Point{kWindowWidth - w, 100};
     },
     {},
     [](int w, int) {
         return Point{kWindowWidth - w - 1, 100};
     }},
    {"one pixel short of the right edge: where asked",
     [](int w, int) {
         return Point{kWindowWidth - w - 1, 100};
     },
     {},
     [](int w, int) {
         return Point{kWindowWidth - w - 1, 100};
     }},
    {"past the bottom: moved up",
     [](int, int) {
         return Point{100, 700};
     },
     {},
     [](int, int h) {
         return Point{100, kWindowHeight - h - 1};
     }},
    {"in the corner: both",
     [](int, int) {
         return Point{995, 715};
     },
     {},
     [](int w, int h) {
         return Point{kWindowWidth - w - 1, kWindowHeight - h - 1};
     }},
    {"beside a parent row near the right edge: to the left of the row",
     [](int, int) {
         return Point{963, 50};
     },
     Rect{900, 50, 960, 66},
     [](int w, int) {
         // The body's right edge ends one pixel left of the row: 900 + 4 - w - 5 is 900 - w - 1.
         return Point{900 + 4 - w - 5, 50};
     }},
    {"beside a parent row with room: to its right",
     [](int, int) {
         return Point{163, 50};
     },
     Rect{100, 50, 160, 66},
     [](int, int) {
         return Point{163, 50};
     }},
    {"left of and above the window: moved in",
     [](int, int) {
         return Point{-40, -25};
     },
     {},
     [](int, int) {
         // Negative positions are moved to the window's top-left corner.
         return Point{0, 0};
     }},
};

TEST_F(PopupMenuTest, PlacementKeepsTheMenuInsideTheWindow) {
    // The colour effects menu's size is used for every case and computed once, before the loop.
    const auto [width, height] = expectedSize(tableMenus(), MenuId::ColoursNormal);
    for (const PlacementCase& c : kPlacements) {
        const Point asked = c.asked(width, height);
        const Point want = c.expected(width, height);
        // Each case reopens the same fixture menu and closes it at the end.
        ASSERT_TRUE(menu.open(surface, asked.x, asked.y, MenuId::ColoursNormal, c.exclusion))
            << c.name;
        EXPECT_EQ(menu.bodyRect().left, want.x) << c.name;
        EXPECT_EQ(menu.bodyRect().top, want.y) << c.name;
        EXPECT_LT(menu.bodyRect().right, kWindowWidth) << c.name;
        EXPECT_LT(menu.bodyRect().bottom, kWindowHeight) << c.name;
        menu.close();
    }
}

// A sub-menu opens at (row right + 5, row top) with its row as the exclusion:
// at the right edge it opens to the left of the row, at the bottom it moves up.
struct CascadePlacementCase {
    const char* name;
    int x;
    int y;
    int parentPosition;  // design menu row that opens the sub-menu
    // Whether the sub-menu must open to the left of its row, and whether it must move up from the
    // row's top.
    bool toTheLeft;
    bool movedUp;
};

const CascadePlacementCase kCascadePlacements[] = {
    {"room at the right", 100, 100, 4, false, false},
    {"parent at the right edge", 990, 100, 4, true, false},
    {"parent at the bottom", 100, 700, 4, false, true},
    {"parent in the bottom right corner", 990, 700, 4, true, true},
};

// Design row 4 opens menu 401, and pointing at its centre opens it. At the right edge the
// sub-menu's body ends one pixel left of the row. At the bottom its top is 720 - h - 1, so its
// bottom edge is at 719.
TEST_F(PopupMenuTest, SubMenusOpenBesideTheirRowAndStayInside) {
    for (const CascadePlacementCase& c : kCascadePlacements) {
        ASSERT_TRUE(menu.open(surface, c.x, c.y, MenuId::Design)) << c.name;
        const Rect row = menu.rowRect(c.parentPosition);
        const Point p = centreOf(row);
        menu.pointerMoved(p.x, p.y);
        ASSERT_NE(menu.child(), nullptr) << c.name;
        const PopupMenu& sub = *menu.child();
        EXPECT_EQ(sub.menuId(), 401) << c.name;
        const auto [w, h] = expectedSize(tableMenus(), 401);
        const int left = c.toTheLeft ? row.left + 4 - w - 5 : row.right + 5;
        const int top = c.movedUp ? kWindowHeight - h - 1 : row.top;
        EXPECT_EQ(sub.bodyRect(), (Rect{left, top, left + w, top + h})) << c.name;
        EXPECT_TRUE(inside(sub.bodyRect(), kWindow)) << c.name;
        menu.close();
    }
}

// ---- Drawing ------------------------------------------------------------------

TEST_F(PopupMenuTest, LevelIsDrawnWithShadowBodyFrameBarLabelsAndGlyphs) {
    // Taken before opening, so each expected pixel can be worked out from the ground under the
    // menu.
    const auto ground = snapshot();
    ASSERT_TRUE(menu.open(surface, 100, 100, MenuId::Colours));
    const Rect body = menu.bodyRect();
    // In the colours menu, row 1 is highlighted on opening, rows 1 and 2 open sub-menus and row 3
    // is a separator.
    const Rect bar = menu.rowRect(1);
    const Rect plain = menu.rowRect(2);
    const Rect separator = menu.rowRect(3);
    // Rows start 2 pixels in from the body's left and 3 below its top, and are 16 high. The
    // separator follows the second row (119 to 135) and is 6 high.
    ASSERT_EQ(bar, (Rect{102, 103, body.right - 2, 119}));
    ASSERT_EQ(separator, (Rect{102, 135, body.right - 2, 141}));

    // The buffer stores rows bottom-up, with three bytes per pixel in blue, green, red order, so y
    // = 0 is the last row in memory.
    auto groundAt = [&](int x, int y) {
        const std::size_t i = static_cast<std::size_t>(
            (kWindowHeight - 1 - y) * surface.backBuffer().stride() + 3 * x);
        return Rgb{ground[i + 2], ground[i + 1], ground[i]};
    };
    const ColourRef black = rgb(0, 0, 0);
    const ColourRef bodyColour = rgb(100, 100, 120);

    // Shadow only: black over the body moved by (4, 4) at 0.3, and the
    // highlighted row's shadow at 0.4 on top of it.
    EXPECT_EQ(at(body.right + 1, 140), filled(groundAt(body.right + 1, 140), black, 0.3f));
    // y = 110 is inside row 1, so the highlighted row's shadow lies over the body's.
    EXPECT_EQ(at(body.right + 1, 110),
              filled(filled(groundAt(body.right + 1, 110), black, 0.3f), black, 0.4f));
    // Body in the top margin, not over its own shadow: red 100, green 100, blue 120 at 0.7.
    EXPECT_EQ(at(101, 101), filled(groundAt(101, 101), bodyColour, 0.7f));
    // Body over its shadow, in the margin between two rows' pixels.
    EXPECT_EQ(at(body.right - 2, 140),
              filled(filled(groundAt(body.right - 2, 140), black, 0.3f), bodyColour, 0.7f));
    // The frame in grey 200.
    EXPECT_EQ(at(body.left, 130), (Rgb{200, 200, 200}));
    // The bottom-right pixel inside the body is frame too.
    EXPECT_EQ(at(body.right - 1, body.bottom - 1), (Rgb{200, 200, 200}));
    // The highlight bar, opaque red 80, green 80, blue 120.
    EXPECT_EQ(at(bar.right - 1, bar.top + 1), filled(Rgb{0, 0, 0}, rgb(80, 80, 120), 1.0f));
    // The separator: a white band 3 pixels high at 0.2.
    const int x = separator.left + 5;
    // The separator's top pixel row shows only body over shadow. Exactly three of its six rows
    // must carry the white band.
    const Rgb under = filled(filled(groundAt(x, separator.top), black, 0.3f), bodyColour, 0.7f);
    EXPECT_EQ(at(x, separator.top), under);
    int banded = 0;
    for (int y = separator.top; y < separator.bottom; ++y) {
        const Rgb base = filled(filled(groundAt(x, y), black, 0.3f), bodyColour, 0.7f);
        if (at(x, y) == filled(base, rgb(255, 255, 255), 0.2f)) {
            ++banded;
        }
    }
    EXPECT_EQ(banded, 3);

    // Sub-menu arrows at the right end, 2 pixels below the row top.
    const SkinBitmap& arrow = skin.subMenuArrow();
    ASSERT_EQ(arrow.width(), 10);
    for (const Rect& row : {bar, plain}) {
        for (int j = 0; j < 10; ++j) {
            for (int i = 0; i < 10; ++i) {
                EXPECT_EQ(surface.backBuffer().rgbAt(row.right - 12 + i, row.top + 2 + j),
                          arrow.rgbAt(i, j));
            }
        }
    }

    // Labels: yellow in the highlighted row, white in the others.
    auto count = [&](const Rect& row, auto predicate) {
        int n = 0;
        for (int y = row.top; y < row.bottom; ++y) {
            for (int xx = row.left + 14; xx < row.right - 14; ++xx) {
                n += predicate(at(xx, y)) ? 1 : 0;
            }
        }
        return n;
    };
    auto yellow = [](Rgb c) { return c[0] > 200 && c[1] > 200 && c[2] < 90; };
    auto white = [](Rgb c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
    EXPECT_GT(count(bar, yellow), 20);
    EXPECT_EQ(count(bar, white), 0);
    EXPECT_GT(count(plain, white), 20);
    EXPECT_EQ(count(plain, yellow), 0);

    // The first row opens its sub-menu at once; both levels were presented
    // whole.
    ASSERT_NE(menu.child(), nullptr);
    EXPECT_EQ(menu.child()->menuId(), MenuId::ColoursNormal);
    EXPECT_NE(std::find(target.areas.begin(), target.areas.end(), menu.fullRect()),
              target.areas.end());
    EXPECT_EQ(target.areas.back(), menu.child()->fullRect());
}

TEST_F(PopupMenuTest, CheckedRowsShowTheCheckMarkAtTheLeft) {
    // Rows built for this test alone, because check() changes them and builtMenus() is shared.
    BuiltMenus menus([](MenuBuilder& b) {
        b.begin(1);
        b.item(3, "Plain");
        b.item(4, "Ticked");
    });
    // Checks position 2, "Ticked".
    menus.check(1, 2);
    PopupMenu level(target, menus);
    ASSERT_TRUE(level.open(surface, 200, 200, 1));
    const SkinBitmap& mark = skin.checkMark();
    ASSERT_EQ(mark.width(), 10);
    // Counts mark pixels at 2, 2 inside the row. All 100 must match in the checked row; in the
    // other row some may match by chance, so fewer than 50 is enough.
    auto markPixels = [&](const Rect& row) {
        int same = 0;
        for (int j = 0; j < 10; ++j) {
            for (int i = 0; i < 10; ++i) {
                same += surface.backBuffer().rgbAt(row.left + 2 + i, row.top + 2 + j) ==
                        mark.rgbAt(i, j);
            }
        }
        return same;
    };
    EXPECT_EQ(markPixels(level.rowRect(2)), 100);
    EXPECT_LT(markPixels(level.rowRect(1)), 50) << "the unchecked row shows no mark";
}

TEST_F(PopupMenuTest, DrawingLeavesTheSurfaceClipAndColoursAsTheyWere) {
    // A tiny clip and odd colours, which the drawing must not use and must give back unchanged.
    surface.setClip({0, 0, 10, 10});
    surface.setPen(rgb(1, 2, 3));
    surface.setShadow(rgb(4, 5, 6));
    ASSERT_TRUE(menu.open(surface, 100, 100, MenuId::Design));
    // The body starts at 100, so (100, 150) is on the left frame even though it lies outside the
    // caller's 10 by 10 clip.
    EXPECT_EQ(at(100, 150), (Rgb{200, 200, 200})) << "drawn outside the caller's clip";
    EXPECT_EQ(surface.clip(), (Rect{0, 0, 10, 10}));
    EXPECT_EQ(surface.pen(), rgb(1, 2, 3));
    EXPECT_EQ(surface.shadow(), rgb(4, 5, 6));
}

// ---- Putting the pixels back --------------------------------------------------

struct RestoreCase {
    const char* name;
    int menuId;
    bool built;
    // Where the menu is asked to open.
    Point at;
    std::function<void(PopupMenu&)> act;  // ends with the menu closed or open
};

// Return values are ignored; the cases that use this check only pixels or open levels.
void keys(PopupMenu& m, std::initializer_list<int> codes) {
    for (int code : codes) {
        m.key(code);
    }
}

// Pointer events always go to the root, which must act on whichever level the point falls in;
// level only supplies the row's place.
void pointAtRow(PopupMenu& root, const PopupMenu& level, int position) {
    const Point p = centreOf(level.rowRect(position));
    root.pointerMoved(p.x, p.y);
}

const RestoreCase kRestores[] = {
    {"opened and closed", MenuId::Design, false, {100, 100}, [](PopupMenu&) {}},
    {"keys through a cascade, then Escape",
     MenuId::Design,
     false,
     {300, 200},
     [](PopupMenu& m) {
         keys(m, {kVkDown, kVkRight, kVkDown, kVkDown, kVkEscape});
     }},
    {"Left closes level after level",
     MenuId::Design,
     false,
     {300, 200},
     [](PopupMenu& m) {
         keys(m, {kVkDown, kVkRight, kVkLeft, kVkDown, kVkRight, kVkLeft, kVkLeft});
     }},
    {"pointer over every row, then a press outside",
     MenuId::Design,
     false,
     {400, 300},
     [](PopupMenu& m) {
         // Going over all 13 design rows and back passes the sub-menu rows, opening and swapping
         // their sub-menus.
         for (int pos = 1; pos <= 13; ++pos) {
             pointAtRow(m, m, pos);
         }
         for (int pos = 13; pos >= 1; --pos) {
             pointAtRow(m, m, pos);
         }
         // (5, 5) lies outside the menu opened at (400, 300), so the press closes it.
         m.buttonPressed(5, 5);
     }},
    {"an item chosen in a sub-menu",
     MenuId::Design,
     false,
     {960, 600},
     [](PopupMenu& m) {
         pointAtRow(m, m, 8);
         ASSERT_NE(m.child(), nullptr);
         pointAtRow(m, *m.child(), 3);
         const Point p = centreOf(m.child()->rowRect(3));
         // Releasing on an item row of the sub-menu returns its row number and closes the menu.
         EXPECT_GT(m.buttonReleased(p.x, p.y), 0);
     }},
    {"the colours cascade chosen by Enter",
     MenuId::Colours,
     false,
     {0, 0},
     [](PopupMenu& m) {
         // The colours menu's sub-menu is open from the start, so these keys move and choose in
         // it.
         keys(m, {kVkDown, kVkDown, kVkReturn});
     }},
    {"a tall menu scrolled by wheel, keys and strip",
     kTall,
     true,
     {500, 300},
     [](PopupMenu& m) {
         const Point c = centreOf(m.bodyRect());
         // A negative wheel step scrolls toward later rows.
         m.wheel(c.x, c.y, -5);
         keys(m, {kVkNext, kVkEnd, kVkUp, kVkHome});
         // Six pixels above the body's bottom lies in the bottom strip, so the ticks scroll
         // further.
         m.pointerMoved(c.x, m.bodyRect().bottom - 6);
         m.tick();
         m.tick();
         m.key(kVkEscape);
     }},
    {"a menu that opens itself, closed", kLoop, true, {10, 10}, [](PopupMenu&) {}},
};

// Each case uses a fresh level. Opening must change pixels, and after the act and close() the
// buffer must equal the ground byte for byte. close() is called even when the act already closed
// the menu, so closing twice must not touch the pixels again.
TEST_F(PopupMenuTest, ClosingPutsBackExactlyThePixelsThatWereThere) {
    const auto before = snapshot();
    for (const RestoreCase& c : kRestores) {
        const MenuSource& menus =
            c.built ? static_cast<const MenuSource&>(builtMenus()) : tableMenus();
        PopupMenu level(target, menus);
        ASSERT_TRUE(level.open(surface, c.at.x, c.at.y, c.menuId)) << c.name;
        EXPECT_NE(snapshot(), before) << c.name;
        c.act(level);
        level.close();
        EXPECT_FALSE(level.isOpen()) << c.name;
        EXPECT_TRUE(snapshot() == before) << c.name;
    }
}

// The highlight goes back and forth ten times and ends on row 1, as at opening. The pixels must
// then be exactly those right after opening; translucent shadows drawn over earlier ones would
// darken.
TEST_F(PopupMenuTest, RedrawsNeverPileUpShadows) {
    ASSERT_TRUE(menu.open(surface, 200, 150, MenuId::Design));
    const auto fresh = snapshot();
    for (int i = 0; i < 10; ++i) {
        keys(menu, {kVkDown, kVkDown, kVkUp, kVkUp});
        pointAtRow(menu, menu, 13);
        pointAtRow(menu, menu, 1);
    }
    ASSERT_EQ(menu.highlighted(), 1);
    EXPECT_TRUE(snapshot() == fresh);
}

// ---- Choosing -------------------------------------------------------------------

struct ReleaseCase {
    const char* name;
    int hover;     // design menu row pointed at first (0: none)
    int level;     // 0 the design menu, 1 its sub-menu
    int position;  // row released on (0: outside every level)
    int dx;        // from the row's left edge; -1 for its centre
    int value;     // -1: nothing chosen, the menu stays open
};

// In the design menu, row 1 carries 15 and row 13 carries 49. Row 2 is a separator and row 3 opens
// menu 400. A row's active area starts two pixels in from its left edge, so dx 1 chooses nothing
// and dx 2 does.
const ReleaseCase kReleases[] = {
    {"item row", 0, 0, 1, -1, 15},
    {"last item row", 0, 0, 13, -1, 49},
    {"separator row", 0, 0, 2, -1, -1},
    {"sub-menu row", 0, 0, 3, -1, -1},
    {"outside the menu", 0, 0, 0, -1, -1},
    {"item row, left of its active area", 0, 0, 1, 1, -1},
    {"item row, first pixel of its active area", 0, 0, 1, 2, 15},
    {"item in the sub-menu", 3, 1, 2, -1, 2},
    {"item in another sub-menu", 4, 1, 11, -1, 46},
};

// (5, 700) lies outside every level of a menu opened at (100, 100). A release returns a row
// number, whose value is then looked up; -1 means nothing was chosen and the menu stays open.
TEST_F(PopupMenuTest, ReleasingChoosesOnlyItemRows) {
    for (const ReleaseCase& c : kReleases) {
        ASSERT_TRUE(menu.open(surface, 100, 100, MenuId::Design)) << c.name;
        if (c.hover > 0) {
            pointAtRow(menu, menu, c.hover);
        }
        // Level 1 exists only when hover has opened a sub-menu.
        const PopupMenu* level = c.level == 0 ? &menu : menu.child();
        ASSERT_NE(level, nullptr) << c.name;
        Point p{5, 700};
        if (c.position > 0) {
            const Rect row = level->rowRect(c.position);
            p = centreOf(row);
            if (c.dx >= 0) {
                p.x = row.left + c.dx;
            }
        }
        const int row = menu.buttonReleased(p.x, p.y);
        if (c.value >= 0) {
            EXPECT_GT(row, 0) << c.name;
            EXPECT_EQ(menu.valueOfRow(row), c.value) << c.name;
            EXPECT_FALSE(menu.isOpen()) << c.name;
        } else {
            EXPECT_EQ(row, -1) << c.name;
            EXPECT_TRUE(menu.isOpen()) << c.name;
        }
        menu.close();
    }
}

// "RGB (standard)" carries value 0; the answer is its row number, never 0.
TEST_F(PopupMenuTest, ItemOfValueZeroCanBeChosenByPointerAndByKey) {
    // Both ways act in the sub-menu that is open from the start, whose first row is highlighted.
    const std::function<int(PopupMenu&)> ways[] = {
        [](PopupMenu& m) {
            const Point p = centreOf(m.child()->rowRect(1));
            m.pointerMoved(p.x, p.y);
            return m.buttonReleased(p.x, p.y);
        },
        [](PopupMenu& m) { return m.key(kVkReturn); },
    };
    for (const auto& choose : ways) {
        ASSERT_TRUE(menu.open(surface, 50, 50, MenuId::Colours));
        ASSERT_NE(menu.child(), nullptr);
        const int row = choose(menu);
        EXPECT_GT(row, 0);
        EXPECT_EQ(menu.valueOfRow(row), 0);
        // Checks through the menu table that the row belongs to the colour effects menu.
        EXPECT_EQ(menuTable().menuIdOfRow(row), MenuId::ColoursNormal);
        EXPECT_STREQ(menuTable().row(row).longLabel.data(), "RGB (standard)");
        EXPECT_FALSE(menu.isOpen());
    }
}

struct KeyCase {
    const char* name;
    std::vector<int> keys;
    int value;        // value of the chosen item, -1 for none
    int levels;       // levels open afterwards
    int highlighted;  // in the innermost level
};

// Design rows: 1 is an item, 2 a separator, 3 and 4 open sub-menus, 12 is a separator and 13 is
// the last item. Page Down reaches 13 because the whole menu is in view. Down onto a sub-menu row
// does not open it; Right or Enter does. After Left, the outer level keeps its highlight on row 3,
// so End and Enter choose 49.
const KeyCase kKeys[] = {
    {"Down skips the separator", {kVkDown}, -1, 1, 3},
    {"Up on the first row stays", {kVkUp}, -1, 1, 1},
    {"Down on the last row stays", {kVkEnd, kVkDown}, -1, 1, 13},
    {"Up skips separators back", {kVkEnd, kVkUp}, -1, 1, 11},
    {"End then Home", {kVkEnd, kVkHome}, -1, 1, 1},
    {"Page Down goes one view further", {kVkNext}, -1, 1, 13},
    {"Right opens the highlighted row's sub-menu", {kVkDown, kVkRight}, -1, 2, 1},
    {"Right on an item does nothing", {kVkRight}, -1, 1, 1},
    {"Enter on a sub-menu row opens it", {kVkDown, kVkReturn}, -1, 2, 1},
    {"keys move in the innermost level", {kVkDown, kVkRight, kVkDown, kVkDown}, -1, 2, 3},
    {"Left closes the innermost level", {kVkDown, kVkRight, kVkLeft}, -1, 1, 3},
    {"Left on the first level closes the menu", {kVkLeft}, -1, 0, 0},
    {"Escape closes the whole menu", {kVkDown, kVkRight, kVkEscape}, -1, 0, 0},
    {"Enter chooses the first item", {kVkReturn}, 15, 0, 0},
    {"Enter chooses the last item", {kVkEnd, kVkReturn}, 49, 0, 0},
    {"Enter chooses in a sub-menu", {kVkDown, kVkRight, kVkDown, kVkReturn}, 2, 0, 0},
    {"Enter after Left chooses in the outer level",
     {kVkDown, kVkRight, kVkLeft, kVkEnd, kVkReturn},
     49,
     0,
     0},
    {"other keys do nothing", {kVkF1, 'A', kVkSpace}, -1, 1, 1},
};

// Every key before the last must return -1; only the last may choose. After close(), a key must do
// nothing.
TEST_F(PopupMenuTest, KeysMoveOpenCloseAndChoose) {
    for (const KeyCase& c : kKeys) {
        ASSERT_TRUE(menu.open(surface, 100, 100, MenuId::Design)) << c.name;
        int last = -1;
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            last = menu.key(c.keys[i]);
            if (i + 1 < c.keys.size()) {
                EXPECT_EQ(last, -1) << c.name;
            }
        }
        if (c.value >= 0) {
            EXPECT_GT(last, 0) << c.name;
            EXPECT_EQ(menu.valueOfRow(last), c.value) << c.name;
        } else {
            EXPECT_EQ(last, -1) << c.name;
        }
        EXPECT_EQ(openLevels(menu), c.levels) << c.name;
        if (c.levels > 0) {
            EXPECT_EQ(menu.innermost().highlighted(), c.highlighted) << c.name;
        }
        menu.close();
        EXPECT_EQ(menu.key(kVkDown), -1) << c.name << ": a closed menu takes no keys";
    }
}

TEST_F(PopupMenuTest, PointerMovesTheHighlightAndCascades) {
    ASSERT_TRUE(menu.open(surface, 100, 100, MenuId::Design));
    // Row 1, highlighted at opening, is an item, so no sub-menu opens at once.
    EXPECT_EQ(menu.child(), nullptr);

    pointAtRow(menu, menu, 4);  // "Buttons"
    EXPECT_EQ(menu.highlighted(), 4);
    ASSERT_NE(menu.child(), nullptr);
    EXPECT_EQ(menu.child()->menuId(), 401);
    // A newly opened sub-menu highlights its first row.
    EXPECT_EQ(menu.child()->highlighted(), 1);

    pointAtRow(menu, *menu.child(), 11);  // "Pic Button"
    // Pointing into the sub-menu leaves the parent's highlight and its sub-menu in place.
    EXPECT_EQ(menu.highlighted(), 4);
    ASSERT_NE(menu.child(), nullptr);
    EXPECT_EQ(menu.child()->highlighted(), 11);

    pointAtRow(menu, menu, 2);  // a separator changes nothing
    EXPECT_EQ(menu.highlighted(), 4);
    ASSERT_NE(menu.child(), nullptr);

    pointAtRow(menu, menu, 3);  // "Value controllers" swaps the sub-menu
    ASSERT_NE(menu.child(), nullptr);
    EXPECT_EQ(menu.child()->menuId(), 400);

    pointAtRow(menu, menu, 1);  // an item closes it
    EXPECT_EQ(menu.child(), nullptr);
    EXPECT_EQ(menu.highlighted(), 1);

    menu.pointerMoved(5, 5);  // outside: nothing changes
    EXPECT_EQ(menu.highlighted(), 1);
    EXPECT_TRUE(menu.isOpen());
}

// Three levels whose first rows open the next cascade open together; the
// innermost takes the keys; the pointer reaches every level.
TEST_F(PopupMenuTest, CascadesOpenToEveryDepth) {
    PopupMenu level(target, builtMenus());
    ASSERT_TRUE(level.open(surface, 100, 100, kCascade));
    EXPECT_EQ(openLevels(level), 3);
    EXPECT_EQ(level.innermost().menuId(), kCascade + 2);
    // The leaf has two rows, so Down moves to "Leaf two" and chooses nothing; Enter then chooses
    // its value 7.
    EXPECT_EQ(level.key(kVkDown), -1);
    EXPECT_EQ(level.valueOfRow(level.key(kVkReturn)), 7);

    // Choosing closed the menu, so it is opened again for the pointer part of the test.
    ASSERT_TRUE(level.open(surface, 100, 100, kCascade));
    pointAtRow(level, level, 2);  // "Beside" closes both inner levels
    EXPECT_EQ(openLevels(level), 1);
    pointAtRow(level, level, 1);
    ASSERT_EQ(openLevels(level), 3);
    // The leaf's rows are reached by pointer through the root.
    const PopupMenu& leaf = level.innermost();
    pointAtRow(level, leaf, 2);
    const Point p = centreOf(leaf.rowRect(2));
    EXPECT_EQ(level.valueOfRow(level.buttonReleased(p.x, p.y)), 7);
}

// kLoop's only row opens kLoop again, so opening nests until kMaxDepth levels are open and then
// stops.
TEST_F(PopupMenuTest, MenuThatOpensItselfStopsAtTheDepthLimit) {
    PopupMenu level(target, builtMenus());
    ASSERT_TRUE(level.open(surface, 10, 10, kLoop));
    EXPECT_EQ(openLevels(level), PopupMenu::kMaxDepth);
    // Escape closes every level at once.
    level.key(kVkEscape);
    EXPECT_FALSE(level.isOpen());
}

struct PressCase {
    const char* name;
    std::function<Point(const PopupMenu&)> where;
    bool staysOpen;
};

// A press in the shadow counts as inside. fullRect's bottom edge is exclusive, so a press exactly
// at fullRect().bottom is outside and closes the menu. The colours menu opens its sub-menu at
// once, so the sub-menu case has a child to press in.
const PressCase kPresses[] = {
    {"in the body", [](const PopupMenu& m) { return centreOf(m.bodyRect()); }, true},
    {"in the shadow",
     [](const PopupMenu& m) {
         return Point{m.fullRect().right - 1, m.fullRect().bottom - 1};
     },
     true},
    {"in the sub-menu", [](const PopupMenu& m) { return centreOf(m.child()->bodyRect()); }, true},
    {"outside every level",
     [](const PopupMenu&) {
         return Point{3, 700};
     },
     false},
    {"just below the shadow",
     [](const PopupMenu& m) {
         return Point{m.fullRect().left + 10, m.fullRect().bottom};
     },
     false},
};

// Whether the press closed the menu or not, close() must then leave the buffer as it was before
// opening.
TEST_F(PopupMenuTest, PressOutsideEveryLevelClosesTheMenu) {
    const auto before = snapshot();
    for (const PressCase& c : kPresses) {
        ASSERT_TRUE(menu.open(surface, 300, 300, MenuId::Colours)) << c.name;
        const Point p = c.where(menu);
        menu.buttonPressed(p.x, p.y);
        EXPECT_EQ(menu.isOpen(), c.staysOpen) << c.name;
        menu.close();
        EXPECT_TRUE(snapshot() == before) << c.name;
    }
}

// Ids that are zero, negative, unknown or beyond kMaxMenuId open nothing: no area is presented and
// no pixel changes. A surface that was never created is refused too.
TEST_F(PopupMenuTest, UnknownOrEmptyMenusOpenNothing) {
    const auto before = snapshot();
    for (int id : {0, -3, 9999, MenuTable::kMaxMenuId + 1, 1 << 30}) {
        EXPECT_FALSE(menu.open(surface, 100, 100, id)) << id;
        EXPECT_FALSE(menu.isOpen()) << id;
    }
    EXPECT_TRUE(target.areas.empty());
    EXPECT_TRUE(snapshot() == before);
    DrawingSurface unsized(skin);
    EXPECT_FALSE(menu.open(unsized, 0, 0, MenuId::Design));
}

// The second open must put back the colours menu's pixels first, so that a single close() leaves
// the buffer as it was before the first open.
TEST_F(PopupMenuTest, OpeningAgainClosesTheMenuOpenFirst) {
    const auto before = snapshot();
    ASSERT_TRUE(menu.open(surface, 100, 100, MenuId::Colours));
    ASSERT_TRUE(menu.open(surface, 600, 400, MenuId::Design));
    menu.close();
    EXPECT_TRUE(snapshot() == before);
}

// ---- A menu taller than the window -------------------------------------------------

class TallMenuTest : public PopupMenuTest {
  protected:
    // Every TallMenuTest starts with kTall open at (300, 200); opening again in a test closes this
    // one first.
    void SetUp() override {
        PopupMenuTest::SetUp();
        ASSERT_TRUE(tall.open(surface, 300, 200, kTall));
    }

    // Positions of the rows in view, checking each lies inside the body
    // between the strips.
    std::vector<int> shownRows() const {
        std::vector<int> shown;
        const Rect body = tall.bodyRect();
        // The view between the strips: 3 pixels of margin and a 12-pixel strip at both the top and
        // the bottom.
        const Rect view{body.left, body.top + 3 + 12, body.right, body.bottom - 3 - 12};
        for (int pos = 1; pos <= 128; ++pos) {
            const Rect r = tall.rowRect(pos);
            // Rows out of view have an empty rect.
            if (!r.empty()) {
                EXPECT_TRUE(inside(r, view)) << pos;
                shown.push_back(pos);
            }
        }
        return shown;
    }

    // The highlight is in view when its row rect is not empty.
    bool highlightShown() const { return !tall.rowRect(tall.highlighted()).empty(); }

    // Declared after the base members, so target exists when tall is built.
    PopupMenu tall{target, builtMenus()};
};

// Points off the window are included. The body takes the whole height less one pixel, 719, and
// fits (719 - 6 - 24) / 16 = 43 rows, rounding down.
TEST_F(TallMenuTest, StaysInsideTheWindowWhereverItOpens) {
    for (const Point at : {Point{300, 200}, Point{0, 0}, Point{995, 715}, Point{-20, 900}}) {
        ASSERT_TRUE(tall.open(surface, at.x, at.y, kTall));
        EXPECT_TRUE(tall.scrolls());
        EXPECT_TRUE(inside(tall.fullRect(), kWindow));
        EXPECT_TRUE(inside(tall.bodyRect(), Rect{0, 0, kWindowWidth - 1, kWindowHeight - 1}));
        EXPECT_EQ(tall.bodyRect().height(), kWindowHeight - 1);
        const std::vector<int> shown = shownRows();
        ASSERT_FALSE(shown.empty());
        // The view opens at the first row, and that row is highlighted.
        EXPECT_EQ(shown.front(), 1);
        // As many rows as fit between the strips: (719 - 6 - 24) / 16.
        EXPECT_EQ(static_cast<int>(shown.size()), (kWindowHeight - 1 - 6 - 24) / 16);
        EXPECT_EQ(tall.highlighted(), 1);
    }
}

// Pressing Down 127 times must reach every row with its highlight in view. Pressing Up all the way
// back must scroll to the first row again.
TEST_F(TallMenuTest, EveryRowIsReachedByKeysAndStaysInView) {
    for (int pos = 2; pos <= 128; ++pos) {
        tall.key(kVkDown);
        ASSERT_EQ(tall.highlighted(), pos);
        ASSERT_TRUE(highlightShown()) << pos;
    }
    EXPECT_EQ(shownRows().back(), 128);
    for (int pos = 127; pos >= 1; --pos) {
        tall.key(kVkUp);
        ASSERT_EQ(tall.highlighted(), pos);
        ASSERT_TRUE(highlightShown()) << pos;
    }
    EXPECT_EQ(tall.firstShown(), 1);
}

TEST_F(TallMenuTest, PageKeysMoveByWhatIsInViewAndHomeEndReachTheEnds) {
    // One less than the rows in view: 42 for 43 rows. Page Down from row 1 reaches 43, and twice
    // reaches 85. Four times would pass 128, so it stops there. End then Page Up gives 86.
    const int page = static_cast<int>(shownRows().size()) - 1;
    struct Case {
        std::vector<int> keys;
        int highlighted;
    };
    const Case cases[] = {
        {{kVkNext}, 1 + page},
        {{kVkNext, kVkNext}, 1 + 2 * page},
        {{kVkNext, kVkNext, kVkNext, kVkNext}, 128},
        {{kVkEnd}, 128},
        {{kVkEnd, kVkPrior}, 128 - page},
        {{kVkEnd, kVkHome}, 1},
        {{kVkPrior}, 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(tall.open(surface, 300, 200, kTall));
        for (int k : c.keys) {
            tall.key(k);
        }
        EXPECT_EQ(tall.highlighted(), c.highlighted);
        EXPECT_TRUE(highlightShown());
        // Item p of kTall sits at position p + 1, so the chosen value is one less than the
        // highlighted position.
        const int row = tall.key(kVkReturn);
        EXPECT_EQ(tall.valueOfRow(row), c.highlighted - 1);
    }
}

// wheel returns true while it scrolls. The step count ends the loop after 99 tries if it never
// returns false. Positive steps scroll back toward the first row.
TEST_F(TallMenuTest, WheelShowsEveryRowAndKeepsTheHighlightInView) {
    const Point c = centreOf(tall.bodyRect());
    std::set<int> seen;
    int steps = 0;
    do {
        for (int pos : shownRows()) {
            seen.insert(pos);
        }
        ASSERT_TRUE(highlightShown());
        ASSERT_LT(++steps, 100);
    } while (tall.wheel(c.x, c.y, -1));
    EXPECT_EQ(seen.size(), 128u);
    EXPECT_EQ(shownRows().back(), 128);
    EXPECT_FALSE(tall.wheel(c.x, c.y, -1)) << "no further than the last row";
    EXPECT_FALSE(tall.wheel(2000, 2000, 1)) << "the wheel outside the menu does nothing";

    while (tall.wheel(c.x, c.y, 2)) {
        ASSERT_TRUE(highlightShown());
    }
    EXPECT_EQ(tall.firstShown(), 1);
}

// 44 is the first row outside the opening view of 43 rows. Each target is scrolled into view by
// the wheel, pointed at and released on.
TEST_F(TallMenuTest, RowsScrolledIntoViewByWheelCanBeChosen) {
    for (int target : {1, 44, 64, 100, 128}) {
        ASSERT_TRUE(tall.open(surface, 300, 200, kTall));
        const Point c = centreOf(tall.bodyRect());
        while (tall.rowRect(target).empty()) {
            ASSERT_TRUE(tall.wheel(c.x, c.y, -1)) << target;
        }
        const Point p = centreOf(tall.rowRect(target));
        tall.pointerMoved(p.x, p.y);
        EXPECT_EQ(tall.highlighted(), target);
        EXPECT_EQ(tall.valueOfRow(tall.buttonReleased(p.x, p.y)), target - 1);
    }
}

// The strips' centres lie 3 + 6 pixels inside the body's top and bottom.
TEST_F(TallMenuTest, RestingOnAStripScrollsRowByRow) {
    const Rect body = tall.bodyRect();
    const int x = (body.left + body.right) / 2;
    const int bottomStrip = body.bottom - 3 - 6;
    const int topStrip = body.top + 3 + 6;

    tall.pointerMoved(x, topStrip);  // nothing above the first row
    tall.tick();
    EXPECT_EQ(tall.firstShown(), 1);

    // Entering the strip scrolls one row at once; each tick then scrolls one more, so two ticks
    // take the first shown row from 2 to 4.
    tall.pointerMoved(x, bottomStrip);  // entering scrolls one row
    EXPECT_EQ(tall.firstShown(), 2);
    tall.pointerMoved(x + 1, bottomStrip);  // moving within it does not
    EXPECT_EQ(tall.firstShown(), 2);
    tall.tick();
    tall.tick();
    EXPECT_EQ(tall.firstShown(), 4);
    EXPECT_TRUE(highlightShown());

    // Row 10 is in view after scrolling to row 4, and pointing at it highlights it.
    const Point row = centreOf(tall.rowRect(10));
    tall.pointerMoved(row.x, row.y);  // leaving stops it
    tall.tick();
    EXPECT_EQ(tall.firstShown(), 4);
    EXPECT_EQ(tall.highlighted(), 10);

    // Entering the top strip scrolls back one row at once, from 4 to 3.
    tall.pointerMoved(x, topStrip);
    EXPECT_EQ(tall.firstShown(), 3);
    tall.pointerMoved(x, 2000);  // leaving the menu stops it too
    tall.tick();
    EXPECT_EQ(tall.firstShown(), 3);
}

// A sub-menu row scrolled into view opens its sub-menu beside where the row
// is shown; scrolling its level closes the sub-menu again.
TEST_F(PopupMenuTest, SubMenuOfAScrolledRowOpensBesideIt) {
    // kTallWithSubMenu has 60 items and a sub-menu row at position 61 that opens kTiny.
    PopupMenu level(target, builtMenus());
    ASSERT_TRUE(level.open(surface, 100, 100, kTallWithSubMenu));
    ASSERT_TRUE(level.scrolls());
    // End highlights row 61 and scrolls it into view; Right then opens kTiny beside the row, where
    // it is shown.
    EXPECT_EQ(level.key(kVkEnd), -1);
    EXPECT_EQ(level.key(kVkRight), -1);
    const Rect row = level.rowRect(61);
    ASSERT_FALSE(row.empty());
    ASSERT_NE(level.child(), nullptr);
    EXPECT_EQ(level.child()->bodyRect().left, row.right + 5);
    // kTiny is 22 high, so it moves up only when the row's top is below 697.
    EXPECT_EQ(level.child()->bodyRect().top, std::min(row.top, kWindowHeight - 22 - 1));
    const Point c = centreOf(level.bodyRect());
    // A positive wheel step scrolls toward earlier rows. Scrolling the level closes its sub-menu
    // and keeps the highlight in view.
    EXPECT_TRUE(level.wheel(c.x, c.y, 1));
    EXPECT_EQ(level.child(), nullptr);
    EXPECT_FALSE(level.rowRect(level.highlighted()).empty());
}

}  // namespace
}  // namespace orlo::test
