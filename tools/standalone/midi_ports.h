// MidiPorts: the standalone program's MIDI inputs through RtMidi (JACK MIDI or
// the ALSA sequencer): one port of its own that other programs connect to,
// and connections to existing ports chosen by name or number. Each input
// receives on RtMidi's thread into a MidiInbox of its own, which the audio
// thread empties.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tools/standalone/midi_inbox.h"

class RtMidiIn;

namespace orlo::standalone {

class MidiPorts {
  public:
    static constexpr std::size_t kMaxInputs = 8;
    // The client that holds orlo's own input port ("orlo-midi-2" and on on
    // JACK when it is taken), and the port's name.
    static constexpr const char* kClientName = "orlo-midi";
    static constexpr const char* kPortName = "in";

    // [ui thread] Opens the own port on `backend` ("jack" or "alsa") and
    // connects each of `sources`. What cannot be opened becomes a warning.
    MidiPorts(const std::string& backend, const std::vector<std::string>& sources);
    // Closes every port; no callback runs after it.
    ~MidiPorts();
    MidiPorts(const MidiPorts&) = delete;
    MidiPorts& operator=(const MidiPorts&) = delete;

    // The inboxes of the open inputs; fixed from construction on.
    std::vector<MidiInbox*> inboxes();
    // What was opened ("orlo-midi:in", "from 'keyboard:out'") and what failed.
    const std::vector<std::string>& opened() const { return opened_; }
    const std::vector<std::string>& warnings() const { return warnings_; }

    // The source ports of `backend`, numbered as --midi-in takes them.
    static std::vector<std::string> listSources(const std::string& backend);

  private:
    void openOwnPort(int api, const std::string& clientName);
    void connect(int api, const std::string& source);
    void openInput(std::unique_ptr<RtMidiIn> input);

    std::array<MidiInbox, kMaxInputs> inboxes_;
    std::vector<std::unique_ptr<RtMidiIn>> inputs_;
    std::vector<std::string> opened_;
    std::vector<std::string> warnings_;
};

}  // namespace orlo::standalone
