// The controls in the top bar, right of the title: part selection and the
// current part's program on the performance and synthesis pages; the voice
// count, the panic button and the wave recorder (record, stop and pause, the
// take's time and its dropped samples) on every page.
#include <string>

#include "tools/make_layout/layout_pages.h"

namespace orlo::layout_gen {
namespace {

constexpr int kPanicX = 977, kPanicY = 8;  // the panic button's fixed place
constexpr int kVoicesX = 900, kVoicesY = 8;
constexpr int kPartButtonsX = 530, kPartButtonsY = 34, kPartButtonPitch = 26;
constexpr int kBankX = 560, kProgramX = 656, kSelectorY = 8;
constexpr int kSaveX = 752, kSaveY = 6;
// The recorder sits between the title and the bank selector, which every
// page leaves free.
constexpr int kRecorderType = 54;  // index 0 record, 1 stop, 2 pause
constexpr int kRecordX = 318, kStopX = 342, kPauseX = 364, kRecorderButtonY = 7;
constexpr int kTakeTimeX = 385, kDroppedX = 480, kRecorderTextY = 10;

}  // namespace

void addTopBar(const Sheet& sheet, bool partControls) {
    auto& out = *sheet.records;
    if (partControls) {
        for (int part = 0; part < kPartCount; ++part) {
            out.push_back(makeRecord("PBTN", kPartButtonsX + kPartButtonPitch * part, kPartButtonsY,
                                     global(toIndex(GlobalSetting::SelectPartFirst) + part, part),
                                     "Part " + std::to_string(part + 1), sheet));
        }
        out.push_back(makeRecord("SLC3", kBankX, kSelectorY, global(GlobalSetting::CurrentBank),
                                 "Bank", sheet));
        out.push_back(makeRecord("SLC3", kProgramX, kSelectorY,
                                 global(GlobalSetting::CurrentProgram), "Program", sheet));
        out.push_back(makeRecord("SGBT", kSaveX, kSaveY, global(GlobalSetting::SaveProgramAs),
                                 "Save program", sheet));
    }
    out.push_back(makeRecord("BTN8", kRecordX, kRecorderButtonY, Binding{kRecorderType, 0, 0},
                             "Record", sheet));
    out.push_back(makeRecord("BTN6", kStopX, kRecorderButtonY, Binding{kRecorderType, 1, 0},
                             "Stop recording", sheet));
    out.push_back(makeRecord("BTN7", kPauseX, kRecorderButtonY, Binding{kRecorderType, 2, 0},
                             "Pause recording", sheet));
    // The take's time (the last file's name between takes); a press on it
    // records, as the record button does.
    out.push_back(makeRecord("BIFL", kTakeTimeX, kRecorderTextY, Binding{kRecorderType, 0, 0},
                             "Recording time", sheet));
    out.push_back(makeRecord("IFLD", kDroppedX, kRecorderTextY, Binding{kRecorderType, 1, 0},
                             "Dropped samples", sheet));
    out.push_back(
        makeRecord("IFLD", kVoicesX, kVoicesY, global(GlobalSetting::VoiceCount), "Voices", sheet));
    out.push_back(makeRecord("BTN0", kPanicX, kPanicY, Binding{50, 3, 0}, "Panic", sheet));
}

}  // namespace orlo::layout_gen
