// Blocks on large pages come zeroed, aligned to 2 MB and fully present, so
// nothing touches a fresh page after construction (on the audio thread).
#include "engine/dsp/large_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace orlo::platform {
namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

// How many small pages of the block are not in memory yet.
std::size_t missingPages(const void* block, std::size_t bytes) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t pages = (bytes + page - 1) / page;
    std::vector<unsigned char> present(pages);
    EXPECT_EQ(mincore(const_cast<void*>(block), pages * page, present.data()), 0);
    return static_cast<std::size_t>(
        std::count_if(present.begin(), present.end(), [](unsigned char p) { return !(p & 1); }));
}

TEST(LargePages, BlocksAreZeroAlignedAndPresentBeforeFirstUse) {
    for (const std::size_t bytes : {std::size_t{1}, std::size_t{4095}, std::size_t{300000},
                                    std::size_t{2} << 20, (std::size_t{5} << 20) + 123}) {
        SCOPED_TRACE(bytes);
        void* block = allocateOnLargePages(bytes);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLargePage, 0u);
        EXPECT_EQ(missingPages(block, bytes), 0u);
        auto* bytesOf = static_cast<unsigned char*>(block);
        EXPECT_TRUE(std::all_of(bytesOf, bytesOf + bytes, [](unsigned char b) { return b == 0; }));
        std::fill(bytesOf, bytesOf + bytes, 0xA5);  // every byte is writable
        freeOnLargePages(block, bytes);
    }
}

TEST(LargePages, ABlockThatCannotBeMappedIsRefused) {
    EXPECT_EQ(allocateOnLargePages(std::size_t{1} << 62), nullptr);
    EXPECT_EQ(allocateOnLargePages(std::numeric_limits<std::size_t>::max()), nullptr);
}

struct BigObject : OnLargePages {
    std::array<float, 1 << 20> samples;  // 4 MB, never written by a constructor
    int marker = 7;
};

TEST(LargePages, ObjectsOfADerivedClassAreCreatedAndDestroyedThere) {
    auto object = std::make_unique_for_overwrite<BigObject>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(object.get()) % kLargePage, 0u);
    EXPECT_EQ(missingPages(object.get(), sizeof(BigObject)), 0u);
    EXPECT_EQ(object->marker, 7);
    EXPECT_EQ(object->samples.front(), 0.0f);
    EXPECT_EQ(object->samples.back(), 0.0f);
    object.reset();

    BigObject* quiet = new (std::nothrow) BigObject;
    ASSERT_NE(quiet, nullptr);
    delete quiet;
}

}  // namespace
}  // namespace orlo::platform
