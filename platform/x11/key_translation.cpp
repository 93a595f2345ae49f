/*
 * Maps X key symbols to Windows-style virtual key codes. Letters, digits, keypad digits and F1 to
 * F12 are computed from their ranges, other keys are looked up in kNamedKeys, and anything else
 * gives 0.
 */
#include "platform/x11/key_translation.h"

#include <X11/keysym.h>

#include <array>
#include <utility>

namespace orlo::platform {
namespace {

// Several symbols share one code: left and right modifiers, keypad and main navigation keys, and
// Shift+Tab's ISO_Left_Tab.
constexpr std::array<std::pair<std::uint32_t, int>, 34> kNamedKeys{{
    {XK_BackSpace, kVkBack},
    {XK_Tab, kVkTab},
    {XK_ISO_Left_Tab, kVkTab},
    {XK_Return, kVkReturn},
    {XK_KP_Enter, kVkReturn},
    {XK_Shift_L, kVkShift},
    {XK_Shift_R, kVkShift},
    {XK_Control_L, kVkControl},
    {XK_Control_R, kVkControl},
    {XK_Alt_L, kVkMenu},
    {XK_Alt_R, kVkMenu},
    {XK_Escape, kVkEscape},
    {XK_space, kVkSpace},
    {XK_Page_Up, kVkPrior},
    {XK_Page_Down, kVkNext},
    {XK_End, kVkEnd},
    {XK_Home, kVkHome},
    {XK_Left, kVkLeft},
    {XK_Up, kVkUp},
    {XK_Right, kVkRight},
    {XK_Down, kVkDown},
    {XK_Insert, kVkInsert},
    {XK_Delete, kVkDelete},
    {XK_KP_Delete, kVkDelete},
    {XK_KP_Left, kVkLeft},
    {XK_KP_Up, kVkUp},
    {XK_KP_Right, kVkRight},
    {XK_KP_Down, kVkDown},
    {XK_KP_Multiply, kVkMultiply},
    {XK_KP_Add, kVkAdd},
    {XK_KP_Subtract, kVkSubtract},
    {XK_KP_Decimal, kVkDecimal},
    {XK_KP_Divide, kVkDivide},
    {XK_KP_Home, kVkHome},
}};

}  // namespace

int virtualKeyFor(std::uint32_t keySym) {
    // Lowercase letters give their capital, so XK_c gives 'A' + 2 = 0x43; capitals and digits keep
    // their own value.
    if (keySym >= XK_a && keySym <= XK_z) return static_cast<int>(keySym - XK_a) + 'A';
    if (keySym >= XK_A && keySym <= XK_Z) return static_cast<int>(keySym);
    if (keySym >= XK_0 && keySym <= XK_9) return static_cast<int>(keySym);
    // Keypad digits count up from kVkNumpad0, so XK_KP_5 gives 0x65, and F3 likewise gives 0x72.
    if (keySym >= XK_KP_0 && keySym <= XK_KP_9)
        return static_cast<int>(keySym - XK_KP_0) + kVkNumpad0;
    if (keySym >= XK_F1 && keySym <= XK_F12) return static_cast<int>(keySym - XK_F1) + kVkF1;
    // A linear search of the small table; the first match wins.
    for (const auto& [sym, key] : kNamedKeys) {
        if (sym == keySym) return key;
    }
    return 0;
}

}  // namespace orlo::platform
