/*
 * Builds the widget for a four-letter layout type code, testing the codes in a fixed order and
 * returning the first match as a new object owned by the caller. Button kinds come from
 * Button::kindOf, so they are tried only after every code above has failed. Codes that
 * isWidgetCode accepts but no test here builds give a KeptRecord holding the code, and anything
 * else gives nullptr. addEditorWidgets is separate from the code lookup: it hands a panel to
 * EightDPad::addTo.
 */
#include "widgets/standard_widget_factory.h"

#include "editor/dialog_widget.h"
#include "editor/widget_codes.h"
#include "widgets/background.h"
#include "widgets/button.h"
#include "widgets/edit_field.h"
#include "widgets/eight_d_button.h"
#include "widgets/eight_d_pad.h"
#include "widgets/envelope_editor.h"
#include "widgets/info_field.h"
#include "widgets/kept_record.h"
#include "widgets/knob.h"
#include "widgets/lane_view.h"
#include "widgets/level_meter.h"
#include "widgets/modulation_knob.h"
#include "widgets/modulation_wheel.h"
#include "widgets/module_frame.h"
#include "widgets/on_screen_keyboard.h"
#include "widgets/part_button.h"
#include "widgets/selector.h"
#include "widgets/sequencer_picture.h"
#include "widgets/slider.h"
#include "widgets/song_view.h"
#include "widgets/spectrum_editor.h"
#include "widgets/spin_field.h"
#include "widgets/step_view.h"
#include "widgets/wave_button.h"

namespace orlo {

std::unique_ptr<Widget> StandardWidgetFactory::create(std::string_view code) const {
    if (code == "BKGD") return std::make_unique<Background>();
    if (code == "RECT") return std::make_unique<ModuleFrame>();
    if (code == "DLOG") return std::make_unique<DialogWidget>();
    // Several codes share one class and differ only in the constructor argument, here and in the
    // pairs below.
    if (code == "EDIT") return std::make_unique<EditField>(false);
    if (code == "EDTB") return std::make_unique<EditField>(true);
    if (code == "IFLD") return std::make_unique<InfoField>(false);
    if (code == "BIFL") return std::make_unique<InfoField>(true);
    if (code == "LMTR") return std::make_unique<LevelMeter>();
    if (code == "KNOB") return std::make_unique<Knob>(Knob::Size::Big);
    if (code == "SKNB") return std::make_unique<Knob>(Knob::Size::Small);
    if (code == "SLDR") return std::make_unique<Slider>(Slider::Size::Big);
    if (code == "SSLD") return std::make_unique<Slider>(Slider::Size::Small);
    if (code == "SPIN") return std::make_unique<SpinField>();
    if (code == "MWHL") return std::make_unique<ModulationWheel>();
    if (code == "MKNB") return std::make_unique<ModulationKnob>();
    if (code == "PBTN") return std::make_unique<PartButton>();
    if (code == "MBTN") return std::make_unique<EightDButton>(false);
    if (code == "MTXB") return std::make_unique<EightDButton>(true);
    if (code == "WBTN") return std::make_unique<WaveButton>();
    if (code == "SLCT") return std::make_unique<Selector>(Selector::Kind::Rect);
    if (code == "SLC2") return std::make_unique<Selector>(Selector::Kind::Std);
    if (code == "SLC3") return std::make_unique<Selector>(Selector::Kind::Big);
    // kindOf answers null for codes that are no button kind, and the lookup falls through to the
    // remaining tests.
    if (const Button::Kind* button = Button::kindOf(code)) return std::make_unique<Button>(*button);
    if (code == "KEYB") return std::make_unique<OnScreenKeyboard>();
    if (code == "ADSR") return std::make_unique<EnvelopeEditor>();
    if (code == "WEDT") return std::make_unique<SpectrumEditor>();
    if (code == "SOSQ") return std::make_unique<SongView>();
    if (code == "STSQ") return std::make_unique<StepView>();
    if (code == "SCTR") return std::make_unique<LaneView>();
    if (code == "MSEQ") return std::make_unique<SequencerPicture>();
    // Reached only after every built kind has been tried, so a KeptRecord never takes the place of
    // one of them.
    if (isWidgetCode(code)) return std::make_unique<KeptRecord>(code);
    // Callers must expect null for a code that is no widget code at all.
    return nullptr;
}

void StandardWidgetFactory::addEditorWidgets(WidgetPanel& panel) const {
    EightDPad::addTo(panel);
}

}  // namespace orlo
