/*
 * Checks ParamDisplay, which renders a program byte, a part setting or a master setting as display
 * text. Each formula is restated in the test and compared at edge and centre bytes. Most program
 * parameters depend only on their own byte; others also read other bytes of the same
 * ProgramRecord, such as a sync switch, oscillator mode bytes, base pitch and fine tune, or a
 * modulation slot's source and destination. The sample rate enters the delay texts, so text takes
 * a rate that defaults to 44100, and menu-backed values are compared with MenuTable labels.
 */
#include "params/param_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "params/menu_table.h"

namespace orlo {
namespace {

constexpr unsigned kRate = 44100;

std::string fmt(const char* f, ...) {
    char buffer[80];
    va_list args;
    va_start(args, f);
    std::vsnprintf(buffer, sizeof buffer, f, args);
    va_end(args);
    return buffer;
}

// The unit formatter, restated from its ranges.
std::string hz(double f) {
    // Each band keeps about four significant digits: 20480 Hz reads 20.48 kHz and 440 Hz reads
    // 440.0 Hz.
    if (f >= 1000) return fmt("%5.2f kHz", f / 1000);
    if (f >= 100) return fmt("%5.1f Hz", f);
    if (f >= 10) return fmt("%5.2f Hz", f);
    return fmt("%5.3f Hz", f);
}

// Below 0.1 s the value is shown in milliseconds: 1e-7 s gives 0.0 ms.
std::string seconds(double t) {
    if (t >= 100) return fmt("%3.0f s", t);
    if (t >= 10) return fmt("%4.1f s", t);
    if (t >= 1) return fmt("%4.2f s", t);
    if (t >= 0.1) return fmt("%4.3f s", t);
    return fmt("%4.1f ms", t * 1000);
}

std::string cents(int b) {
    // Fine tune is quadratic around byte 50 and signed by side: 0 gives -50.0, 100 gives +50.0,
    // and 64 gives 14² / 50 = +3.92.
    const double c = (b - 50) * (b - 50) / 50.0 * (b < 50 ? -1 : 1);
    return std::fabs(c) >= 10 ? fmt("%+5.1f cnt", c) : fmt("%+5.2f cnt", c);
}

double hzOfPitch(double x) {
    // At x = 0 the result is the constant itself, and each 1/16 of x adds an octave.
    return std::pow(2.0, 16 * x) * 0.3364563;
}

std::string effectHz(double f) {
    // Below 1 kHz the text shows whole hertz; from 1 kHz up it shows kilohertz with one decimal
    // and a bare k.
    return f < 1000 ? fmt("%3.0f Hz", f) : fmt("%4.1f k", f / 1000);
}

std::string text(const ProgramRecord& r, int id, unsigned rate = kRate) {
    // The view of the returned ValueText is copied before the temporary ends.
    return std::string(ParamDisplay::programText(r, paramIdFromIndex(id), rate).view());
}

using Expect = std::function<std::string(int b, double v)>;

struct DisplayRow {
    std::vector<int> ids;
    Expect expected;
};

// Rows whose text depends only on the parameter's own byte (b, v = b / 127).
std::vector<DisplayRow> ownByteRows() {
    return {
        {{1, 3, 61, 63}, [](int b, double) { return fmt("%6.2f", b / 1.27); }},
        {{4, 6}, [](int b, double) { return fmt("%5.2f", b / 8.0); }},
        {{7, 8, 9, 10, 11, 12, 15}, [](int, double v) { return fmt("%03.2f", v); }},
        {{13, 17, 33}, [](int, double v) { return fmt("%+5.3f", v); }},
        {{14},
         [](int b, double) {
             const double e = (b - 64) / 64.0;
             // Byte 64 gives a sign of 0, so it reads exactly +0.000.
             const double sign = e > 0 ? 1.0 : e < 0 ? -1.0 : 0.0;
             return fmt("%+5.3f", sign * 0.05 * std::pow(2.0, 12 * std::fabs(e)));
         }},
        {{16, 22, 25, 28, 32}, [](int, double v) { return hz(20 * std::pow(2.0, 10 * v)); }},
        {{18, 34}, [](int b, double) { return fmt("%+3.0f dB", double(b * 40 / 127 - 10)); }},
        {{19, 35, 188, 195, 202, 209, 282, 294}, [](int, double v) { return fmt("%5.3f", v); }},
        {{20},
         [](int b, double) {
             // Integer division: 127 gives 80 - 40 = +40 dB, and 1 gives 0 - 40 = -40 dB; only
             // byte 0 reads -100 dB.
             return b == 0 ? std::string("-100 dB") : fmt("%+3d dB", b * 80 / 127 - 40);
         }},
        {{21}, [](int b, double) { return fmt("%+3d", b - 64); }},
        {{23, 26, 29},
         [](int b, double) {
             // Byte 127 gives (127 - 12.7) / 127 = 0.9 and so 2^9 = 512.
             return fmt("%5.0f", std::pow(2.0, 10 * ((b * b / 127.0 - 12.7) / 127)));
         }},
        {{24, 27, 30}, [](int b, double) { return fmt("%+3.0f dB", b * 70 / 127.0 - 50); }},
        {{31, 284, 289}, [](int, double v) { return fmt("%3.2f", v); }},
        {{60}, [](int, double v) { return fmt("%+5.2f", 2 * v - 1); }},
        {{62},
         [](int b, double) { return b == 0 ? std::string("Off") : fmt("%+3d dB", b * 64 / 127); }},
        {{64}, [](int, double v) { return fmt("%6.5f", v * v / 16); }},
        {{145, 185, 186, 187, 189, 192, 193, 194, 196, 199, 200, 201, 203, 206, 207, 208, 210},
         [](int b, double) { return seconds(b == 0 ? 1e-7 : std::pow(10.0, b / 25.0) / 1320); }},
        {{148, 180}, [](int b, double) { return fmt("%+3d", b - 48); }},
        {{149, 181}, [](int b, double) { return cents(b); }},
        {{230, 234}, [](int, double v) { return fmt("%4.2f", 2 * v); }},
        {{279}, [](int, double v) { return fmt("%5.3f", hzOfPitch(0.8 * v) / 32); }},
        {{280}, [](int, double v) { return fmt(" %3.2f", v / 10); }},
        {{281},
         [](int, double v) {
             // The 0.00002 keeps byte 0 above zero, at about 0.0019 ms.
             const double ms = (v * v + 0.00002) * 4095000 / kRate;
             return ms <= 9.9 ? fmt("%3.1f ms", ms) : fmt("%3.0f ms", ms);
         }},
        {{283}, [](int b, double) { return fmt("%3.2f", 0.99 * (b - 64) / 64); }},
        {{288}, [](int, double v) { return fmt("%3.2f", 0.99 * v); }},
        {{290}, [](int b, double) { return effectHz(345 * std::pow(2.0, 6.0 * b / 128)); }},
        {{293}, [](int b, double) { return effectHz(40 * std::pow(2.0, 8.0 * b / 127)); }},
        {{295}, [](int b, double) { return fmt("%+3.0f dB", double(b * 20 / 127 - 20)); }},
        {{296}, [](int b, double) { return fmt("%+3.0f dB", double(b * 60 / 127 - 12)); }},
        {{298}, [](int b, double) { return fmt("%4.2f", std::pow(10.0, (b - 64) / 32.0)); }},
        {{338}, [](int b, double) { return fmt("%+5.2f", (b - 64) / 128.0); }},
        {{2, 56, 335, 600, 1023}, [](int b, double) { return fmt("%d", b); }},
    };
}

// Each id and byte gets a new record, so no byte set for an earlier id changes the result.
TEST(ParamDisplay, EveryOwnByteRowFollowsItsFormulaAtTheEdgesAndCentre) {
    for (const DisplayRow& row : ownByteRows()) {
        for (int id : row.ids) {
            for (int b : {0, 1, 63, 64, 100, 127}) {
                ProgramRecord r;
                r.bytes[id] = static_cast<std::uint8_t>(b);
                EXPECT_EQ(text(r, id), row.expected(b, b / 127.0)) << "id " << id << " byte " << b;
            }
        }
    }
}

TEST(ParamDisplay, NamedEdgeTextsReadAsTheUserExpects) {
    ProgramRecord r;
    // idByte[i] pairs with expected[i]; one record is reused because each of these ids reads only
    // its own byte.
    const std::pair<int, int> idByte[] = {{20, 0},  {20, 127},  {62, 0},   {16, 127}, {16, 0},
                                          {186, 0}, {186, 127}, {148, 48}, {149, 50}};
    const char* expected[] = {"-100 dB", "+40 dB", "Off", "20.48 kHz", "20.00 Hz",
                              " 0.0 ms", "91.1 s", " +0", "+0.00 cnt"};
    for (std::size_t i = 0; i < std::size(idByte); ++i) {
        r.bytes[idByte[i].first] = static_cast<std::uint8_t>(idByte[i].second);
        EXPECT_EQ(text(r, idByte[i].first), expected[i]) << idByte[i].first;
    }
}

TEST(ParamDisplay, FreeDelayTimesGrowQuadraticallyAtEveryByte) {
    for (int id : {286, 287}) {
        for (int b : {0, 64, 127}) {
            ProgramRecord r;
            r.bytes[id] = static_cast<std::uint8_t>(b);
            // Byte 127 gives 0.9801 × 32767 / 44100, about 0.728 s, which shows as 728 ms.
            const double seconds = std::pow(0.99 * b / 127, 2) * 32767 / kRate;
            EXPECT_EQ(text(r, id), fmt("%4.0f ms", seconds * 1000)) << id << "/" << b;
        }
    }
}

// The rate replaces 44100 in the conversion from samples to time, so halving the rate doubles the
// shown delay.
TEST(ParamDisplay, SampleRateScalesTheEffectDelayTexts) {
    ProgramRecord r;
    r.bytes[281] = 127;
    r.bytes[286] = 100;
    EXPECT_EQ(text(r, 281, 48000), fmt("%3.0f ms", (1 + 0.00002) * 4095000 / 48000));
    const double d = 0.99 * 100 / 127;
    EXPECT_EQ(text(r, 286, 48000), fmt("%4.0f ms", d * d * 32767000 / 48000));
    EXPECT_EQ(text(r, 286, 22050), fmt("%4.0f ms", d * d * 32767000 / 22050));
}

TEST(ParamDisplay, DelayTimesFollowTempoSyncWhenItsMidiSwitchIsOn) {
    ProgramRecord r;
    // Byte 291 set to 1 switches id 287 to a tempo-synced note name, padded to seven characters.
    r.bytes[291] = 1;
    // Index v * 10 + 0.4 truncated: byte 127 -> 10 "1/4", byte 64 -> 5 "1/16-".
    const std::pair<int, const char*> cases[] = {{0, "1/32t  "}, {64, "1/16-  "}, {127, "1/4    "}};
    for (const auto& [b, name] : cases) {
        r.bytes[287] = static_cast<std::uint8_t>(b);
        EXPECT_EQ(text(r, 287), name) << b;
    }
}

TEST(ParamDisplay, LfoRatesShowHertzOrANoteValueWhenSyncedToMidi) {
    // Synced index = trunc(b / 127 * 23 + 0.4): 0 -> 0, 64 -> 11, 127 -> 23.
    const std::tuple<int, const char*> synced[] = {
        {0, "1/32t  "}, {64, "1/4-   "}, {127, "4/1-   "}};
    // The byte after each LFO rate selects the sync mode; only value 1 turns the rate into a note
    // name, while 0 and 2 show the free rate hzOfPitch(v) / 32.
    for (int lfo : {215, 219, 223, 227}) {
        ProgramRecord r;
        for (const auto& [b, name] : synced) {
            r.bytes[lfo] = static_cast<std::uint8_t>(b);
            r.bytes[lfo + 1] = 0;  // "Part"
            EXPECT_EQ(text(r, lfo), fmt("%5.2f", hzOfPitch(b / 127.0) / 32)) << lfo << "/" << b;
            r.bytes[lfo + 1] = 1;  // "MIDI"
            EXPECT_EQ(text(r, lfo), name) << lfo << "/" << b;
            r.bytes[lfo + 1] = 2;  // "Voice" runs free
            EXPECT_EQ(text(r, lfo), fmt("%5.2f", hzOfPitch(b / 127.0) / 32)) << lfo << "/" << b;
        }
    }
}

struct Oscillator {
    int semitone;  // FM switch at semitone - 1, track at semitone - 2, tune at semitone + 1
};

// With the FM byte set, the semitone shows the ratio 1:(b / 6 + 1), so 47 gives 1:8; with tracking
// set, it shows b - 48 semitones; otherwise it shows a fixed frequency. Base pitch 48 and fine
// tune 50 are centred, so byte 48 reads 440.0 Hz.
TEST(ParamDisplay, OscillatorSemitoneShowsRatioTranspositionOrFixedFrequency) {
    for (Oscillator osc : {Oscillator{153}, Oscillator{161}, Oscillator{170}}) {
        const int s = osc.semitone;
        for (int b : {0, 47, 48, 64, 96}) {
            ProgramRecord r;
            r.bytes[s] = static_cast<std::uint8_t>(b);
            r.bytes[s + 1] = 50;
            r.bytes[148] = 48;
            r.bytes[149] = 50;
            r.bytes[s - 1] = 1;  // FM (ratio) mode
            EXPECT_EQ(text(r, s), fmt("1:%d", b / 6 + 1)) << s << "/" << b;
            r.bytes[s - 1] = 0;
            r.bytes[s - 2] = 1;  // key tracking
            EXPECT_EQ(text(r, s), fmt("%+3d", b - 48)) << s << "/" << b;
            r.bytes[s - 2] = 0;  // fixed pitch: 440 Hz at the centre, semitones from there
            EXPECT_EQ(text(r, s), hz(440.0 * std::pow(2.0, (b - 48) / 12.0))) << s << "/" << b;
        }
    }
}

// Base 60 adds 12 semitones and oscillator 2's 36 removes 12; base fine 100 adds one semitone and
// fine 0 removes one, so the net is 440 Hz. With oscillator fine back at 50, the base's extra
// semitone remains.
TEST(ParamDisplay, FixedPitchAddsBasePitchAndBothFineTunes) {
    ProgramRecord r;
    r.bytes[148] = 60;   // +12 semitones
    r.bytes[149] = 100;  // fine +1 semitone at the end
    r.bytes[161] = 36;   // -12 semitones
    r.bytes[162] = 0;    // fine -1 semitone
    EXPECT_NEAR(ParamDisplay::fixedPitchFrequency(r, ParamId::Osc2Semitone, ParamId::Osc2Tune),
                440.0, 0.02);
    r.bytes[162] = 50;
    EXPECT_NEAR(ParamDisplay::fixedPitchFrequency(r, ParamId::Osc2Semitone, ParamId::Osc2Tune),
                440.0 * std::pow(2.0, 1.0 / 12), 0.03);
}

// tune - 1 is the semitone byte and tune - 2 the FM switch. In FM mode the tune shows ((n + 1) /
// n)^(b / 100) with n = 3, reaching 4/3 at b = 100.
TEST(ParamDisplay, OscillatorTuneShowsCentsOrTheRatioTowardsTheNextHarmonic) {
    for (int tune : {154, 162, 171}) {
        for (int b : {0, 50, 64, 100}) {
            ProgramRecord r;
            r.bytes[tune] = static_cast<std::uint8_t>(b);
            r.bytes[tune - 1] = 13;  // harmonic n = 13 / 6 + 1 = 3
            EXPECT_EQ(text(r, tune), cents(b)) << tune << "/" << b;
            r.bytes[tune - 2] = 1;
            EXPECT_EQ(text(r, tune), fmt("%5.4f", std::pow(4.0 / 3.0, b / 100.0)))
                << tune << "/" << b;
        }
    }
}

// Byte 323 switches the spectrum semitone between transposition (1) and a fixed frequency (0),
// with base pitch and fine tune centred.
TEST(ParamDisplay, SpectrumSemitoneShowsTranspositionOrFixedFrequency) {
    ProgramRecord r;
    r.bytes[148] = 48;
    r.bytes[149] = 50;
    for (int b : {0, 48, 60, 96}) {
        r.bytes[324] = static_cast<std::uint8_t>(b);
        r.bytes[323] = 1;
        EXPECT_EQ(text(r, 324), fmt("%+3d", b - 48)) << b;
        r.bytes[323] = 0;
        EXPECT_EQ(text(r, 324), hz(440.0 * std::pow(2.0, (b - 48) / 12.0))) << b;
    }
}

// Slot n keeps its amount at 35 + n, its source at 64 + n, and its destination at 84 + n; the text
// follows the converter chosen from that destination and source.
TEST(ParamDisplay, ModulationAmountUsesTheSlotsDestinationAndSource) {
    ProgramRecord r;
    for (int slot = 1; slot <= 20; ++slot) {
        const int amount = 35 + slot;
        r.bytes[amount] = 64;
        r.bytes[64 + slot] = 3;  // velocity
        r.bytes[84 + slot] = 8;  // mixer level 1: level in dB
        EXPECT_EQ(text(r, amount), "   +0.0 dB") << slot;
        r.bytes[84 + slot] = 2;  // WM 1: linear
        EXPECT_EQ(text(r, amount), "   +0.00") << slot;
        r.bytes[84 + slot] = 1;  // pitch 1: steps
        EXPECT_EQ(text(r, amount), "+0:00:00") << slot;
        r.bytes[amount] = 98;
        EXPECT_EQ(text(r, amount), "+1:00:00") << slot;
        r.bytes[64 + slot] = 1;  // key: per octave
        EXPECT_EQ(text(r, amount), "+0:03:50/Oct") << slot;
    }
}

// q = (b - 64)|b - 64| / 4096 is r squared with its sign, so byte 0 shows -1.0000.
TEST(ParamDisplay, ModulationAmountAtTheEdgesAndCentreFollowsItsConverter) {
    for (int slot : {1, 11, 20}) {
        for (int b : {0, 64, 127}) {
            ProgramRecord r;
            r.bytes[35 + slot] = static_cast<std::uint8_t>(b);
            r.bytes[64 + slot] = 9;  // LFO 1
            r.bytes[84 + slot] = 2;  // WM 1: linear
            EXPECT_EQ(text(r, 35 + slot), fmt("   %+03.2f", (b - 64) / 64.0 + 1e-9)) << b;
            r.bytes[84 + slot] = 57;  // spectrum: square
            const double q = (b - 64) * std::fabs(b - 64) / 4096.0;
            EXPECT_EQ(text(r, 35 + slot), fmt("   %+05.4f", q)) << b;
        }
    }
}

// Source 0 marks an empty slot, so the destination shows nothing; with a source it shows the menu
// 120 short label, and 99, a value menu 120 lacks, reads error.
TEST(ParamDisplay, DestinationShowsItsShortLabelOnlyWhileTheSlotHasASource) {
    for (int slot : {1, 20}) {
        ProgramRecord r;
        const int destination = 84 + slot;
        for (int value : {0, 13, 25, 83}) {
            r.bytes[destination] = static_cast<std::uint8_t>(value);
            r.bytes[64 + slot] = 0;
            EXPECT_EQ(text(r, destination), "") << slot << "/" << value;
            r.bytes[64 + slot] = 5;
            EXPECT_EQ(text(r, destination), MenuTable::instance().shortLabel(120, value));
        }
        r.bytes[destination] = 99;
        EXPECT_EQ(text(r, destination), "error");
    }
}

// Menu parameters show the short label for their byte and error for a byte the menu lacks, such as
// 146 with 4; the others show the byte as a number.
TEST(ParamDisplay, MenuParametersShowTheirShortLabelAndOthersTheirNumber) {
    ProgramRecord r;
    const std::tuple<int, int, const char*> cases[] = {
        {155, 5, "Formant 1"}, {163, 63, "NegSlope 9"}, {229, 6, "24dB LP II"},
        {146, 36, "+/-36"},    {146, 4, "error"},       {65, 1, "Key"},
        {255, 9, "Filter 1"},  {271, 15, "1 bit"},      {331, 3, "1:2:3:4:5:6"},
        {213, 6, "Random"},    {216, 1, "MIDI"},        {292, 2, "Tape"},
        {58, 77, "77"},        {416, 200, "200"},       {2, 127, "127"},
    };
    for (const auto& [id, b, expected] : cases) {
        r.bytes[id] = static_cast<std::uint8_t>(b);
        EXPECT_EQ(text(r, id), expected) << id;
    }
}

// ---- Part and master settings ----------------------------------------------

std::string level(int b) {
    // Byte 127 gives 127 × 76 / 128 - 64, about +11 dB; byte 0 reads off.
    return b == 0 ? std::string(" off")
                  : fmt(" %+3.0f dB", std::sqrt(b / 127.0) * 127 * 76 / 128 - 64);
}

// Every setting gets the same byte, so each expected text depends only on b. Settings 9 and 11
// show nothing, 4, 10 and 14 show menu labels, 7 shows the plain byte, and the unknown setting 40
// reads undef.
TEST(ParamDisplay, PartSettingsFollowTheirFormulas) {
    for (int b : {0, 1, 64, 100, 127}) {
        PartSettings s{};
        for (int i = 0; i < kPartSettingCount; ++i) s[i] = static_cast<std::uint8_t>(b);
        const double v = b / 127.0;
        auto part = [&s](int setting) {
            return std::string(ParamDisplay::partSettingText(s, setting).view());
        };
        EXPECT_EQ(part(0), b == 0 ? std::string(" off") : fmt(" %+3.0f dB", 40 * v - 40)) << b;
        EXPECT_EQ(part(1), fmt("   %5.3f", v)) << b;
        EXPECT_EQ(part(3), fmt("   %5.3f", v)) << b;
        EXPECT_EQ(part(2), level(b)) << b;
        EXPECT_EQ(part(9), "");
        EXPECT_EQ(part(11), "");
        EXPECT_EQ(part(4), MenuTable::instance().shortLabel(271, b));
        EXPECT_EQ(part(10), MenuTable::instance().shortLabel(272, b));
        EXPECT_EQ(part(14), MenuTable::instance().shortLabel(279, b));
        EXPECT_EQ(part(7), fmt("%d", b));
    }
    PartSettings s{};
    EXPECT_EQ(ParamDisplay::partSettingText(s, 40), "undef");
}

// The low (5) and high (6) zone bounds show key names only while low is below high; equal bounds,
// including both at 0, show -.
TEST(ParamDisplay, KeyZoneBoundsShowKeysOnlyWhileLowIsBelowHigh) {
    PartSettings s{};
    s[5] = 60;
    s[6] = 72;
    EXPECT_EQ(ParamDisplay::partSettingText(s, 5), "C3");
    EXPECT_EQ(ParamDisplay::partSettingText(s, 6), "C4");
    s[6] = 60;
    EXPECT_EQ(ParamDisplay::partSettingText(s, 5), "-");
    EXPECT_EQ(ParamDisplay::partSettingText(s, 6), "-");
    s[5] = 0;
    s[6] = 0;
    EXPECT_EQ(ParamDisplay::partSettingText(s, 5), "-");
}

std::string master(const MasterSettings& s, int setting, unsigned rate = kRate) {
    return std::string(ParamDisplay::masterSettingText(s, setting, rate).view());
}

TEST(ParamDisplay, MasterSettingsFollowTheirFormulas) {
    for (int b : {0, 1, 64, 100, 126, 127}) {
        MasterSettings s{};
        s.fill(static_cast<std::uint8_t>(b));
        const double v = b / 127.0;
        EXPECT_EQ(master(s, 6), level(b)) << b;
        EXPECT_EQ(master(s, 7), fmt("%+3d", b - 64)) << b;
        EXPECT_EQ(master(s, 8), fmt("   %5.3f", v)) << b;
        EXPECT_EQ(master(s, 9), fmt("   %5.3f", v)) << b;
        EXPECT_EQ(master(s, 11), fmt(" %4.3f s", (v * 4410 + 1) / kRate)) << b;
        const double t = 0.05 * std::pow(2.0, b / 10.0);
        EXPECT_EQ(master(s, 12), b == 127  ? std::string("endless")
                                 : t < 100 ? fmt(" %4.2f s", t)
                                           : fmt(" %5.1f s", t))
            << b;
        EXPECT_EQ(master(s, 13), fmt(" %4.1f m", 99 * v + 1)) << b;
        for (int setting : {14, 15, 16, 21}) EXPECT_EQ(master(s, setting), fmt(" %3.2f", v)) << b;
        EXPECT_EQ(master(s, 18), fmt(" %5.3f", hzOfPitch(0.8 * v) / 32)) << b;
        EXPECT_EQ(master(s, 19), fmt(" %3.2f", v / 10)) << b;
        const double ms = v * v * 4095000 / kRate;
        EXPECT_EQ(master(s, 20), ms <= 9.9 ? fmt(" %3.1f ms", ms) : fmt(" %3.0f ms", ms)) << b;
        EXPECT_EQ(master(s, 22), fmt(" %3.2f", 0.99 * v)) << b;
        for (int setting : {10, 17, 23, 24, 100}) EXPECT_EQ(master(s, setting), fmt("%d", b)) << b;
    }
}

TEST(ParamDisplay, ReverbTimeReadsEndlessAtTheTopAndSwitchesFormatAtOneHundredSeconds) {
    MasterSettings s{};
    s[12] = 127;
    // Byte 127 reads endless; below it the time is 0.05 × 2^(b / 10) s, printed with one decimal
    // from 100 s on.
    EXPECT_EQ(master(s, 12), "endless");
    s[12] = 126;  // 0.05 * 2^12.6 = 310.4 s
    EXPECT_EQ(master(s, 12), " 310.4 s");
    s[12] = 0;
    EXPECT_EQ(master(s, 12), " 0.05 s");
    // Setting 128 is past the master settings and reads undef.
    EXPECT_EQ(ParamDisplay::masterSettingText(s, 128, kRate), "undef");
}

}  // namespace
}  // namespace orlo
