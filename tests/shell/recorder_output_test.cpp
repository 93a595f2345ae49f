// Recording through the plug-in: the editor's recorder controls (type 54)
// with a scripted wave-file chooser, fed by the audio entry while no editor
// window is open. The file holds the master pair exactly as the host
// received it, and collecting allocates, locks and opens nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "editor/synth_editor.h"
#include "host/frame_ring.h"
#include "host/settings_store.h"
#include "host/temp_folder.h"
#include "host/wave_file_image.h"
#include "platform/file_dialog.h"
#include "scripted_file_dialog.h"
#include "shell/synth_plugin.h"
#include "support/allocation_counter.h"
#include "support/blocking_call_counter.h"
#include "test_host.h"

namespace orlo::test {
namespace {

using namespace std::chrono_literals;

constexpr int kRecorder = SynthEditor::kRecorderControls;

class RecordingThroughThePlugin : public TempFolderTest {
  protected:
    RecordingThroughThePlugin() {
        settingsStore().setSampleRate(44100);
        host_.dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);
        host_.dispatch(vst2::effMainsChanged, 0, 1);
        // Offline: a loaded machine never gets a call silenced.
        host_.processLevel = vst2::kVstProcessLevelOffline;
    }
    SynthPlugin& plugin() {
        return *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(host_.effect()));
    }
    SynthEditor& editor() { return *plugin().editor(); }
    void answer(std::deque<std::optional<std::string>> answers) {
        plugin().setFileDialog(std::make_unique<ScriptedFileDialog>(std::move(answers), &asked_));
    }
    void play(int note) {
        vst2::VstMidiEvent event{vst2::kVstMidiType,
                                 sizeof(vst2::VstMidiEvent),
                                 0,
                                 0,
                                 0,
                                 0,
                                 {char(0x90), char(note), 110, 0},
                                 0,
                                 0,
                                 0,
                                 0};
        vst2::VstEvents events{1, 0, {reinterpret_cast<vst2::VstEvent*>(&event), nullptr}};
        host_.dispatch(vst2::effProcessEvents, 0, 0, &events);
    }
    // One audio call; what the host received on outputs 1 and 2 is appended.
    void render(int frames) {
        host_.process(frames);
        for (int f = 0; f < frames; ++f) {
            heard_.push_back(host_.sample(0, f));
            heard_.push_back(host_.sample(1, f));
        }
    }
    // The recorder's writer thread empties the ring without anyone's help.
    void waitForTheWriter() {
        for (int wait = 0; editor().recorder().pendingFrames() > 0 && wait < 5000; ++wait)
            std::this_thread::sleep_for(1ms);
        ASSERT_EQ(editor().recorder().pendingFrames(), 0u) << "the writer thread did not flush";
    }

    TestHost host_;
    std::vector<platform::FileDialogRequest> asked_;
    std::vector<float> heard_;  // interleaved left, right
};

TEST_F(RecordingThroughThePlugin, ATakeHoldsTheMasterPairTheHostReceivedWithNoEditorOpen) {
    ASSERT_FALSE(editor().isOpen());
    answer({file("take.wav")});
    render(100);  // before the take
    heard_.clear();
    play(60);
    editor().setEditorValue(kRecorder, SynthEditor::kRecord, 1.0f);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].title, "Record to file...");
    EXPECT_EQ(asked_[0].pattern, "*.wav");
    EXPECT_EQ(editor().editorValue(kRecorder, SynthEditor::kRecord), 1.0f);
    EXPECT_EQ(editor().editorText(kRecorder, SynthEditor::kRecord), "00:00:00.000");

    // Host calls of uneven lengths (the driver carries frames between them),
    // 44100 frames in all: one second.
    int frames = 0;
    for (int call = 0; frames < 44100; ++call) {
        const int length = std::min(44100 - frames, 1 + (call * 389) % 1500);
        render(length);
        frames += length;
        if (call % 8 == 7) waitForTheWriter();  // a second is more than the ring holds
    }
    EXPECT_EQ(editor().editorText(kRecorder, SynthEditor::kRecord), "00:00:01.000");
    // Then three ring-fulls more, the writer thread keeping up on its own.
    play(67);
    for (int call = 0; call < 3 * 8; ++call) {
        render(4096);
        waitForTheWriter();
    }
    editor().setEditorValue(kRecorder, SynthEditor::kStopRecording, 1.0f);
    render(500);  // after the take

    const std::size_t recorded = 44100 + 3 * 8 * 4096;
    const auto image = WaveFileImage::read(file("take.wav"));
    ASSERT_TRUE(image.wholeAndCanonical());
    EXPECT_EQ(image.rate(), 44100u);
    EXPECT_EQ(image.bytesPerSecond(), 4u * 44100);
    EXPECT_EQ(image.blockAlign(), 4u);
    ASSERT_EQ(image.framesInFile(), recorded);
    std::size_t loud = 0;
    for (std::size_t n = 0; n < 2 * recorded; ++n) {
        ASSERT_EQ(image.sample(n), toPcm16(heard_[n])) << "sample " << n;
        if (image.sample(n) > 30 || image.sample(n) < -30) ++loud;
    }
    EXPECT_GT(loud, recorded / 10) << "the notes should be heard in the take";
    EXPECT_EQ(editor().recorder().droppedSamples(), 0u);
    EXPECT_EQ(editor().editorText(kRecorder, SynthEditor::kStopRecording), "");
    EXPECT_EQ(editor().editorText(kRecorder, SynthEditor::kRecord), "take.wav");
    EXPECT_EQ(editor().editorValue(kRecorder, SynthEditor::kStopRecording), 1.0f);
}

TEST_F(RecordingThroughThePlugin, ButtonReleasesAndACancelledChooserChangeNothing) {
    answer({std::nullopt, file("later.wav")});
    // A momentary button writes 0 when released: no request follows.
    editor().setEditorValue(kRecorder, SynthEditor::kRecord, 0.0f);
    EXPECT_TRUE(asked_.empty());
    editor().setEditorValue(kRecorder, SynthEditor::kRecord, 1.0f);
    EXPECT_EQ(asked_.size(), 1u);
    EXPECT_FALSE(editor().recorder().isFileOpen());
    EXPECT_EQ(editor().editorText(kRecorder, SynthEditor::kRecord), "record.wav");
    render(1000);

    editor().setEditorValue(kRecorder, SynthEditor::kRecord, 1.0f);
    ASSERT_TRUE(editor().recorder().isRecording());
    render(1000);
    // Pause, then record resumes the same take without asking again.
    editor().setEditorValue(kRecorder, SynthEditor::kPauseRecording, 1.0f);
    EXPECT_EQ(editor().editorValue(kRecorder, SynthEditor::kPauseRecording), 1.0f);
    render(700);
    editor().setEditorValue(kRecorder, SynthEditor::kRecord, 1.0f);
    EXPECT_EQ(asked_.size(), 2u);
    render(300);
    editor().setEditorValue(kRecorder, SynthEditor::kStopRecording, 1.0f);
    EXPECT_EQ(WaveFileImage::read(file("later.wav")).framesInFile(), 1300u);
}

TEST_F(RecordingThroughThePlugin, CollectingAllocatesLocksAndOpensNothing) {
    host_.processLevel = vst2::kVstProcessLevelRealtime;
    answer({file("counted.wav")});
    editor().setEditorValue(kRecorder, SynthEditor::kRecord, 1.0f);
    ASSERT_TRUE(editor().recorder().isRecording());
    play(64);
    // The test host's request log grows outside the counted region.
    host_.requests.reserve(100000);
    std::vector<std::vector<float>> buffers(16, std::vector<float>(4096));
    std::vector<float*> outputs;
    for (auto& b : buffers) outputs.push_back(b.data());

    AllocationCounter::start();
    BlockingCallCounter::start();
    int frames = 0;
    for (int call = 0; frames < 20000; ++call) {
        const int length = 1 + (call * 997) % 4096;
        host_.effect()->processReplacing(host_.effect(), nullptr, outputs.data(), length);
        frames += length;
    }
    EXPECT_EQ(BlockingCallCounter::stop(), 0);
    EXPECT_EQ(AllocationCounter::stop(), 0);
    editor().setEditorValue(kRecorder, SynthEditor::kStopRecording, 1.0f);
    EXPECT_EQ(WaveFileImage::read(file("counted.wav")).framesInFile() +
                  editor().recorder().droppedSamples() / 2,
              static_cast<std::size_t>(frames));
}

}  // namespace
}  // namespace orlo::test
