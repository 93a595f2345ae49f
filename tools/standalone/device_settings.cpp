#include "tools/standalone/device_settings.h"

#include "platform/paths.h"
#include "platform/settings_file.h"

namespace orlo::standalone {
namespace {

// The settings store keeps device names in 64-byte fields.
constexpr std::size_t kMaxDeviceLength = 63;
// Longer than this is no buffer but a typing slip.
constexpr int kMaxOutputDelayMs = 1000;

}  // namespace

DeviceSettings DeviceSettings::read() {
    return readFile(platform::settingsFilePath());
}

DeviceSettings DeviceSettings::readFile(const std::string& path) {
    DeviceSettings settings;
    const auto file = platform::SettingsFile::read(path);
    if (!file) return settings;
    settings.soundDeviceOut = file->text("SoundDeviceOut").value_or("").substr(0, kMaxDeviceLength);
    settings.midiDeviceIn = file->text("MIDIDeviceIn").value_or("").substr(0, kMaxDeviceLength);
    const int delay = file->number("DirectXDelay").value_or(0);
    settings.outputDelayMs = delay > 0 && delay <= kMaxOutputDelayMs ? delay : 0;
    return settings;
}

}  // namespace orlo::standalone
