// Resource ids of the skin's pictures, by the role each plays. The skin
// generator draws one picture per id and the skin loads them by the same ids.
// Sizes are given beside each id (width x height, bits per pixel).
#pragma once

namespace orlo::skin_id {

// Shared elements.
inline constexpr int kFontStrip = 672;     // 950 x 40, 24: 95 glyphs x 4 quarter-pixel rows
inline constexpr int kSubMenuArrow = 973;  // 10 x 10, 24
inline constexpr int kCheckMark = 972;     // 10 x 10, 24
inline constexpr int kDialogClose = 975;   // 17 x 15, 24

// Window background pieces (32-bit, blended).
inline constexpr int kTopBar = 713;           // 1000 x 58
inline constexpr int kLeftStrip = 662;        // 45 x 720
inline constexpr int kPageTabs = 708;         // 708..711, one per page 0..3, 45 x 720
inline constexpr int kBottomBar = 663;        // 1000 x 34, pages 1..3
inline constexpr int kKeyboardPage = 714;     // 671 x 441, page 0 at (164, 55)
inline constexpr int kKeyboardBottom = 1114;  // 1000 x 224, page 0

// Module frame.
inline constexpr int kFrameTitle = 651;   // 823 x 20, 32
inline constexpr int kFrameEdge = 652;    // 7 x 557, 32
inline constexpr int kFrameCorner = 653;  // 18 x 20, 32

// Value controls (8-bit shading and mask strips, tinted with the pen).
inline constexpr int kKnobShading = 1543;          // 5376 x 42, 8: 128 frames of 42 x 42
inline constexpr int kKnobMask = 1542;             // 5376 x 42, 8
inline constexpr int kSmallKnobShading = 1649;     // 4096 x 32, 8: 128 frames of 32 x 32
inline constexpr int kSmallKnobMask = 1648;        // 4096 x 32, 8
inline constexpr int kSliderTrackShading = 1563;   // 42 x 144, 8
inline constexpr int kSliderTrackMask = 1559;      // 42 x 144, 8
inline constexpr int kSliderHandleShading = 1564;  // 42 x 22, 8
inline constexpr int kSliderHandleMask = 1560;     // 42 x 22, 8
inline constexpr int kWheelStrip = 1568;           // 1152 x 80, 8: 64 frames of 18 x 80
inline constexpr int kSpinField = 677;             // 43 x 12, 24 (also the edit field)
inline constexpr int kSpinFieldLit = 679;          // 43 x 12, 24

// Buttons (normal, then on or pressed).
inline constexpr int kButton = 634;  // 28 x 21, 32
inline constexpr int kButtonOn = 633;
inline constexpr int kPunchButton = 1696;  // 21 x 78
inline constexpr int kPunchButtonOn = 1697;
inline constexpr int kPanicButton = 1616;  // 18 x 24
inline constexpr int kPanicButtonOn = 1617;
inline constexpr int kSaveButton = 1628;  // 47 x 19
inline constexpr int kSaveButtonOn = 1629;
inline constexpr int kCancelButton = 1630;  // 47 x 19
inline constexpr int kCancelButtonOn = 1631;
inline constexpr int kPartButton = 980;    // 980..983 by two state bits, 25 x 18
inline constexpr int kEightDButton = 697;  // 21 x 16
inline constexpr int kEightDButtonOn = 698;
inline constexpr int kWaveButton = 1036;  // 11 x 11
inline constexpr int kWaveButtonOn = 1031;
inline constexpr int kOnOffButton = 1652;  // 28 x 21
inline constexpr int kOnOffButtonOn = 1651;
inline constexpr int kControlButton = 1654;  // 28 x 21
inline constexpr int kControlButtonOn = 1653;
inline constexpr int kEditButton = 1692;  // 43 x 18
inline constexpr int kEditButtonOn = 1693;
inline constexpr int kQuestionButton = 1624;  // 16 x 18
inline constexpr int kQuestionButtonOn = 1625;
inline constexpr int kRecorderStop = 1618;  // 20 x 20
inline constexpr int kRecorderStopOn = 1619;
inline constexpr int kRecorderPause = 1620;  // 15 x 20
inline constexpr int kRecorderPauseOn = 1621;
inline constexpr int kRecorderRecord = 1622;  // 22 x 20
inline constexpr int kRecorderRecordOn = 1623;
inline constexpr int kOpenProject = 1610;  // 26 x 18
inline constexpr int kOpenProjectOn = 1611;
inline constexpr int kSaveProject = 1614;  // 20 x 20
inline constexpr int kSaveProjectOn = 1615;

// Selectors and fields (normal, then highlighted or selected).
inline constexpr int kSelector = 673;  // 60 x 11
inline constexpr int kSelectorLit = 674;
inline constexpr int kSmallSelector = 675;  // 43 x 12 (also the modulation knob's box)
inline constexpr int kSmallSelectorLit = 676;
inline constexpr int kBigSelector = 984;  // 92 x 14 (also the big edit field)
inline constexpr int kBigSelectorLit = 985;
inline constexpr int kInfoField = 1606;     // 48 x 14
inline constexpr int kBigInfoField = 1626;  // 92 x 14
inline constexpr int kBigInfoFieldLit = 1627;
inline constexpr int kLevelMeter = 1569;  // 338 x 104: 26 frames of 13 x 104

// Keyboard: white keys 1077 + 3 x name (C D E F G A B) + state (up, down,
// down beside a held left neighbour), 20 or 21 x 118; black keys 11 x 75.
inline constexpr int kWhiteKeys = 1077;
inline constexpr int kBlackKeyUp = 1099;
inline constexpr int kBlackKeyDown = 1098;

// Editors and sequencer views (24-bit).
inline constexpr int kEnvelopeEditor = 632;  // 188 x 62
inline constexpr int kSpectrumEditor = 707;  // 521 x 134
inline constexpr int kSongView = 1026;       // 929 x 268
inline constexpr int kStepView = 1025;       // 929 x 383
inline constexpr int kLaneView = 1023;       // 836 x 66

// Song-view pattern tiles, 30 x 11, white outside the tile (colour-keyed to
// 32-bit when loaded): 1037..1040 one per pattern bank, 1041..1044 the same
// at the song cursor, 1045..1048 the tile carried by the pointer.
inline constexpr int kPatternTiles = 1037;
inline constexpr int kPatternTileCount = 12;

// 8D pad marker, one per quarter-pixel phase (x mod 4) + 4 x (y mod 4):
// 24-bit colour pictures and 24-bit masks (blue byte = transparency), 14 x 14,
// combined to 32-bit pictures when loaded.
inline constexpr int kMarkerColour = 1740;
inline constexpr int kMarkerMask = 1760;
inline constexpr int kMarkerPhases = 16;
inline constexpr int kMarkerSize = 14;

}  // namespace orlo::skin_id
