/*
 * Fills a table from each number 0..16381 to the smallest prime at or above it, built once on the
 * first instance() call.
 */
#include "engine/tables/prime_table.h"

namespace orlo {

bool PrimeTable::isPrime(int n) {
    if (n < 2) return false;
    for (int d = 2; d * d <= n; ++d) {
        if (n % d == 0) return false;
    }
    return true;
}

PrimeTable::PrimeTable() {
    int next = kLargest;
    // Scanning downward lets each entry take the last prime found; 0 and 1 end up holding 2.
    for (int n = kLargest; n >= 0; --n) {
        if (isPrime(n)) next = n;
        next_[n] = static_cast<std::uint16_t>(next);
    }
}

const PrimeTable& PrimeTable::instance() {
    static const PrimeTable table;
    return table;
}

void PrimeTable::init() {
    (void)instance();
}

}  // namespace orlo
