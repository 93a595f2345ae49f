// EditorModel: the synthesizer as the editor's widgets see it. Every widget
// binding (type, index) is read and written through it: type n is value
// space n (program parameters 0, part settings 1, master settings 2, global
// controls 9, the sequencer's spaces 10..41, the editor's own commands 50,
// 53, 54). The plug-in implements it; the editor object stands in front of the
// plug-in to answer the types that concern the editor itself (its dialogs).
// Called on the editor's (user-interface) thread.
#pragma once

#include <array>

#include "params/module_bits.h"
#include "params/value_text.h"

namespace orlo {

class EditorModel {
  public:
    virtual ~EditorModel() = default;

    // value 0..1 (some types take the value unscaled, as their routing says).
    virtual void setEditorValue(int type, int index, float value) = 0;
    virtual float editorValue(int type, int index) = 0;
    virtual ValueText editorText(int type, int index) = 0;

    // MIDI learn and forget for the value a widget is bound to.
    virtual void midiLearn(int type, int index) = 0;
    virtual void midiForget(int type, int index) = 0;

    // The part the editor shows (0..15).
    virtual int currentPart() = 0;
    // Modules of `part` switched off because nothing uses them.
    virtual ModuleMask inactiveModules(int part) = 0;
    // Whether a modulation slot of `part`'s program has (type, index) as its
    // destination (only program parameters can be).
    virtual bool isModulationDestination(int part, int type, int index) = 0;
    // The program-name and bank-name lists of the menu table get their rows.
    virtual void fillNameMenus() = 0;
    // The two modulation-matrix slots (1..20, 0 for none) the modulation
    // dialog edits for program parameter `paramId` of `part`: slots aimed at
    // its destination with a source, else free slots, which are claimed by
    // getting the destination. {-1, -1} when the parameter has no destination.
    virtual std::array<int, 2> modulationSlots(int part, int paramId) = 0;
};

}  // namespace orlo
