// DeviceSettings: the device preferences of the settings file that the
// standalone program follows when its command line names none: the sound
// output device, the MIDI input device and the output delay (milliseconds of
// audio per buffer). The file is only read: the plug-in writes it back.
#pragma once

#include <string>

namespace orlo::standalone {

struct DeviceSettings {
    std::string soundDeviceOut;  // "SoundDeviceOut"
    std::string midiDeviceIn;    // "MIDIDeviceIn"
    int outputDelayMs = 0;       // "DirectXDelay"

    // The values of the settings file (platform::settingsFilePath()); missing
    // values, or a missing file, leave them empty. Creates nothing.
    static DeviceSettings read();
    static DeviceSettings readFile(const std::string& path);
};

}  // namespace orlo::standalone
