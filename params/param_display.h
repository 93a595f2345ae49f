// ParamDisplay: the text of every stored value in the units the user thinks
// in (Hz, dB, seconds, cents, semitones, note values, menu names). The same
// formulas define what each byte means to the engine.
#pragma once

#include "params/param_id.h"
#include "params/program_record.h"
#include "params/value_text.h"

namespace orlo {

struct ParamDisplay {
    // Text of program parameter id in record. Some texts depend on other bytes
    // of the same record (switches, modulation sources) or on the sample rate (Hz).
    static ValueText programText(const ProgramRecord& record, ParamId id, unsigned sampleRate);
    // Text of part setting s (0..31) in one part's settings; mute and solo have none.
    static ValueText partSettingText(const PartSettings& settings, int setting);
    // Text of master setting s (0..127).
    static ValueText masterSettingText(const MasterSettings& settings, int setting,
                                       unsigned sampleRate);

    // Frequency of an oscillator's fixed pitch (its key tracking off): its
    // semitone and tune bytes plus the base pitch 148/149, in Hz.
    static double fixedPitchFrequency(const ProgramRecord& record, ParamId semitone, ParamId tune);
};

}  // namespace orlo
