/*
 * Replaces every global operator new and delete so each heap allocation and free goes through
 * allocate or release, which serve it with malloc, aligned_alloc and free. While the calling
 * thread has counting on, each call adds one to that thread's events. start resets the count and
 * turns counting on, and stop turns it off and returns the count. Both values are thread_local, so
 * allocations on other threads are not counted and nothing needs locking.
 */
#include "support/allocation_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
thread_local bool counting = false;
thread_local long events = 0;

void* allocate(std::size_t size, std::size_t alignment = 0) {
    if (counting) ++events;
    // A zero-byte request becomes one byte, so new still gets a usable non-null pointer and a
    // possible null from malloc(0) does not turn into bad_alloc.
    if (size == 0) size = 1;
    // Only over-aligned requests use aligned_alloc, whose size must be a multiple of the
    // alignment, so 100 bytes at 64 round up to 128. For smaller alignments, malloc already suits
    // max_align_t.
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}

void release(void* p) {
    // Deleting null does nothing and is not counted.
    if (!p) return;
    if (counting) ++events;
    std::free(p);
}
}  // namespace

namespace orlo::test {
void AllocationCounter::start() {
    events = 0;
    counting = true;
}
long AllocationCounter::stop() {
    counting = false;
    return events;
}
}  // namespace orlo::test

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// The nothrow forms turn allocate's bad_alloc into nullptr.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) {
    return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return allocate(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
// Sized and aligned deletes ignore their extra arguments, because free needs neither.
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return allocate(size, static_cast<std::size_t>(a));
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return allocate(size, static_cast<std::size_t>(a));
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    release(p);
}
