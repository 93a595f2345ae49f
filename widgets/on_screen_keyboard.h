// On-screen keyboard ("KEYB", 747 x 120): five octaves from note 36. A press
// or drag plays the key under the pointer on the current part (editor
// commands 50/0 note off and 50/1 note on, one note at a time, gliding from
// key to key); every key held by the mouse, MIDI or the sequencers shows
// pressed, read through value 24 (held key) and checked on every idle tick.
#pragma once

#include <array>
#include <cstdint>

#include "editor/widget.h"

namespace orlo {

class OnScreenKeyboard final : public Widget {
  public:
    static constexpr int kWidth = 747;
    static constexpr int kHeight = 120;
    static constexpr int kLowestNote = 36;
    static constexpr int kOctaves = 5;
    static constexpr int kOctaveWidth = 149;
    static constexpr int kNoNote = -1;

    OnScreenKeyboard();
    // Releases a note still held by the mouse, so closing the editor mid-press
    // leaves no hanging note.
    ~OnScreenKeyboard() override;

    std::string_view typeCode() const override { return "KEYB"; }
    void mouseDown(int flags, int x, int y) override;
    void mouseDrag(int flags, int x, int y) override;
    void mouseUp(int flags, int x, int y) override;
    void tick() override;
    Rect draw(DrawingSurface& surface) override;

    // The note under a point given relative to the widget's top-left corner:
    // kNoNote outside the keys; notes from 96 up right of the fifth octave.
    static int noteAt(int offsetX, int offsetY);
    int heldNote() const { return heldNote_; }
    // Whether `note` was drawn pressed at the last draw.
    bool drawnDown(int note) const { return drawn_[static_cast<std::size_t>(note & 127)] != 0; }

  private:
    enum class Pointer { Press, Drag, Release };
    void pointer(Pointer kind, int x, int y);
    void sendNote(int note, bool on);
    bool isHeld(int note) const;

    Point lastOffset_;
    std::array<std::uint8_t, 128> drawn_{};
    int heldNote_ = kNoNote;
};

}  // namespace orlo
