// The pages and dialogs of the built-in layout, each appending its records.
#pragma once

#include <vector>

#include "editor/layout_record.h"
#include "params/param_id.h"
#include "tools/make_layout/layout_box.h"

namespace orlo::layout_gen {

void addBackground(std::vector<LayoutRecord>& records);
void addPerformancePage(std::vector<LayoutRecord>& records);
void addSynthesisPage(std::vector<LayoutRecord>& records);
void addSequencerPage(std::vector<LayoutRecord>& records);
void addMultiPage(std::vector<LayoutRecord>& records);
void addDialogs(std::vector<LayoutRecord>& records);

// The top bar's controls of a page: the panic button and the voice count on
// every page; with `partControls` also the part buttons, the current part's
// bank and program and the save-program button.
void addTopBar(const Sheet& sheet, bool partControls);

// Shorthands for bindings of the four definition spaces.
inline Binding program(ParamId id) {
    return {0, toIndex(id), 0};
}
inline Binding partSetting(int part, PartSetting s) {
    return {1, partSettingIndex(part, toIndex(s)), part};
}
inline Binding master(MasterSetting s) {
    return {2, toIndex(s), 0};
}
inline Binding global(int id, int tag = 0) {
    return {9, id, tag};
}
inline Binding global(GlobalSetting g, int tag = 0) {
    return {9, toIndex(g), tag};
}

}  // namespace orlo::layout_gen
