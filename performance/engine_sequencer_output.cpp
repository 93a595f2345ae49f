/*
 * Forwards each sequencer output call directly to the matching engine operation; only unison is
 * worked out here, from the part's Unison parameter.
 */
#include "performance/engine_sequencer_output.h"

#include "engine/synth_engine.h"

namespace orlo {

void EngineSequencerOutput::startNote(int part, int key, int velocity, bool legato) {
    (void)legato;  // the previous notes are released after this start
    engine_.noteOn(part, key, velocity);
}

void EngineSequencerOutput::releaseNote(int part, int key) {
    // Released with velocity 0, since the sequencer interface passes no release velocity.
    engine_.noteOff(part, key, 0);
}

void EngineSequencerOutput::setSequencerControl(int part, float value) {
    engine_.setSequencerControl(part, value);
}

void EngineSequencerOutput::restartMidiSyncedLfos() {
    engine_.restartMidiSyncedLfos();
}

void EngineSequencerOutput::setTickPeriod(double samplesPerTick) {
    engine_.setTickPeriod(samplesPerTick);
}

int EngineSequencerOutput::partVoices(int part) const {
    return engine_.partVoices(part);
}

bool EngineSequencerOutput::unison(int part) const {
    // Any choice other than the first counts as unison on.
    return engine_.part(part).params.choice(ParamId::Unison) != 0;
}

}  // namespace orlo
