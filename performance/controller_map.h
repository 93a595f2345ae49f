// ControllerMap: the MIDI side of a plug-in instance: the event queue timed to
// sub-blocks, the routing of events to parts and the controller assignments.
#pragma once

#include <atomic>
#include <cstdint>

namespace orlo {

class SynthEngine;

class ControllerMap {
public:
    explicit ControllerMap(SynthEngine& engine) : engine_(engine) {}

    // [audio thread] MIDI Start, Continue and Stop drive the sequencers only
    // while following is on; a host that sends time information turns it off.
    void setTransportFollow(bool on) { transportFollow_.store(on, std::memory_order_relaxed); }
    bool transportFollow() const { return transportFollow_.load(std::memory_order_relaxed); }

    // [audio thread] Dispatches the events due in this sub-block.
    void blockStep() {}

private:
    [[maybe_unused]] SynthEngine& engine_;
    std::atomic<bool> transportFollow_{true};
};

}  // namespace orlo
