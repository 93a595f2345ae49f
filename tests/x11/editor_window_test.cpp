// The editor window on a real (virtual) X server: its size in the parent at
// each scale, what presenting puts on the screen, and how pointer, buttons,
// wheel and keys played through XTEST reach its listener.
#include "platform/x11/editor_window.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/x11/key_translation.h"
#include "tests/x11/test_picture.h"
#include "tests/x11/x11_test.h"
#include "tools/editor_host/host_window.h"

namespace orlo::test {
namespace {

using editorhost::HostWindow;
using editorhost::RgbImage;
using platform::BgrImageView;
using platform::EditorWindow;
using platform::KeyEvent;
using platform::MouseButton;
using platform::MouseEvent;
using platform::PixelRect;

// Sizes are in picture pixels, and the window is this size times the scale: at 1.5 it is 1500 x
// 1080.
constexpr int kWidth = 1000;
constexpr int kHeight = 720;

// Stores every callback in the order it arrives, in one vector per kind, so tests can check both
// counts and contents. It returns true for every key.
struct RecordingListener : platform::WindowListener {
    std::vector<MouseEvent> downs, ups, moves, wheels;
    std::vector<int> wheelSteps;
    std::vector<KeyEvent> keys;
    std::vector<PixelRect> exposures;

    void mouseDown(const MouseEvent& e) override { downs.push_back(e); }
    void mouseUp(const MouseEvent& e) override { ups.push_back(e); }
    void mouseMove(const MouseEvent& e) override { moves.push_back(e); }
    void wheel(const MouseEvent& e, int steps) override {
        wheels.push_back(e);
        wheelSteps.push_back(steps);
    }
    bool keyPressed(const KeyEvent& e) override {
        keys.push_back(e);
        return true;
    }
    void exposed(const PixelRect& area) override { exposures.push_back(area); }
};

// A picture that differs from pixel to pixel, and between seeds.
TestPicture patterned(int width, int height, int seed) {
    // The pixel is packed as 0xRRGGBB. Red comes from x ^ y, green from y * 5 and blue from x * 3,
    // each plus the seed and cut to a byte. For example, seed 0 at (1, 2) gives 0x030A03. Seeds 0
    // and 101 differ by 101 in each channel modulo 256, so every pixel of the two pictures
    // differs.
    return TestPicture(width, height, [seed](int x, int y) {
        return static_cast<std::uint32_t>(((x ^ y) + seed) & 0xFF) << 16 |
               static_cast<std::uint32_t>((y * 5 + seed) & 0xFF) << 8 |
               static_cast<std::uint32_t>((x * 3 + seed) & 0xFF);
    });
}

// The window pixels `scaler` makes of `picture`, as top-down RGB bytes.
std::vector<std::uint8_t> expectedWindow(const TestPicture& picture, float scale) {
    // The whole window rectangle goes through platform::Scaler into one 32-bit word per pixel,
    // with a row stride of windowWidth. The words are then split into bytes from bits 16, 8 and 0,
    // which gives the same top-down R, G, B layout that HostWindow::capture returns.
    const platform::Scaler scaler(picture.width, picture.height, scale);
    std::vector<std::uint32_t> words(static_cast<std::size_t>(scaler.windowWidth()) *
                                     scaler.windowHeight());
    scaler.render(picture.view(), {0, 0, scaler.windowWidth(), scaler.windowHeight()}, words.data(),
                  scaler.windowWidth());
    std::vector<std::uint8_t> rgb;
    for (std::uint32_t word : words) {
        rgb.push_back(static_cast<std::uint8_t>(word >> 16));
        rgb.push_back(static_cast<std::uint8_t>(word >> 8));
        rgb.push_back(static_cast<std::uint8_t>(word));
    }
    return rgb;
}

// Handles the window's events until `done` holds or two seconds pass.
bool pumpUntil(EditorWindow& window, const std::function<bool()>& done) {
    // `done` is checked after each round of event handling. Once two seconds pass it returns
    // false, so a lost event fails an ASSERT instead of hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        window.processEvents();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Handles events for a while, for checks that something does not arrive.
void pumpFor(EditorWindow& window, int milliseconds) {
    // This always runs for the whole time, because a check that nothing arrived can only stop once
    // the time is up.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        window.processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Each test has a single listener, shared by every window the test opens. openWindow always asks
// for a 1000 x 720 picture, so only `scale` decides the window's size, and `sharedMemory` picks
// how pixels reach the server.
class EditorWindowTest : public X11Test {
  protected:
    std::unique_ptr<EditorWindow> openWindow(HostWindow& parent, float scale,
                                             bool sharedMemory = true) {
        return EditorWindow::open(parent.id(), {kWidth, kHeight, scale, sharedMemory}, listener);
    }

    RecordingListener listener;
};

// The editor window must be the parent's only child, at the scaled size. Destroying the object
// must take the X window away with it.
TEST_F(EditorWindowTest, ChildWindowHasTheScaledSizeAndGoesWithItsObject) {
    struct Case {
        float scale;
        int width;
        int height;
    };
    // 1000 x 720 times 1.5 is 1500 x 1080, and times 2 it is 2000 x 1440.
    for (const Case& c : {Case{1.0f, 1000, 720}, Case{1.5f, 1500, 1080}, Case{2.0f, 2000, 1440}}) {
        HostWindow parent(c.width, c.height, "parent");
        auto window = openWindow(parent, c.scale);
        ASSERT_NE(window, nullptr) << c.scale;
        ASSERT_EQ(parent.children().size(), 1u) << c.scale;
        EXPECT_EQ(parent.children()[0], window->windowId());
        EXPECT_EQ(parent.sizeOf(window->windowId()), std::make_pair(c.width, c.height)) << c.scale;
        EXPECT_EQ(window->width(), c.width);
        // The window is reset while its parent still exists, so the parent's child list can be
        // checked afterwards.
        window.reset();
        EXPECT_TRUE(parent.children().empty()) << c.scale;
    }
}

TEST_F(EditorWindowTest, PresentShowsThePictureAndLaterOnlyTheChangedArea) {
    const TestPicture first = patterned(kWidth, kHeight, 0);
    const TestPicture second = patterned(kWidth, kHeight, 101);
    // The right and bottom edges are odd numbers, so at scale 1.5 they fall between window pixels
    // (301 * 1.5 = 451.5). The test takes scaler.windowRect as the judge of which pixels belong to
    // the change.
    const PixelRect changed{100, 50, 301, 177};
    for (float scale : {1.0f, 1.5f, 2.0f}) {
        for (bool sharedMemory : {true, false}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " shared " << sharedMemory);
            const platform::Scaler scaler(kWidth, kHeight, scale);
            HostWindow parent(scaler.windowWidth(), scaler.windowHeight(), "parent");
            auto window = openWindow(parent, scale, sharedMemory);
            ASSERT_NE(window, nullptr);
            // Both paths are run, and the window must use the one it was asked for.
            EXPECT_EQ(window->usesSharedMemory(), sharedMemory);

            window->present(first.view(), first.view().bounds());
            const RgbImage shown = parent.capture(window->windowId());
            // The window must show exactly, byte for byte, what the Scaler makes of the picture.
            EXPECT_TRUE(shown.rgb == expectedWindow(first, scale));

            window->present(second.view(), changed);
            const RgbImage after = parent.capture(window->windowId());
            const std::vector<std::uint8_t> before = expectedWindow(first, scale);
            const std::vector<std::uint8_t> inside = expectedWindow(second, scale);
            // Window pixels inside this area must show the second picture. Every pixel outside it
            // must still show the first, which proves that only the changed area was sent again.
            const PixelRect area = scaler.windowRect(changed);
            int wrong = 0;
            for (int y = 0; y < after.height; ++y) {
                for (int x = 0; x < after.width; ++x) {
                    const auto at = static_cast<std::size_t>(y * after.width + x) * 3;
                    // Right and bottom are exclusive, as they are in the other PixelRect checks.
                    const bool in =
                        x >= area.left && x < area.right && y >= area.top && y < area.bottom;
                    const auto& want = in ? inside : before;
                    // This counts differing bytes, not pixels. Any nonzero count fails.
                    for (int c = 0; c < 3; ++c) wrong += after.rgb[at + c] != want[at + c];
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// A picture of half the width must be ignored, so the earlier full-size picture stays on screen.
TEST_F(EditorWindowTest, APictureOfAnotherSizeIsNotShown) {
    HostWindow parent(kWidth, kHeight, "parent");
    auto window = openWindow(parent, 1.0f);
    ASSERT_NE(window, nullptr);
    const TestPicture picture = patterned(kWidth, kHeight, 0);
    window->present(picture.view(), picture.view().bounds());
    const TestPicture small = patterned(kWidth / 2, kHeight, 77);
    window->present(small.view(), small.view().bounds());
    EXPECT_TRUE(parent.capture(window->windowId()).rgb == expectedWindow(picture, 1.0f));
}

// At scale 1.5 the window divides pointer positions by 1.5 and truncates them. For example, (150,
// 300) becomes (100, 200) and (1800, 1150) becomes (1200, 766).
TEST_F(EditorWindowTest, PointerButtonsAndWheelArriveInPicturePositions) {
    HostWindow parent(1500, 1080, "parent");
    auto window = openWindow(parent, 1.5f);
    ASSERT_NE(window, nullptr);

    parent.movePointer(150, 300);
    ASSERT_TRUE(pumpUntil(*window, [&] { return !listener.moves.empty(); }));
    EXPECT_EQ(listener.moves.back().x, 100);
    EXPECT_EQ(listener.moves.back().y, 200);
    EXPECT_EQ(listener.moves.back().flags, 0u);

    parent.pressButton(1, true);
    ASSERT_TRUE(pumpUntil(*window, [&] { return !listener.downs.empty(); }));
    EXPECT_EQ(listener.downs[0].button, MouseButton::Left);
    EXPECT_EQ(listener.downs[0].flags, platform::kLeftButtonFlag);
    EXPECT_EQ(listener.downs[0].x, 100);

    // While the button is held the pointer is ours, also outside the window.
    listener.moves.clear();
    // This point lies outside the 1500 x 1080 window, yet the motion is still reported while the
    // button is held. Its picture position of 1200 is past the picture's width of 1000.
    parent.movePointer(1800, 1150);
    ASSERT_TRUE(pumpUntil(*window, [&] { return !listener.moves.empty(); }));
    EXPECT_EQ(listener.moves.back().x, 1200);
    EXPECT_EQ(listener.moves.back().y, 766);
    EXPECT_EQ(listener.moves.back().flags, platform::kLeftButtonFlag);

    parent.pressButton(1, false);
    ASSERT_TRUE(pumpUntil(*window, [&] { return !listener.ups.empty(); }));
    EXPECT_EQ(listener.ups[0].button, MouseButton::Left);
    EXPECT_EQ(listener.ups[0].flags, 0u);
    EXPECT_EQ(listener.ups[0].x, 1200);

    // Released: moves outside no longer reach the window.
    listener.moves.clear();
    // Once the button is up the grab is gone, so the 100 ms of pumping must bring no moves.
    parent.movePointer(1850, 1160);
    pumpFor(*window, 100);
    EXPECT_TRUE(listener.moves.empty());

    // Button 3 is the right button. X buttons 4 and 5 are wheel notches, and they must come out as
    // steps +1 and -1, not as button downs or ups.
    parent.movePointer(30, 45);
    parent.pressButton(3, true);
    parent.pressButton(3, false);
    parent.pressButton(4, true);
    parent.pressButton(4, false);
    parent.pressButton(5, true);
    parent.pressButton(5, false);
    // The right button's events come before the wheel events, so once both wheels have arrived the
    // counts of downs and ups can be asserted.
    ASSERT_TRUE(pumpUntil(*window, [&] { return listener.wheels.size() == 2; }));
    ASSERT_EQ(listener.downs.size(), 2u);
    EXPECT_EQ(listener.downs[1].button, MouseButton::Right);
    EXPECT_EQ(listener.downs[1].flags, platform::kRightButtonFlag);
    // screenX keeps the unscaled 30, while x is the picture position 20.
    EXPECT_EQ(listener.downs[1].screenX, 30);
    EXPECT_EQ(listener.wheelSteps, (std::vector<int>{1, -1}));
    EXPECT_EQ(listener.wheels[0].x, 20);
    EXPECT_EQ(listener.wheels[0].y, 30);
    EXPECT_EQ(listener.ups.size(), 2u);  // wheel notches are no button releases
}

// A click at (10, 10) gives the window the focus. The pointer then moves outside the 1000 x 720
// window, so keys can only arrive through that focus.
TEST_F(EditorWindowTest, KeysReachTheWindowOnceAClickGaveItTheFocus) {
    HostWindow parent(kWidth, kHeight, "parent");
    auto window = openWindow(parent, 1.0f);
    ASSERT_NE(window, nullptr);
    parent.movePointer(10, 10);
    parent.pressButton(1, true);
    parent.pressButton(1, false);
    // The pointer leaves: keys must now come through the focus alone.
    parent.movePointer(1500, 1100);
    // The wait for the release makes sure the click has been handled before any key is typed.
    ASSERT_TRUE(pumpUntil(*window, [&] { return !listener.ups.empty(); }));

    // Seven taps must give eight key presses. Typing "A" first presses Shift, which arrives on its
    // own with no character and no flags, because Shift is not yet held when it goes down. Only
    // presses are recorded, since the listener has no release callback.
    for (const char* name : {"a", "A", "7", "Left", "BackSpace", "Delete", "Return"}) {
        parent.tapKey(name);
    }
    struct Expected {
        int virtualKey;
        int character;
        unsigned flags;
    };
    const Expected expected[] = {
        {'A', 'a', 0},
        {platform::kVkShift, 0, 0},  // "A" is typed with Shift held
        {'A', 'A', platform::kShiftFlag},
        {'7', '7', 0},
        {platform::kVkLeft, 0, 0},
        {platform::kVkBack, 8, 0},
        {platform::kVkDelete, 127, 0},
        {platform::kVkReturn, 13, 0},
    };
    ASSERT_TRUE(pumpUntil(*window, [&] { return listener.keys.size() >= std::size(expected); }));
    // The test waits for at least eight events and then demands exactly eight, so an extra event
    // such as a second Shift fails it.
    ASSERT_EQ(listener.keys.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(listener.keys[i].virtualKey, expected[i].virtualKey) << i;
        EXPECT_EQ(listener.keys[i].character, expected[i].character) << i;
        EXPECT_EQ(listener.keys[i].flags, expected[i].flags) << i;
    }
}

TEST_F(EditorWindowTest, UncoveringTheWindowAsksForItsPicture) {
    HostWindow parent(1500, 1080, "parent");
    auto window = openWindow(parent, 1.5f);
    ASSERT_NE(window, nullptr);
    // Exposures from the first mapping are drained and cleared, so only the exposures caused by
    // the remapping count.
    pumpFor(*window, 50);
    listener.exposures.clear();
    XUnmapWindow(parent.display(), parent.id());
    XMapWindow(parent.display(), parent.id());
    // XSync makes the server handle the unmap and map before the window pumps its events.
    XSync(parent.display(), False);
    ASSERT_TRUE(pumpUntil(*window, [&] {
        PixelRect all;
        for (const PixelRect& area : listener.exposures) all = all.united(area);
        // The exposed areas arrive in picture pixels, not window pixels. Together they must cover
        // the full 1000 x 720 picture, even though the window is 1500 x 1080.
        return all == PixelRect{0, 0, kWidth, kHeight};
    }));
}

TEST_F(EditorWindowTest, AParentDestroyedFirstLeavesTheWindowHarmless) {
    auto parent = std::make_unique<HostWindow>(kWidth, kHeight, "parent");
    auto window = openWindow(*parent, 1.0f);
    ASSERT_NE(window, nullptr);
    parent.reset();
    // The window learns that it is gone by handling events. After that, presenting, handling
    // events and destroying it must all go through.
    ASSERT_TRUE(pumpUntil(*window, [&] { return !window->exists(); }));
    const TestPicture picture = patterned(kWidth, kHeight, 0);
    window->present(picture.view(), picture.view().bounds());
    window->processEvents();
    window.reset();  // Xlib's default error handler would end the process here
}

// open must return nullptr for parent id 0, for an id unknown to the server and without DISPLAY,
// and in each case it must leave no child window behind.
TEST_F(EditorWindowTest, NoWindowWithoutAParentOrAServer) {
    HostWindow parent(kWidth, kHeight, "parent");
    EXPECT_EQ(EditorWindow::open(0, {kWidth, kHeight, 1.0f, true}, listener), nullptr);
    // An id no window has on this server.
    EXPECT_EQ(EditorWindow::open(parent.id() + 0x10000, {kWidth, kHeight, 1.0f, true}, listener),
              nullptr);
    {
        // DISPLAY holds no value until the end of this block, so the window cannot reach a server.
        ScopedEnvironment noDisplay("DISPLAY", std::nullopt);
        EXPECT_EQ(EditorWindow::open(parent.id(), {kWidth, kHeight, 1.0f, true}, listener),
                  nullptr);
    }
    EXPECT_TRUE(parent.children().empty());
}

}  // namespace
}  // namespace orlo::test
