// X key symbols as the Windows-style key codes the widgets test for.
#include "platform/x11/key_translation.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace orlo::platform {
namespace {

// Letters map to their uppercase character whatever the case of the key symbol, and digits to
// their character. Keypad digits and function keys count up from a base code: XK_KP_3 gives
// kVkNumpad0 + 3, and XK_F12 gives kVkF1 + 11.
TEST(KeyTranslation, KeySymbolsGiveTheirVirtualKeys) {
    struct Case {
        std::uint32_t keySym;
        int virtualKey;
    };
    const Case cases[] = {
        {XK_a, 'A'},
        {XK_z, 'Z'},
        {XK_Q, 'Q'},
        {XK_0, '0'},
        {XK_9, '9'},
        {XK_space, kVkSpace},
        {XK_Left, kVkLeft},
        {XK_Right, kVkRight},
        {XK_Up, kVkUp},
        {XK_Down, kVkDown},
        {XK_BackSpace, kVkBack},
        {XK_Delete, kVkDelete},
        {XK_Return, kVkReturn},
        {XK_KP_Enter, kVkReturn},
        {XK_Escape, kVkEscape},
        {XK_Tab, kVkTab},
        {XK_Home, kVkHome},
        {XK_End, kVkEnd},
        {XK_Page_Up, kVkPrior},
        {XK_Page_Down, kVkNext},
        {XK_Shift_R, kVkShift},
        {XK_Control_L, kVkControl},
        {XK_KP_3, kVkNumpad0 + 3},
        {XK_KP_Add, kVkAdd},
        {XK_F1, kVkF1},
        {XK_F12, kVkF1 + 11},
        // Keys without a code.
        {XK_F13, 0},
        {XK_adiaeresis, 0},
        {XK_comma, 0},
        {0, 0},
    };
    // All cases share one loop, so streaming the key symbol names the failing one. Symbols outside
    // the table, such as F13, accented letters, punctuation and 0, must give 0.
    for (const Case& c : cases) EXPECT_EQ(virtualKeyFor(c.keySym), c.virtualKey) << c.keySym;
}

}  // namespace
}  // namespace orlo::platform
