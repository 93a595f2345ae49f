/*
 * Plans how the plug-in plays a General MIDI song and then writes that plan into a project image.
 * AutoSetup::plan reads what each channel sets before its first note and gives each melodic
 * channel a General MIDI part. It splits channel 10's drum notes among drum-bank parts by
 * instrument group. It then rewrites the messages (drum notes to their group's channel and key,
 * later program changes to extra song-bank slots) while counting each part's peak polyphony, and
 * shares the voices out. applyTo copies the parts, song-bank programs and master settings into the
 * project bytes, and describe lists the parts. Both read only what plan stored.
 */
#include "tools/render/auto_setup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "tools/render/render_error.h"

namespace orlo::render {

namespace {

constexpr int kChannels = 16;
constexpr int kKeys = 128;
// The level byte that levelByteFor treats as 0 dB.
constexpr int kDefaultLevelByte = 100;
constexpr int kDefaultReverbSend = 40;  // the General MIDI default of controller 91
constexpr int kMasterReverbReturn = 90;
constexpr int kMasterChorusReturn = 80;

// Part and master setting numbers of a project's setting bytes.
enum PartByte {
    ReverbSend = 0,
    ChorusSend = 1,
    Level = 2,
    Pan = 3,
    Channel = 4,
    KeyLow = 5,
    KeyHigh = 6,
    Mute = 9,
    Voices = 10,
    Solo = 11,
    OutputPair = 14
};
enum MasterByte {
    MasterVolume = 6,
    ReverbReturn = 8,
    ChorusReturn = 9,
    ReverbOn = 23,
    ChorusOn = 24
};

// ---- Drum groups ---------------------------------------------------------------------

enum Group { Kick, Snare, HiHat, Tom, Cymbal, Clap, Percussion, kGroups };

// One drum key's move: the General MIDI key is replaced by the key that sounds right on the
// group's kit program.
struct KeyMove {
    int key;     // General MIDI drum key
    int played;  // key the group's program plays it on
};

// fallback forms chains: cymbals go to hi-hats, then snares, then kicks. Kicks fall back to
// themselves, which ends every chain.
struct DrumGroup {
    const char* role;
    const char* program;  // in the drum bank
    Group fallback;       // where its notes go when it gets no part
    std::vector<KeyMove> keys;
};

// In the order in which groups get parts. The kit programs turn the played
// key into the sound: the hi-hat's decay grows from closed (C4) over pedal to
// open (C5), the toms and percussion follow the key's pitch, and the
// cymbals ring longer on higher keys.
const std::array<DrumGroup, kGroups>& drumGroups() {
    // Percussion lists no keys; it gets every drum key that the other groups do not list, through
    // groupOf.
    static const std::array<DrumGroup, kGroups> groups{{
        {"kicks", "Kick Deep", Kick, {{35, 58}, {36, 60}}},
        {"snares", "Snare Kit", Kick, {{37, 67}, {38, 60}, {40, 62}}},
        {"hi-hats", "Hi-Hat Kit", Snare, {{42, 60}, {44, 66}, {46, 72}}},
        {"toms", "Tom Kit", Snare, {{41, 53}, {43, 55}, {45, 57}, {47, 59}, {48, 62}, {50, 65}}},
        {"cymbals",
         "Cymbal Kit",
         HiHat,
         {{49, 67}, {57, 68}, {52, 66}, {55, 58}, {51, 55}, {59, 56}, {53, 62}}},
        {"claps", "Clap", Snare, {{39, 60}}},
        {"percussion", "Percussion Kit", Tom, {}},
    }};
    return groups;
}

// Returns the first group, in table order, that lists the key. For example, 38 gives Snare, and an
// unlisted 60 gives Percussion.
Group groupOf(int key) {
    for (int g = 0; g < kGroups; ++g) {
        for (const KeyMove& move : drumGroups()[g].keys) {
            if (move.key == key) return static_cast<Group>(g);
        }
    }
    return Percussion;
}

// Keys the group does not list, including every percussion key, keep their number; for example, 38
// in Snare plays 60.
int playedKey(Group group, int key) {
    for (const KeyMove& move : drumGroups()[group].keys) {
        if (move.key == key) return move.played;
    }
    return key;
}

// A note-on with velocity 0 counts as a note-off, as MIDI allows.
bool isNoteOn(const MidiMessage& m) {
    return (m.data[0] & 0xF0) == 0x90 && m.data[2] > 0;
}
// True for both note-ons and note-offs, so rerouting moves both halves of each note together.
bool isNote(const MidiMessage& m) {
    const int kind = m.data[0] & 0xF0;
    return kind == 0x80 || kind == 0x90;
}
int channelOf(const MidiMessage& m) {
    return m.data[0] & 0x0F;
}
int kindOf(const MidiMessage& m) {
    return m.data[0] & 0xF0;
}

// Maps a level byte to decibels: 0 gives -64 dB, 127 gives +12 dB, and 100 gives -64 + 76 *
// sqrt(100/127), about +3.44 dB.
double defaultLevelDecibels(int byte) {
    return -64.0 + 76.0 * std::sqrt(byte / 127.0);
}

// What a channel does before its first note.
struct ChannelStart {
    int64_t firstNote = -1;
    int program = 0;
    int volume = 100;
    int expression = 127;
    int pan = 64;
    int reverb = kDefaultReverbSend;
    int chorus = 0;
    bool anyMessage = false;
};

// Messages are read in the order given. A message at the first note's own tick still counts, even
// after the note, because only later ticks are skipped.
std::array<ChannelStart, kChannels> channelStarts(const std::vector<MidiMessage>& messages) {
    std::array<ChannelStart, kChannels> starts{};
    for (const MidiMessage& m : messages) {
        ChannelStart& s = starts[channelOf(m)];
        s.anyMessage = true;
        if (isNoteOn(m) && s.firstNote < 0) s.firstNote = m.tick;
        if (s.firstNote >= 0 && m.tick > s.firstNote) continue;
        if (kindOf(m) == 0xC0) s.program = m.data[1];
        if (kindOf(m) != 0xB0) continue;
        switch (m.data[1]) {
            case 7:
                s.volume = m.data[2];
                break;
            case 10:
                s.pan = m.data[2];
                break;
            case 11:
                s.expression = m.data[2];
                break;
            case 91:
                s.reverb = m.data[2];
                break;
            case 93:
                s.chorus = m.data[2];
                break;
            default:
                break;
        }
    }
    return starts;
}

// Shares kVoices among the parts by their demands, none above kMaxPartVoices.
std::vector<int> shareVoices(const std::vector<int>& demands) {
    std::vector<int> voices(demands.size(), 0);
    if (demands.empty()) return voices;
    int total = 0;
    for (int d : demands) total += d;
    int given = 0;
    for (std::size_t i = 0; i < demands.size(); ++i) {
        const int share =
            total <= AutoSetup::kVoices ? demands[i] : demands[i] * AutoSetup::kVoices / total;
        voices[i] = std::clamp(share, 1, AutoSetup::kMaxPartVoices);
        given += voices[i];
    }
    // Whatever is left goes round the parts, the busiest first.
    std::vector<std::size_t> order(demands.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return demands[a] > demands[b]; });
    // Stops once kVoices are given, or once a full pass finds every part at kMaxPartVoices.
    for (bool moved = true; given < AutoSetup::kVoices && moved;) {
        moved = false;
        for (std::size_t i : order) {
            if (given >= AutoSetup::kVoices) break;
            if (voices[i] >= AutoSetup::kMaxPartVoices) continue;
            ++voices[i];
            ++given;
            moved = true;
        }
    }
    // Rounding may have given one too many to parts that asked for little.
    for (std::size_t k = order.size(); given > AutoSetup::kVoices && k-- > 0;) {
        if (voices[order[k]] > 1) {
            --voices[order[k]];
            --given;
        }
    }
    return voices;
}

}  // namespace

// Inverse of defaultLevelDecibels, measured from byte 100. 0 dB gives 100, +8.56 dB or more gives
// 127, and anything below about -67.4 dB clamps to 0.
int levelByteFor(double decibelsFromDefault) {
    const double db = defaultLevelDecibels(kDefaultLevelByte) + decibelsFromDefault;
    const double w = std::clamp((db + 64.0) / 76.0, 0.0, 1.0);
    return static_cast<int>(std::lround(127.0 * w * w));
}

AutoSetup AutoSetup::plan(const std::vector<MidiMessage>& messages) {
    AutoSetup setup;
    const std::array<ChannelStart, kChannels> starts = channelStarts(messages);
    std::vector<int> melodic;
    bool drums = false;
    std::array<bool, kGroups> groupUsed{};
    for (int c = 0; c < kChannels; ++c) {
        // Only channels that play a note get a part; a channel with only controllers gets none
        // here.
        if (starts[c].firstNote < 0) continue;
        if (c == kDrumChannel) {
            drums = true;
        } else {
            melodic.push_back(c);
        }
    }
    for (const MidiMessage& m : messages) {
        if (channelOf(m) == kDrumChannel && isNoteOn(m)) groupUsed[groupOf(m.data[1])] = true;
    }

    // Groups get parts in priority order while parts remain.
    std::array<int, kGroups> groupPart{};
    groupPart.fill(-1);
    std::vector<int> drumGroupsWithParts;
    // Drum groups only get the parts left after the melodic channels. If those fill every part,
    // room is zero or less and no group gets one.
    const int room = kParts - static_cast<int>(melodic.size());
    for (int g = 0; g < kGroups && drums; ++g) {
        if (groupUsed[g] && static_cast<int>(drumGroupsWithParts.size()) < room) {
            drumGroupsWithParts.push_back(g);
        }
    }

    const FactoryBank gm = FactoryBank::builtIn(FactoryBank::kGeneralMidi);
    const FactoryBank drumBank = FactoryBank::builtIn(FactoryBank::kDrums);
    std::array<int, kChannels> partOfChannel{};
    partOfChannel.fill(-1);
    for (int c : melodic) {
        const ChannelStart& s = starts[c];
        SetupPart part;
        part.channel = c;
        part.bank = FactoryBank::kGeneralMidi;
        part.program = s.program;
        part.programName = gm.programName(s.program);
        part.role = "channel " + std::to_string(c + 1);
        partOfChannel[c] = static_cast<int>(setup.parts_.size());
        setup.parts_.push_back(part);
    }

    // Drum groups: channel 10 for the first, free channels for the others.
    std::vector<int> freeChannels;
    for (int c = 0; c < kChannels; ++c) {
        if (!starts[c].anyMessage) freeChannels.push_back(c);
    }
    for (int c = 0; c < kChannels; ++c) {
        if (starts[c].anyMessage && starts[c].firstNote < 0 && c != kDrumChannel) {
            freeChannels.push_back(c);  // only controllers: still usable
        }
    }
    std::size_t nextFree = 0;
    for (std::size_t i = 0; i < drumGroupsWithParts.size(); ++i) {
        const int g = drumGroupsWithParts[i];
        int channel = kDrumChannel;
        if (i > 0) {
            // When no free channel is left, this group and all later ones get no part and play
            // through a fallback.
            if (nextFree >= freeChannels.size()) break;
            channel = freeChannels[nextFree++];
        }
        const ChannelStart& s = starts[kDrumChannel];
        SetupPart part;
        part.channel = channel;
        part.bank = FactoryBank::kDrums;
        // A negative find result, meaning the name is not found, falls back to program 0.
        part.program = std::max(0, drumBank.find(drumGroups()[g].program));
        part.programName = drumBank.programName(part.program);
        part.role = std::string("channel 10 ") + drumGroups()[g].role;
        // Drum parts take channel 10's pan here, because the level loop below skips pan for drum
        // parts.
        part.pan = s.pan;
        groupPart[g] = static_cast<int>(setup.parts_.size());
        setup.parts_.push_back(part);
    }
    // A group without a part plays through the nearest one that has one.
    auto partForGroup = [&](int g) {
        for (int hops = 0; hops < kGroups && groupPart[g] < 0; ++hops) g = drumGroups()[g].fallback;
        if (groupPart[g] >= 0) return groupPart[g];
        for (int p : groupPart) {
            if (p >= 0) return p;
        }
        return -1;
    };

    // Levels and sends from the channels' controllers.
    for (SetupPart& part : setup.parts_) {
        const ChannelStart& s =
            starts[part.bank == FactoryBank::kDrums ? kDrumChannel : part.channel];
        // Volume 100 with expression 127 gives a gain of 1, so 0 dB and byte 100. Volume 50 gives
        // 40 * log10(0.5), about -12 dB, which is byte 67.
        const double gain = (s.volume / 100.0) * (s.expression / 127.0);
        part.level = gain <= 0.0 ? 0 : levelByteFor(40.0 * std::log10(gain));
        if (part.bank != FactoryBank::kDrums) part.pan = s.pan;
        part.reverbSend = s.reverb;
        part.chorusSend = s.chorus;
    }

    // The messages as sent, with each part's polyphony counted on the way.
    std::map<int, int> slotOfProgram;  // later programs -> song slot
    std::vector<std::array<bool, kKeys>> held(setup.parts_.size());
    std::vector<int> sounding(setup.parts_.size(), 0);
    for (const MidiMessage& original : messages) {
        MidiMessage m = original;
        const int channel = channelOf(m);
        int part = partOfChannel[channel];
        if (channel == kDrumChannel) {
            // Drum notes are rerouted to their group's channel and key. Other channel-10 messages,
            // such as controllers, pass unchanged.
            if (kindOf(m) == 0xC0) continue;  // the drum parts keep their programs
            if (isNote(m)) {
                const auto group = groupOf(m.data[1]);
                part = partForGroup(group);
                if (part < 0) continue;
                m.data[0] = static_cast<std::uint8_t>(kindOf(m) | setup.parts_[part].channel);
                m.data[1] = static_cast<std::uint8_t>(playedKey(group, m.data[1]));
            }
        } else if (kindOf(m) == 0xC0 && part >= 0) {
            // A program equal to the part's first keeps slot p, which holds that program. Each
            // other program gets one extra slot from kParts upward, shared by every part that asks
            // for it. When the bank is full the message is dropped.
            const int program = m.data[1];
            int slot = part;
            if (program != setup.parts_[part].program) {
                auto [it, added] = slotOfProgram.try_emplace(
                    program, kParts + static_cast<int>(setup.extraSlots_.size()));
                if (added) {
                    if (it->second >= FactoryBank::kPrograms) {
                        slotOfProgram.erase(it);
                        continue;  // the song bank is full: the part keeps its sound
                    }
                    setup.extraSlots_.push_back({FactoryBank::kGeneralMidi, program});
                }
                slot = it->second;
            }
            m.data[1] = static_cast<std::uint8_t>(slot);
        }
        // Counted after rerouting, so repeated note-ons for a held key count once, and note-offs
        // for keys not held are ignored.
        if (part >= 0 && isNote(m)) {
            bool& down = held[part][m.data[1]];
            if (isNoteOn(m) && !down) {
                down = true;
                SetupPart& p = setup.parts_[part];
                p.peakPolyphony = std::max(p.peakPolyphony, ++sounding[part]);
            } else if (!isNoteOn(m) && down) {
                down = false;
                --sounding[part];
            }
        }
        setup.messages_.push_back(m);
    }

    std::vector<int> demands;
    for (const SetupPart& p : setup.parts_) {
        // One voice above the peak, kept between 2 and kMaxPartVoices; a peak of 3 asks for 4.
        demands.push_back(std::clamp(p.peakPolyphony + 1, 2, kMaxPartVoices));
    }
    const std::vector<int> voices = shareVoices(demands);
    for (std::size_t i = 0; i < voices.size(); ++i) setup.parts_[i].voices = voices[i];
    // Independent parts add up in power: the master makes room for them.
    const auto count = static_cast<double>(std::max<std::size_t>(1, setup.parts_.size()));
    // Four parts give -6 dB, which is byte 83. With no parts, count is 1, which gives 0 dB and
    // byte 100.
    setup.masterVolume_ = levelByteFor(-10.0 * std::log10(count));
    return setup;
}

void AutoSetup::applyTo(std::vector<std::uint8_t>& project) const {
    if (project.size() < ProjectLayout::kMinimumSize) {
        throw RenderError("the plug-in's state is not a project image");
    }
    // Copies a factory program's entry into the song bank at the given slot.
    auto songProgram = [&](int slot, int bank, int program) {
        // The bank lives while its entry, a view into it, is copied.
        const FactoryBank factory = FactoryBank::builtIn(bank);
        const auto entry = factory.entry(program);
        std::memcpy(project.data() + ProjectLayout::kSongBank + slot * FactoryBank::kEntrySize,
                    entry.data(), entry.size());
    };
    bool chorus = false;
    // Every part points at its own song-bank slot and has these bytes reset. Parts beyond parts_
    // keep zero voices and no program copy.
    for (int p = 0; p < kParts; ++p) {
        std::uint8_t* settings =
            project.data() + ProjectLayout::kPartSettings + p * ProjectLayout::kPartSettingSize;
        project[ProjectLayout::kPartPrograms + 2 * p] = 0;  // song bank
        project[ProjectLayout::kPartPrograms + 2 * p + 1] = static_cast<std::uint8_t>(p);
        settings[Voices] = 0;
        settings[Mute] = 0;
        settings[Solo] = 0;
        settings[KeyLow] = 0;
        settings[KeyHigh] = 0;
        settings[OutputPair] = 0;
        if (p >= static_cast<int>(parts_.size())) continue;
        const SetupPart& part = parts_[p];
        songProgram(p, part.bank, part.program);
        settings[Channel] = static_cast<std::uint8_t>(part.channel);
        settings[Voices] = static_cast<std::uint8_t>(part.voices);
        settings[Level] = static_cast<std::uint8_t>(part.level);
        settings[Pan] = static_cast<std::uint8_t>(part.pan);
        settings[ReverbSend] = static_cast<std::uint8_t>(part.reverbSend);
        settings[ChorusSend] = static_cast<std::uint8_t>(part.chorusSend);
        // Chorus is switched on only if some part sends to it. Reverb is always on.
        chorus = chorus || part.chorusSend > 0;
    }
    // Slot kParts + i matches the numbering plan gave to the rewritten program changes.
    for (std::size_t i = 0; i < extraSlots_.size(); ++i) {
        songProgram(kParts + static_cast<int>(i), extraSlots_[i].bank, extraSlots_[i].program);
    }
    std::uint8_t* master = project.data() + ProjectLayout::kMasterSettings;
    master[MasterVolume] = static_cast<std::uint8_t>(masterVolume_);
    master[ReverbOn] = 1;
    master[ReverbReturn] = kMasterReverbReturn;
    master[ChorusOn] = chorus ? 1 : 0;
    master[ChorusReturn] = chorus ? kMasterChorusReturn : 0;
}

std::string AutoSetup::describe() const {
    std::string text;
    // Parts are numbered from 1 and channels shown as 1 to 16.
    for (std::size_t p = 0; p < parts_.size(); ++p) {
        const SetupPart& part = parts_[p];
        text += "  part " + std::to_string(p + 1) + ": " + part.role + " -> MIDI channel " +
                std::to_string(part.channel + 1) + ", " + std::to_string(part.voices) +
                " voices, " + part.programName + "\n";
    }
    return text;
}

}  // namespace orlo::render
