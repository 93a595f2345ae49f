// MidiHost: what MIDI handling asks of the plug-in object: program changes
// arriving by MIDI, the transport messages for the sequencers and whether a
// part plays from its sequencer. Called on the audio thread.
#pragma once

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
};

}  // namespace orlo
