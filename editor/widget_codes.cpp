/*
 * Holds the fixed table of four-character widget type codes, each paired with its design-menu
 * label, and answers lookups in both directions over it by linear search. A code lookup yields the
 * first matching entry, and an unknown code or label yields an empty view rather than failing.
 */
#include "editor/widget_codes.h"

#include <algorithm>
#include <array>

namespace orlo {
namespace {

// The order of the entries is the order that widgetCodes() hands out. The background comes first
// and is the only entry with an empty label, so no design-menu label leads back to it.
constexpr std::array<WidgetCode, 47> kCodes{{
    {"BKGD", ""},
    {"RECT", "Module rectangle"},
    {"KNOB", "Knob (big)"},
    {"SKNB", "Knob (small)"},
    {"SLDR", "Slider (big)"},
    {"SSLD", "Slider (small)"},
    {"SPIN", "Spin field"},
    {"MKNB", "Modulation knob"},
    {"MWHL", "Modulation wheel"},
    {"BTTN", "Button 0"},
    {"BTN1", "Button 1 (On/Off)"},
    {"BTN2", "Button 2 (Control)"},
    {"BTN3", "Button 3 (Edit)"},
    {"BTN4", "Button 4 (Punch)"},
    {"MBTN", "8D Button"},
    {"MTXB", "Matrix Button"},
    {"PBTN", "Part Button"},
    {"WBTN", "Wave Button"},
    {"MOBN", "Mono Button"},
    {"PICB", "Pic Button"},
    {"ABTN", "Arp Button"},
    {"OPBT", "Open project"},
    {"SPBT", "Save project"},
    {"SGBT", "Save program"},
    {"BTN0", "Panic button"},
    {"BTN5", "Question mark"},
    {"BTN6", "WR: Stop"},
    {"BTN7", "WR: Pause"},
    {"BTN8", "WR: Record"},
    {"SBTN", "Dialog save"},
    {"CBTN", "Dialog cancel"},
    {"SLC2", "Selection (std.)"},
    {"SLCT", "Selection (rect)"},
    {"SLC3", "Selection (big)"},
    {"EDIT", "Edit field"},
    {"EDTB", "Edit field (big)"},
    {"IFLD", "Info field"},
    {"BIFL", "Big Info field"},
    {"ADSR", "ADSR editor"},
    {"WEDT", "Wave editor"},
    {"SCTR", "Sequencer ctrl"},
    {"STSQ", "Step Sequencer"},
    {"SOSQ", "Song Sequencer"},
    {"MSEQ", "Dididezo Sequencer"},
    {"KEYB", "Keyboard"},
    {"DLOG", "Dialog"},
    {"LMTR", "Level meter"},
}};

// Compares whole strings, so a prefix or a code of the wrong length finds nothing and yields
// nullptr.
const WidgetCode* findCode(std::string_view code) {
    const auto it = std::find_if(kCodes.begin(), kCodes.end(),
                                 [code](const WidgetCode& c) { return c.code == code; });
    return it == kCodes.end() ? nullptr : &*it;
}

}  // namespace

std::span<const WidgetCode> widgetCodes() {
    return kCodes;
}

bool isWidgetCode(std::string_view code) {
    return findCode(code) != nullptr;
}

std::string_view designLabelOf(std::string_view code) {
    const WidgetCode* found = findCode(code);
    return found ? found->designLabel : std::string_view{};
}

std::string_view codeOfDesignLabel(std::string_view label) {
    // Without this check an empty label would match the background's empty label and answer its
    // code.
    if (label.empty()) return {};
    const auto it = std::find_if(kCodes.begin(), kCodes.end(),
                                 [label](const WidgetCode& c) { return c.designLabel == label; });
    return it == kCodes.end() ? std::string_view{} : it->code;
}

}  // namespace orlo
