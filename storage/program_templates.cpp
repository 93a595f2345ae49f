/*
 * Builds the store's two fixed program records and uses them to fill new programs and banks.
 * fillBuiltIn writes the non-zero bytes of the built-in record. buildNewProgramRecord starts from
 * the parameter definitions' new-program values and then overwrites the undefined bytes, the eight
 * 8D assignments and both spectra from the tables here. Each record is built on its first request
 * and shared read-only after that. makeNewProgram and makeNewBank copy the new-program record,
 * with fixed names and blocks, into every slot they fill.
 */
#include "storage/program_templates.h"

#include <array>
#include <cstdint>
#include <initializer_list>

#include "params/eight_d_assignment.h"
#include "params/param_definitions.h"

namespace orlo {
namespace {

// One record byte to set. A table of these lists the audio routing, where each control gets its
// own source number.
struct ByteValue {
    ParamId id;
    std::uint8_t value;
};

// Every byte of the built-in program that is not 0.
void fillBuiltIn(ProgramRecord& r) {
    using P = ParamId;
    // Writes the same value to every listed control, so controls that share a default are grouped
    // in one call.
    auto set = [&r](std::initializer_list<ParamId> ids, std::uint8_t value) {
        for (ParamId id : ids) r[id] = value;
    };
    set({P::Osc1WaveMod, P::Osc2WaveMod, P::Osc3WaveMod}, 64);
    set({P::MixerLevel1, P::WaveDelayLevel, P::Filter1Cutoff, P::Filter2Cutoff, P::ModAmount1,
         P::ModAmount20},
        127);
    set({P::WaveDelayFeedback, P::Volume, P::Pan}, 64);
    // Sets the eighteen middle modulation amounts, slots 2 to 19, to 64. Slots 1 and 20 were
    // already set to 127 above and are not touched here.
    for (int slot = 2; slot <= 19; ++slot) r[modAmountId(slot)] = 64;
    set({P::ModSource1}, 5);   // EG 1
    set({P::ModSource20}, 6);  // EG 2
    set({P::ModDest1}, 22);    // Volume
    set({P::ModDest20}, 18);   // wave delay input level
    set({P::BendRange}, 2);
    // Semitone controls at their centre (48 = no transposition), fine tunes at 50.
    set({P::BaseSemitone, P::Osc1Semitone, P::Osc2Semitone, P::Osc3Semitone, P::WaveDelaySemitone,
         P::SpectrumSemitone},
        48);
    set({P::BaseFine, P::Osc1Tune, P::Osc2Tune, P::Osc3Tune, P::WaveDelayTune}, 50);
    set({P::Osc1Track, P::Osc2Track, P::Osc3Track, P::WaveDelayTrack, P::Eg1Sustain, P::Eg2Sustain,
         P::Eg4Sustain, P::SpectrumTrack},
        127);
    set({P::Eg1Attack, P::Eg1Release, P::Eg2Attack, P::Eg2Release, P::Eg3Attack, P::Eg3Decay,
         P::Eg3Release},
        20);
    set({P::Lfo1Rate, P::Lfo2Rate, P::Lfo3Rate, P::Lfo4Rate, P::Filter1Track}, 64);
    // Audio routing (source numbers of the audio source list).
    static constexpr std::array<ByteValue, 11> kSources{{
        {P::Osc2FmSource, 1},
        {P::Osc3FmSource, 2},
        {P::RingInputA, 1},
        {P::RingInputB, 2},
        {P::MixerSource1, 1},
        {P::MixerSource2, 2},
        {P::MixerSource3, 3},
        {P::MixerSource4, 6},
        {P::MixerSource5, 5},
        {P::Filter1Input, 7},
        {P::AmpInputA, 9},
    }};
    // Bytes this function does not set keep the value the record had when it was constructed.
    for (const ByteValue& b : kSources) r[b.id] = b.value;
    // One position byte for each of the kEightDDimensionCount dimensions.
    for (int d = 0; d < kEightDDimensionCount; ++d) r[eightDPositionId(d)] = 64;  // 8D centred
}

// Bytes 307..314 of a new program: no parameter defines them.
constexpr std::array<std::uint8_t, 8> kNewProgramUndefined{128, 114, 64, 64, 128, 128, 64, 64};
// The eight bytes of kNewProgramUndefined land at 307, 308, …, 314.
constexpr int kNewProgramUndefinedFirst = 307;

// The eight 8D assignments of a new program, one per dimension.
constexpr std::array<EightDAssignment, kEightDDimensionCount> kNewProgramEightD{{
    {0, toIndex(ParamId::Filter1Cutoff), 44},
    {1, toIndex(ParamId::Filter1Reso), -47},
    {2, toIndex(ParamId::EgTimeScale), 21},
    {3, toIndex(ParamId::Lfo1Rate), 34},
    {4, toIndex(ParamId::Filter2Cutoff), 48},
    {5, toIndex(ParamId::Filter2Reso), -33},
    {6, toIndex(ParamId::Filter1Drive), 63},
    {7, toIndex(ParamId::Pan), 63},
}};

// Band levels of the spectrum oscillator's two spectra in a new program.
constexpr std::array<std::uint8_t, 128> kNewSpectrum1{
    92,  104, 113, 119, 121, 122, 123, 123, 124, 124, 124, 124, 124, 116, 103, 103, 81,  46, 124,
    124, 124, 124, 121, 117, 69,  109, 109, 108, 107, 91,  80,  68,  60,  56,  47,  45,  40, 39,
    37,  36,  35,  35,  35,  35,  36,  58,  91,  77,  85,  91,  97,  113, 115, 110, 103, 95, 86,
    73,  34,  27,  27,  26,  83,  75,  54,  73,  72,  69,  104, 111, 118, 24,  70,  64,  53, 45,
    45,  43,  40,  36,  34,  32,  30,  29,  28,  28,  28,  28,  28,  29,  30,  60,  68,  69, 68,
    15,  72,  75,  78,  80,  82,  81,  79,  71,  11,  31,  21,  17,  12,  8,   6,   7,   8,  8,
    8,   8,   8,   8,   8,   11,  35,  53,  2,   68,  67,  67,  66,  0};
// The last 31 bands are 0.
constexpr std::array<std::uint8_t, 128> kNewSpectrum2{
    0,   122, 122, 122, 123, 123, 124, 124, 125, 126, 127, 126, 125, 125, 123, 120, 107,
    54,  46,  43,  39,  34,  29,  26,  19,  11,  9,   3,   2,   2,   3,   23,  87,  99,
    115, 116, 113, 113, 120, 120, 64,  57,  54,  55,  54,  36,  21,  13,  8,   6,   4,
    2,   2,   2,   3,   80,  99,  97,  96,  95,  94,  91,  65,  37,  19,  2,   0,   0,
    0,   0,   0,   0,   0,   0,   0,   0,   1,   16,  40,  50,  56,  70,  71,  63,  47,
    30,  28,  7,   1,   1,   1,   1,   1,   2,   2,   3,   3};

// Copies all N bytes of the table into the record, starting at byte first. For example, N = 8 with
// first = 307 fills bytes 307..314.
template <std::size_t N>
void copyBytes(ProgramRecord& record, int first, const std::array<std::uint8_t, N>& bytes) {
    for (std::size_t i = 0; i < N; ++i) record.bytes[first + i] = bytes[i];
}

// The built-in record is plain: it is only the bytes that fillBuiltIn sets.
ProgramRecord buildBuiltInRecord() {
    ProgramRecord record;
    fillBuiltIn(record);
    return record;
}

ProgramRecord buildNewProgramRecord() {
    ProgramRecord record;
    // This must come first, because each later step overwrites some of the bytes it has just
    // written.
    ParamDefinitions::instance().fillNewProgramValues(record);  // bytes 0..341
    copyBytes(record, kNewProgramUndefinedFirst, kNewProgramUndefined);
    // Each dimension d gets the assignment in row d of kNewProgramEightD, written by
    // EightDAssignment in its own record layout.
    for (int d = 0; d < kEightDDimensionCount; ++d) {
        EightDAssignment::write(record, d, kNewProgramEightD[d]);
    }
    // Each spectrum is 128 bytes, starting at its first band's parameter index.
    copyBytes(record, toIndex(ParamId::Spectrum1First), kNewSpectrum1);
    copyBytes(record, toIndex(ParamId::Spectrum2First), kNewSpectrum2);
    return record;
}

}  // namespace

// A function-local static is built once, on the first call, and C++ guarantees that first build
// happens only once even when threads call at the same time. Every caller then gets the same
// record.
const ProgramRecord& ProgramTemplates::builtIn() {
    static const ProgramRecord record = buildBuiltInRecord();
    return record;
}

const ProgramRecord& ProgramTemplates::newProgram() {
    static const ProgramRecord record = buildNewProgramRecord();
    return record;
}

const ExtensionBlockA& ProgramTemplates::defaultBlockA() {
    static const ExtensionBlockA block{};
    return block;
}

// The record and block A are copied from the shared templates, so editing a program never changes
// the templates.
void ProgramTemplates::makeNewProgram(Program& program) {
    setName(program.name, kNewProgramName);
    program.record = newProgram();
    program.blockA = defaultBlockA();
    program.blockB.fill(0);
}

// Every program slot of the bank gets the same new program, under the header name "new bank".
void ProgramTemplates::makeNewBank(Bank& bank) {
    bank.setHeader(kNewBankName);
    for (Program& program : bank.programs) makeNewProgram(program);
}

}  // namespace orlo
