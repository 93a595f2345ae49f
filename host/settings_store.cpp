/*
 * Keeps the process-wide settings: defaults, reading and writing the settings file, and the
 * working rate. `readFile` overlays only keys the file holds, through helpers that leave a field
 * unchanged when its key is absent. `writeFile` starts from the existing file's contents, so keys
 * this store does not set survive. `setSampleRate` updates two atomics that any thread reads.
 * `settingsStore` hands out one function-local instance created on first use.
 */
#include "host/settings_store.h"

#include <charconv>
#include <cmath>

#include "platform/paths.h"
#include "platform/settings_file.h"

namespace orlo {
namespace {

// Longest texts the settings keep (the size of the fields they fill elsewhere,
// less the terminating zero).
constexpr std::size_t kMaxPathLength = 511;
// Device names are cut to 63 characters, paths to 511.
constexpr std::size_t kMaxDeviceLength = 63;

void readText(const platform::SettingsFile& file, const char* name, std::size_t limit,
              std::string& field) {
    // A 600-character path keeps its first 511 characters.
    if (const auto value = file.text(name)) field = value->substr(0, limit);
}

void readNumber(const platform::SettingsFile& file, const char* name, int& field) {
    // The number is taken as is, with no range check.
    if (const auto value = file.number(name)) field = *value;
}

void readFlag(const platform::SettingsFile& file, const char* name, bool& field) {
    // Any nonzero number reads as true. `writeFile` writes back 1 or 0.
    if (const auto value = file.number(name)) field = *value != 0;
}

void readScale(const platform::SettingsFile& file, const char* name, float& field) {
    const auto text = file.text(name);
    if (!text) return;
    double value = 0.0;
    const char* end = text->data() + text->size();
    // The whole text must parse: for "1.5x", `last` stops before `end`, so the value is not known.
    const auto [last, error] = std::from_chars(text->data(), end, value);
    const bool known =
        error == std::errc() && last == end && (value == 1.0 || value == 1.5 || value == 2.0);
    // Unlike the other readers, a present but unknown or malformed scale resets the field to 1
    // instead of leaving it unchanged.
    field = known ? static_cast<float>(value) : 1.0f;
}

const char* scaleText(float scale) {
    // This is the inverse of `readScale`. Any float other than 1.5 or 2 is written as "1".
    return scale == 1.5f ? "1.5" : scale == 2.0f ? "2" : "1";
}

}  // namespace

// Until the process's settings are read, files go to the real install
// folder, never to the file system's root.
SettingsStore::SettingsStore() {
    // The folder is expected to end in '/', because the paths below are built by plain
    // concatenation.
    resetToDefaults(platform::installFolder());
}

void SettingsStore::resetToDefaults(const std::string& folder) {
    setSampleRate(kDefaultSampleRate);
    installFolder = folder;
    // Both chooser folders start at the same "Project" folder under the install folder.
    projectPath = folder + "Project";
    wavefilePath = folder + "Project";
    midiDeviceIn.clear();
    midiDeviceOut.clear();
    soundDeviceOut.clear();
    outputDelay = 0;
    colourEffect = 0;
    background = 0;
    knobAnimation = true;
    parameterLabel = false;
    uiScale = 1.0f;
}

bool SettingsStore::readFile(const std::string& path) {
    const auto file = platform::SettingsFile::read(path);
    // An unreadable file changes no field.
    if (!file) return false;
    readText(*file, "ProjectPath", kMaxPathLength, projectPath);
    readText(*file, "WavefilePath", kMaxPathLength, wavefilePath);
    readText(*file, "MIDIDeviceIn", kMaxDeviceLength, midiDeviceIn);
    readText(*file, "MIDIDeviceOut", kMaxDeviceLength, midiDeviceOut);
    readText(*file, "SoundDeviceOut", kMaxDeviceLength, soundDeviceOut);
    readNumber(*file, "DirectXDelay", outputDelay);
    readNumber(*file, "UIColorEffect", colourEffect);
    readNumber(*file, "UIBackground", background);
    readFlag(*file, "KnobAnimation", knobAnimation);
    readFlag(*file, "ParameterLabel", parameterLabel);
    readScale(*file, "UIScale", uiScale);
    return true;
}

bool SettingsStore::writeFile(const std::string& path) const {
    // Values the file holds that this store does not know are kept.
    platform::SettingsFile file =
        platform::SettingsFile::read(path).value_or(platform::SettingsFile());
    file.setText("ProjectPath", projectPath);
    file.setText("WavefilePath", wavefilePath);
    file.setText("MIDIDeviceIn", midiDeviceIn);
    file.setText("MIDIDeviceOut", midiDeviceOut);
    file.setText("SoundDeviceOut", soundDeviceOut);
    file.setNumber("DirectXDelay", outputDelay);
    file.setNumber("UIColorEffect", colourEffect);
    file.setNumber("UIBackground", background);
    file.setNumber("KnobAnimation", knobAnimation ? 1 : 0);
    file.setNumber("ParameterLabel", parameterLabel ? 1 : 0);
    file.setText("UIScale", scaleText(uiScale));
    // A missing or unreadable file starts from an empty `SettingsFile`. The answer is only whether
    // this write succeeded.
    return file.write(path);
}

bool SettingsStore::setSampleRate(double hostRate) {
    // `!(hostRate >= 1.0)` rejects NaN and rates below 1. `isfinite` rejects infinity. The 4e9 cap
    // keeps the value below 2^32.
    if (!(hostRate >= 1.0) || !std::isfinite(hostRate) || hostRate > 4.0e9) return false;
    // Truncation: 44100.9 becomes 44100.
    const auto rate = static_cast<unsigned>(hostRate);
    sampleRate_.store(rate, std::memory_order_relaxed);
    // At 48000 Hz each sub-block lasts `kBlockSize` / 48 milliseconds.
    blockDurationMs_.store(kBlockSize * 1000.0f / static_cast<float>(rate),
                           std::memory_order_relaxed);
    return true;
}

SettingsStore& settingsStore() {
    // A function-local static is constructed once, on the first call, even when several threads
    // call at once.
    static SettingsStore store;
    return store;
}

}  // namespace orlo
