// The controls in the top bar, right of the title: part selection and the
// current part's program on the performance and synthesis pages, the voice
// count and the panic button on every page.
#include <string>

#include "tools/make_layout/layout_pages.h"

namespace orlo::layout_gen {
namespace {

constexpr int kPanicX = 977, kPanicY = 8;  // the panic button's fixed place
constexpr int kVoicesX = 900, kVoicesY = 8;
constexpr int kPartButtonsX = 530, kPartButtonsY = 34, kPartButtonPitch = 26;
constexpr int kBankX = 560, kProgramX = 656, kSelectorY = 8;
constexpr int kSaveX = 752, kSaveY = 6;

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
    out.push_back(
        makeRecord("IFLD", kVoicesX, kVoicesY, global(GlobalSetting::VoiceCount), "Voices", sheet));
    out.push_back(makeRecord("BTN0", kPanicX, kPanicY, Binding{50, 3, 0}, "Panic", sheet));
}

}  // namespace orlo::layout_gen
