// ControllerAssignments: which value each MIDI controller drives. 128 entries,
// one per controller number, each a (value space, index) pair; "MIDI learn"
// binds the next controller to arrive to a control, "MIDI forget" unbinds a
// control from every controller. The table is read from and written to the
// 512-byte map file "PNMIDI.pnm": the 128 value spaces, then the 128
// indexes, each a signed 16-bit little-endian number, space -1 = unassigned.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "params/param_id.h"

namespace orlo {

struct ControllerTarget {
    int space = -1;  // -1: unassigned
    int index = 0;

    friend bool operator==(const ControllerTarget&, const ControllerTarget&) = default;
};

class ControllerAssignments {
  public:
    static constexpr int kControllers = 128;
    static constexpr std::size_t kFileSize = 4 * kControllers;
    static constexpr const char* kFileName = "PNMIDI.pnm";
    using FileImage = std::array<std::uint8_t, kFileSize>;

    ControllerAssignments();

    // [ui thread] The next controller to arrive will drive (space, index).
    void learn(int space, int index);
    bool learning() const { return pending_.load(std::memory_order_acquire) != kNoTarget; }
    // [ui thread] Unbinds every controller that drives (space, index).
    void forget(int space, int index);

    // [audio thread] Controller `number` arrived: a pending learn binds it
    // first. Answers what it drives (unassigned: space -1).
    ControllerTarget arrived(int number);
    // [any thread] What controller `number` drives.
    ControllerTarget target(int number) const;

    // [ui thread] The table as the map file holds it, and back. A file image
    // of another size changes nothing and answers false.
    FileImage fileImage() const;
    bool load(std::span<const std::uint8_t> image);
    // Whether a learn or forget changed the table since the last load.
    bool changed() const { return changed_.load(std::memory_order_acquire); }

  private:
    // A target packed into one word, so the audio thread always sees a whole
    // pair: space in the high half, index in the low half.
    static constexpr std::int32_t kNoTarget = -1;  // space -1, index -1: nothing pending
    static std::int32_t pack(int space, int index);
    static ControllerTarget unpack(std::int32_t word);

    std::array<std::atomic<std::int32_t>, kControllers> table_;
    std::atomic<std::int32_t> pending_{kNoTarget};
    std::atomic<bool> changed_{false};
};

}  // namespace orlo
