#include "editor/synth_editor.h"

namespace orlo {

SynthEditor::SynthEditor(SynthPlugin& plugin) : plugin_(plugin) {}

bool SynthEditor::getRect(vst2::ERect** rect) {
    *rect = &rect_;
    return true;
}

bool SynthEditor::open(void* parent) {
    (void)parent;
    return false;
}

}  // namespace orlo
