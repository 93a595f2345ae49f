#include "performance/sequencer_store.h"

namespace orlo {

void SequencerStore::start() {
    running_.store(true, std::memory_order_relaxed);
    startCount_.store(startCount_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void SequencerStore::stop() {
    running_.store(false, std::memory_order_relaxed);
}

}  // namespace orlo
