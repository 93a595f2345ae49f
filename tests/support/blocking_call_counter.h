// Counts the calls the audio thread must never make, made by the current
// thread between start() and stop(): locking a mutex and opening a file
// (pthread_mutex_lock, open, openat, fopen and their 64-bit names), through
// functions that stand in front of the C library's and pass every call on.
#pragma once

namespace orlo::test {

class BlockingCallCounter {
  public:
    static void start();
    // Answers the mutex locks plus file opens counted since start().
    static long stop();
};

}  // namespace orlo::test
