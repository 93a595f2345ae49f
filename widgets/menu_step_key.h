// The value-list step (MenuTable::step) a key stands for: the arrow keys,
// Page Up and Page Down, Home and End; StepKey::Other for every other key.
#pragma once

#include "params/menu_table.h"
#include "platform/x11/key_translation.h"

namespace orlo {

inline StepKey stepKeyOf(int virtualKey) {
    switch (virtualKey) {
        case platform::kVkUp:
            return StepKey::Up;
        case platform::kVkDown:
            return StepKey::Down;
        case platform::kVkPrior:
            return StepKey::PageUp;
        case platform::kVkNext:
            return StepKey::PageDown;
        case platform::kVkHome:
            return StepKey::Home;
        case platform::kVkEnd:
            return StepKey::End;
        default:
            return StepKey::Other;
    }
}

}  // namespace orlo
