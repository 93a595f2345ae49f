/*
 * Keeps one process-wide view that binds the chorus LFOs to the engine's shared wavetables and LFO
 * waves.
 */
#include "engine/tables/chorus_lfo_tables.h"

namespace orlo {

// The comma operator runs each init() before instance() binds the reference.
ChorusLfoTables::ChorusLfoTables()
    : wavetables_((Wavetables::init(), Wavetables::instance())),
      lfoWaves_((LfoWaves::init(), LfoWaves::instance())) {}

const ChorusLfoTables& ChorusLfoTables::instance() {
    static const ChorusLfoTables tables;
    return tables;
}

void ChorusLfoTables::init() {
    (void)instance();
}

}  // namespace orlo
