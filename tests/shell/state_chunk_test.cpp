// The state chunk through the effect record: the whole setup travels from one
// instance to another, a preset chunk carries one sound, and a chunk that is
// not a whole image changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "performance/sequencer_store.h"
#include "shell/synth_plugin.h"
#include "storage/project_file.h"
#include "test_host.h"

namespace orlo::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

SynthPlugin& pluginOf(TestHost& host) {
    return *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(host.effect()));
}

// A true preset flag passes index 1, which asks for one sound instead of the whole state. A
// non-positive size or a null pointer gives an empty vector.
Bytes getChunk(TestHost& host, bool preset) {
    void* data = nullptr;
    const intptr_t size = host.dispatch(vst2::effGetChunk, preset ? 1 : 0, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return Bytes(bytes, bytes + size);
}

intptr_t setChunk(TestHost& host, Bytes chunk, bool preset) {
    return host.dispatch(vst2::effSetChunk, preset ? 1 : 0, static_cast<intptr_t>(chunk.size()),
                         chunk.data());
}

// Part settings share one index space, with part p at offset 1024·p. For example, Voices on part 3
// is toIndex(Voices) + 3072. The stored number is divided by the setting's range before it goes to
// setEditorValue.
void setPartSetting(SynthPlugin& plugin, int part, PartSetting setting, int stored) {
    const int index = toIndex(setting);
    const float range = plugin.parameters().range(ValueSpace::PartSetting, index);
    plugin.setEditorValue(ValueSpace::PartSetting, index + 1024 * part, stored / range);
}

class StateChunk : public ::testing::Test {
  protected:
    // A setup that differs from a fresh instance's in every section.
    void editSource() {
        SynthPlugin& plugin = pluginOf(source);
        plugin.setEditorValue(ValueSpace::Global, 13, 1.0f);  // part 3 becomes current
        // This is set through the host's parameter call after part 3 became current. The preset
        // test later expects this cutoff in the source's part 3 sound.
        source.effect()->setParameter(source.effect(), toIndex(ParamId::Filter1Cutoff), 0.25f);
        setPartSetting(plugin, 3, PartSetting::Voices, 8);
        setPartSetting(plugin, 3, PartSetting::Pan, 20);
        plugin.parameters().setMasterSetting(toIndex(MasterSetting::ReverbTime), 0.75f);
        plugin.sequencerStore()->pattern(130).steps[5].note = 60;
        plugin.sequencerStore()->setMode(5, SequencerStore::Mode::Arpeggio);
    }

    TestHost source;
    TestHost target;
};

TEST_F(StateChunk, TheWholeSetupMovesToAnotherInstance) {
    editSource();
    const Bytes chunk = getChunk(source, false);
    ASSERT_EQ(chunk.size(), ProjectFile::size(ProjectFile::kVersion, SequencerStore::kSectionSize));
    ASSERT_EQ(setChunk(target, chunk, false), 1);

    SynthPlugin& from = pluginOf(source);
    SynthPlugin& to = pluginOf(target);
    for (int part = 0; part < kPartCount; ++part) {
        // Each loaded part points at the song bank, with a program number equal to its part
        // number.
        EXPECT_EQ(to.programStore().partBank(part), kSongBank);
        EXPECT_EQ(to.programStore().partProgram(part), part);
        EXPECT_EQ(to.programStore().programRecord(part), from.programStore().programRecord(part))
            << "part " << part;
        EXPECT_EQ(to.programStore().partSettings(part), from.programStore().partSettings(part));
    }
    EXPECT_EQ(to.programStore().masterSettings(), from.programStore().masterSettings());
    // This checks the engine, not only the store: part 3's mixer must already use eight voices
    // right after the load.
    EXPECT_EQ(to.engine().part(3).mixer.number(PartSetting::Voices), 8);
    EXPECT_EQ(to.sequencerStore()->pattern(130).steps[5].note, 60);
    EXPECT_EQ(to.sequencerStore()->mode(5), SequencerStore::Mode::Arpeggio);
    // Loading and taking the state again gives the same image.
    EXPECT_EQ(getChunk(target, false), chunk);
}

// Taking the state must have no side effects. Two takes give identical bytes, and part 3 keeps its
// bank and program.
TEST_F(StateChunk, TakingTheStateChangesNothing) {
    editSource();
    SynthPlugin& plugin = pluginOf(source);
    const int bank = plugin.programStore().partBank(3);
    const int program = plugin.programStore().partProgram(3);
    const Bytes first = getChunk(source, false);
    EXPECT_EQ(getChunk(source, false), first);
    EXPECT_EQ(plugin.programStore().partBank(3), bank);
    EXPECT_EQ(plugin.programStore().partProgram(3), program);
}

TEST_F(StateChunk, AMalformedChunkLeavesTheStateWhole) {
    editSource();
    const Bytes good = getChunk(source, false);
    const Bytes before = getChunk(target, false);
    // The sequencer section is the last kSectionSize bytes of the image, and the offsets below
    // count from its start.
    const std::size_t sequencerAt = good.size() - SequencerStore::kSectionSize;

    struct Case {
        const char* what;
        Bytes chunk;
    };
    std::vector<Case> cases;
    cases.push_back({"one byte short", Bytes(good.begin(), good.end() - 1)});
    Bytes longer = good;
    longer.push_back(0);
    cases.push_back({"one byte long", longer});
    // The image is cut to its first 1024 bytes, which can never be a whole project's size.
    cases.push_back({"header only", Bytes(good.begin(), good.begin() + 1024)});
    Bytes badTempo = good;
    // Eight bytes, the seven letters and their terminating zero, are written 4 bytes into the
    // sequencer section, over what the case names the tempo.
    std::memcpy(&badTempo[sequencerAt + 4], "fast!!!", 8);
    cases.push_back({"tempo not a number", badTempo});
    Bytes badStep = good;
    badStep[sequencerAt + 2304 + 4 + 5] = 200;  // gate of pattern 0, step 0
    cases.push_back({"step value out of range", badStep});
    // Byte 32 of the image is changed while the length stays that of the current version.
    Bytes otherVersion = good;
    otherVersion[32] = 9;  // a names-only song bank would be far shorter
    cases.push_back({"version and size disagree", otherVersion});

    // Every case must be refused with 0, and the target must still give the image it had before
    // any load was tried.
    for (const Case& c : cases) {
        EXPECT_EQ(setChunk(target, c.chunk, false), 0) << c.what;
        EXPECT_EQ(getChunk(target, false), before) << c.what;
    }
}

TEST_F(StateChunk, APresetChunkCarriesTheCurrentPartsSound) {
    editSource();
    const Bytes preset = getChunk(source, true);
    // A preset chunk is exactly one Program, carrying the current part's record and its name.
    ASSERT_EQ(preset.size(), sizeof(Program));

    SynthPlugin& to = pluginOf(target);
    ASSERT_EQ(setChunk(target, preset, true), 1);
    // The fresh target takes the preset into program record 0, while the source's current part is
    // 3, hence the different indices.
    EXPECT_EQ(to.programStore().programRecord(0), pluginOf(source).programStore().programRecord(3));
    EXPECT_EQ(to.programStore().programName(0, ProgramStore::kNone),
              pluginOf(source).programStore().programName(3, ProgramStore::kNone));
    EXPECT_FLOAT_EQ(
        target.effect()->getParameter(target.effect(), toIndex(ParamId::Filter1Cutoff)),
        source.effect()->getParameter(source.effect(), toIndex(ParamId::Filter1Cutoff)));

    const Bytes before = getChunk(target, true);
    // A preset one byte short is refused, and the target's preset image stays as it was.
    EXPECT_EQ(setChunk(target, Bytes(preset.begin(), preset.end() - 1), true), 0);
    EXPECT_EQ(getChunk(target, true), before);
}

// Values a project can carry but no control writes: every part and master
// setting at 255 and song programs of arbitrary bytes must still play safely.
TEST_F(StateChunk, ExtremeValuesFromAProjectPlayWithoutHarm) {
    Bytes chunk = getChunk(source, false);
    // Settings start after the header, the 128 Programs and the part numbers. Part settings and
    // master settings follow one another, so one fill_n sets both to 255.
    const std::size_t settingsAt =
        ProjectFile::kHeaderSize + 128 * sizeof(Program) + ProjectFile::kPartNumbersSize;
    std::fill_n(chunk.begin() + settingsAt,
                ProjectFile::kPartSettingsSize + ProjectFile::kMasterSettingsSize, 0xFF);
    // Each linear congruential step's top byte fills one record byte. The values are arbitrary but
    // the same on every run, so a failure repeats.
    std::uint32_t seed = 12345;
    for (int k = 0; k < kPartCount; ++k) {
        const std::size_t recordAt = ProjectFile::kHeaderSize + k * sizeof(Program) + 32;
        for (std::size_t i = 0; i < ProgramRecord::size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            chunk[recordAt + i] = static_cast<std::uint8_t>(seed >> 24);
        }
    }
    ASSERT_EQ(setChunk(target, chunk, false), 1);

    // Sixteen note-ons, one per MIDI channel, each with status 0x90 | channel, key 60 and velocity
    // 127, so every channel is played at once.
    vst2::VstMidiEvent notes[16]{};
    // Raw storage sized for the header plus sixteen event pointers, so the events array can hold
    // all sixteen notes.
    vst2::VstEvents* events = static_cast<vst2::VstEvents*>(
        ::operator new(sizeof(vst2::VstEvents) + 16 * sizeof(vst2::VstEvent*)));
    events->numEvents = 16;
    for (int c = 0; c < 16; ++c) {
        notes[c].type = vst2::kVstMidiType;
        notes[c].byteSize = sizeof(vst2::VstMidiEvent);
        notes[c].midiData[0] = static_cast<char>(0x90 | c);
        notes[c].midiData[1] = 60;
        notes[c].midiData[2] = 127;
        events->events[c] = reinterpret_cast<vst2::VstEvent*>(&notes[c]);
    }
    target.dispatch(vst2::effProcessEvents, 0, 0, events);
    for (int call = 0; call < 40; ++call) target.process(512);
    ::operator delete(events);
    // After 40 calls of 512 frames, the host's guards must be whole, and every sample that
    // host.sample reads on each output must be finite and within ±1.
    EXPECT_TRUE(target.guardsIntact());
    for (int channel = 0; channel < TestHost::kOutputs; ++channel) {
        for (int frame = 0; frame < 512; ++frame) {
            const float x = target.sample(channel, frame);
            ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 1.0f) << channel << ":" << frame;
        }
    }
}

}  // namespace
}  // namespace orlo::test
