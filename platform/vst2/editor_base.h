// EditorBase: what an effect's editor answers to the host's editor requests.
// The effect base forwards the editor opcodes here and deletes the editor with
// the effect. All calls come from the host's user-interface thread.
#pragma once

#include <cstdint>

#include "platform/vst2/aeffect.h"

namespace vst2 {

class EditorBase {
  public:
    virtual ~EditorBase() = default;

    // Points *rect at the editor's rectangle; answers whether it did.
    virtual bool getRect(ERect** rect) = 0;
    // parent: the host's window (an X11 Window id on Linux). Answers success.
    virtual bool open(void* parent) = 0;
    // May be called without a matching open; must then do nothing.
    virtual void close() = 0;
    virtual void idle() {}
    // Keys forwarded by hosts that grab the keyboard; answer 1 when used.
    virtual intptr_t keyDown(int32_t character, intptr_t virtualKey, float modifiers) {
        (void)character, (void)virtualKey, (void)modifiers;
        return 0;
    }
    virtual intptr_t keyUp(int32_t character, intptr_t virtualKey, float modifiers) {
        (void)character, (void)virtualKey, (void)modifiers;
        return 0;
    }
    virtual intptr_t setKnobMode(intptr_t mode) {
        (void)mode;
        return 0;
    }
};

}  // namespace vst2
