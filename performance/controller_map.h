// ControllerMap: the MIDI side of a plug-in instance. It queues the host's
// MIDI events stamped with the sub-block in which they are due, prepares the
// voices they will take two sub-blocks early, routes each channel message to
// the parts listening on its channel (within their key zones), keeps the held
// keys of every part, follows MIDI clock, start, continue and stop, and lets
// learned controllers drive the values bound to them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/voice/held_keys.h"
#include "performance/controller_assignments.h"
#include "performance/keyboard_state.h"
#include "performance/midi_event_queue.h"
#include "performance/midi_host.h"
#include "platform/spsc_ring.h"

namespace orlo {

class SynthEngine;

class ControllerMap : private HeldKeys {
  public:
    static constexpr int kChannels = 16;
    static constexpr int kParts = kPartCount;
    static constexpr int kLookAheadBlocks = 2;
    static constexpr int kNoteActivityPolls = 100;

    ControllerMap(SynthEngine& engine, MidiHost& host);
    ~ControllerMap() override;

    // [event thread] Queues an event word arriving `deltaFrames` into the next
    // audio call, of which the first `carried` frames (0..31) were rendered
    // ahead with the previous call. Answers false when the queue is full (the
    // event is dropped).
    bool queueEvent(EventWord word, int deltaFrames, int carried = 0);
    // [ui thread] A note from the on-screen keyboard for part (key-down with
    // velocity > 0, else key-up); played at the next sub-block.
    bool queueKeyboardNote(int part, int key, bool down);

    // [audio thread] Once per sub-block before the sequencers and the engine:
    // the editor's notes, the look-ahead pass and the dispatch pass.
    void blockStep();

    // [audio thread] Releases every voice of every part (controller 123, MIDI
    // stop, the editor's panic button).
    void releaseAllVoices();
    // [any thread] Whether key lies in part's key zone.
    bool inKeyZone(int part, int key) const;

    // [audio thread] MIDI Start, Continue and Stop drive the sequencers only
    // while following is on; a host that sends time information turns it off.
    void setTransportFollow(bool on) { transportFollow_.store(on, std::memory_order_relaxed); }
    bool transportFollow() const { return transportFollow_.load(std::memory_order_relaxed); }
    void setClockFollow(bool on) { clockFollow_.store(on, std::memory_order_relaxed); }
    bool clockFollow() const { return clockFollow_.load(std::memory_order_relaxed); }
    bool running() const { return running_; }

    // [audio thread] Events queued and not yet dispatched.
    int pendingEvents() const { return queue_.pending(); }

    // Which values the controllers drive ("MIDI learn" and "MIDI forget").
    ControllerAssignments& assignments() { return assignments_; }
    const ControllerAssignments& assignments() const { return assignments_; }

    KeyboardState& keyboard() { return keyboard_; }
    const KeyboardState& keyboard() const { return keyboard_; }
    const HeldKeys& heldKeys() const { return *this; }

    // [ui thread] Note activity of a MIDI channel for the editor's part
    // indicators: true for 100 polls after a note event was seen.
    bool pollNoteActivity(int channel);
    // [any thread] Set by any message handled for a part on the channel.
    bool channelActivity(int channel) const;
    // Per-sub-block phase increment (24-bit cycle) of the MIDI-synced LFOs,
    // from the clock period; 0 until a clock has been measured.
    double midiTickIncrement() const { return tickIncrement_.load(std::memory_order_relaxed); }
    double clockPeriod() const { return clockPeriod_; }

  private:
    int lowestHeldKey(int part) const override;
    int highestHeldKey(int part) const override;

    void lookAhead(int64_t now);
    void dispatchDue(int64_t now);
    void takeKeyboardNotes();
    void prepareVoices(EventWord word);
    void prepareVoice(int part, int key, bool noteOn);
    void updateKeyboard(EventWord word);
    void route(EventWord word, float timeMs);
    void handleChannelMessage(int part, EventWord word);
    void handleController(int part, int number, int value);
    void handleSystem(EventWord word, float timeMs);
    void handleClock(float timeMs);
    int partChannel(int part) const;
    bool isNoteEvent(EventWord word) const;

    SynthEngine& engine_;
    MidiHost& host_;
    MidiEventQueue queue_;
    SpscRing<EventWord, 256> keyboardNotes_;
    KeyboardState keyboard_;
    ControllerAssignments assignments_;

    std::array<std::atomic<bool>, kChannels> channelActivity_{};
    std::array<std::atomic<int>, kChannels> noteActivity_{};
    std::atomic<bool> transportFollow_{true};
    std::atomic<bool> clockFollow_{true};
    bool running_ = false;
    int clockCount_ = 0;
    float lastClockMs_ = 0.0f;
    double clockSum_ = 0.0;
    double clockPeriod_ = 0.0;
    std::atomic<double> tickIncrement_{0.0};
};

}  // namespace orlo
