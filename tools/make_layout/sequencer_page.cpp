// Page 2, the sequencer page: the song view at its fixed place, the step view
// below it and the controller lanes inside the step view's upper part, their
// steps under the step view's step columns.
#include "tools/make_layout/layout_pages.h"

namespace orlo::layout_gen {
namespace {

constexpr int kSongX = 36, kSongY = 47;
constexpr int kSongHeight = 268;
// The lane view's first bar lies 2 pixels inside it, under the step view's
// first step column at 79.
constexpr int kLanesDx = 77, kLanesDy = 28;

}  // namespace

void addSequencerPage(std::vector<LayoutRecord>& records) {
    const Sheet sheet{2, 0, 0, 0, &records};
    addTopBar(sheet, false);
    const int stepY = kSongY + kSongHeight;
    records.push_back(makeRecord("SOSQ", kSongX, kSongY, Binding{1000, 0, 0}, "Song", sheet));
    records.push_back(makeRecord("STSQ", kSongX, stepY, Binding{1000, 1, 0}, "Steps", sheet));
    records.push_back(makeRecord("SCTR", kSongX + kLanesDx, stepY + kLanesDy, Binding{1000, 2, 0},
                                 "Lanes", sheet));
}

}  // namespace orlo::layout_gen
