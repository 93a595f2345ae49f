// EngineSequencerOutput: the sequencers play into the engine's note
// operations; the engine has no per-voice legato start, so a legato step
// starts its notes while the previous ones still sound and the store
// releases those afterwards.
#pragma once

#include "performance/sequencer_output.h"

namespace orlo {

class SynthEngine;

class EngineSequencerOutput : public SequencerOutput {
  public:
    explicit EngineSequencerOutput(SynthEngine& engine) : engine_(engine) {}

    void startNote(int part, int key, int velocity, bool legato) override;
    void releaseNote(int part, int key) override;
    void setSequencerControl(int part, float value) override;
    void restartMidiSyncedLfos() override;
    void setTickPeriod(double samplesPerTick) override;
    int partVoices(int part) const override;
    bool unison(int part) const override;

  private:
    SynthEngine& engine_;
};

}  // namespace orlo
