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

void SynthEditor::valueChanged(int, ValueSpace, int) {
    changedValues_.fetch_add(1, std::memory_order_relaxed);
}

void SynthEditor::refreshAll() {
    refreshPending_.store(true, std::memory_order_relaxed);
}

void SynthEditor::currentPartChanged(int part) {
    shownPart_.store(part, std::memory_order_relaxed);
}

void SynthEditor::openDialog(int dialog, int, int, DialogHandler*) {
    openDialog_.store(dialog, std::memory_order_relaxed);
}

void SynthEditor::moduleMaskChanged(int, ModuleMask) {
    refreshPending_.store(true, std::memory_order_relaxed);
}

}  // namespace orlo
