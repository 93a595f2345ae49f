// The wave file: its 44-byte header, the samples as little-endian 16-bit
// frames, the conversion from float output, and refusals that leave files and
// state as they were.
#include "host/wave_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "host/frame_ring.h"
#include "host/temp_folder.h"
#include "host/wave_file_image.h"

namespace orlo {
namespace {

using test::WaveFileImage;

using WaveWriterTest = test::TempFolderTest;

TEST(WaveHeader, ByteForByteForAnEmptyFileAt44100) {
    // header takes a rate and a frame count; the expected bytes are the 16-bit stereo PCM header
    // for 44100 and zero frames, so any change in field order or byte order shows here.
    const auto h = WaveWriter::header(44100, 0);
    const std::uint8_t expected[44] = {'R', 'I', 'F',  'F',  36,  0,   0,    0,    'W', 'A', 'V',
                                       'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                       2,   0,   0x44, 0xAC, 0,   0,   0x10, 0xB1, 2,   0,   4,
                                       0,   16,  0,    'd',  'a', 't', 'a',  0,    0,   0,   0};
    EXPECT_TRUE(std::equal(h.begin(), h.end(), expected));
}

struct HeaderCase {
    std::uint32_t rate;
    std::size_t frames;
};

// Each case gets its own temporary folder from the fixture and a rate and frame count from the
// parameter list.
class WaveHeaderSizes : public WaveWriterTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(WaveHeaderSizes, StateTheRateAndExactlyTheFramesWritten) {
    const HeaderCase c = GetParam();
    std::vector<PcmFrame> frames(c.frames);
    for (std::size_t i = 0; i < c.frames; ++i)
        frames[i] = {static_cast<std::int16_t>(i * 7 - 30000), static_cast<std::int16_t>(-i)};

    WaveWriter writer;
    ASSERT_TRUE(writer.open(file("take.wav"), c.rate, true));
    // In uneven portions, as the recorder's flushes come.
    std::size_t done = 0;
    // Portions grow 1, 4, 13, 40, 121 and so on, each capped at the frames still left, so the data
    // arrives in several uneven writes.
    for (std::size_t portion = 1; done < c.frames; portion = portion * 3 + 1) {
        const std::size_t n = std::min(portion, c.frames - done);
        ASSERT_EQ(writer.write(frames.data() + done, n), n);
        done += n;
    }
    // finish fills in the data and RIFF sizes, which the image checks against the file's real
    // length.
    ASSERT_TRUE(writer.finish());

    const auto image = WaveFileImage::read(file("take.wav"));
    ASSERT_TRUE(image.wholeAndCanonical());
    EXPECT_EQ(image.rate(), c.rate);
    EXPECT_EQ(image.bytesPerSecond(), 4 * c.rate);
    EXPECT_EQ(image.blockAlign(), 4u);
    EXPECT_EQ(image.dataSize(), 4 * c.frames);
    EXPECT_EQ(image.riffSize(), 4 * c.frames + 36);
    for (std::size_t i = 0; i < c.frames; ++i) {
        ASSERT_EQ(image.sample(2 * i), frames[i].left) << i;
        ASSERT_EQ(image.sample(2 * i + 1), frames[i].right) << i;
    }
}

// The cases cover an empty file, a single frame, and counts that end partway through a portion, at
// four rates.
INSTANTIATE_TEST_SUITE_P(Rates, WaveHeaderSizes,
                         ::testing::Values(HeaderCase{44100, 0}, HeaderCase{44100, 1},
                                           HeaderCase{48000, 5000}, HeaderCase{96000, 12345},
                                           HeaderCase{22050, 100000}));

TEST_F(WaveWriterTest, RefusalsLeaveFilesAndTheWriterAsTheyWere) {
    const std::string existing = file("earlier.wav");
    std::ofstream(existing) << "an earlier take";

    WaveWriter writer;
    EXPECT_FALSE(writer.open(existing, 44100, false));  // would empty an existing file
    // A folder that does not exist, an empty path, a name longer than the system accepts and a
    // zero rate are each refused.
    EXPECT_FALSE(writer.open(file("missing/take.wav"), 44100, true));
    EXPECT_FALSE(writer.open("", 44100, true));
    EXPECT_FALSE(writer.open(file(std::string(600, 'x')), 44100, true));
    EXPECT_FALSE(writer.open(file("rate.wav"), 0, true));
    EXPECT_FALSE(writer.isOpen());
    // The refused zero-rate open must not leave even an empty file behind, and the existing file
    // keeps its original length.
    EXPECT_FALSE(std::filesystem::exists(file("rate.wav")));
    EXPECT_EQ(WaveFileImage::read(existing).bytes.size(), std::string("an earlier take").size());

    // With the third argument false, a path that does not exist yet is still accepted.
    ASSERT_TRUE(writer.open(file("take.wav"), 44100, false));
    EXPECT_FALSE(writer.open(file("second.wav"), 44100, true));  // one file at a time
    EXPECT_EQ(writer.path(), file("take.wav"));
    EXPECT_TRUE(writer.finish());
    // A second finish finds no open file and returns false.
    EXPECT_FALSE(writer.finish());
}

TEST_F(WaveWriterTest, AFullDiskShortensTheDataAndTheWriterStops) {
    // /dev/full can be opened, but every write that reaches it fails with a full-disk error.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    WaveWriter writer;
    // The header fits the stream's buffer; the frames reach the device.
    ASSERT_TRUE(writer.open("/dev/full", 44100, true));
    std::vector<PcmFrame> frames(20000);
    // Fewer frames are reported than were given, and dataBytes stays a multiple of 4, one frame of
    // two 16-bit samples, so no partial frame is counted.
    EXPECT_LT(writer.write(frames.data(), frames.size()), frames.size());
    EXPECT_TRUE(writer.failed());
    EXPECT_EQ(writer.dataBytes() % 4, 0u);
    // Once failed, the writer takes no more frames, and finish reports the failure.
    EXPECT_EQ(writer.write(frames.data(), 10), 0u);
    EXPECT_FALSE(writer.finish());
}

struct ConversionCase {
    float value;
    std::int16_t sample;
};

TEST(Pcm16Conversion, ScalesTruncatesTowardsZeroAndLimitsToFullScale) {
    const float inf = std::numeric_limits<float>::infinity();
    const ConversionCase cases[] = {
        {0.0f, 0},       {1.0f, 32767},      {-1.0f, -32767},     {0.5f, 16383},
        {-0.5f, -16383}, {0.99999f, 32766},  {-0.99999f, -32766}, {1.0e-5f, 0},
        {-1.0e-5f, 0},   {1.5f, 32767},      {-7.0f, -32767},     {inf, 32767},
        {-inf, -32767},  {std::nanf(""), 0}, {3.0e38f, 32767},    {-3.0e38f, -32767},
    };
    // Values are multiplied by 32767 and truncated toward zero: 0.5 gives 16383.5, stored as
    // 16383, and 0.99999 gives 32766.67, stored as 32766. Anything beyond full scale, infinities
    // included, is limited to ±32767, so -32768 never appears, and NaN becomes 0.
    for (const auto& c : cases) EXPECT_EQ(toPcm16(c.value), c.sample) << c.value;
}

TEST(FrameRing, AFullRingDropsTheNewestFramesAndNeverOverwritesUnreadOnes) {
    FrameRing ring;
    std::vector<float> left(40000), right(40000);
    for (std::size_t i = 0; i < left.size(); ++i) {
        // i % 30000 keeps every value below full scale, and the right channel mirrors the left, so
        // the two can be told apart.
        left[i] = static_cast<float>(i % 30000) / 32767.0f;
        right[i] = -left[i];
    }
    // 40000 frames with the write index at 0: 32768 fit, the rest are refused.
    EXPECT_EQ(ring.push(left.data(), right.data(), 40000), FrameRing::kFrames);
    // The ring is full, so nothing more is taken until the reader consumes.
    EXPECT_EQ(ring.push(left.data(), right.data(), 5), 0u);
    auto piece = ring.readable();
    ASSERT_EQ(piece.size(), FrameRing::kFrames);
    EXPECT_EQ(piece[0].left, 0);
    // Frames are stored converted by toPcm16, with input frame i in slot i.
    EXPECT_EQ(piece[FrameRing::kFrames - 1].left, toPcm16(left[FrameRing::kFrames - 1]));

    // Reading 1000 frames frees 1000: the next push wraps to the ring's start,
    // and the reader sees the rest up to the end first, then the wrapped part.
    ring.consume(1000);
    // Only the 1000 freed slots take frames, starting at slot 0, so input frames 100 to 1099 are
    // stored and the other 1000 are dropped.
    EXPECT_EQ(ring.push(left.data() + 100, right.data() + 100, 2000), 1000u);
    piece = ring.readable();
    // readable gives one contiguous piece, so it stops at the ring's end: slots 1000 to 32767.
    ASSERT_EQ(piece.size(), FrameRing::kFrames - 1000);
    EXPECT_EQ(piece[0].left, toPcm16(left[1000]));
    ring.consume(piece.size());
    piece = ring.readable();
    ASSERT_EQ(piece.size(), 1000u);
    EXPECT_EQ(piece[0].left, toPcm16(left[100]));
    EXPECT_EQ(piece[999].right, toPcm16(right[1099]));
    ring.consume(1000);
    EXPECT_EQ(ring.unread(), 0u);
    EXPECT_TRUE(ring.readable().empty());
}

}  // namespace
}  // namespace orlo
