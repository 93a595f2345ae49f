// The dialogs of the built-in layout and the background. A dialog's members
// record their offset from the dialog's top-left corner; the editor moves
// them with the dialog.
#include <string>

#include "tools/make_layout/layout_pages.h"

namespace orlo::layout_gen {
namespace {

// One dialog to open: id goes into every record placed on its sheet, and rect is its frame in page
// coordinates, whose top-left corner becomes the origin for its members' offsets.
struct DialogFrame {
    int id;
    const char* title;
    Rect rect;
};

// Opens a dialog: its record, and the sheet its members are placed on.
Sheet openDialog(std::vector<LayoutRecord>& records, const DialogFrame& d) {
    // Page -1 and the dialog's id go into every record placed through this sheet; because dialog
    // is nonzero, makeRecord stores each member's offset from the rect's top-left corner in x and
    // y.
    const Sheet sheet{-1, d.id, d.rect.left, d.rect.top, &records};
    // The size comes from rect because DLOG has no entry in the kind table, so makeRecord would
    // otherwise give it an empty rect.
    LayoutRecord r = makeRecord("DLOG", d.rect.left, d.rect.top, Binding{}, d.title, sheet,
                                WidgetSize{d.rect.width(), d.rect.height()});
    r.x = 0;
    r.y = 0;
    records.push_back(r);
    return sheet;
}

// dx and dy are offsets inside the dialog; the record's rect gets page coordinates (origin plus
// offset) at the kind's table size, and makeRecord turns them back into the offsets it stores.
void put(const Sheet& s, const std::string& code, int dx, int dy, Binding b,
         const std::string& label) {
    s.records->push_back(makeRecord(code, s.originX + dx, s.originY + dy, b, label, s));
}

void properties(std::vector<LayoutRecord>& records) {
    const Sheet s = openDialog(records, {1, "PROPERTIES", Rect{796, 532, 954, 642}});
    const char* const fields[5] = {"Typ", "Index", "Dialog ID", "Width", "Height"};
    for (int i = 0; i < 5; ++i) {
        // Three fields a row, 50 pixels apart, with rows 36 apart: fields 0-2 at x 10, 60 and 110,
        // y 30; fields 3 and 4 at x 10 and 60, y 66.
        put(s, "EDIT", 10 + 50 * (i % 3), 30 + 36 * (i / 3), Binding{1, 0, 0}, fields[i]);
    }
}

void modulation(std::vector<LayoutRecord>& records) {
    // Rebound by tag to the clicked control's modulation slots.
    const Sheet s = openDialog(records, {2, "MODULATION", Rect{130, 224, 284, 324}});
    for (int i = 0; i < 2; ++i) {
        // Slot 1 at x 25 and slot 2 at x 87, each with its selector above its knob.
        const int x = 25 + 62 * i;
        put(s, "SLC2", x, 24, Binding{0, toIndex(modSourceId(i + 1)), 1000 + i},
            "Source " + std::to_string(i + 1));
        put(s, "KNOB", x, 47, Binding{0, toIndex(modAmountId(i + 1)), 1010 + i},
            "Amount " + std::to_string(i + 1));
    }
}

void systemPreferences(std::vector<LayoutRecord>& records) {
    const Sheet s = openDialog(records, {3, "SYSTEM PREFERENCES", Rect{100, 100, 500, 300}});
    put(s, "SLC3", 20, 36, global(GlobalSetting::MidiInput), "MIDI input");
    put(s, "SLC3", 20, 76, global(GlobalSetting::MidiOutput), "MIDI output");
    put(s, "SLC3", 20, 116, global(GlobalSetting::AudioOutput), "Audio output");
}

void saveProgram(std::vector<LayoutRecord>& records) {
    const Sheet s = openDialog(records, {4, "SAVE PROGRAM AS...", Rect{400, 250, 630, 380}});
    put(s, "SLC3", 12, 28, global(GlobalSetting::DialogBank), "Bank");
    put(s, "SLC3", 120, 28, global(GlobalSetting::DialogProgram), "Program");
    put(s, "EDTB", 12, 50, Binding{1, 0, 0}, "New bank name");
    put(s, "EDTB", 120, 50, Binding{1, 0, 0}, "New program name");
    put(s, "SBTN", 60, 100, global(GlobalSetting::StoreProgram), "Save");
    put(s, "CBTN", 120, 100, Binding{}, "Cancel");
}

void modulationMatrix(std::vector<LayoutRecord>& records) {
    // Ten slots a group, 47 pixels apart: sources, amounts and destinations
    // of slots 1-10, then of slots 11-20.
    const Sheet s = openDialog(records, {5, "MODULATION MATRIX", Rect{244, 190, 744, 420}});
    constexpr int kLeft = 15, kPitch = 47;
    constexpr int kGroupY[2] = {26, 114};
    for (int group = 0; group < 2; ++group) {
        for (int c = 0; c < 10; ++c) {
            // For example group 1, c 3 gives slot 14 at x 156, with the source at y 114, the
            // amount at 128 and the destination at 182.
            const int slot = 10 * group + c + 1;
            const int x = kLeft + kPitch * c;
            const int y = kGroupY[group];
            const std::string n = std::to_string(slot);
            put(s, "SLC2", x, y, program(modSourceId(slot)), "Source " + n);
            put(s, "KNOB", x, y + 14, program(modAmountId(slot)), "Amount " + n);
            put(s, "SLC2", x, y + 68, program(modDestId(slot)), "Destination " + n);
        }
    }
}

}  // namespace

// Dialog 0 leaves the record's x and y offsets unset. The 1000 x 720 size is passed because BKGD
// has no table entry.
void addBackground(std::vector<LayoutRecord>& records) {
    const Sheet sheet{-1, 0, 0, 0, &records};
    records.push_back(
        makeRecord("BKGD", 0, 0, Binding{}, "Background", sheet, WidgetSize{1000, 720}));
}

// Each dialog appends its DLOG record first and then its members, in this order of ids 1 to 5.
void addDialogs(std::vector<LayoutRecord>& records) {
    properties(records);
    modulation(records);
    systemPreferences(records);
    saveProgram(records);
    modulationMatrix(records);
}

}  // namespace orlo::layout_gen
