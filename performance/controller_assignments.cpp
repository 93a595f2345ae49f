/*
 * Keeps the controller table as packed 32-bit atomics, so the ui thread can learn, forget and load
 * while the audio thread reads whole pairs. A single pending word hands a learn request to
 * whichever controller arrives next. fileImage and load convert the table to and from the two
 * 16-bit little-endian halves of the map file.
 */
#include "performance/controller_assignments.h"

namespace orlo {
namespace {

// This differs from kNoTarget only in the index (0 rather than -1), so an empty table entry and an
// empty pending slot are different words.
constexpr std::int32_t kUnassigned = static_cast<std::int32_t>(0xFFFF0000u);  // space -1, index 0

std::int16_t readLittleEndian(const std::uint8_t* bytes) {
    return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
}

void writeLittleEndian(std::uint8_t* bytes, int value) {
    const auto word = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    bytes[0] = static_cast<std::uint8_t>(word & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(word >> 8);
}

}  // namespace

std::int32_t ControllerAssignments::pack(int space, int index) {
    // The space is cast to 16 bits first, so space -1 fills the high half with 0xFFFF, and
    // unpack's int16 cast turns it back into -1.
    const auto high = static_cast<std::uint32_t>(static_cast<std::uint16_t>(space)) << 16;
    return static_cast<std::int32_t>(high | static_cast<std::uint16_t>(index));
}

ControllerTarget ControllerAssignments::unpack(std::int32_t word) {
    const auto bits = static_cast<std::uint32_t>(word);
    return {static_cast<std::int16_t>(bits >> 16), static_cast<std::int16_t>(bits & 0xFFFF)};
}

ControllerAssignments::ControllerAssignments() {
    for (auto& entry : table_) entry.store(kUnassigned, std::memory_order_relaxed);
}

void ControllerAssignments::learn(int space, int index) {
    pending_.store(pack(space, index), std::memory_order_release);
}

void ControllerAssignments::forget(int space, int index) {
    const std::int32_t word = pack(space, index);
    for (auto& entry : table_) {
        std::int32_t expected = word;
        // The compare needs both space and index to match. changed_ is set only when an entry
        // really was unbound.
        if (entry.compare_exchange_strong(expected, kUnassigned, std::memory_order_acq_rel)) {
            changed_.store(true, std::memory_order_release);
        }
    }
}

ControllerTarget ControllerAssignments::arrived(int number) {
    if (number < 0 || number >= kControllers) return {};
    std::int32_t learned = pending_.load(std::memory_order_acquire);
    // The pending word is taken only if it still holds the value just loaded, so a learn stored in
    // between stays pending for the next controller. The answer below then already reflects the
    // new binding.
    if (learned != kNoTarget &&
        pending_.compare_exchange_strong(learned, kNoTarget, std::memory_order_acq_rel)) {
        table_[number].store(learned, std::memory_order_release);
        changed_.store(true, std::memory_order_release);
    }
    return target(number);
}

ControllerTarget ControllerAssignments::target(int number) const {
    if (number < 0 || number >= kControllers) return {};
    return unpack(table_[number].load(std::memory_order_acquire));
}

ControllerAssignments::FileImage ControllerAssignments::fileImage() const {
    FileImage image{};
    for (int c = 0; c < kControllers; ++c) {
        const ControllerTarget t = target(c);
        writeLittleEndian(&image[2 * c], t.space);
        // Controller c's space goes to bytes 2c and 2c+1, and its index 256 bytes later, so
        // controller 7 uses bytes 14-15 and 270-271.
        writeLittleEndian(&image[2 * kControllers + 2 * c], t.index);
    }
    return image;
}

bool ControllerAssignments::load(std::span<const std::uint8_t> image) {
    if (image.size() != kFileSize) return false;
    for (int c = 0; c < kControllers; ++c) {
        const int space = readLittleEndian(&image[2 * c]);
        const int index = readLittleEndian(&image[2 * kControllers + 2 * c]);
        // Any negative space loads as unassigned, whatever its index.
        table_[c].store(space < 0 ? kUnassigned : pack(space, index), std::memory_order_release);
    }
    changed_.store(false, std::memory_order_release);
    return true;
}

}  // namespace orlo
