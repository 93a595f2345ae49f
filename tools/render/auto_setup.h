// AutoSetup: the multitimbral setup orlo-render builds from a MIDI file when
// no project is given, written into the plug-in's own project image (the
// documented project file layout) and handed back to it as its state.
//
// Every channel that plays notes gets a part listening on it, playing the
// General MIDI factory program its first program change names (program 1
// without one). Channel 10 plays drums: its keys are grouped (kicks, snares,
// hi-hats, toms, cymbals, claps, other percussion), each group gets a part
// with a program of the drum bank, and the group's notes move to that
// part's channel (channel 10 for the first group, channels the file leaves
// free for the others) and to the keys its program is tuned for. When parts
// run short, groups fold into related ones (a clap into the snares).
//
// The 64 voices are shared out by each part's peak polyphony (plus one for
// release tails). Later program changes play through the song bank: every
// program the file changes to gets a song-bank slot, and the change is sent
// with that slot's number. Initial volume (7) and expression (11), pan (10),
// reverb (91) and chorus (93) controllers set the parts' level, pan and
// sends; the master volume makes room for the number of parts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/factory_bank.h"
#include "tools/render/midi_song.h"

namespace orlo::render {

struct SetupPart {
    int channel = 0;  // 0..15
    int bank = 0;     // factory bank of its program
    int program = 0;  // program of that bank
    std::string programName;
    std::string role;  // "channel 3" or "channel 10 hi-hats"
    int voices = 0;
    int level = 100;  // part setting bytes
    int pan = 64;
    int reverbSend = 40;
    int chorusSend = 0;
    int peakPolyphony = 0;
};

class AutoSetup {
  public:
    static constexpr int kParts = 16;
    static constexpr int kVoices = 64;
    static constexpr int kMaxPartVoices = 32;
    static constexpr int kDrumChannel = 9;

    // The setup for messages (a song's channel messages in playing order).
    static AutoSetup plan(const std::vector<MidiMessage>& messages);

    const std::vector<SetupPart>& parts() const { return parts_; }
    // The messages as they go to the plug-in (drum notes moved, program
    // changes pointing at song-bank slots, drum program changes left out).
    const std::vector<MidiMessage>& messages() const { return messages_; }
    int masterVolume() const { return masterVolume_; }

    // Writes the setup into project, a project image the plug-in gave as its
    // state. Throws RenderError when the image is too short to be one.
    void applyTo(std::vector<std::uint8_t>& project) const;

    // One line per part: "part 1: channel 1, 12 voices, Grand Piano".
    std::string describe() const;

  private:
    struct SongSlot {
        int bank;
        int program;
    };

    std::vector<SetupPart> parts_;
    std::vector<MidiMessage> messages_;
    std::vector<SongSlot> extraSlots_;  // song programs kParts.. for later program changes
    int masterVolume_ = 100;
};

// Byte offsets of a project image (format version 10).
struct ProjectLayout {
    static constexpr std::size_t kSongBank = 1024;
    static constexpr std::size_t kPartPrograms = kSongBank + 128 * FactoryBank::kEntrySize;
    static constexpr std::size_t kPartSettings = kPartPrograms + 32;
    static constexpr std::size_t kPartSettingSize = 32;
    static constexpr std::size_t kMasterSettings = kPartSettings + 16 * kPartSettingSize;
    static constexpr std::size_t kMinimumSize = kMasterSettings + 128;
};

// The part and master level byte that plays gain decibels relative to the
// plug-in's default level byte 100 (volume controller 100).
int levelByteFor(double decibelsFromDefault);

}  // namespace orlo::render
