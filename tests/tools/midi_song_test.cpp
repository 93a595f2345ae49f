/*
 * Checks that MidiSong::load turns a Standard MIDI File into tick-stamped three-byte channel
 * messages, a tempo map and a length. Each input is written into a ScratchFolder, either with
 * SmfWriter or as hand-built bytes. loadSong and ticksAndBytes form the common path: write the
 * file, load it, then flatten messages() into (tick, bytes) pairs that compare directly against an
 * expected table. A refused file must throw RenderError with a one-line message naming the path
 * and the reason. A damaged file that players still read must load to the listed messages.
 */
#include "tools/render/midi_song.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/render/render_error.h"
#include "tools/render/smf_writer.h"
#include "tools/tool_test_files.h"

namespace orlo::render {
namespace {

using testing::ScratchFolder;
using Bytes = std::array<uint8_t, 3>;

// Ticks per quarter note for every written file; at the default 120 BPM one beat of 480 ticks
// lasts 0.5 s.
constexpr int kTpq = 480;

// Every call writes the same song.mid, so a second load in one test replaces the earlier file on
// disk.
MidiSong loadSong(const ScratchFolder& folder, const SmfWriter& smf) {
    const std::string path = folder.file("song.mid");
    EXPECT_TRUE(smf.writeFile(path));
    return MidiSong::load(path);
}

// Reduces each message to its tick and bytes, so whole message lists compare with one EXPECT_EQ
// and print readably on a mismatch.
std::vector<std::pair<int64_t, Bytes>> ticksAndBytes(const MidiSong& song) {
    std::vector<std::pair<int64_t, Bytes>> result;
    for (const MidiMessage& message : song.messages()) {
        result.emplace_back(message.tick, message.data);
    }
    return result;
}

TEST(MidiSong, ReadsEveryKindOfChannelMessage) {
    ScratchFolder folder;
    SmfWriter smf(kTpq);
    const int track = smf.addTrack();
    smf.programChange(track, 0, 3, 5);
    smf.controlChange(track, 1, 3, 7, 100);
    smf.noteOn(track, 10, 3, 60, 90);
    smf.polyPressure(track, 20, 3, 60, 70);
    smf.channelPressure(track, 30, 3, 50);
    smf.pitchBend(track, 40, 3, -8192);
    smf.pitchBend(track, 50, 3, 0);
    smf.pitchBend(track, 60, 3, 8191);
    smf.pitchBend(track, 70, 3, 1234);
    // Channel 15 with controller 127 checks that the highest channel and data values come through
    // unchanged.
    smf.controlChange(track, 80, 15, 127, 0);
    smf.noteOff(track, 100, 3, 60, 10);
    const MidiSong song = loadSong(folder, smf);

    // Pitch bend stores value + 8192 as a 7-bit low byte, then a high byte: -8192 gives 0,0; 0
    // gives 8192 = 0x40 << 7; 8191 gives 16383, both bytes 0x7F; 1234 gives 9426. Channel pressure
    // has one data byte, so the third is 0, and the note-off's velocity 10 comes back as 64.
    const std::vector<std::pair<int64_t, Bytes>> expected{
        {0, {0xC3, 5, 0}},        {1, {0xB3, 7, 100}},      {10, {0x93, 60, 90}},
        {20, {0xA3, 60, 70}},     {30, {0xD3, 50, 0}},      {40, {0xE3, 0x00, 0x00}},
        {50, {0xE3, 0x00, 0x40}}, {60, {0xE3, 0x7F, 0x7F}}, {70, {0xE3, (9426 & 0x7F), 9426 >> 7}},
        {80, {0xBF, 127, 0}},     {100, {0x83, 60, 64}},  // the library keeps no release velocity
    };
    EXPECT_EQ(ticksAndBytes(song), expected);
}

TEST(MidiSong, SameTickMessagesKeepFileOrderAfterNoteOffs) {
    ScratchFolder folder;
    SmfWriter smf(kTpq);
    const int first = smf.addTrack();
    const int second = smf.addTrack();
    smf.noteOn(first, 0, 0, 60, 100);
    smf.noteOff(first, 480, 0, 60);
    smf.noteOn(first, 480, 0, 60, 101);  // the same key again on the same tick
    smf.controlChange(first, 480, 0, 7, 1);
    smf.controlChange(first, 480, 0, 7, 2);
    smf.noteOn(first, 480, 0, 62, 91);  // takes over a key that the second track releases
    smf.noteOff(first, 960, 0, 60);
    smf.noteOff(first, 960, 0, 62);
    smf.noteOn(second, 0, 0, 62, 90);
    smf.noteOff(second, 480, 0, 62);
    smf.controlChange(second, 480, 1, 10, 3);
    smf.noteOn(second, 480, 1, 40, 0);  // velocity 0: a note-off, here for no note
    smf.noteOn(second, 600, 1, 50, 80);
    smf.noteOn(second, 700, 1, 50, 0);
    const MidiSong song = loadSong(folder, smf);

    // At tick 480 both tracks' note-offs come first, ahead of the note-on that restarts key 60 and
    // the one that retakes key 62. The other messages keep file order, first track before second.
    // The velocity-0 note-on for key 40 ends no sounding note and is dropped, while the one at 700
    // becomes note-off 0x81 with velocity 64.
    const std::vector<std::pair<int64_t, Bytes>> expected{
        {0, {0x90, 60, 100}},   {0, {0x90, 62, 90}},   {480, {0x80, 60, 64}}, {480, {0x80, 62, 64}},
        {480, {0x90, 60, 101}}, {480, {0xB0, 7, 1}},   {480, {0xB0, 7, 2}},   {480, {0x90, 62, 91}},
        {480, {0xB1, 10, 3}},   {600, {0x91, 50, 80}}, {700, {0x81, 50, 64}}, {960, {0x80, 60, 64}},
        {960, {0x80, 62, 64}}};
    EXPECT_EQ(ticksAndBytes(song), expected);
}

TEST(MidiSong, TempoMapFollowsTheFile) {
    ScratchFolder folder;
    SmfWriter smf(kTpq);
    const int track = smf.addTrack();
    smf.tempo(track, 0, 120.0);
    smf.tempo(track, 8 * kTpq, 150.0);
    // Three beats to the bar, so bars start at PPQ 0, 3, 6, 9 and so on.
    smf.timeSignature(track, 0, 3, 4);
    // The note-on at beat 10 falls at 4 s plus 2 beats of 0.4 s, which is 4.8 s; the note-off at
    // beat 18 ends the song at 4 + 10 × 0.4 = 8 s.
    smf.noteOn(track, 10 * kTpq, 0, 60, 100);
    smf.noteOff(track, 18 * kTpq, 0, 60);
    const MidiSong song = loadSong(folder, smf);

    // 8 beats at 120 BPM (4 s), then beats at 150 BPM (0.4 s each).
    EXPECT_NEAR(song.lengthSeconds(), 8.0, 1e-9);
    EXPECT_EQ(song.lengthFrames(44100.0), 8 * 44100);
    const std::vector<ScheduledEvent> events = song.scheduleAt(48000.0);
    // Only the note-on and the note-off are scheduled; the tempo and time-signature meta events
    // yield no events.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].frame, std::llround(4.8 * 48000.0));
    EXPECT_EQ(events[1].frame, 8 * 48000);
    // 176400 is exactly 4 s at 44100 Hz, where the tempo changes, and 176401 is the first frame
    // past it; 100000 and 300000 fall inside each tempo.
    for (int64_t frame : {0, 100000, 176400, 176401, 300000}) {
        const double seconds = frame / 44100.0;
        const double ppq = seconds < 4.0 ? seconds * 2.0 : 8.0 + (seconds - 4.0) * 2.5;
        const vst2::VstTimeInfo info = song.tempoMap().timeInfoAt(frame, 44100.0);
        EXPECT_NEAR(info.ppqPos, ppq, 1e-9) << frame;
        EXPECT_EQ(info.tempo, seconds < 4.0 ? 120.0 : 150.0) << frame;
        // The 1e-9 keeps floating-point error from pushing a PPQ that sits on a bar line down into
        // the previous bar.
        EXPECT_NEAR(info.barStartPos, std::floor(ppq / 3.0 + 1e-9) * 3.0, 1e-9) << frame;
        EXPECT_EQ(info.timeSigNumerator, 3);
    }
}

TEST(MidiSong, AFileWithoutTempoPlaysAt120Bpm) {
    ScratchFolder folder;
    SmfWriter plain(kTpq);
    // With no tempo meta event, 4 beats at the default 120 BPM last 2 s.
    plain.setEndTick(plain.addTrack(), 4 * kTpq);
    EXPECT_NEAR(loadSong(folder, plain).lengthSeconds(), 2.0, 1e-12);

    SmfWriter slow(kTpq);
    const int track = slow.addTrack();
    slow.tempo(track, 0, 100.0);
    slow.setEndTick(track, 4 * kTpq);
    // 4 beats at 100 BPM take 0.6 s each, 2.4 s in all.
    EXPECT_NEAR(loadSong(folder, slow).lengthSeconds(), 2.4, 1e-12);
}

TEST(MidiSong, LengthIsTheEndOfTheLongestTrack) {
    ScratchFolder folder;
    SmfWriter smf(kTpq);
    const int first = smf.addTrack();
    const int second = smf.addTrack();
    smf.noteOn(first, 0, 0, 60, 100);
    smf.noteOff(first, 100, 0, 60);
    // The second track holds only its end at tick 3000, far past the first track's last note at
    // tick 100.
    smf.setEndTick(second, 3000);
    const MidiSong song = loadSong(folder, smf);
    EXPECT_EQ(song.lengthTicks(), 3000);
    // 3000 ticks are 6.25 beats, or 3.125 s at 120 BPM, which is 137812.5 frames; llround makes
    // that 137813.
    EXPECT_EQ(song.lengthFrames(44100.0), std::llround(3000.0 / kTpq * 0.5 * 44100.0));
}

TEST(MidiSong, LibraryMessagesStayOffStandardOutput) {
    ScratchFolder folder;
    SmfWriter smf(kTpq);
    const int track = smf.addTrack();
    smf.raw(track, 0, {0xFF, 0x00, 0x02, 0x00, 0x01});  // sequence number: the library warns
    smf.noteOn(track, 0, 0, 60, 100);
    smf.noteOff(track, 10, 0, 60);
    ::testing::internal::CaptureStdout();
    const MidiSong song = loadSong(folder, smf);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // The sequence-number meta event is not a channel message, so only the note pair remains.
    EXPECT_EQ(song.messages().size(), 2u);
}

// reason is a substring that the RenderError message must contain.
struct BadFile {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
};

// Builds the 14-byte MThd chunk: the tag, then the length 6 as a 32-bit big-endian number, then
// format, track count and division as 16-bit big-endian numbers.
std::vector<uint8_t> headerWith(uint16_t format, uint16_t tracks, uint16_t division) {
    return {'M',
            'T',
            'h',
            'd',
            0,
            0,
            0,
            6,
            static_cast<uint8_t>(format >> 8),
            static_cast<uint8_t>(format),
            static_cast<uint8_t>(tracks >> 8),
            static_cast<uint8_t>(tracks),
            static_cast<uint8_t>(division >> 8),
            static_cast<uint8_t>(division)};
}

TEST(MidiSong, RefusesFilesThatAreNotPlayableMidi) {
    std::vector<uint8_t> randomBytes = headerWith(1, 1, 480);
    // A fixed-seed linear congruential sequence, so the 400 trailing bytes are the same on every
    // run; bits 16 to 23 of each state become one byte.
    uint32_t seed = 12345;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1103515245u + 12345u;
        randomBytes.push_back(static_cast<uint8_t>(seed >> 16));
    }
    // Index 14 is the first byte after the header, so no track chunk can start where the first one
    // is expected.
    randomBytes[14] = 'X';  // no "MTrk" chunk anywhere
    // The SMPTE case sets the division's top bit, which the file format reserves for frame-based
    // timing.
    const BadFile cases[] = {
        {"empty", {}, "is not a Standard MIDI File"},
        {"text",
         {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!'},
         "is not a Standard MIDI File"},
        {"smpte", headerWith(1, 1, 0xE728), "SMPTE"},
        {"format2", headerWith(2, 1, 480), "format 2"},
        {"no_tracks", headerWith(1, 0, 480), "is malformed"},
        {"zero_division", headerWith(1, 1, 0), "is malformed"},
        {"header_then_random_bytes", randomBytes, "is malformed: no track"},
    };
    ScratchFolder folder;
    for (const BadFile& bad : cases) {
        const std::string path = folder.file(std::string(bad.name) + ".mid");
        testing::writeBytes(path, bad.bytes);
        // load must throw; reaching the next line means the file was accepted.
        try {
            MidiSong::load(path);
            ADD_FAILURE() << bad.name << " was accepted";
        } catch (const RenderError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(bad.reason), std::string::npos) << message;
            // Besides naming the file and the reason, the message must fit on a single line.
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

// One track chunk around events, with the declared length given or exact.
std::vector<uint8_t> trackChunk(const std::vector<uint8_t>& events, int64_t declared = -1) {
    // A negative declared length means the exact byte count; a larger value makes the header claim
    // bytes beyond the events, as the overshoot cases need.
    const auto length = static_cast<uint32_t>(declared < 0 ? events.size() : declared);
    std::vector<uint8_t> chunk;
    chunk.reserve(8 + events.size());
    for (const char c : {'M', 'T', 'r', 'k'}) chunk.push_back(static_cast<uint8_t>(c));
    // Writes the length most significant byte first, as the chunk format requires.
    for (const int shift : {24, 16, 8, 0}) chunk.push_back(static_cast<uint8_t>(length >> shift));
    chunk.insert(chunk.end(), events.begin(), events.end());
    return chunk;
}

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct DamagedFile {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<std::pair<int64_t, Bytes>> expected;
};

// Files that common players read although they break the file format's rules.
TEST(MidiSong, DamagedFilesThatPlayersAcceptAreRepairedAndRead) {
    // Delta 0, then meta event 0x2F with zero length: the end-of-track marker.
    const std::vector<uint8_t> endOfTrack{0x00, 0xFF, 0x2F, 0x00};
    // Note 60 from tick 0 to 480 on channel 1, fully framed.
    const std::vector<uint8_t> note{0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0x40};
    // In note, the delta 0x83 0x60 is a variable-length number: (3 << 7) + 0x60 = 480 ticks.
    const std::vector<uint8_t> noteAndEnd = concat({note, endOfTrack});
    // Running status 0x90 continued after a text meta event and a system
    // exclusive message: the note-off is a note-on of velocity 0.
    const std::vector<uint8_t> runningStatusAcrossMeta{
        0x00, 0x90, 60,   100,  0x00, 0xFF, 0x01, 0x03, 'a',  'b',  'c',
        0x00, 62,   90,   0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7, 0x83, 0x60,
        60,   0,    0x00, 62,   0,    0x00, 0xFF, 0x2F, 0x00};
    const std::vector<std::pair<int64_t, Bytes>> oneNote{{0, {0x90, 60, 100}},
                                                         {480, {0x80, 60, 64}}};
    const std::vector<std::pair<int64_t, Bytes>> twoNotes{
        {0, {0x90, 60, 100}}, {0, {0x90, 62, 90}}, {480, {0x80, 60, 64}}, {480, {0x80, 62, 64}}};
    // The second track plays key 64 from tick 240 to 480 on channel 2.
    const std::vector<uint8_t> secondTrack{0x81, 0x70, 0x91, 64,   80,   0x81, 0x70,
                                           0x81, 64,   0,    0x00, 0xFF, 0x2F, 0x00};
    // The delta 0x81 0x70 is (1 << 7) + 0x70 = 240 ticks, so the second track's note-on falls at
    // 240 and its note-off 240 later, at 480.
    const std::vector<std::pair<int64_t, Bytes>> bothTracks{
        {0, {0x90, 60, 100}}, {240, {0x91, 64, 80}}, {480, {0x80, 60, 64}}, {480, {0x81, 64, 64}}};
    // Built from note with no end-of-track event, so the cut reaches into the note-off itself.
    std::vector<uint8_t> cutInsideAnEvent = concat({headerWith(0, 1, kTpq), trackChunk(note)});
    cutInsideAnEvent.resize(cutInsideAnEvent.size() - 2);  // ends after the note-off's status

    // header_promises_a_track_that_is_missing declares two tracks but holds one.
    // overlong_first_track_followed_by_a_second declares 100 bytes for a 13-byte track, so its
    // length runs into the second chunk, whose note must still be read.
    const DamagedFile cases[] = {
        {"running_status_after_meta_and_sysex",
         concat({headerWith(0, 1, kTpq), trackChunk(runningStatusAcrossMeta)}), twoNotes},
        {"missing_end_of_track", concat({headerWith(0, 1, kTpq), trackChunk(note)}), oneNote},
        {"track_length_overshoots_the_file",
         concat({headerWith(0, 1, kTpq), trackChunk(noteAndEnd, 5000)}), oneNote},
        {"trailing_bytes",
         concat({headerWith(0, 1, kTpq), trackChunk(noteAndEnd), {'j', 'u', 'n', 'k', 0x90, 1}}),
         oneNote},
        {"header_promises_a_track_that_is_missing",
         concat({headerWith(1, 2, kTpq), trackChunk(noteAndEnd)}), oneNote},
        {"overlong_first_track_followed_by_a_second",
         concat({headerWith(1, 2, kTpq), trackChunk(noteAndEnd, 100), trackChunk(secondTrack)}),
         bothTracks},
        {"file_ends_inside_an_event", cutInsideAnEvent, {{0, {0x90, 60, 100}}}},
    };
    ScratchFolder folder;
    for (const DamagedFile& c : cases) {
        const std::string path = folder.file(std::string(c.name) + ".mid");
        testing::writeBytes(path, c.bytes);
        try {
            const MidiSong song = MidiSong::load(path);
            std::vector<std::pair<int64_t, Bytes>> got = ticksAndBytes(song);
            // Only for the cut file, a second message, if present, must be the added note-off; it
            // is removed so both outcomes match the one-message table.
            if (std::string(c.name) == "file_ends_inside_an_event" && got.size() == 2) {
                // The library ends a note that never stops at the end of its track.
                EXPECT_EQ(got[1].second, (Bytes{0x80, 60, 64})) << c.name;
                got.pop_back();
            }
            EXPECT_EQ(got, c.expected) << c.name;
        } catch (const RenderError& error) {
            ADD_FAILURE() << c.name << ": " << error.what();
        }
    }
}

TEST(MidiSong, AMissingFileIsReportedAsNotFound) {
    ScratchFolder folder;
    // The inner catch checks the message and then rethrows, so EXPECT_THROW still sees the
    // RenderError.
    EXPECT_THROW(
        {
            try {
                MidiSong::load(folder.file("nothing.mid"));
            } catch (const RenderError& error) {
                EXPECT_NE(std::string(error.what()).find("not found"), std::string::npos);
                throw;
            }
        },
        RenderError);
}

}  // namespace
}  // namespace orlo::render
