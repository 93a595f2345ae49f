// buildEngineTables: builds every process-wide table the engine reads
// (wavetables, filter, formant, shaper, soft-clip, wave-delay, distortion,
// chorus LFO, envelope time, level, LFO wave and prime tables) once, for the
// configuration given. Later calls do nothing: the tables are read-only and
// shared by every engine of the process.
#pragma once

#include "engine/dsp/engine_config.h"

namespace orlo {

// [any thread] Call when the library loads (and in tools and tests before
// building an engine); never first from the audio thread.
void buildEngineTables(const EngineConfig& config);

}  // namespace orlo
