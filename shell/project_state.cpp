// The plug-in's whole state as the host stores it (the state chunk) and as
// project files hold it: both are the project image. A program chunk is one
// program entry of the current part.
#include <array>
#include <memory>

#include "editor/synth_editor.h"
#include "host/settings_store.h"
#include "performance/controller_map.h"
#include "performance/sequencer_store.h"
#include "platform/binary_file.h"
#include "shell/synth_plugin.h"
#include "storage/program_entry.h"
#include "storage/project_file.h"

namespace orlo {
namespace {

// Projects are about 0.6 MB; anything far larger is not one.
constexpr std::size_t kLargestProjectFile = 16u << 20;

}  // namespace

intptr_t SynthPlugin::getChunk(void** data, bool isPreset) {
    chunk_ = isPreset ? programEntry() : projectImage();
    *data = chunk_.empty() ? nullptr : chunk_.data();
    return static_cast<intptr_t>(chunk_.size());
}

intptr_t SynthPlugin::setChunk(void* data, intptr_t size, bool isPreset) {
    if (size <= 0) return 0;
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data),
                                              static_cast<std::size_t>(size));
    std::string error;
    return (isPreset ? setProgramEntry(bytes) : openProjectImage(bytes, error)) ? 1 : 0;
}

std::vector<std::uint8_t> SynthPlugin::projectImage() const {
    if (!sequencerStore_) return {};
    std::vector<std::uint8_t> section(SequencerStore::kSectionSize);
    sequencerStore_->saveSection(std::span<std::uint8_t, SequencerStore::kSectionSize>(section),
                                 settingsStore().sampleRate());
    return ProjectFile::image(programStore_, section);
}

bool SynthPlugin::openProjectImage(std::span<const std::uint8_t> bytes, std::string& error) {
    if (!sequencerStore_) {
        error = "the sequencer is gone";
        return false;
    }
    auto project = ProjectFile::parse(bytes, SequencerStore::kSectionSize, error);
    if (!project) {
        // Projects saved before the song block was written end after the patterns.
        std::string songLessError;
        project = ProjectFile::parse(bytes, SequencerStore::kSongLessSectionSize, songLessError);
        if (!project) return false;
    }
    const std::span<const std::uint8_t> section = project->sequencerSection();
    if (!SequencerStore::validSection(section)) {
        error = "the project's sequencer section is malformed";
        return false;
    }

    engine_.beginChange(SynthEngine::kAllParts);
    if (controllerMap_) controllerMap_->releaseAllVoices();
    project->applyTo(programStore_);
    sequencerStore_->applySection(section);
    applyProjectSettings();
    for (int part = 0; part < kParts; ++part) {
        programStore_.loadAndSelect(part, kSongBank, part);
        engine_.soundOff(part);  // applyPart clears the audio state
        applyPart(part);
        setMidiProgramChanged(part);
    }
    EffectBase::setProgram(programStore_.partProgram(programStore_.currentPart()));
    engine_.settleMixValues();
    engine_.endChange(SynthEngine::kAllParts);
    if (editor_) programStore_.buildMenus();
    refreshEditor();
    updateDisplay();
    return true;
}

void SynthPlugin::setFileDialog(std::unique_ptr<platform::FileDialog> dialog) {
    if (!dialog) return;
    projectChooser_.reset();
    fileDialog_ = std::move(dialog);
    projectChooser_ = std::make_unique<FileChooser>(*fileDialog_, settingsStore());
}

bool SynthPlugin::openProjectFile(const std::string& path) {
    const auto bytes = platform::readWholeFile(path, kLargestProjectFile);
    std::string error;
    return bytes && openProjectImage(*bytes, error);
}

// The parts' programs move into the song bank first, so the file and the
// plug-in agree: after saving, part p plays song program p.
bool SynthPlugin::saveProjectFile(const std::string& path) {
    if (!sequencerStore_) return false;
    std::array<bool, kParts> hadProgram{};
    for (int part = 0; part < kParts; ++part) {
        hadProgram[part] = programStore_.partProgram(part) != ProgramStore::kNone;
    }
    engine_.beginChange(SynthEngine::kAllParts);
    ProjectFile::moveIntoSongBank(programStore_);
    for (int part = 0; part < kParts; ++part) {
        // Only a part that had no program gets a new sound (the cleared one).
        if (!hadProgram[part]) applyPart(part);
        setMidiProgramChanged(part);
    }
    engine_.endChange(SynthEngine::kAllParts);
    EffectBase::setProgram(programStore_.partProgram(programStore_.currentPart()));
    if (editor_) programStore_.buildMenus();
    refreshEditor();
    return platform::replaceFile(path, projectImage());
}

void SynthPlugin::openProject() {
    std::string path;
    if (projectChooser_ && projectChooser_->chooseProjectToOpen(path)) openProjectFile(path);
}

void SynthPlugin::saveProject() {
    std::string path;
    if (projectChooser_ && projectChooser_->chooseProjectToSave(path)) saveProjectFile(path);
}

// Part and master settings reach the engine; parts that find no voice slot
// left have their "Voices" cut, and the store shows what the engine plays.
void SynthPlugin::applyProjectSettings() {
    parameters_.reapplyPartSettings();
    parameters_.reapplyMasterSettings();
    engine_.fitVoices();
    const int voices = toIndex(PartSetting::Voices);
    for (int part = 0; part < kParts; ++part) {
        programStore_.partSettings(part)[voices] =
            static_cast<std::uint8_t>(engine_.part(part).mixer.number(PartSetting::Voices));
    }
}

std::vector<std::uint8_t> SynthPlugin::programEntry() const {
    const int part = programStore_.currentPart();
    std::vector<std::uint8_t> entry(kProgramEntrySize);
    writeProgramEntry(programStore_.programName(part, ProgramStore::kNone),
                      programStore_.currentProgram(part), entry.data());
    return entry;
}

// The current part plays the program entry; its selected program slot takes
// the entry's name.
bool SynthPlugin::setProgramEntry(std::span<const std::uint8_t> entry) {
    if (entry.size() != kProgramEntrySize) return false;
    const int part = programStore_.currentPart();
    engine_.beginChange(part);
    readProgramEntry(entry.data(), programStore_.currentProgram(part));
    const int program = programStore_.partProgram(part);
    if (program != ProgramStore::kNone) {
        const ProgramName name = readProgramEntryName(entry.data());
        programStore_.renameProgram(program, nameView(name));
    }
    engine_.soundOff(part);  // applyPart clears the audio state
    applyPart(part);
    engine_.endChange(part);
    refreshEditor();
    setMidiProgramChanged(part);
    return true;
}

}  // namespace orlo
