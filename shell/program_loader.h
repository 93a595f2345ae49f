// ProgramLoader: carries MIDI program changes from the audio thread to a
// thread of its own. Loading a program may read a bank file, rebuild the
// spectrum oscillator's tables and take the builders' lock, none of which
// the audio thread may do; the part's reload flag keeps it silent meanwhile.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "platform/spsc_ring.h"

namespace orlo {

class ProgramLoader {
  public:
    static constexpr std::size_t kCapacity = 64;
    using Handler = std::function<void(int part, int program)>;

    // [ui thread] Starts the loading thread; handler runs there, one change
    // after the other in the order they were posted.
    explicit ProgramLoader(Handler handler);
    // [ui thread] Handles what is still queued, then ends the thread.
    ~ProgramLoader();
    ProgramLoader(const ProgramLoader&) = delete;
    ProgramLoader& operator=(const ProgramLoader&) = delete;

    // [audio thread] Queues a change without blocking or allocating. Answers
    // false (the change is dropped) when kCapacity changes are waiting.
    bool post(int part, int program);

    // [any thread but the audio thread] Returns once every change posted
    // before the call has been handled.
    void waitUntilIdle() const;

  private:
    struct Change {
        int part = 0;
        int program = 0;
    };

    void run();

    Handler handler_;
    SpscRing<Change, kCapacity> changes_;
    std::atomic<std::uint32_t> posted_{0};   // changes queued; the thread waits on it
    std::atomic<std::uint32_t> handled_{0};  // changes done
    std::atomic<bool> stopping_{false};
    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace orlo
