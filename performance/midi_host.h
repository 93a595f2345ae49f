// MidiHost: what MIDI handling asks of the plug-in object: program changes
// arriving by MIDI, the transport messages for the sequencers, whether a
// part plays from its sequencer and the values learned controllers drive. Called on the audio
// thread.
#pragma once

#include "params/param_id.h"

namespace orlo {

class MidiHost {
  public:
    enum class Transport { Start, Continue, Stop };

    virtual ~MidiHost() = default;
    // Part loads program of the current part's bank and plays it.
    virtual void midiProgramChange(int part, int program) = 0;
    // MIDI Start, Continue and Stop for the sequencers.
    virtual void midiTransport(Transport message) = 0;
    // True while part's sequencer mode is not "none": its keys then reach the
    // part only through the held-key state, from which the sequencer plays.
    virtual bool partSequencerActive(int part) const = 0;
    // The sequencers' tempo in beats per minute, from the MIDI clock.
    virtual void midiClockTempo(double beatsPerMinute) = 0;
    // A learned controller writes value (0..1) to (space, index) of part.
    virtual void setPartValue(int part, ValueSpace space, int index, float value) = 0;
};

}  // namespace orlo
