// Large pages: one private anonymous mapping per block, started on a 2 MB
// boundary so the kernel can back every whole 2 MB of it with one page.
#include "engine/dsp/large_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

namespace orlo::platform {
namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::size_t smallPage() {
    static const std::size_t size = [] {
        const long page = sysconf(_SC_PAGESIZE);
        return page > 0 ? static_cast<std::size_t>(page) : std::size_t{4096};
    }();
    return size;
}

std::size_t roundUp(std::size_t bytes, std::size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

// Brings every page of the block in now. The kernel does it in one call
// where it can; otherwise one write per small page (with large pages, the
// first write of each 2 MB brings in all of it).
void populate(std::byte* block, std::size_t length) {
#ifdef MADV_POPULATE_WRITE
    if (madvise(block, length, MADV_POPULATE_WRITE) == 0) return;
#endif
    const std::size_t step = smallPage();
    for (std::size_t offset = 0; offset < length; offset += step) {
        *static_cast<volatile std::byte*>(block + offset) = std::byte{0};
    }
}

}  // namespace

void* allocateOnLargePages(std::size_t bytes) noexcept {
    if (bytes == 0) bytes = 1;
    if (bytes > std::numeric_limits<std::size_t>::max() / 2) return nullptr;
    const std::size_t length = roundUp(bytes, smallPage());
    // Map one large page more than needed, then give back what lies before
    // the first 2 MB boundary and after the block.
    const std::size_t mapped = length + kLargePage;
    void* region =
        mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) return nullptr;
    auto* start = static_cast<std::byte*>(region);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    auto* block = start + (roundUp(address, kLargePage) - address);
    if (block > start) munmap(start, static_cast<std::size_t>(block - start));
    std::byte* end = block + length;
    if (end < start + mapped) munmap(end, static_cast<std::size_t>(start + mapped - end));
#ifdef MADV_HUGEPAGE
    // Only advice: where the system keeps large pages off, small ones serve.
    madvise(block, length, MADV_HUGEPAGE);
#endif
    populate(block, length);
    return block;
}

void freeOnLargePages(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (bytes == 0) bytes = 1;
    munmap(block, roundUp(bytes, smallPage()));
}

}  // namespace orlo::platform
