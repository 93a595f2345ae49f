// The sequencer's section with its song in the plug-in's state chunk and in
// project files, and projects saved before the section held the song.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "performance/sequencer_store.h"
#include "shell/synth_plugin.h"
#include "storage/project_file.h"
#include "test_host.h"

namespace orlo::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reaches the SynthPlugin behind the host's effect record, so tests can edit its stores directly
// instead of going through host calls.
SynthPlugin& pluginOf(TestHost& host) {
    return *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(host.effect()));
}

// Index 0 asks for the whole-state chunk. The plug-in hands back a pointer and a size, which are
// copied here so the test owns the bytes it compares. A non-positive size or a null pointer gives
// an empty vector.
Bytes getChunk(TestHost& host) {
    void* data = nullptr;
    const intptr_t size = host.dispatch(vst2::effGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return Bytes(bytes, bytes + size);
}

// Takes the chunk by value, so data() points at the test's own copy. The tests treat a result of 1
// as accepted and 0 as refused.
intptr_t setChunk(TestHost& host, Bytes chunk) {
    return host.dispatch(vst2::effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data());
}

// A song that differs from a fresh one in every field.
void writeSong(SequencerStore& store) {
    SongTable& song = store.song();
    song.setSongEnd(200);
    song.setLoopStart(3);
    // Each of the three entries has its own values in all three fields, so a swapped or shifted
    // field would read back wrong.
    song.setEntry(0, 0, SongEntry{511, -12, 1});
    song.setEntry(15, 255, SongEntry{7, 36, 0});
    song.setEntry(4, 100, SongEntry{128, 5, 2});
    store.pattern(300).steps[2].note = 71;
}

void expectSong(SequencerStore& store) {
    const SongTable& song = store.song();
    EXPECT_EQ(song.loopStart(), 3);
    EXPECT_EQ(song.songEnd(), 200);
    EXPECT_EQ(song.entry(0, 0), (SongEntry{511, -12, 1}));
    EXPECT_EQ(song.entry(15, 255), (SongEntry{7, 36, 0}));
    EXPECT_EQ(song.entry(4, 100), (SongEntry{128, 5, 2}));
    // An entry next to a written one must still read pattern -1, the value an entry without a song
    // holds, so loading does not spill into neighbouring entries.
    EXPECT_EQ(song.entry(4, 101).pattern, -1);
    EXPECT_EQ(store.pattern(300).steps[2].note, 71);
}

TEST(SequencerState, TheSongTravelsInTheChunkAndInProjectFiles) {
    TestHost source;
    writeSong(*pluginOf(source).sequencerStore());
    const Bytes chunk = getChunk(source);
    // The chunk is a whole current-version project image with the full sequencer section, so the
    // song travels inside it.
    ASSERT_EQ(chunk.size(), ProjectFile::size(ProjectFile::kVersion, SequencerStore::kSectionSize));

    TestHost byChunk;
    ASSERT_EQ(setChunk(byChunk, chunk), 1);
    expectSong(*pluginOf(byChunk).sequencerStore());
    EXPECT_EQ(getChunk(byChunk), chunk);

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "orlo-sequencer-state-test.pop";
    ASSERT_TRUE(pluginOf(source).saveProjectFile(file.string()));
    TestHost byFile;
    ASSERT_TRUE(pluginOf(byFile).openProjectFile(file.string()));
    std::filesystem::remove(file);
    expectSong(*pluginOf(byFile).sequencerStore());
}

// Before the song block was written, projects ended after the patterns.
TEST(SequencerState, AProjectWithoutTheSongBlockStillOpens) {
    TestHost source;
    pluginOf(source).sequencerStore()->pattern(300).steps[2].note = 71;
    pluginOf(source).sequencerStore()->setTempo(101.0);
    Bytes old = getChunk(source);
    old.resize(old.size() - SequencerStore::kSongSize);

    TestHost target;
    // The target holds a song before the load. The checks below therefore show that an image
    // without the song block empties the song rather than keeping the old one.
    writeSong(*pluginOf(target).sequencerStore());
    ASSERT_EQ(setChunk(target, old), 1);
    SequencerStore& store = *pluginOf(target).sequencerStore();
    EXPECT_EQ(store.pattern(300).steps[2].note, 71);
    EXPECT_DOUBLE_EQ(store.tempo(), 101.0);
    EXPECT_EQ(store.song().entry(0, 0).pattern, -1) << "no song in the file: the song is empty";
    EXPECT_EQ(store.song().songEnd(), 0);
    // Saved again, it has the whole section.
    EXPECT_EQ(getChunk(target).size(), old.size() + SequencerStore::kSongSize);

    // Sizes between the two are not a project.
    const Bytes before = getChunk(target);
    Bytes between = getChunk(source);
    // Four bytes off the full image is neither the old size nor the new one, so the load must be
    // refused and the earlier state kept.
    between.resize(between.size() - 4);
    EXPECT_EQ(setChunk(target, between), 0);
    EXPECT_EQ(getChunk(target), before);
}

}  // namespace
}  // namespace orlo::test
