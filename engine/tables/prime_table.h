// PrimeTable: the smallest prime at or above a whole number, for the primes
// 2..16381 that the reverb's line lengths are chosen from. Built once by
// init(), read-only afterwards.
#pragma once

#include <array>
#include <cstdint>

namespace orlo {

class PrimeTable {
  public:
    static constexpr int kLargest = 16381;  // the largest prime below 2^14

    // Builds the process-wide table on the first call; later calls do
    // nothing. [any thread] Call at start-up, never first from the audio thread.
    static void init();
    static const PrimeTable& instance();

    // The smallest prime >= n (2 for n <= 2). Above kLargest no prime of the
    // table fits and the answer is kLargest itself.
    int atLeast(int n) const {
        if (n <= 2) return 2;
        if (n > kLargest) return kLargest;
        return next_[n];
    }

    static bool isPrime(int n);

  private:
    PrimeTable();

    std::array<std::uint16_t, kLargest + 1> next_{};
};

}  // namespace orlo
