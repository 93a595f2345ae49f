// SkinBitmap: bottom-up addressing with padded rows, BMP files written and
// read back, malformed files refused with the previous picture kept, and the
// resource directory that holds the skin.
#include "editor/skin_bitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "editor/surface_fixture.h"
#include "platform/resource_format.h"
#include "platform/resources.h"

namespace orlo::test {
namespace {

// With 24 bits a pixel takes three bytes: a 3-pixel row needs 9 bytes and is padded to 12, and two
// rows make 24.
TEST(SkinBitmapTest, RowsAreBottomUpAndPaddedToFourBytes) {
    SkinBitmap picture;
    ASSERT_TRUE(picture.create(3, 2, 24));
    EXPECT_EQ(picture.stride(), 12);
    setPixel(picture, 0, 0, {1, 2, 3});  // top row lies last in memory
    const std::span<const std::uint8_t> rows = picture.pixelBytes();
    ASSERT_EQ(rows.size(), 24u);
    // Row y = 0 of a 2-row picture is stored second, from byte 12, and each pixel runs blue,
    // green, red, so byte 14 is red.
    EXPECT_EQ(rows[12], 3);  // blue first
    EXPECT_EQ(rows[14], 1);
    EXPECT_EQ(picture.rgbAt(0, 0), 0x010203u);
    // One step past each edge, where pixelAt answers null and rgbAt answers 0.
    for (auto [x, y] : {std::pair{-1, 0}, std::pair{3, 0}, std::pair{0, -1}, std::pair{0, 2}}) {
        EXPECT_EQ(picture.pixelAt(x, y), nullptr) << x << ", " << y;
        EXPECT_EQ(picture.rgbAt(x, y), 0u);
    }
    SkinBitmap grey;
    grey.create(5, 1, 8);
    // One byte per pixel, so 5 bytes round up to 8.
    EXPECT_EQ(grey.stride(), 8);
    EXPECT_EQ(grey.colourCount(), 256);
}

// A failed create leaves the picture empty, with no pixel to hand out.
TEST(SkinBitmapTest, BadSizesOrDepthsMakeNoPicture) {
    SkinBitmap picture;
    EXPECT_FALSE(picture.create(0, 5, 24));
    EXPECT_FALSE(picture.create(5, 5, 16));
    EXPECT_TRUE(picture.empty());
    EXPECT_EQ(picture.pixelAt(0, 0), nullptr);
}

// Each test writes its own temporary file, named from the run's random seed and the test's name,
// and TearDown deletes it.
class BmpFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path = (std::filesystem::temp_directory_path() /
                ("orlo-bmp-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bmp"))
                   .string();
    }
    void TearDown() override { std::remove(path.c_str()); }
    void writeRaw(const std::vector<std::uint8_t>& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::uint8_t> readRaw() {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string path;
};

TEST_F(BmpFileTest, WrittenPicturesReadBackPixelForPixel) {
    for (int bits : {8, 24, 32}) {
        SkinBitmap picture;
        picture.create(5, 3, bits);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                std::uint8_t* p = picture.pixelAt(x, y);
                for (int c = 0; c < bits / 8; ++c) {
                    // Each channel byte differs; the largest, at x = 4, y = 2, c = 3, is 160 + 14
                    // + 3 = 177, so nothing wraps.
                    p[c] = static_cast<std::uint8_t>(x * 40 + y * 7 + c);
                }
            }
        }
        ASSERT_TRUE(picture.writeBmpFile(path));
        const std::vector<std::uint8_t> bytes = readRaw();
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        SkinBitmap loaded;
        ASSERT_TRUE(loaded.readBmpFile(path)) << bits;
        EXPECT_EQ(loaded.width(), 5);
        EXPECT_EQ(loaded.height(), 3);
        EXPECT_EQ(loaded.bitsPerPixel(), bits);
        // Both dibBytes spans must match in length and byte for byte.
        EXPECT_TRUE(std::equal(loaded.dibBytes().begin(), loaded.dibBytes().end(),
                               picture.dibBytes().begin(), picture.dibBytes().end()))
            << bits;
    }
}

// Each damage changes one field of a valid 4 × 4, 24-bit file; offsets follow the BMP layout, a
// 14-byte file header and then the info header from byte 14.
TEST_F(BmpFileTest, MalformedFilesAreRefusedAndThePictureKept) {
    SkinBitmap good;
    good.create(4, 4, 24);
    ASSERT_TRUE(good.writeBmpFile(path));
    const std::vector<std::uint8_t> valid = readRaw();

    struct Damage {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Damage> damages;
    damages.push_back({"short header", {valid.begin(), valid.begin() + 30}});
    damages.push_back({"short pixels", {valid.begin(), valid.end() - 1}});
    std::vector<std::uint8_t> wrongType = valid;
    wrongType[0] = 'X';
    damages.push_back({"type not BM", wrongType});
    std::vector<std::uint8_t> topDown = valid;
    // The little-endian height occupies bytes 22 to 25; a top byte of 0xFF makes it negative,
    // which marks top-down rows.
    topDown[22 + 3] = 0xFF;  // negative height
    damages.push_back({"top-down", topDown});
    std::vector<std::uint8_t> compressed = valid;
    // Byte 30 starts the compression field, and non-zero means compressed pixels.
    compressed[30] = 1;
    damages.push_back({"compressed", compressed});
    std::vector<std::uint8_t> depth = valid;
    depth[28] = 16;
    damages.push_back({"16-bit", depth});
    std::vector<std::uint8_t> offset = valid;
    // Bytes 10 and 11 hold the low half of the pixel data offset; 0xFFF0 lies far beyond this
    // file.
    offset[10] = 0xF0;
    offset[11] = 0xFF;
    damages.push_back({"pixels past the end", offset});

    SkinBitmap picture;
    // Size and depth differ from the damaged files, so a partly applied load would show in the
    // checks below.
    picture.create(2, 2, 32);
    for (const Damage& d : damages) {
        writeRaw(d.bytes);
        EXPECT_FALSE(picture.readBmpFile(path)) << d.what;
        EXPECT_EQ(picture.width(), 2) << d.what;
        EXPECT_EQ(picture.bitsPerPixel(), 32) << d.what;
    }
    EXPECT_FALSE(picture.readBmpFile(path + ".missing"));
}

TEST(SkinBitmapTest, PicturesInPlaceAreReadOnly) {
    SkinBitmap source;
    source.create(2, 2, 24);
    setPixel(source, 1, 1, {9, 8, 7});
    SkinBitmap view;
    ASSERT_TRUE(view.useInPlace(source.dibBytes()));
    EXPECT_EQ(view.rgbAt(1, 1), 0x090807u);
    EXPECT_EQ(view.pixelAt(1, 1), nullptr);  // no writing into the resources
    // std::as_const picks the const overload, which still reads.
    EXPECT_NE(std::as_const(view).pixelAt(1, 1), nullptr);
    EXPECT_FALSE(view.writable());
    // A 50-byte prefix is refused, and the earlier view stays, as the width shows.
    EXPECT_FALSE(view.useInPlace(source.dibBytes().first(50)));
    EXPECT_EQ(view.width(), 2);
}

// A blob with the given entries; `tamper` may damage it afterwards.
std::vector<std::uint8_t> blob(const std::vector<std::vector<std::uint32_t>>& entries,
                               std::size_t dataBytes) {
    using namespace resource_format;
    // Zero-filled: a header, one entry of four 32-bit little-endian fields per element of entries,
    // then dataBytes of data.
    std::vector<std::uint8_t> out(kHeaderSize + kEntrySize * entries.size() + dataBytes, 0);
    std::copy(std::begin(kTag), std::end(kTag), out.begin());
    const auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    };
    put(8, static_cast<std::uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (int f = 0; f < 4; ++f) {
            // The lookups below read the fields as type, id, offset from the blob's start, and
            // size.
            put(kHeaderSize + i * kEntrySize + f * 4, entries[i][f]);
        }
    }
    return out;
}

TEST(ResourceDirectoryTest, FindsEntriesByTypeAndId) {
    const std::vector<std::uint8_t> bytes = blob({{2, 7, 48, 4}, {12, 7, 52, 2}}, 8);
    const ResourceDirectory directory(bytes);
    ASSERT_TRUE(directory.valid());
    EXPECT_EQ(directory.find(ResourceType::Bitmap, 7).size(), 4u);
    EXPECT_EQ(directory.find(ResourceType::Data, 7).data(), bytes.data() + 52);
    EXPECT_TRUE(directory.find(ResourceType::Text, 7).empty());
    EXPECT_TRUE(directory.find(ResourceType::Bitmap, 8).empty());
}

TEST(ResourceDirectoryTest, MalformedBlobsHoldNothing) {
    std::vector<std::uint8_t> badTag = blob({{2, 7, 32, 4}}, 4);
    badTag[0] = 'X';
    // Overrunning the data by one byte, or starting outside the blob, spoils the whole directory
    // and not just that entry.
    const std::vector<std::uint8_t> cases[] = {
        {},
        badTag,
        blob({{2, 7, 32, 5}}, 4),   // entry runs past the end
        blob({{2, 7, 999, 1}}, 4),  // offset past the end
    };
    for (const std::vector<std::uint8_t>& bytes : cases) {
        const ResourceDirectory directory(bytes);
        EXPECT_FALSE(directory.valid());
        EXPECT_EQ(directory.count(), 0u);
        EXPECT_TRUE(directory.find(ResourceType::Bitmap, 7).empty());
    }
    std::vector<std::uint8_t> tooMany = blob({}, 0);
    // Only the low byte of the count is set, and 50 entries cannot fit.
    tooMany[8] = 50;  // claims 50 entries in a blob of none
    EXPECT_FALSE(ResourceDirectory(tooMany).valid());
}

TEST(ResourceDirectoryTest, LibraryCarriesTheSkin) {
    const ResourceDirectory& resources = embeddedResources();
    ASSERT_TRUE(resources.valid());
    EXPECT_GT(resources.count(), 100u);
    // 95 bytes, as many as the characters 32 to 126 and the frames of bitmap 672 in the skin test.
    EXPECT_EQ(resources.find(ResourceType::Data, 672).size(), 95u);
}

}  // namespace
}  // namespace orlo::test
