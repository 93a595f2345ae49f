#include "engine/modulation/mod_matrix.h"

#include <array>
#include <bit>
#include <cmath>

#include "params/mod_amount.h"

namespace orlo {

void ModMatrix::reset() {
    for (int k = 0; k < kSlots; ++k) {
        stored_[k] = StoredSlot{};
        setUp(k);
    }
}

// Stored bytes are whole numbers; an 8D offset may add a fraction.
int ModMatrix::whole(float v) {
    if (!(v >= 0.0f)) return 0;
    if (v >= 127.0f) return 127;
    return static_cast<int>(std::lround(v));
}

float ModMatrix::setAmount(int slot, float amount) {
    stored_[slot].amount = whole(amount);
    return setUp(slot);
}

float ModMatrix::setSource(int slot, float source) {
    stored_[slot].source = whole(source);
    return setUp(slot);
}

float ModMatrix::setDestination(int slot, float destination) {
    stored_[slot].destination = whole(destination);
    return setUp(slot);
}

// Level-dB amounts also shift the slot by their second value (-depth for a
// positive depth), so that a full source leaves the level where it was.
float ModMatrix::setUp(int k) {
    const StoredSlot& s = stored_[k];
    const ModDepth d =
        ModAmount::convert(ModAmount::converterFor(s.destination, s.source), s.amount);
    ModSlot slot;
    slot.route = ModRouting::route(s.source, s.destination);
    slot.route.bias += d.second;
    slot.amount = ModCell::param(modAmountId(k + 1));
    for (const ModCell::Index cell : {slot.route.add, slot.route.multiply}) {
        const int target = cell - ModCell::kLevelAccumulator;
        if (target >= 0 && target < ModCell::kLevelTargets) slot.levelBits |= 1u << target;
    }
    slots_[k] = slot;
    depth_[k] = d.depth;
    const std::uint32_t bit = 1u << k;
    if (slot.route.active) {
        active_.fetch_or(bit, std::memory_order_release);
    } else {
        active_.fetch_and(~bit, std::memory_order_release);
    }
    return d.depth;
}

std::uint32_t ModMatrix::run(const ModCellSpace& cells) const {
    std::uint32_t reached = 0;
    for (std::uint32_t left = active_.load(std::memory_order_acquire); left != 0;
         left &= left - 1) {
        const ModSlot& slot = slots_[std::countr_zero(left)];
        const ModRoute& r = slot.route;
        if (!r.active) continue;
        const float v = cells[r.source] * cells[slot.amount] + r.bias;
        if (r.add != ModCell::kDummy) {
            cells[r.add] += v;
        } else {
            cells[r.multiply] *= v;
        }
        reached |= slot.levelBits;
    }
    return reached;
}

namespace {

// The level targets come in two runs: parameter cells first, then the LFO
// levels among the modulation cells.
constexpr int countParamTargets() {
    int n = 0;
    while (n < ModCell::kLevelTargets && kLevelTargetCells[n] < ModCell::kParamCells) ++n;
    return n;
}
constexpr int kParamTargets = countParamTargets();
static_assert([] {
    for (int i = kParamTargets; i < ModCell::kLevelTargets; ++i) {
        if (kLevelTargetCells[i] < ModCell::kParamCells) return false;
    }
    return true;
}());

}  // namespace

// An accumulator that no slot reached still holds exactly 1, whose gain the
// curve keeps at hand; the others read the table (unless they hold 1 too).
// The gains are found first, then every target takes its own.
void ModMatrix::applyLevels(const ModCellSpace& cells, const LevelCurve& curve,
                            std::uint32_t reached) {
    ModulationCells& m = *cells.cells;
    std::array<float, ModCell::kLevelTargets> gains;
    gains.fill(curve.unityGain());
    for (std::uint32_t left = reached & kAllLevels; left != 0; left &= left - 1) {
        const int i = std::countr_zero(left);
        const float u = m[ModCell::kLevelAccumulator + i];
        if (u != 1.0f) gains[i] = curve(u);
    }
    for (int i = 0; i < kParamTargets; ++i) cells.params[kLevelTargetCells[i]] *= gains[i];
    for (int i = kParamTargets; i < ModCell::kLevelTargets; ++i)
        m[kLevelTargetCells[i]] *= gains[i];
}

}  // namespace orlo
