// Large pages: memory for the few objects that are megabytes big and live as
// long as the plug-in (the plug-in itself with its engine and program store,
// the wavetables, the parts' spectrum sets). Each gets its own mapping,
// aligned to the system's 2 MB pages and marked for them where the system
// offers them, and every page is in place before the object is constructed.
// A render then starts with a few hundred page faults instead of thousands
// (each costs far more than the bytes it brings, especially in a virtual
// machine), and no first touch of such memory ever happens later, on the
// audio thread.
#pragma once

#include <cstddef>
#include <new>

namespace orlo::platform {

// Zeroed memory of at least bytes, every page present, or nullptr when the
// system has none to give.
void* allocateOnLargePages(std::size_t bytes) noexcept;
// Gives back a block of allocateOnLargePages with the same byte count.
void freeOnLargePages(void* block, std::size_t bytes) noexcept;

// A class derives from this to have `new` place each of its objects on large
// pages. (Objects on the stack or inside other objects are not affected.)
struct OnLargePages {
    static void* operator new(std::size_t bytes) {
        if (void* block = allocateOnLargePages(bytes)) return block;
        throw std::bad_alloc();
    }
    static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
        return allocateOnLargePages(bytes);
    }
    static void operator delete(void* block, std::size_t bytes) noexcept {
        freeOnLargePages(block, bytes);
    }
};

}  // namespace orlo::platform
