// SequencerOutput: what the sequencers and arpeggiators play into, called on
// the audio thread. The engine's form is EngineSequencerOutput; tests record
// the calls instead.
#pragma once

namespace orlo {

class SequencerOutput {
  public:
    virtual ~SequencerOutput() = default;

    // [audio thread] A note of part starts (keys and velocities 0..127);
    // legato: the part's previous notes are still sounding and end only after
    // this one has started.
    virtual void startNote(int part, int key, int velocity, bool legato) = 0;
    virtual void releaseNote(int part, int key) = 0;
    // The part's "Sequ.Control" modulation source, 0..1.
    virtual void setSequencerControl(int part, float value) = 0;
    // Every voice LFO synced to "MIDI" restarts its cycle.
    virtual void restartMidiSyncedLfos() = 0;
    // The length of a sequencer tick in samples, for the MIDI-synced LFOs.
    virtual void setTickPeriod(double samplesPerTick) = 0;

    // [any thread] The part's voice count and unison switch.
    virtual int partVoices(int part) const = 0;
    virtual bool unison(int part) const = 0;
};

}  // namespace orlo
