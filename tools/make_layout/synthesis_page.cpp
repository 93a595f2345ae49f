// Page 1, the synthesis page: one labelled frame per module of the voice and
// the part effects, tiling the page between the left strip and the page tabs,
// the top bar and the bottom bar, with the top bar's part controls above them.
// Controls side by side keep as far apart as their names need (Box::nameRow)
// and the frames keep the names inside themselves (FrameMargin::ClearNames).
#include <stdexcept>
#include <string>

#include "tools/make_layout/layout_pages.h"

namespace orlo::layout_gen {
namespace {

using P = ParamId;

// Where the page's frames go: between the left strip and the page tabs, the
// top bar and the bottom bar.
constexpr int kPageLeft = 45, kPageTop = 58, kPageRight = 955, kPageBottom = 686;

// Each helper below pairs a four-letter widget kind with a parameter's binding, so the module
// builders read as nested lists of controls. The program-bound helpers differ only in the kind
// string. meter binds a GlobalSetting through global() instead.
Box knob(P id, const std::string& label) {
    return Box::widget("KNOB", program(id), label);
}
Box smallKnob(P id, const std::string& label) {
    return Box::widget("SKNB", program(id), label);
}
Box spin(P id, const std::string& label) {
    return Box::widget("SPIN", program(id), label);
}
Box button(P id, const std::string& label) {
    return Box::widget("BTTN", program(id), label);
}
Box list(P id, const std::string& label) {  // selector with the name below
    return Box::widget("SLC2", program(id), label);
}
Box field(P id, const std::string& label) {  // wide selector, no name
    return Box::widget("SLCT", program(id), label);
}
Box meter(GlobalSetting g, const std::string& label) {
    return Box::widget("LMTR", global(g), label);
}
// Rows of controls go through Box::nameRow, not Box::row, so controls side by side keep the
// distance their names need. The page-level across lambda in addSynthesisPage joins whole frames
// with the plain Box::row.
Box row(std::vector<Box> boxes) {
    return Box::nameRow(std::move(boxes));
}
// Columns use kGap unless told otherwise; spectrumOscillator passes 0 to join its editor and
// control row.
Box column(std::vector<Box> boxes, int gap = kGap) {
    return Box::column(std::move(boxes), gap);
}
// Every module frame uses FrameMargin::ClearNames, so the box sizes checked in addSynthesisPage
// already include room for the names.
Box frame(const std::string& title, Box content) {
    return Box::frame(title, std::move(content), FrameMargin::ClearNames);
}

// Waveform field on top, then the wave-mod knob beside a stacked pair of pitch spins, then a row
// of four switches. The pitch spins bind BaseSemitone and BaseFine, not Osc1-named parameters.
Box oscillator1() {
    return frame(
        "OSC 1",
        column({field(P::Osc1Wave, "Osc 1 waveform"),
                row({smallKnob(P::Osc1WaveMod, "Osc 1 WM"),
                     column({spin(P::BaseSemitone, "Semitone"), spin(P::BaseFine, "Fine")})}),
                row({button(P::Osc1Track, "Osc 1 track"), button(P::Osc1RatioMode, "Osc 1 FM"),
                     button(P::Osc1WaveModOn, "Osc 1 WM on"),
                     button(P::Osc1PhaseReset, "Osc 1 phase")})}));
}

// Like OSC 1 but with an FM index knob, the pitch spins side by side in their own row, and an FM
// source list on a row of its own above the switches.
Box oscillator2() {
    return frame(
        "OSC 2",
        column({field(P::Osc2Wave, "Osc 2 waveform"),
                row({smallKnob(P::Osc2WaveMod, "Osc 2 WM"),
                     smallKnob(P::Osc2FmIndex, "Osc 2 FM index")}),
                row({spin(P::Osc2Semitone, "Osc 2 semitone"), spin(P::Osc2Tune, "Osc 2 tune")}),
                list(P::Osc2FmSource, "Osc 2 FM in"),
                row({button(P::Osc2Track, "Osc 2 track"), button(P::Osc2WaveModOn, "Osc 2 WM on"),
                     button(P::Osc2Sync, "Osc 2 sync")})}));
}

// The FM source list shares the switch row here, unlike OSC 2, so this frame is one row shorter.
Box oscillator3() {
    return frame(
        "OSC 3",
        column({field(P::Osc3Wave, "Osc 3 waveform"),
                row({smallKnob(P::Osc3FmIndex, "Osc 3 FM index"),
                     column({spin(P::Osc3Semitone, "Osc 3 semitone"),
                             spin(P::Osc3Tune, "Osc 3 tune")})}),
                row({list(P::Osc3FmSource, "Osc 3 FM in"), button(P::Osc3Track, "Osc 3 track"),
                     button(P::Osc3Sync, "Osc 3 sync")})}));
}

Box shaper() {
    return frame("SHAPER", column({field(P::ShaperShape, "Shaper curve"),
                                   row({smallKnob(P::ShaperLevel, "Shaper level"),
                                        list(P::ShaperInput, "Shaper input")})}));
}

Box ringModulator() {
    return frame("RINGMOD",
                 row({list(P::RingInputA, "Ring input A"), list(P::RingInputB, "Ring input B")}));
}

// The spectrum editor is bound to Spectrum1First, the first of its parameters, and it sizes the
// whole frame's width.
Box spectrumOscillator() {
    // The spectrum editor sits flush on its controls' row, which spreads
    // across the editor's width.
    const Box editor = Box::widget("WEDT", program(P::Spectrum1First), "Spectrum");
    // The two WBTN widgets are not program parameters: they bind type 52 with indices 0 and 1, one
    // for each of the A and B buttons.
    const Box controls = row(
        {column({field(P::SpectrumMode, "Spectrum mode"),
                 row({button(P::SpectrumTrack, "Spectrum track"),
                      button(P::SpectrumFix, "Spectrum fix")})}),
         smallKnob(P::SpectrumMorph, "Spectrum morph"), smallKnob(P::SpectrumAmount, "Spectrum"),
         smallKnob(P::SpectrumDetune, "Spectrum detune"),
         spin(P::SpectrumSemitone, "Spectrum semitone"), spin(P::SpectrumRaster, "Spectrum raster"),
         Box::widget("WBTN", Binding{52, 0, 0}, "Spectrum A"),
         Box::widget("WBTN", Binding{52, 1, 0}, "Spectrum B")});
    // The control row is stretched to the editor's width but keeps its own height.
    return frame("SPECTRUM OSC",
                 Box::column({editor, controls.stretched(editor.width(), controls.height())}, 0));
}

// The four parameters that change with the envelope number, so envelopes() can build its rows in a
// loop.
struct EnvelopeIds {
    P delay, attack, trigger, punch;
};

Box envelopes() {
    const EnvelopeIds egs[4] = {{P::Eg1Delay, P::Eg1Attack, P::Eg1Trigger, P::Eg1Punch},
                                {P::Eg2Delay, P::Eg2Attack, P::Eg2Trigger, P::Eg2Punch},
                                {P::Eg3Delay, P::Eg3Attack, P::Eg3Trigger, P::Eg3Punch},
                                {P::Eg4Delay, P::Eg4Attack, P::Eg4Trigger, P::Eg4Punch}};
    std::vector<Box> rows;
    // One row per envelope, labelled from e + 1. For example, e = 2 gives "EG 3", "EG 3 delay" and
    // so on. The ADSR widget gets only the attack parameter's binding.
    for (int e = 0; e < 4; ++e) {
        const std::string name = "EG " + std::to_string(e + 1);
        rows.push_back(row(
            {Box::widget("ADSR", program(egs[e].attack), name),
             column({spin(egs[e].delay, name + " delay"), list(egs[e].trigger, name + " trigger")}),
             button(egs[e].punch, name + " punch")}));
    }
    // The time scale is shared by all four envelopes, so it is a fifth row after the loop rather
    // than part of each envelope's row.
    rows.push_back(spin(P::EgTimeScale, "EG time"));
    return frame("EG 1-4", column(std::move(rows)));
}

// One filter's seven program parameters plus the GlobalSetting of its level meter, so filter() can
// build both filter frames.
struct FilterIds {
    P cutoff, reso, drive, shift, type, input, track;
    GlobalSetting meter;
};

Box filter(const std::string& title, const FilterIds& f) {
    // Labels come from the title: "FILTER 1" gives "Filter 1 cutoff" and so on, and any other
    // title gives "Filter 2" labels.
    const std::string name = title == "FILTER 1" ? "Filter 1" : "Filter 2";
    // A 2 x 2 knob grid, the type field, and the input and track controls stacked on the left; the
    // meter runs down the frame's right side.
    return frame(
        title,
        row({column({Box::grid({{knob(f.cutoff, name + " cutoff"), knob(f.reso, name + " reso")},
                                {knob(f.drive, name + " drive"), knob(f.shift, name + " shift")}}),
                     field(f.type, name + " type"),
                     row({list(f.input, name + " input"), spin(f.track, name + " track")})}),
             meter(f.meter, name + " meter")}));
}

// Beside the 3 x 3 knob grid, a column holds the controls shared by all three formants: type,
// input and depth.
Box formantFilter() {
    // One column per formant: frequency, resonance and level.
    return frame(
        "FORMANT FILTER",
        row({Box::grid({{smallKnob(P::Formant1Freq, "Formant freq 1"),
                         smallKnob(P::Formant2Freq, "Formant freq 2"),
                         smallKnob(P::Formant3Freq, "Formant freq 3")},
                        {smallKnob(P::Formant1Reso, "Formant reso 1"),
                         smallKnob(P::Formant2Reso, "Formant reso 2"),
                         smallKnob(P::Formant3Reso, "Formant reso 3")},
                        {smallKnob(P::Formant1Level, "Formant level 1"),
                         smallKnob(P::Formant2Level, "Formant level 2"),
                         smallKnob(P::Formant3Level, "Formant level 3")}}),
             column({field(P::FormantType, "Formant type"), list(P::FormantInput, "Formant input"),
                     smallKnob(P::FormantDepth, "Formant depth")})}));
}

// The level and source ids are listed by hand in matching order, so index i of both arrays belongs
// to mixer input i + 1. Each column has a source list over its level knob.
Box mixer() {
    const P levels[5] = {P::MixerLevel1, P::MixerLevel2, P::MixerLevel3, P::MixerLevel4,
                         P::MixerLevel5};
    const P sources[5] = {P::MixerSource1, P::MixerSource2, P::MixerSource3, P::MixerSource4,
                          P::MixerSource5};
    std::vector<Box> columns;
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        columns.push_back(
            column({list(sources[i], "Mixer source " + n), knob(levels[i], "Mixer input " + n)}));
    }
    return frame("MIXER", row(std::move(columns)));
}

// Three columns: per-program volume and pan plus the master volume (bound through master(), so it
// is not saved with the program), then six spins and lists, then the voice meter.
Box amplifier() {
    return frame(
        "AMP", row({column({smallKnob(P::Volume, "Volume"), smallKnob(P::Pan, "Pan"),
                            Box::widget("SKNB", master(MasterSetting::Volume), "Master volume")}),
                    column({spin(P::Crossfade, "X-fader"), spin(P::Overdrive, "Overdrive"),
                            spin(P::BitReduce, "Bit reduction"), list(P::AmpInputA, "Amp input A"),
                            list(P::AmpInputB, "Amp input B"),
                            list(P::SampleDivide, "Sample rate division")}),
                    meter(GlobalSetting::VoiceMeter, "Voice meter")}));
}

// LFO 1 and 2 get a rate knob and a delay spin. lfos34 builds LFO 3 and 4 with a rate spin and no
// delay, so the two frames differ in height.
Box lfos12() {
    auto lfo = [](P wave, P rate, P delay, P sync, const std::string& name) {
        return column({field(wave, name + " wave"), smallKnob(rate, name + " rate"),
                       spin(delay, name + " delay"), list(sync, name + " sync")});
    };
    return frame("LFO 1/2",
                 row({lfo(P::Lfo1Wave, P::Lfo1Rate, P::Lfo1Delay, P::Lfo1Sync, "LFO 1"),
                      lfo(P::Lfo2Wave, P::Lfo2Rate, P::Lfo2Delay, P::Lfo2Sync, "LFO 2")}));
}

Box lfos34() {
    auto lfo = [](P wave, P rate, P sync, const std::string& name) {
        return column(
            {field(wave, name + " wave"), spin(rate, name + " rate"), list(sync, name + " sync")});
    };
    return frame("LFO 3/4", row({lfo(P::Lfo3Wave, P::Lfo3Rate, P::Lfo3Sync, "LFO 3"),
                                 lfo(P::Lfo4Wave, P::Lfo4Rate, P::Lfo4Sync, "LFO 4")}));
}

// A grid of three rows with seven cells each: a type-over-switch head followed by six controls.
// The two master returns are bound through master() rather than program().
Box effects() {
    // Each effect's type above its switch, then its knobs, in columns; the
    // master reverb and chorus returns share the distortion's row.
    auto head = [](P type, P on, const std::string& name) {
        return column({field(type, name + " type"), button(on, name + " on")});
    };
    return frame(
        "FX",
        Box::grid(
            {{head(P::DistortionType, P::DistortionOn, "Distortion"),
              smallKnob(P::DistortionCutoff, "Distortion cutoff"),
              smallKnob(P::DistortionTone, "Distortion tone"),
              smallKnob(P::DistortionLevel, "Distortion level"),
              smallKnob(P::DistortionDrive, "Distortion drive"),
              Box::widget("SKNB", master(MasterSetting::ReverbReturn), "Master reverb"),
              Box::widget("SKNB", master(MasterSetting::ChorusReturn), "Master chorus")},
             {head(P::DelayType, P::DelayOn, "Delay"), smallKnob(P::DelayTime1, "Delay 1"),
              smallKnob(P::DelayTime2, "Delay 2"), smallKnob(P::DelayFeedback, "Delay feedback"),
              smallKnob(P::DelayLevel, "Delay level"), smallKnob(P::DelayCutoff, "Delay cutoff"),
              button(P::DelayTempoSync, "Delay MIDI sync")},
             {head(P::ChorusType, P::ChorusOn, "Chorus"), smallKnob(P::ChorusRate, "Chorus rate"),
              smallKnob(P::ChorusSpread, "Chorus spread"),
              smallKnob(P::ChorusDelay, "Chorus delay"), smallKnob(P::ChorusDepth, "Chorus depth"),
              smallKnob(P::ChorusFeedback, "Chorus feedback"),
              smallKnob(P::ChorusLevel, "Chorus level")}}));
}

// The eight axes are grouped into four columns of two. For example, pair 1 gives d = 2 and 3, so
// "8D 2X" and "8D 2Y" bind {51, 2, 0} and {51, 3, 0}, over eightDPositionId(2) and (3).
Box keyboard() {
    // Playing controls, then the 8D sources: each 8D button over its
    // dimension's position, and the modulation matrix's switch.
    const char* const axes[8] = {"1X", "1Y", "2X", "2Y", "3X", "3Y", "4X", "4Y"};
    std::vector<Box> sources;
    for (int pair = 0; pair < 4; ++pair) {
        std::vector<Box> cells;
        for (int d = 2 * pair; d < 2 * pair + 2; ++d) {
            const std::string name = std::string("8D ") + axes[d];
            cells.push_back(column({Box::widget("MBTN", Binding{51, d, 0}, name),
                                    spin(eightDPositionId(d), name + " position")}));
        }
        sources.push_back(column(std::move(cells)));
    }
    // 8D-Speed binds the same EightDSpeed parameter as the spin on the performance page. System
    // preferences and the modulation matrix switch bind types 53 and 50, not program parameters.
    return frame(
        "KEYBOARD",
        column(
            {row({smallKnob(P::Glide, "Glide"),
                  column({field(P::BendRange, "Bend range"), list(P::Fingered, "Fingered"),
                          list(P::KeyPriority, "Key priority")}),
                  column({spin(P::Unison, "Unison voices"), spin(P::UnisonSpread, "Unison spread"),
                          spin(P::EightDSpeed, "8D-Speed")}),
                  Box::widget("BTTN", Binding{53, 0, 0}, "System preferences")}),
             row({Box::widget("BTN4", Binding{50, 4, 0}, "Modulation matrix"),
                  row(std::move(sources))})}));
}

// Three rows: the level, cutoff and feedback knobs, then pitch and track, then the two inputs.
Box waveDelay() {
    return frame("WAVEDELAY", column({row({smallKnob(P::WaveDelayLevel, "Wave delay level"),
                                           smallKnob(P::WaveDelayCutoff, "Wave delay cutoff"),
                                           smallKnob(P::WaveDelayFeedback, "Wave delay feedback")}),
                                      row({spin(P::WaveDelaySemitone, "Wave delay semitone"),
                                           spin(P::WaveDelayTune, "Wave delay tune"),
                                           button(P::WaveDelayTrack, "Wave delay track")}),
                                      row({list(P::WaveDelayInput1, "Wave delay input 1"),
                                           list(P::WaveDelayInput2, "Wave delay input 2")})}));
}

}  // namespace

// Builds the whole page as one Box tree at its natural size, checks it against the free area, then
// stretches it to fill that area and places it. The top bar comes first, with its part controls.
void addSynthesisPage(std::vector<LayoutRecord>& records) {
    const Sheet sheet{1, 0, 0, 0, &records};
    addTopBar(sheet, true);
    const FilterIds filter1{
        P::Filter1Cutoff, P::Filter1Reso,  P::Filter1Drive, P::Filter1Shift,
        P::Filter1Type,   P::Filter1Input, P::Filter1Track, GlobalSetting::Filter1Meter};
    const FilterIds filter2{
        P::Filter2Cutoff, P::Filter2Reso,  P::Filter2Drive, P::Filter2Shift,
        P::Filter2Type,   P::Filter2Input, P::Filter2Track, GlobalSetting::Filter2Meter};
    // across and down join whole frames, so they use the plain Box::row and Box::column with the
    // default gap rather than the name-aware row().
    auto across = [](std::vector<Box> boxes) { return Box::row(std::move(boxes)); };
    auto down = [](std::vector<Box> boxes) { return Box::column(std::move(boxes)); };
    // Across the top the spectrum oscillator, the LFOs and the playing
    // controls; below them the oscillators down the left, the signal path
    // from the mixer through the filters and the amplifier to the effects in
    // the middle, and the envelopes with the wave delay and shaper on the right.
    const Box page =
        down({across({spectrumOscillator(), down({lfos12(), lfos34()}), keyboard()}),
              across({down({oscillator1(), oscillator2(), oscillator3(), ringModulator()}),
                      down({mixer(),
                            across({filter("FILTER 1", filter1), filter("FILTER 2", filter2),
                                    formantFilter()}),
                            across({amplifier(), effects()})}),
                      down({envelopes(), across({waveDelay(), shaper()})})})});
    // The free area is 955 - 45 = 910 by 686 - 58 = 628 pixels.
    const int width = kPageRight - kPageLeft, height = kPageBottom - kPageTop;
    // The page is only ever stretched, never shrunk: a tree larger than the area stops generation
    // here with its needed size rather than overlapping the bars.
    if (page.width() > width || page.height() > height) {
        throw std::logic_error("the synthesis page's frames need " + std::to_string(page.width()) +
                               " x " + std::to_string(page.height()) + " pixels, more than the " +
                               std::to_string(width) + " x " + std::to_string(height) +
                               " between the bars and strips");
    }
    // Stretching to exactly the area's size makes the frames tile it; place writes their records
    // onto sheet 1 from the area's top-left corner.
    page.stretched(width, height).place(kPageLeft, kPageTop, sheet);
}

}  // namespace orlo::layout_gen
