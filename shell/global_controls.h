// GlobalControls: the editor's global controls (value space 9, ids of
// GlobalSetting): program and bank selection of the current part and of every
// part, part selection, the level meters, the voice count, the effect
// presets, the "SAVE PROGRAM AS..." dialog and the project files. Values are
// normalised: 0..1 stands for the whole numbers 0..127 (meters read their
// display scale 0..1). An id no control answers changes nothing, reads 0 and
// names itself "command unknown".
#pragma once

#include "params/param_id.h"
#include "params/value_text.h"

namespace orlo {

class SynthPlugin;

class GlobalControls {
  public:
    explicit GlobalControls(SynthPlugin& plugin) : plugin_(plugin) {}

    // [ui thread] The editor's set, get and text requests for control id.
    void set(int id, float value);
    float value(int id);
    ValueText text(int id);
    // The text of a request that nothing answers.
    static ValueText unknownText() { return ValueText::of("command unknown"); }

  private:
    void setNumber(int id, int x);
    void selectPart(int part, int x);
    void selectCurrentPartProgram(int bank, int program);
    void selectPartProgram(int part, int bank, int program);
    void prepareSaveDialog();
    void storeProgram();
    float selectionValue(int part);

    SynthPlugin& plugin_;
};

}  // namespace orlo
