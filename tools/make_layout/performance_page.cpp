// Page 0, the performance page: the on-screen keyboard and the two wheels in
// the bottom panel, the 8D speed beside the 8D pads (which the editor adds
// itself over the keyboard-page picture at 164, 55), and the top bar.
#include "tools/make_layout/layout_pages.h"

namespace orlo::layout_gen {
namespace {

constexpr int kKeyboardX = 207, kKeyboardY = 578;  // in the bottom panel's keyboard well
constexpr int kPitchWheelX = 70, kModWheelX = 102, kWheelY = 598;
constexpr int kSpeedX = 62, kSpeedY = 470;

}  // namespace

void addPerformancePage(std::vector<LayoutRecord>& records) {
    const Sheet sheet{0, 0, 0, 0, &records};
    addTopBar(sheet, true);
    records.push_back(makeRecord("KEYB", kKeyboardX, kKeyboardY, Binding{}, "Keyboard", sheet));
    records.push_back(
        makeRecord("MWHL", kPitchWheelX, kWheelY, program(ParamId::PitchWheel), "Pitch", sheet));
    records.push_back(
        makeRecord("MWHL", kModWheelX, kWheelY, program(ParamId::ModWheel), "Mod", sheet));
    records.push_back(
        makeRecord("SPIN", kSpeedX, kSpeedY, program(ParamId::EightDSpeed), "8D-Speed", sheet));
}

}  // namespace orlo::layout_gen
