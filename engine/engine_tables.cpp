/*
 * Builds every process-wide table the engine reads by calling each table's init in turn.
 */
#include "engine/engine_tables.h"

#include "engine/tables/chorus_lfo_tables.h"
#include "engine/tables/distortion_tables.h"
#include "engine/tables/envelope_tables.h"
#include "engine/tables/filter_tables.h"
#include "engine/tables/formant_tables.h"
#include "engine/tables/level_curve.h"
#include "engine/tables/lfo_waves.h"
#include "engine/tables/prime_table.h"
#include "engine/tables/shaper_tables.h"
#include "engine/tables/soft_clip_tables.h"
#include "engine/tables/wave_delay_tables.h"
#include "engine/tables/wavetables.h"

namespace orlo {

void buildEngineTables(const EngineConfig& config) {
    SoftClipTables::init();
    Wavetables::init();
    FilterTables::init();
    FormantTables::init();
    ShaperTables::init();
    WaveDelayTables::init();
    DistortionTables::init();
    ChorusLfoTables::init();
    PrimeTable::init();
    // Only the envelope tables take the configuration: their time coefficients depend on the
    // sub-block duration.
    EnvelopeTables::init(config.blockDurationMs());
    LevelCurve::init();
    LfoWaves::init();
}

}  // namespace orlo
