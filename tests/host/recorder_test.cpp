// The recorder: a take's file is whole and states exactly the frames
// collected; the writer thread keeps up on its own; a ring it cannot keep up
// with drops and counts the newest frames; the time display; and a new take
// never empties an earlier file unless the user chooses that file again.
#include "host/recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "host/temp_folder.h"
#include "host/wave_file_image.h"

namespace orlo {
namespace {

using namespace std::chrono_literals;
using test::WaveFileImage;

// Long enough that the writer thread never flushes during a test.
constexpr std::chrono::milliseconds kNeverFlushes = 1h;

// A stereo signal whose every frame differs: left rises, right falls.
struct Signal {
    explicit Signal(std::size_t frames) : left(frames), right(frames) {
        for (std::size_t i = 0; i < frames; ++i) {
            left[i] = static_cast<float>(i % 65000) / 32767.0f - 0.99f;
            right[i] = -left[i] * 0.5f;
        }
    }
    std::vector<float> left, right;
};

class RecorderTest : public test::TempFolderTest {
  protected:
    RecorderTest() {
        settings.resetToDefaults(folder.string() + "/");
        settings.setSampleRate(44100);
    }

    // A chooser that answers the scripted paths in turn (nullopt: cancel).
    Recorder::ChooseFile chooser(std::vector<std::optional<std::string>> answers) {
        return [this, answers = std::move(answers)](std::string& path) mutable {
            ++asked;
            if (answers.empty() || !answers.front()) {
                if (!answers.empty()) answers.erase(answers.begin());
                return false;
            }
            path = *answers.front();
            answers.erase(answers.begin());
            return true;
        };
    }

    // Collects signal frames [from, to) in audio-call sized pieces.
    static void play(Recorder& recorder, const Signal& s, std::size_t from, std::size_t to,
                     std::size_t call = 512) {
        for (std::size_t at = from; at < to; at += call) {
            const std::size_t n = std::min(call, to - at);
            recorder.collect(s.left.data() + at, s.right.data() + at, static_cast<int>(n));
        }
    }

    static void expectSamples(const WaveFileImage& image, const Signal& s, std::size_t from,
                              std::size_t frames) {
        ASSERT_EQ(image.framesInFile(), frames);
        for (std::size_t i = 0; i < frames; ++i) {
            ASSERT_EQ(image.sample(2 * i), toPcm16(s.left[from + i])) << i;
            ASSERT_EQ(image.sample(2 * i + 1), toPcm16(s.right[from + i])) << i;
        }
    }

    SettingsStore settings;
    int asked = 0;
};

TEST_F(RecorderTest, ATakeOpenedAndStoppedWithoutSamplesIsAnEmptyCanonicalFile) {
    Recorder recorder(settings, kNeverFlushes);
    recorder.setFileChooser(chooser({file("empty.wav")}));
    ASSERT_TRUE(recorder.chooseAndOpen());
    EXPECT_TRUE(recorder.isFileOpen());
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_TRUE(recorder.stop());
    EXPECT_FALSE(recorder.stop());

    const auto image = WaveFileImage::read(file("empty.wav"));
    EXPECT_EQ(image.bytes.size(), 44u);
    EXPECT_TRUE(image.wholeAndCanonical());
    EXPECT_EQ(image.dataSize(), 0u);
    EXPECT_EQ(image.riffSize(), 36u);
    EXPECT_EQ(image.rate(), 44100u);
}

TEST_F(RecorderTest, StoppingWritesEverythingCollectedAndOnlyWhileRecording) {
    const Signal s(30000);
    Recorder recorder(settings, kNeverFlushes);
    recorder.setFileChooser(chooser({file("take.wav")}));
    play(recorder, s, 0, 1000);  // before the take: not recorded
    ASSERT_TRUE(recorder.start());
    EXPECT_TRUE(recorder.isRecording());
    play(recorder, s, 1000, 21000, 333);
    EXPECT_EQ(recorder.pendingFrames(), 20000u);  // nothing flushed yet
    ASSERT_TRUE(recorder.stop());
    play(recorder, s, 21000, 22000);  // after the take: not recorded

    const auto image = WaveFileImage::read(file("take.wav"));
    ASSERT_TRUE(image.wholeAndCanonical());
    EXPECT_EQ(image.dataSize(), 20000u * 4);
    expectSamples(image, s, 1000, 20000);
    EXPECT_EQ(recorder.framesCollected(), 20000u);
    EXPECT_EQ(recorder.droppedSamples(), 0u);
    EXPECT_EQ(recorder.pendingFrames(), 0u);
}

TEST_F(RecorderTest, TheWriterThreadKeepsTheRingFromFillingOnItsOwn) {
    // Three ring-fulls, collected while the writer thread flushes; the test
    // never flushes itself.
    const std::size_t frames = 3 * FrameRing::kFrames;
    const Signal s(frames);
    Recorder recorder(settings, 1ms);
    recorder.setFileChooser(chooser({file("long.wav")}));
    ASSERT_TRUE(recorder.start());
    for (std::size_t at = 0; at < frames; at += 8192) {
        play(recorder, s, at, std::min(frames, at + 8192));
        for (int wait = 0; recorder.pendingFrames() > 0 && wait < 5000; ++wait)
            std::this_thread::sleep_for(1ms);
        ASSERT_EQ(recorder.pendingFrames(), 0u) << "the writer thread did not flush";
    }
    ASSERT_TRUE(recorder.stop());
    EXPECT_EQ(recorder.droppedSamples(), 0u);
    const auto image = WaveFileImage::read(file("long.wav"));
    ASSERT_TRUE(image.wholeAndCanonical());
    expectSamples(image, s, 0, frames);
}

TEST_F(RecorderTest, AFullRingAtASlowFlushDropsAndCountsTheNewestFrames) {
    // The writer never flushes: after 32768 frames the ring is full, and
    // what follows is dropped and counted; the file holds the first frames
    // unchanged and its header says so.
    const Signal s(50000);
    Recorder recorder(settings, kNeverFlushes);
    recorder.setFileChooser(chooser({file("overflow.wav")}));
    ASSERT_TRUE(recorder.start());
    play(recorder, s, 0, 50000, 1000);
    EXPECT_EQ(recorder.framesCollected(), FrameRing::kFrames);
    EXPECT_EQ(recorder.droppedSamples(), 2 * (50000 - FrameRing::kFrames));
    EXPECT_EQ(recorder.droppedText(), "34464 samples dropped");

    // A flush makes room again: later frames follow the kept ones.
    recorder.flush();
    play(recorder, s, 0, 100);
    ASSERT_TRUE(recorder.stop());
    const auto image = WaveFileImage::read(file("overflow.wav"));
    ASSERT_TRUE(image.wholeAndCanonical());
    ASSERT_EQ(image.framesInFile(), FrameRing::kFrames + 100);
    expectSamples(
        WaveFileImage{std::vector<std::uint8_t>(image.bytes.begin(), image.bytes.end() - 400)}, s,
        0, FrameRing::kFrames);
    EXPECT_EQ(image.sample(2 * FrameRing::kFrames), toPcm16(s.left[0]));
    EXPECT_EQ(recorder.framesCollected(), FrameRing::kFrames + 100);
}

struct TimeCase {
    std::uint64_t frames;
    std::uint32_t rate;
    const char* text;
};

TEST(RecorderTime, FormatsHoursMinutesSecondsAndMilliseconds) {
    const TimeCase cases[] = {
        {0, 44100, "00:00:00.000"},
        {44100, 44100, "00:00:01.000"},
        {22050, 44100, "00:00:00.500"},
        {44099, 44100, "00:00:00.999"},
        {48000 * 61 + 48, 48000, "00:01:01.001"},
        {3600ull * 44100, 44100, "01:00:00.000"},
        {(3600ull * 25 + 59 * 60 + 59) * 96000 + 95999, 96000, "25:59:59.999"},
    };
    for (const auto& c : cases) EXPECT_EQ(Recorder::formatTime(c.frames, c.rate), c.text);
}

TEST_F(RecorderTest, TheDisplayShowsTheTakesTimeWhileOpenAndTheFileNameOtherwise) {
    const Signal s(44100);
    Recorder recorder(settings, kNeverFlushes);
    EXPECT_EQ(recorder.timeText(), "record.wav");
    EXPECT_EQ(recorder.lastPath(), folder.string() + "/record.wav");

    const std::string longName(40, 'n');
    recorder.setFileChooser(chooser({file(longName + ".wav")}));
    ASSERT_TRUE(recorder.start());
    EXPECT_EQ(recorder.timeText(), "00:00:00.000");
    play(recorder, s, 0, 22050, 441);
    recorder.flush();  // the ring holds less than a second
    play(recorder, s, 22050, 44100, 441);
    EXPECT_EQ(recorder.timeText(), "00:00:01.000");
    // Paused, the take keeps its time and collects nothing.
    ASSERT_TRUE(recorder.pause());
    play(recorder, s, 0, 22050);
    EXPECT_EQ(recorder.timeText(), "00:00:01.000");
    ASSERT_TRUE(recorder.start());  // resumes without asking again
    EXPECT_EQ(asked, 1);
    recorder.flush();
    play(recorder, s, 0, 22050);
    EXPECT_EQ(recorder.timeText(), "00:00:01.500");
    ASSERT_TRUE(recorder.stop());
    EXPECT_EQ(recorder.timeText(), longName.substr(0, 32));
    EXPECT_EQ(recorder.lastTitle(), longName + ".wav");
    EXPECT_EQ(WaveFileImage::read(file(longName + ".wav")).framesInFile(), 66150u);
}

TEST_F(RecorderTest, ANewTakeNeverEmptiesAnEarlierFileUnlessTheUserChoosesItAgain) {
    const Signal s(5000);
    Recorder recorder(settings, kNeverFlushes);
    recorder.setFileChooser(chooser({file("first.wav"), std::nullopt, file("first.wav")}));
    ASSERT_TRUE(recorder.start());
    play(recorder, s, 0, 5000);
    ASSERT_TRUE(recorder.stop());
    const auto first = WaveFileImage::read(file("first.wav"));
    ASSERT_EQ(first.framesInFile(), 5000u);

    // Recording again without choosing would reopen the last file: refused.
    EXPECT_FALSE(recorder.record());
    EXPECT_FALSE(recorder.isFileOpen());
    // Cancelling the chooser leaves everything as it was.
    EXPECT_FALSE(recorder.start());
    EXPECT_FALSE(recorder.isFileOpen());
    EXPECT_EQ(recorder.lastPath(), file("first.wav"));
    EXPECT_EQ(WaveFileImage::read(file("first.wav")).bytes, first.bytes);

    // Chosen again (the chooser asks before replacing): the new take replaces it.
    ASSERT_TRUE(recorder.start());
    play(recorder, s, 0, 100);
    ASSERT_TRUE(recorder.stop());
    EXPECT_EQ(WaveFileImage::read(file("first.wav")).framesInFile(), 100u);
    EXPECT_EQ(asked, 3);
}

TEST_F(RecorderTest, RecordWithoutChoosingUsesTheDefaultFileOnlyWhileItDoesNotExist) {
    const Signal s(1000);
    Recorder recorder(settings, kNeverFlushes);
    ASSERT_TRUE(recorder.record());
    play(recorder, s, 0, 1000);
    ASSERT_TRUE(recorder.stop());
    EXPECT_EQ(WaveFileImage::read(file("record.wav")).framesInFile(), 1000u);
    EXPECT_FALSE(recorder.record());
    EXPECT_EQ(WaveFileImage::read(file("record.wav")).framesInFile(), 1000u);
}

TEST_F(RecorderTest, AFileThatCannotBeCreatedLeavesTheRecorderIdleAndUnchanged) {
    Recorder recorder(settings, kNeverFlushes);
    recorder.setFileChooser(chooser({file("no-such-folder/take.wav")}));
    EXPECT_FALSE(recorder.start());
    EXPECT_FALSE(recorder.isFileOpen());
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.lastTitle(), "record.wav");
    EXPECT_EQ(recorder.timeText(), "record.wav");

    Recorder unchosen(settings, kNeverFlushes);  // no chooser given
    EXPECT_FALSE(unchosen.chooseAndOpen());
}

TEST_F(RecorderTest, DestroyingTheRecorderMidTakeLeavesAWholeFile) {
    const Signal s(3000);
    {
        Recorder recorder(settings, kNeverFlushes);
        recorder.setFileChooser(chooser({file("closed.wav")}));
        ASSERT_TRUE(recorder.start());
        play(recorder, s, 0, 3000);
    }
    const auto image = WaveFileImage::read(file("closed.wav"));
    ASSERT_TRUE(image.wholeAndCanonical());
    expectSamples(image, s, 0, 3000);
}

TEST_F(RecorderTest, StopDuringConcurrentCollectsKeepsEveryCountedFrame) {
    // The audio thread keeps collecting while the take is stopped: every
    // frame counted as collected is in the file, and the header agrees.
    const Signal s(256);
    for (int round = 0; round < 20; ++round) {
        Recorder recorder(settings, 1ms);
        const std::string path = file("race" + std::to_string(round) + ".wav");
        recorder.setFileChooser(chooser({path}));
        ASSERT_TRUE(recorder.start());
        std::atomic<bool> done{false};
        std::thread audio([&] {
            while (!done.load()) recorder.collect(s.left.data(), s.right.data(), 256);
        });
        // Stop while the other thread is collecting.
        for (int wait = 0; recorder.framesCollected() == 0 && wait < 5000; ++wait)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(recorder.stop());
        done = true;
        audio.join();
        const auto image = WaveFileImage::read(path);
        ASSERT_TRUE(image.wholeAndCanonical());
        EXPECT_EQ(image.framesInFile(), recorder.framesCollected());
        EXPECT_GT(image.framesInFile(), 0u);
    }
}

}  // namespace
}  // namespace orlo
