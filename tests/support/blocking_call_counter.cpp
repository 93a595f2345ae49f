/*
 * Counts calls to pthread_mutex_lock and to the open, openat and fopen families between start and
 * stop, per thread. It does this by defining those C functions in the program, so calls reach
 * these definitions first. Each one notes an event, then forwards its arguments to the next
 * definition, which is found with dlsym(RTLD_NEXT) and cached in one atomic pointer per function.
 * As with the allocation counter, counting and events are thread_local, so a thread's calls count
 * only while that thread has counting on.
 */
#include "support/blocking_call_counter.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

thread_local bool counting = false;
thread_local long events = 0;

void note() {
    // The call is counted before forwarding, so a call that fails still counts.
    if (counting) ++events;
}

using LockCall = int (*)(pthread_mutex_t*);
using OpenCall = int (*)(const char*, int, ...);
using OpenAtCall = int (*)(int, const char*, int, ...);
using FopenCall = std::FILE* (*)(const char*, const char*);

// Looks the C library's function up on first use. No static guard (that
// could take a lock and come back here); a race only repeats the lookup.
template <class Call>
Call next(std::atomic<Call>& slot, const char* name) {
    Call call = slot.load(std::memory_order_acquire);
    if (!call) {
        call = reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
        // Without the C library's function there is nothing to forward to, so the process stops.
        if (!call) std::abort();
        slot.store(call, std::memory_order_release);
    }
    return call;
}

std::atomic<LockCall> nextLock{nullptr};
std::atomic<OpenCall> nextOpen{nullptr};
std::atomic<OpenCall> nextOpen64{nullptr};
std::atomic<OpenAtCall> nextOpenAt{nullptr};
std::atomic<OpenAtCall> nextOpenAt64{nullptr};
std::atomic<FopenCall> nextFopen{nullptr};
std::atomic<FopenCall> nextFopen64{nullptr};

// The mode argument exists only when a file may be created.
mode_t modeOf(int flags, va_list arguments) {
    // O_TMPFILE shares bits with O_DIRECTORY, so all of its bits are required; otherwise a plain
    // O_DIRECTORY open would read a mode that was never passed. With neither flag set, 0 is
    // forwarded as the mode.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

}  // namespace

namespace orlo::test {
void BlockingCallCounter::start() {
    events = 0;
    counting = true;
}
long BlockingCallCounter::stop() {
    counting = false;
    return events;
}
}  // namespace orlo::test

extern "C" {

int pthread_mutex_lock(pthread_mutex_t* mutex) {
    note();
    return next(nextLock, "pthread_mutex_lock")(mutex);
}

int open(const char* path, int flags, ...) {
    note();
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return next(nextOpen, "open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    note();
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return next(nextOpen64, "open64")(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    note();
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return next(nextOpenAt, "openat")(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
    note();
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return next(nextOpenAt64, "openat64")(folder, path, flags, mode);
}

std::FILE* fopen(const char* path, const char* mode) {
    note();
    return next(nextFopen, "fopen")(path, mode);
}

std::FILE* fopen64(const char* path, const char* mode) {
    note();
    return next(nextFopen64, "fopen64")(path, mode);
}

}  // extern "C"
