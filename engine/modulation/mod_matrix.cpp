#include "engine/modulation/mod_matrix.h"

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
    slots_[k] = slot;
    depth_[k] = d.depth;
    return d.depth;
}

void ModMatrix::run(const ModCellSpace& cells) const {
    for (const ModSlot& slot : slots_) {
        const ModRoute& r = slot.route;
        if (!r.active) continue;
        const float v = cells[r.source] * cells[slot.amount] + r.bias;
        cells[r.add] += v;
        cells[r.multiply] *= v;
    }
}

void ModMatrix::applyLevels(const ModCellSpace& cells, const LevelCurve& curve) {
    for (int i = 0; i < ModCell::kLevelTargets; ++i) {
        cells[kLevelTargetCells[i]] *= curve(cells[ModCell::kLevelAccumulator + i]);
    }
}

}  // namespace orlo
