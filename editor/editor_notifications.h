// EditorNotifications: what the plug-in tells its editor. Values changed by the
// host, MIDI controllers or program changes mark the widgets bound to them;
// the editor redraws them at its next idle. Every call only records what to
// redraw: none draws, blocks or allocates.
#pragma once

#include "editor/dialog_handler.h"
#include "params/module_bits.h"
#include "params/value_listener.h"

namespace orlo {

class EditorNotifications : public ValueListener {
  public:
    // [any thread] Every widget shows its value again.
    virtual void refreshAll() = 0;
    // [ui thread] Part becomes the one the editor shows.
    virtual void currentPartChanged(int part) = 0;
    // [ui thread] Opens dialog `dialog` of the layout at (x, y) with source
    // answering its text fields.
    virtual void openDialog(int dialog, int x, int y, DialogHandler* source) = 0;
    // [any thread] Controls of the modules in changedBits go (in)active.
    virtual void moduleMaskChanged(int part, ModuleMask changedBits) = 0;
};

}  // namespace orlo
