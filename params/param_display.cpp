/*
 * Turns the stored bytes of a program record, of part settings and of master settings into display
 * text. Program parameters go through a table of formatter pointers indexed by parameter id. The
 * table is built once on the first call to formatters(): every entry starts as menuOrNumber, then
 * listed ids and the mod-slot ids get specific conversions. programText wraps the byte, its 0..1
 * value and the sample rate in a Context and calls the entry. Some formatters read neighbouring
 * bytes of the same record, so one parameter's text can change when another parameter changes.
 * Part and master settings use switch statements and fall back to their definition's menu.
 */
#include "params/param_display.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "params/menu_id.h"
#include "params/menu_table.h"
#include "params/mod_amount.h"
#include "params/param_definitions.h"
#include "params/value_format.h"

namespace orlo {
namespace {

// What a program-parameter formatter sees: b the stored byte, v = b / 127.
struct Context {
    const ProgramRecord& record;
    ParamId id;
    int b;
    double v;
    double sampleRate;

    // Masking with 1023 keeps the index in 0..1023, so a negative offset at a low id wraps to the
    // top rather than going below zero.
    int byteAt(int offset) const { return record.bytes[(toIndex(id) + offset) & 1023]; }
};

using Formatter = ValueText (*)(const Context&);

// ---- Pitch helpers ---------------------------------------------------------

constexpr double kPitch440 = 0.6470571;  // pitch of 440 Hz

// Fine-tune byte as a pitch offset: +-1/192 at the ends.
double finePitch(int byte) {
    return ValueFormat::cents(byte) / 9600.0;
}

double basePitch(const ProgramRecord& r) {
    // Semitone byte 48 adds nothing: with fine at 0 cents the result is kPitch440, which the
    // constant's comment gives as 440 Hz.
    return (r[ParamId::BaseSemitone] - 48) / 192.0 + kPitch440 + finePitch(r[ParamId::BaseFine]);
}

ValueText frequency(double f) {
    return ValueFormat::unit(f, UnitKind::Frequency);
}

ValueText filterHz(double f) {
    // Below 1000 Hz whole hertz are shown, above that kilohertz with one decimal: 345 gives "345
    // Hz", 2760 gives " 2.8 k".
    return f < 1000.0 ? ValueText::format("%3.0f Hz", f) : ValueText::format("%4.1f k", f / 1000.0);
}

double pitchHz32(double pitch) {
    return ValueFormat::pitchToFrequency(pitch) / 32.0;
}

// ---- Formatters of values that depend only on their own byte ---------------

ValueText percent(const Context& c) {
    // Dividing by 1.27 maps 0..127 onto 0..100, so byte 127 shows "100.00".
    return ValueText::format("%6.2f", c.b / 1.27);
}
ValueText eighths(const Context& c) {
    return ValueText::format("%5.2f", c.b * 0.125);
}
ValueText fraction03(const Context& c) {
    return ValueText::format("%03.2f", c.v);
}
ValueText signedFraction(const Context& c) {
    return ValueText::format("%+5.3f", c.v);
}
ValueText fraction53(const Context& c) {
    return ValueText::format("%5.3f", c.v);
}
ValueText fraction32(const Context& c) {
    return ValueText::format("%3.2f", c.v);
}
ValueText doubled(const Context& c) {
    return ValueText::format("%4.2f", 2.0 * c.v);
}
ValueText centred64(const Context& c) {
    return ValueText::format("%+3d", c.b - 64);
}
ValueText centred48(const Context& c) {
    return ValueText::format("%+3d", c.b - 48);
}
ValueText centsText(const Context& c) {
    return ValueFormat::centsText(c.b);
}
ValueText cutoff(const Context& c) {
    // Spans ten octaves: byte 0 gives 20 Hz and byte 127 gives 20 * 2^10 = 20480 Hz.
    return frequency(20.0 * std::exp2(10.0 * c.v));
}
ValueText crossfade(const Context& c) {
    return ValueText::format("%+5.2f", 2.0 * c.v - 1.0);
}
ValueText detune(const Context& c) {
    // The square of v puts fine steps at the low end; byte 127 gives 1/16 = 0.06250.
    return ValueText::format("%6.5f", c.v * c.v / 16.0);
}
ValueText egTimeScale(const Context& c) {
    return ValueText::format("%+5.2f", (c.b - 64) / 128.0);
}

ValueText waveDelayFeedback(const Context& c) {
    // Byte 64 is the centre. The sign is kept apart, so byte 64 shows 0, byte 65 about +0.057,
    // byte 127 about +179.9 and byte 0 exactly -204.8.
    const double e = (c.b - 64) / 64.0;
    const double s = e > 0 ? 1.0 : e < 0 ? -1.0 : 0.0;
    return ValueText::format("%+5.3f", s * 0.05 * std::exp2(12.0 * std::fabs(e)));
}

ValueText filterDrive(const Context& c) {
    // The integer division happens before the conversion, so the text moves in whole-dB steps from
    // -10 (byte 0) to +30 (byte 127). Byte 64 gives 2560 / 127 = 20, which shows +10 dB.
    return ValueText::format("%+3.0f dB", static_cast<double>(c.b * 40 / 127 - 10));
}

ValueText volume(const Context& c) {
    if (c.b == 0) return ValueText::of("-100 dB");
    // Integer steps from -40 dB at byte 1 up to +40 dB at byte 127.
    return ValueText::format("%+3d dB", c.b * 80 / 127 - 40);
}

ValueText overdrive(const Context& c) {
    if (c.b == 0) return ValueText::of("Off");
    return ValueText::format("%+3d dB", c.b * 64 / 127);
}

ValueText formantReso(const Context& c) {
    // Byte 0 gives r = -0.1. Byte 127 gives r = 0.9, so 2^9 = 512.
    const double r = (c.b * c.b / 127.0 - 12.7) / 127.0;
    return ValueText::format("%5.0f", std::exp2(10.0 * r));
}

ValueText formantLevel(const Context& c) {
    return ValueText::format("%+3.0f dB", c.b * 70.0 / 127.0 - 50.0);
}

ValueText envelopeTime(const Context& c) {
    // Each 25 steps multiply the time by ten: byte 127 gives 10^5.08 / 1320, about 91 s. Byte 0 is
    // taken out of the formula, which would otherwise give about 0.76 ms.
    const double t = c.b == 0 ? 1e-7 : std::pow(10.0, c.b / 25.0) / 1320.0;
    return ValueFormat::unit(t, UnitKind::Time);
}

// ---- Effect formatters -------------------------------------------------------

ValueText chorusRate(const Context& c) {
    return ValueText::format("%5.3f", pitchHz32(0.8 * c.v));
}
ValueText chorusSpread(const Context& c) {
    return ValueText::format(" %3.2f", 0.1 * c.v);
}

ValueText chorusDelay(const Context& c) {
    // v² times 4095 samples, converted to milliseconds. The small offset keeps byte 0 above zero.
    // At 44100 Hz, byte 127 gives about 92.9 ms, shown as "93 ms". Values up to 9.9 ms keep one
    // decimal.
    const double ms = (c.v * c.v + 0.00002) * 4095000.0 / c.sampleRate;
    return ms <= 9.9 ? ValueText::format("%3.1f ms", ms) : ValueText::format("%3.0f ms", ms);
}

ValueText chorusFeedback(const Context& c) {
    // Centred on 64: byte 0 gives -0.99 and byte 127 gives about +0.98.
    return ValueText::format("%3.2f", 0.99 * (c.b - 64) / 64.0);
}

ValueText delayTime(const Context& c) {
    // Any nonzero sync byte shows a note-length name, chosen from v scaled to 0..10.
    if (c.record[ParamId::DelayTempoSync] != 0) {
        return ValueText::of(ValueFormat::tempoLength(ValueFormat::tempoIndex(c.v * 10.0)).name);
    }
    const double d = 0.99 * c.v;
    // Up to 32767 samples, squared over 0.99 * v. At 44100 Hz, byte 127 gives 0.9801 * 743.0,
    // about 728 ms.
    return ValueText::format("%4.0f ms", d * d * 32767000.0 / c.sampleRate);
}

ValueText delayFeedback(const Context& c) {
    return ValueText::format("%3.2f", 0.99 * c.v);
}
ValueText delayCutoff(const Context& c) {
    // Dividing by 128 stops byte 127 short of six octaves: 345 * 2^5.95 is about 21.4 kHz.
    return filterHz(345.0 * std::exp2(6.0 * c.b / 128.0));
}
ValueText distortionCutoff(const Context& c) {
    // Eight octaves from 40 Hz, so byte 127 shows 10240 Hz as "10.2 k".
    return filterHz(40.0 * std::exp2(8.0 * c.b / 127.0));
}

ValueText distortionLevel(const Context& c) {
    // Integer division gives whole-dB steps from -20 to 0.
    return ValueText::format("%+3.0f dB", static_cast<double>(c.b * 20 / 127 - 20));
}

ValueText distortionDrive(const Context& c) {
    // Whole-dB steps from -12 at byte 0 to +48 at byte 127.
    return ValueText::format("%+3.0f dB", static_cast<double>(c.b * 60 / 127 - 12));
}

ValueText eightDSpeed(const Context& c) {
    // Byte 64 gives 1.00, byte 0 gives 0.01 and byte 127 gives 10^(63/32), about 93.
    return ValueText::format("%4.2f", std::pow(10.0, (c.b - 64) / 32.0));
}

// ---- Formatters that read other bytes of the record ------------------------

// Amount of slot k = id - 35; its source is at 64 + k, its destination at 84 + k.
ValueText modAmount(const Context& c) {
    ValueText text;
    // The converter depends on this slot's destination (id + 49) and source (id + 29). The same
    // amount byte can therefore read differently depending on the slot's routing.
    const ModConverter kind = ModAmount::converterFor(c.byteAt(49), c.byteAt(29));
    ModAmount::convert(kind, c.b, &text);
    return text;
}

// Destination of slot k = id - 84; shown only while the slot has a source (id - 20).
ValueText modDestination(const Context& c) {
    // A slot whose source byte is 0 shows empty text whatever its destination byte holds.
    if (c.byteAt(-20) == 0) return ValueText::of("");
    return ValueText::of(MenuTable::instance().shortLabel(MenuId::ModDestinations, c.b));
}

// Oscillator semitone: FM switch at id - 1, track switch at id - 2, tune at id + 1.
ValueText oscSemitone(const Context& c) {
    // In FM mode each six bytes step the ratio by one: bytes 0..5 show "1:1" and byte 6 shows
    // "1:2".
    if (c.byteAt(-1) != 0) return ValueText::format("1:%d", c.b / 6 + 1);
    if (c.byteAt(-2) != 0) return centred48(c);
    // With neither switch set, the pair of semitone and tune bytes is shown as an absolute
    // frequency.
    return frequency(ParamDisplay::fixedPitchFrequency(c.record, c.id, c.id + 1));
}

// Oscillator tune: in FM (ratio) mode the ratio towards the next harmonic.
ValueText oscTune(const Context& c) {
    if (c.byteAt(-2) == 0) return centsText(c);
    // n is the harmonic taken from the semitone byte. With n = 1, tune 100 gives (2/1)^1 = 2.0000
    // and tune 50 gives 1.4142.
    const double n = c.byteAt(-1) / 6 + 1;
    return ValueText::format("%5.4f", std::pow((n + 1.0) / n, c.b / 100.0));
}

// LFO rate: sync switch at id + 1; "MIDI" (1) shows a note value.
ValueText lfoRate(const Context& c) {
    // Only the value 1 selects note names, chosen from v scaled to 0..23. Any other sync value
    // shows hertz.
    if (c.byteAt(1) == 1) {
        return ValueText::of(ValueFormat::tempoLength(ValueFormat::tempoIndex(c.v * 23.0)).name);
    }
    return ValueText::format("%5.2f", pitchHz32(c.v));
}

ValueText spectrumSemitone(const Context& c) {
    if (c.record[ParamId::SpectrumTrack] != 0) return centred48(c);
    // Without tracking, the offset from byte 48 is added to the program's base pitch and shown as
    // an absolute frequency.
    return frequency(ValueFormat::pitchToFrequency((c.b - 48) / 192.0 + basePitch(c.record)));
}

ValueText menuOrNumber(const Context& c) {
    // A valueMenu of 0 means the parameter has no menu, so the raw byte is printed.
    const int menu = ParamDefinitions::instance().program(c.id).valueMenu;
    if (menu != 0) return ValueText::of(MenuTable::instance().shortLabel(menu, c.b));
    return ValueText::format("%d", c.b);
}

// ---- Which formatter shows which parameter ----------------------------------

struct FormatterIds {
    Formatter formatter;
    std::initializer_list<int> ids;
};

std::array<Formatter, kParamCount> buildFormatters() {
    // Ids in the list are raw indices into the table and must be below kParamCount. A later entry
    // for the same id overwrites an earlier one.
    std::array<Formatter, kParamCount> table;
    table.fill(&menuOrNumber);
    const FormatterIds entries[] = {
        {&percent, {1, 3, 61, 63}},
        {&eighths, {4, 6}},
        {&fraction03, {7, 8, 9, 10, 11, 12, 15}},
        {&signedFraction, {13, 17, 33}},
        {&waveDelayFeedback, {14}},
        {&cutoff, {16, 22, 25, 28, 32}},
        {&filterDrive, {18, 34}},
        {&fraction53, {19, 35, 188, 195, 202, 209, 282, 294}},
        {&volume, {20}},
        {&centred64, {21}},
        {&formantReso, {23, 26, 29}},
        {&formantLevel, {24, 27, 30}},
        {&fraction32, {31, 284, 289}},
        {&crossfade, {60}},
        {&overdrive, {62}},
        {&detune, {64}},
        {&envelopeTime,
         {145, 185, 186, 187, 189, 192, 193, 194, 196, 199, 200, 201, 203, 206, 207, 208, 210}},
        {&centred48, {148, 180}},
        {&centsText, {149, 181}},
        {&oscSemitone, {153, 161, 170}},
        {&oscTune, {154, 162, 171}},
        {&lfoRate, {215, 219, 223, 227}},
        {&doubled, {230, 234}},
        {&chorusRate, {279}},
        {&chorusSpread, {280}},
        {&chorusDelay, {281}},
        {&chorusFeedback, {283}},
        {&delayTime, {286, 287}},
        {&delayFeedback, {288}},
        {&delayCutoff, {290}},
        {&distortionCutoff, {293}},
        {&distortionLevel, {295}},
        {&distortionDrive, {296}},
        {&eightDSpeed, {298}},
        {&spectrumSemitone, {324}},
        {&egTimeScale, {338}},
    };
    for (const FormatterIds& entry : entries) {
        for (int id : entry.ids) table[id] = entry.formatter;
    }
    // This loop runs after the list, so the mod-slot amounts and destinations override any list
    // entry for those ids.
    for (int slot = 1; slot <= kModSlotCount; ++slot) {
        table[toIndex(modAmountId(slot))] = &modAmount;
        table[toIndex(modDestId(slot))] = &modDestination;
    }
    return table;
}

const std::array<Formatter, kParamCount>& formatters() {
    // A function-local static is initialised once, and the language serialises that first
    // initialisation across threads.
    static const std::array<Formatter, kParamCount> table = buildFormatters();
    return table;
}

double usableRate(unsigned sampleRate) {
    // A rate of 0 would divide by zero in the millisecond and second formulas, so 44100 is used
    // instead.
    return sampleRate > 0 ? sampleRate : 44100.0;
}

// ---- Settings ----------------------------------------------------------------

// Level of a part or of the master: -64..+12 dB over a square-root scale.
ValueText levelText(int b) {
    if (b == 0) return ValueText::of(" off");
    // Byte 127 gives sqrt(1) * 127 * 76/128 - 64, about +11 dB. Byte 1 gives about -57 dB.
    return ValueText::format(" %+3.0f dB", std::sqrt(b / 127.0) * 127.0 * 76.0 / 128.0 - 64.0);
}

ValueText settingMenuOrNumber(const ParamDef& def, int b) {
    if (def.valueMenu != 0)
        return ValueText::of(MenuTable::instance().shortLabel(def.valueMenu, b));
    return ValueText::format("%d", b);
}

ValueText masterReverbText(int s, int b, double v, double rate) {
    switch (static_cast<MasterSetting>(s)) {
        case MasterSetting::ReverbPredelay:
            // At 44100 Hz, byte 127 gives 4411 samples, about 0.100 s.
            return ValueText::format(" %4.3f s", (v * 4410.0 + 1.0) / rate);
        case MasterSetting::ReverbTime: {
            if (b == 127) return ValueText::of("endless");
            // The time doubles every ten steps: byte 0 gives 0.05 s and byte 126 about 310 s. From
            // 100 s up the text switches to the wider format.
            const double t = 0.05 * std::exp2(b / 10.0);
            return t < 100.0 ? ValueText::format(" %4.2f s", t) : ValueText::format(" %5.1f s", t);
        }
        case MasterSetting::ReverbSize:
            // Maps 0..127 onto 1..100 m.
            return ValueText::format(" %4.1f m", 99.0 * v + 1.0);
        default:
            return ValueText::format(" %3.2f", v);  // structure, fusion, damping
    }
}

ValueText masterChorusText(int s, double v, double rate) {
    switch (static_cast<MasterSetting>(s)) {
        case MasterSetting::ChorusRate:
            return ValueText::format(" %5.3f", pitchHz32(0.8 * v));
        case MasterSetting::ChorusSpread:
            return ValueText::format(" %3.2f", 0.1 * v);
        case MasterSetting::ChorusDelay: {
            // Unlike the program chorus, no offset is added, so byte 0 shows 0.0 ms.
            const double ms = v * v * 4095000.0 / rate;
            return ms <= 9.9 ? ValueText::format(" %3.1f ms", ms)
                             : ValueText::format(" %3.0f ms", ms);
        }
        case MasterSetting::ChorusFeedback:
            return ValueText::format(" %3.2f", 0.99 * v);
        default:
            return ValueText::format(" %3.2f", v);  // depth
    }
}

}  // namespace

ValueText ParamDisplay::partSettingText(const PartSettings& settings, int setting) {
    // Out-of-range indices return "undef" before settings is indexed.
    if (setting < 0 || setting >= kPartSettingCount) return ValueText::of("undef");
    const int b = settings[setting];
    const double v = b / 127.0;
    switch (static_cast<PartSetting>(setting)) {
        case PartSetting::ReverbSend:  // applied as -40..0 dB, byte 0 = off
            if (b == 0) return ValueText::of(" off");
            return ValueText::format(" %+3.0f dB", -40.0 + 40.0 * v);
        case PartSetting::ChorusSend:
        case PartSetting::Pan:
            return ValueText::format("   %5.3f", v);
        case PartSetting::Level:
            return levelText(b);
        case PartSetting::KeyLow:
        case PartSetting::KeyHigh:
            // Both key fields show "-" whenever the low key is not below the high key, whichever
            // of the two is asked for.
            if (settings[toIndex(PartSetting::KeyLow)] >= settings[toIndex(PartSetting::KeyHigh)]) {
                return ValueText::of("-");
            }
            return ValueText::of(MenuTable::instance().shortLabel(MenuId::Keys, b));
        case PartSetting::Mute:
        case PartSetting::Solo:
            return ValueText::of("");
        default:
            return settingMenuOrNumber(ParamDefinitions::instance().partSetting(setting), b);
    }
}

ValueText ParamDisplay::masterSettingText(const MasterSettings& settings, int setting,
                                          unsigned sampleRate) {
    if (setting < 0 || setting >= kMasterSettingCount) return ValueText::of("undef");
    const int b = settings[setting];
    const double v = b / 127.0;
    // The master formatters divide by the rate, so a rate of 0 is replaced before any of them
    // runs.
    const double rate = usableRate(sampleRate);
    switch (static_cast<MasterSetting>(setting)) {
        case MasterSetting::Volume:
            return levelText(b);
        case MasterSetting::Pan:
            // Centred on 64, so byte 0 shows -64 and byte 127 shows +63.
            return ValueText::format("%+3d", b - 64);
        case MasterSetting::ReverbReturn:
        case MasterSetting::ChorusReturn:
            return ValueText::format("   %5.3f", v);
        case MasterSetting::ReverbPredelay:
        case MasterSetting::ReverbTime:
        case MasterSetting::ReverbSize:
        case MasterSetting::ReverbStructure:
        case MasterSetting::ReverbFusion:
        case MasterSetting::ReverbDamping:
            return masterReverbText(setting, b, v, rate);
        case MasterSetting::ChorusRate:
        case MasterSetting::ChorusSpread:
        case MasterSetting::ChorusDelay:
        case MasterSetting::ChorusDepth:
        case MasterSetting::ChorusFeedback:
            return masterChorusText(setting, v, rate);
        default:
            return settingMenuOrNumber(ParamDefinitions::instance().masterSetting(setting), b);
    }
}

double ParamDisplay::fixedPitchFrequency(const ProgramRecord& record, ParamId semitone,
                                         ParamId tune) {
    // Adds three pitch offsets: the semitone byte relative to 48, the tune byte's cents and the
    // program's base pitch. With all bytes at their centre the sum is kPitch440.
    const double pitch =
        (record[semitone] - 48) / 192.0 + finePitch(record[tune]) + basePitch(record);
    return ValueFormat::pitchToFrequency(pitch);
}

ValueText ParamDisplay::programText(const ProgramRecord& record, ParamId id, unsigned sampleRate) {
    const int b = record[id];
    // The Context holds a reference to record, so it must not outlive this call. The id must be
    // below kParamCount to index the formatter table.
    const Context context{record, id, b, b / 127.0, usableRate(sampleRate)};
    return formatters()[toIndex(id)](context);
}

}  // namespace orlo
