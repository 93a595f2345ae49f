// make_demo_project: writes the project that the demo song plays with, or the
// routing project of the renderer's tests. A project file is what the
// plug-in's state chunk holds, so orlo-render can hand either to the plug-in
// with --project.
//
// Usage: make_demo_project [--routing | --sequencer] OUTPUT
//   demo:    parts 1, 2, 3 and 10 (the demo's pad, bass, lead and drums on
//            MIDI channels 1, 2, 3 and 10) get voices and sounds of their own;
//            song program 10 is the lead's second sound.
//   routing: all sixteen parts, 4 voices each, part p listening on channel p
//            and sounding alone on one side of one output pair: even parts on
//            the left of pair p / 2, odd parts on the right.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "host/settings_store.h"
#include "performance/sequencer_store.h"
#include "platform/binary_file.h"
#include "shell/synth_plugin.h"
#include "storage/program_templates.h"

namespace {

using orlo::ParamId;
using orlo::PartSetting;

intptr_t silentHost(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

struct Sound {
    int part;
    const char* name;
    int voices;
    std::uint8_t volume, cutoff, attack, decay, sustain, release;
};

// Envelope 1 shapes the level; bytes as the editor stores them.
constexpr Sound kDemoSounds[] = {
    {0, "Demo Pad", 24, 66, 70, 40, 90, 110, 60},     {1, "Demo Bass", 8, 74, 45, 0, 50, 60, 20},
    {2, "Demo Lead", 8, 70, 85, 5, 70, 90, 35},       {9, "Demo Drums", 16, 74, 100, 0, 30, 0, 25},
    {10, "Demo Lead 2", 0, 70, 100, 10, 80, 100, 50},
};

void setSetting(orlo::ProgramStore& store, int part, PartSetting setting, int value) {
    store.partSettings(part)[orlo::toIndex(setting)] = static_cast<std::uint8_t>(value);
}

// A part's program as the sounds below start from: the new program, whatever
// bank 1 holds, so that the demo and the tests' projects sound the same with
// any factory sounds.
orlo::ProgramRecord& plainProgram(orlo::ProgramStore& store, int part) {
    orlo::ProgramRecord& record = store.programRecord(part);
    record = orlo::ProgramTemplates::newProgram();
    return record;
}

void makeDemo(orlo::SynthPlugin& plugin) {
    orlo::ProgramStore& store = plugin.programStore();
    for (const Sound& sound : kDemoSounds) {
        orlo::ProgramRecord& record = plainProgram(store, sound.part);
        record[ParamId::Volume] = sound.volume;
        record[ParamId::Filter1Cutoff] = sound.cutoff;
        record[ParamId::Eg1Attack] = sound.attack;
        record[ParamId::Eg1Decay] = sound.decay;
        record[ParamId::Eg1Sustain] = sound.sustain;
        record[ParamId::Eg1Release] = sound.release;
        store.selectPart(sound.part);
        store.renameProgram(store.partProgram(sound.part), sound.name);
        setSetting(store, sound.part, PartSetting::Voices, sound.voices);
    }
    store.selectPart(0);
}

void makeRouting(orlo::SynthPlugin& plugin) {
    orlo::ProgramStore& store = plugin.programStore();
    for (int part = 0; part < orlo::kPartCount; ++part) {
        setSetting(store, part, PartSetting::Voices, 4);
        setSetting(store, part, PartSetting::OutputPair, part / 2);
        setSetting(store, part, PartSetting::Pan, part % 2 == 0 ? 0 : 127);
        plainProgram(store, part)[ParamId::Volume] = 64;
    }
}

void makeSequencer(orlo::SynthPlugin& plugin) {
    constexpr int kBassline = 128;  // the first of the factory basslines
    constexpr int kArpeggio = 0;    // up through the held keys in sixteenths
    orlo::ProgramStore& store = plugin.programStore();
    for (int part : {0, 1}) {
        orlo::ProgramRecord& record = plainProgram(store, part);
        record[ParamId::Volume] = 74;
        record[ParamId::Filter1Cutoff] = part == 0 ? 60 : 90;
        record[ParamId::Eg1Attack] = 0;
        record[ParamId::Eg1Decay] = 50;
        record[ParamId::Eg1Sustain] = 60;
        record[ParamId::Eg1Release] = 20;
        setSetting(store, part, PartSetting::Voices, 8);
        setSetting(store, part, PartSetting::MidiChannel, part);
        setSetting(store, part, PartSetting::OutputPair, part);
    }
    orlo::SequencerStore& sequencer = *plugin.sequencerStore();
    sequencer.setMode(1, orlo::SequencerMode::Arpeggio);
    sequencer.setLoop(true);
    orlo::SongTable& song = sequencer.song();
    song.setSongEnd(1);
    for (int position : {0, 1}) {
        song.setEntry(0, position, orlo::SongEntry{kBassline, 0, 0});
        song.setEntry(1, position, orlo::SongEntry{kArpeggio, 0, 0});
    }
}

// The plug-in creates bank files on first use; they go to a folder of our own
// rather than the user's install folder.
class TemporaryInstallFolder {
  public:
    TemporaryInstallFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orlo-demo-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        orlo::settingsStore().installFolder = path_.empty() ? std::string() : path_ + "/";
    }
    ~TemporaryInstallFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    bool ok() const { return !path_.empty(); }

  private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
    const bool routing = argc == 3 && std::string_view(argv[1]) == "--routing";
    const bool sequencer = argc == 3 && std::string_view(argv[1]) == "--sequencer";
    if (argc != 2 && !routing && !sequencer) {
        std::fprintf(stderr, "usage: make_demo_project [--routing | --sequencer] OUTPUT\n");
        return 2;
    }
    const char* output = argv[argc - 1];
    TemporaryInstallFolder folder;
    if (!folder.ok()) {
        std::fprintf(stderr, "make_demo_project: cannot make a temporary folder\n");
        return 1;
    }
    // About 12 MB: never on the stack.
    const auto plugin = std::make_unique<orlo::SynthPlugin>(silentHost);
    if (routing) {
        makeRouting(*plugin);
    } else if (sequencer) {
        makeSequencer(*plugin);
    } else {
        makeDemo(*plugin);
    }
    const std::vector<std::uint8_t> image = plugin->projectImage();
    if (image.empty() || !orlo::platform::replaceFile(output, image)) {
        std::fprintf(stderr, "make_demo_project: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
