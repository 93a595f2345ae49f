#include "tools/standalone/midi_ports.h"

#include <RtMidi.h>

#include <iostream>
#include <streambuf>

#include "tools/standalone/device_match.h"
#include "tools/standalone/jack_patchbay.h"

namespace orlo::standalone {
namespace {

RtMidi::Api apiOf(const std::string& backend) {
    return backend == "jack" ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
}

// [RtMidi's thread] One message of an input.
void received(double /*deltaSeconds*/, std::vector<unsigned char>* message, void* inbox) {
    if (message == nullptr || message->empty()) return;
    static_cast<MidiInbox*>(inbox)->receive(message->data(), message->size(),
                                            monotonicNanoseconds());
}

// [RtMidi's thread] Errors after opening (a port that went away): the input
// just stops delivering, and nothing is printed from a real-time thread.
void ignoreError(RtMidiError::Type, const std::string&, void*) {}

// RtMidi prints its failures on std::cerr before it throws them (and before
// an error callback can be set); the program reports them in one line of its
// own instead. Held on the user-interface thread while ports are opened.
class QuietStandardError {
  public:
    QuietStandardError() : saved_(std::cerr.rdbuf(&discard_)) {}
    ~QuietStandardError() { std::cerr.rdbuf(saved_); }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    struct Discard : std::streambuf {
        int overflow(int c) override { return c == EOF ? 0 : c; }
    };
    Discard discard_;
    std::streambuf* saved_;
};

std::unique_ptr<RtMidiIn> makeInput(RtMidi::Api api, const std::string& clientName) {
    return std::make_unique<RtMidiIn>(api, clientName);
}

}  // namespace

MidiPorts::MidiPorts(const std::string& backend, const std::vector<std::string>& sources) {
    const QuietStandardError quiet;
    const RtMidi::Api api = apiOf(backend);
    // A second program on the same server gets a name of its own, so the
    // port it prints is the port it has.
    openOwnPort(api, api == RtMidi::UNIX_JACK ? freeJackClientName(kClientName) : kClientName);
    for (const std::string& source : sources) connect(api, source);
}

MidiPorts::~MidiPorts() {
    for (auto& input : inputs_) {
        input->cancelCallback();
        input->closePort();
    }
    inputs_.clear();
}

std::vector<MidiInbox*> MidiPorts::inboxes() {
    std::vector<MidiInbox*> result;
    for (std::size_t i = 0; i < inputs_.size(); ++i) result.push_back(&inboxes_[i]);
    return result;
}

void MidiPorts::openInput(std::unique_ptr<RtMidiIn> input) {
    MidiInbox& inbox = inboxes_[inputs_.size()];
    input->setErrorCallback(&ignoreError, nullptr);
    // System exclusive, clock and active sensing are not for the plug-in here:
    // the transport is the program's own.
    input->ignoreTypes(true, true, true);
    input->setCallback(&received, &inbox);
    inputs_.push_back(std::move(input));
}

void MidiPorts::openOwnPort(int api, const std::string& clientName) {
    try {
        auto input = makeInput(static_cast<RtMidi::Api>(api), clientName);
        input->openVirtualPort(kPortName);
        openInput(std::move(input));
        opened_.push_back(clientName + ":" + kPortName);
    } catch (const RtMidiError& error) {
        warnings_.push_back("no MIDI input port of its own: " + oneLine(error.getMessage()));
    }
}

void MidiPorts::connect(int api, const std::string& source) {
    if (inputs_.size() == kMaxInputs) {
        warnings_.push_back("MIDI port '" + source + "' not connected: at most " +
                            std::to_string(kMaxInputs - 1) + " ports are");
        return;
    }
    try {
        const std::string client = std::string(kClientName) + "-" + std::to_string(inputs_.size());
        auto input = makeInput(static_cast<RtMidi::Api>(api), client);
        std::vector<std::string> names;
        for (unsigned i = 0; i < input->getPortCount(); ++i) names.push_back(input->getPortName(i));
        const auto index = matchName(names, source);
        if (!index) {
            warnings_.push_back("no MIDI port '" + source + "' (see --list)");
            return;
        }
        input->openPort(static_cast<unsigned>(*index), kPortName);
        openInput(std::move(input));
        opened_.push_back("from '" + names[*index] + "'");
    } catch (const RtMidiError& error) {
        warnings_.push_back("MIDI port '" + source +
                            "' not connected: " + oneLine(error.getMessage()));
    }
}

std::vector<std::string> MidiPorts::listSources(const std::string& backend) {
    const QuietStandardError quiet;
    std::vector<std::string> names;
    try {
        RtMidiIn input(apiOf(backend), std::string(kClientName) + "-list");
        input.setErrorCallback(&ignoreError, nullptr);
        for (unsigned i = 0; i < input.getPortCount(); ++i) names.push_back(input.getPortName(i));
    } catch (const RtMidiError&) {
        // No MIDI system: no ports.
    }
    return names;
}

}  // namespace orlo::standalone
