// Page 3, the multi page: one column of part settings for each of the 16
// parts at a 48-pixel pitch, each part's program selector above its column,
// and the master section (system, reverb, chorus, master) on the right.
#include <cstdio>
#include <string>

#include "tools/make_layout/layout_pages.h"

namespace orlo::layout_gen {
namespace {

// Columns lie 48 pixels apart, but each frame is 47 wide, which leaves one free pixel between
// neighbouring frames.
constexpr int kFirstColumnX = 46;
constexpr int kColumnPitch = 48;
constexpr int kColumnWidth = 47;
// The program selectors are wider than a column: even parts in the upper
// row, odd parts in the lower one.
constexpr int kProgramRowY[2] = {60, 76};
// The lower selector row ends at 76 + 14 = 90, so the frames start two pixels below it.
constexpr int kFramesY = 92;
constexpr int kInset = 3;  // controls are wider than a column leaves inside the frame's edge
// The master section begins in the slot just after the last part column.
constexpr int kMasterX = kFirstColumnX + kPartCount * kColumnPitch;

using PS = PartSetting;
using MS = MasterSetting;

// p counts from 0; labels show p + 1. The column has no frame of its own: addPartColumns draws one
// at a fixed width around it.
Box partColumn(int p) {
    const std::string n = std::to_string(p + 1);
    // The three makers differ only in widget kind, each binding part p's setting and adding its
    // number to the label.
    auto list = [p, &n](PS s, const char* what) {
        return Box::widget("SLC2", partSetting(p, s), std::string(what) + " " + n);
    };
    auto knob = [p, &n](PS s, const char* what) {
        return Box::widget("KNOB", partSetting(p, s), std::string(what) + " " + n);
    };
    auto button = [p, &n](PS s, const char* what) {
        return Box::widget("BTTN", partSetting(p, s), std::string(what) + " " + n);
    };
    return Box::column(
        {list(PS::MidiChannel, "MIDI channel"), list(PS::KeyLow, "Key low"),
         list(PS::KeyHigh, "Key high"), list(PS::Voices, "Voices"), list(PS::OutputPair, "Output"),
         knob(PS::ReverbSend, "Reverb send"), knob(PS::ChorusSend, "Chorus send"),
         knob(PS::Pan, "Pan"),
         Box::row({Box::column({button(PS::Mute, "Mute"), button(PS::Solo, "Solo")}),
                   Box::widget("LMTR", global(toIndex(GlobalSetting::PartMeterFirst) + p, p),
                               "Meter " + n)}),
         Box::widget("SLDR", partSetting(p, PS::Level), "Level " + n)});
}

void addPartColumns(const Sheet& sheet) {
    for (int p = 0; p < kPartCount; ++p) {
        const int left = kFirstColumnX + kColumnPitch * p;
        // Part 5 gets x 46 + 240 = 286, y 76. A 92-pixel SLC3 spans two columns, so alternating
        // rows keep neighbouring selectors 96 pixels apart.
        sheet.records->push_back(makeRecord("SLC3", left, kProgramRowY[p % 2],
                                            global(toIndex(GlobalSetting::PartProgramFirst) + p, p),
                                            "Program " + std::to_string(p + 1), sheet));
        const Box column = partColumn(p);
        char title[16];
        // p = 0 gives "CH 01", which fits the buffer.
        std::snprintf(title, sizeof(title), "CH %02d", p + 1);
        // The frame is written directly, not through Box::frame, so it keeps the fixed 47-pixel
        // width while its height follows frame()'s formula of title, content and one pixel. The
        // tag carries the part index.
        sheet.records->push_back(
            makeRecord("RECT", left, kFramesY, Binding{0, 0, p}, title, sheet,
                       WidgetSize{kColumnWidth, kFrameTitle + column.height() + 1}));
        // The controls start kInset pixels inside the frame, less than kFrameEdge, and just below
        // its title strip.
        column.place(left + kInset, kFramesY + kFrameTitle, sheet);
    }
}

Box masterFrame() {
    // Each master-section frame uses the Edge margin and is never stretched.
    return Box::frame(
        "MASTER",
        Box::row({Box::widget("SLDR", master(MS::Volume), "Master volume"),
                  Box::widget("LMTR", global(GlobalSetting::MasterLeftMeter), "Master left"),
                  Box::widget("LMTR", global(GlobalSetting::MasterRightMeter), "Master right"),
                  Box::column({Box::widget("KNOB", master(MS::Pan), "Master pan"),
                               Box::widget("KNOB", master(MS::ReverbReturn), "Reverb return"),
                               Box::widget("KNOB", master(MS::ChorusReturn), "Chorus return")})}));
}

Box reverbFrame() {
    auto knob = [](MS s, const char* label) { return Box::widget("KNOB", master(s), label); };
    return Box::frame(
        "REVERB",
        Box::column(
            {Box::row({Box::widget("SLCT", global(GlobalSetting::ReverbPreset), "Reverb preset"),
                       Box::widget("BTTN", master(MS::ReverbOn), "Reverb on")}),
             Box::row({knob(MS::ReverbPredelay, "Reverb predelay"),
                       knob(MS::ReverbTime, "Reverb time"), knob(MS::ReverbSize, "Reverb size")}),
             Box::row({knob(MS::ReverbStructure, "Reverb structure"),
                       knob(MS::ReverbFusion, "Reverb fusion"),
                       knob(MS::ReverbDamping, "Reverb damping")})}));
}

Box chorusFrame() {
    auto spin = [](MS s, const char* label) { return Box::widget("SPIN", master(s), label); };
    return Box::frame(
        "CHORUS",
        Box::column(
            {Box::row({Box::widget("SLCT", global(GlobalSetting::ChorusPreset), "Chorus preset"),
                       Box::widget("BTTN", master(MS::ChorusOn), "Chorus on")}),
             Box::row({spin(MS::ChorusRate, "Chorus rate"), spin(MS::ChorusSpread, "Chorus spread"),
                       spin(MS::ChorusDelay, "Chorus delay")}),
             Box::row({spin(MS::ChorusDepth, "Chorus depth"),
                       spin(MS::ChorusFeedback, "Chorus feedback")})}));
}

Box systemFrame() {
    return Box::frame("SYSTEM",
                      Box::widget("SLCT", global(GlobalSetting::SampleRate), "Sample rate"));
}

}  // namespace

void addMultiPage(std::vector<LayoutRecord>& records) {
    const Sheet sheet{3, 0, 0, 0, &records};
    addTopBar(sheet, false);
    addPartColumns(sheet);
    int y = kFramesY;
    // The four frames stack downward from the part frames' top, one pixel apart, in this order;
    // the initializer list holds copies of the boxes.
    for (const Box& frame : {systemFrame(), masterFrame(), reverbFrame(), chorusFrame()}) {
        frame.place(kMasterX, y, sheet);
        y += frame.height() + kGap;
    }
}

}  // namespace orlo::layout_gen
