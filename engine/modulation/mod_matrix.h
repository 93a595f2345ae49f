// ModMatrix: a part's 20 modulation slots. Each slot is set up from its stored
// amount, source and destination bytes: the routing table gives the cells it
// reads and writes and its bias, and the modulation-amount converter of the
// (destination, source) pair turns the amount byte into the depth that the
// part's amount cell holds. Once per sub-block and voice the slots run in
// order 1..20 on the voice's cells, so slots 1..10 can scale the amounts of
// slots 11..20 before those run; then the level step turns the level
// accumulators into gains.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/modulation/mod_cells.h"
#include "engine/modulation/mod_routing.h"
#include "engine/tables/level_curve.h"

namespace orlo {

struct ModSlot {
    ModRoute route;
    ModCell::Index amount = 0;  // the slot's amount cell (a parameter cell, smoothed)
    // Bit t: the route writes the level accumulator of level target t.
    std::uint32_t levelBits = 0;
};

class ModMatrix {
  public:
    static constexpr int kSlots = kModSlotCount;
    static constexpr int kNoModulation = 64;  // the amount byte of no modulation

    ModMatrix() { reset(); }
    ModMatrix(const ModMatrix& other) { *this = other; }
    ModMatrix& operator=(const ModMatrix& other) {
        stored_ = other.stored_;
        slots_ = other.slots_;
        depth_ = other.depth_;
        active_.store(other.active_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }
    // Every slot without source, destination 0, amount 64.
    void reset();

    // [any thread] A stored byte of slot 0..19 changed (amounts may carry a
    // fraction from 8D offsets). Each answers the slot's new depth, which the
    // caller stores in the slot's amount cell.
    float setAmount(int slot, float amount);
    float setSource(int slot, float source);
    float setDestination(int slot, float destination);

    const ModSlot& slot(int k) const { return slots_[k]; }
    float depth(int k) const { return depth_[k]; }

    // [audio thread] Slots 1..20 on one voice: v = source x amount + bias,
    // added to the slot's additive cell or multiplied into its multiplicative
    // cell (the other half of a route is the dummy cell, which nothing reads).
    // Only the active slots run, in their order. Answers the level targets
    // whose accumulators they reached (bit t for target t).
    std::uint32_t run(const ModCellSpace& cells) const;
    // Every level target's bit.
    static constexpr std::uint32_t kAllLevels = (1u << ModCell::kLevelTargets) - 1;
    // [audio thread] Each level cell times the gain of its accumulator. The
    // accumulators outside reached still hold 1 from the start of the
    // sub-block, whose gain the curve keeps at hand.
    static void applyLevels(const ModCellSpace& cells, const LevelCurve& curve,
                            std::uint32_t reached = kAllLevels);

  private:
    struct StoredSlot {
        int amount = kNoModulation;
        int source = 0;
        int destination = 0;
    };

    float setUp(int k);
    static int whole(float v);

    std::array<StoredSlot, kSlots> stored_{};
    std::array<ModSlot, kSlots> slots_{};
    std::array<float, kSlots> depth_{};
    // Bit k: slot k's route is active. A setter on another thread sets up the
    // slot, then its bit; a run that reads the bits before the slot sees the
    // slot as it was.
    std::atomic<std::uint32_t> active_{0};
    static_assert(kSlots <= 32);
};

}  // namespace orlo
