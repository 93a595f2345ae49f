// Counts heap allocations and frees made by the current thread between start()
// and stop(), through replaced global operators new and delete (malloc and free
// calls made directly are not seen; the program makes none).
#pragma once

namespace orlo::test {

class AllocationCounter {
  public:
    static void start();
    // Answers the allocations plus frees counted since start().
    static long stop();
};

}  // namespace orlo::test
