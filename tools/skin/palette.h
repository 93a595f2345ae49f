// The skin's palette: one dark, calm base with a slate-blue cast that matches
// the editor's patterned panel background, light readable fields for the dark
// value texts the widgets print, and one accent hue per module family.
#pragma once

namespace orlo::skin {

struct Colour {
    double r, g, b;
};

constexpr Colour hex(unsigned v) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

namespace palette {
inline constexpr Colour kBase = hex(0x1d2026);        // window frame
inline constexpr Colour kPanel = hex(0x262a32);       // bars and strips
inline constexpr Colour kRaised = hex(0x2e333d);      // buttons, raised pieces
inline constexpr Colour kRaisedHigh = hex(0x3a404c);  // top edge of raised pieces
inline constexpr Colour kSeparator = hex(0x454c59);
inline constexpr Colour kWell = hex(0x15181d);  // recessed areas, knob body
inline constexpr Colour kLabel = hex(0xb8bec9);
inline constexpr Colour kValue = hex(0xeef1f5);
inline constexpr Colour kField = hex(0xc9d2dd);  // light value fields (dark text)
inline constexpr Colour kFieldLow = hex(0xaeb8c5);
inline constexpr Colour kFieldLit = hex(0xf3d9a4);  // highlighted field
inline constexpr Colour kFieldLitLow = hex(0xdfbb76);
inline constexpr Colour kInk = hex(0x14171c);         // dark text and icons
inline constexpr Colour kOscillator = hex(0x3fc1c9);  // teal
inline constexpr Colour kFilter = hex(0xf0a73a);      // amber
inline constexpr Colour kModulation = hex(0xa883f5);  // violet
inline constexpr Colour kEffect = hex(0xef6f8e);      // rose
inline constexpr Colour kMaster = hex(0x7fb0ff);      // light blue
inline constexpr Colour kGrid = hex(0x1a1e25);        // sequencer grid ground
inline constexpr Colour kGridLine = hex(0x2c323d);
inline constexpr Colour kGridBeat = hex(0x3a4250);
}  // namespace palette

}  // namespace orlo::skin
