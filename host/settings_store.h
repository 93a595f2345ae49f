// SettingsStore: the process-wide preferences and run settings shared by every
// plug-in instance: the working sample rate and the sub-block timing derived
// from it, the install folder, the last-used folders and editor preferences.
// The plug-in module reads them from the settings file when the library loads
// and writes them back when it unloads (see shell/plugin_entry.cpp).
#pragma once

#include <atomic>
#include <string>

#include "engine/dsp/engine_config.h"

namespace orlo {

class SettingsStore {
  public:
    static constexpr unsigned kDefaultSampleRate = EngineConfig::kDefaultSampleRate;

    SettingsStore();

    // Sets the default values; the install folder and the two chooser folders
    // start from `installFolder` (which must end in '/').
    void resetToDefaults(const std::string& installFolder);

    // Reads the settings file over the current values. Values that are missing
    // keep their defaults. Answers false when the file cannot be read (nothing
    // changes then).
    bool readFile(const std::string& path);
    // Writes every value; answers false when the file cannot be written.
    bool writeFile(const std::string& path) const;

    // [any thread] Makes the host's rate, truncated to whole hertz, the working
    // rate and recomputes the sub-block duration. A rate below 1 Hz or not a
    // number is refused (answer false) and nothing changes.
    bool setSampleRate(double hostRate);

    // [any thread] Working sample rate in hertz.
    unsigned sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
    // [any thread] Milliseconds per sub-block at the working rate.
    float blockDurationMs() const { return blockDurationMs_.load(std::memory_order_relaxed); }
    static constexpr unsigned blockSize() { return kBlockSize; }
    static constexpr float inverseBlockSize() { return 1.0f / kBlockSize; }

    // Base of the "Bank" folder, the MIDI map and the default recording; ends in '/'.
    std::string installFolder;
    std::string projectPath;   // initial folder of the project chooser
    std::string wavefilePath;  // initial folder of the wave-file chooser

    // Kept for the standalone program; read and written back unchanged.
    std::string midiDeviceIn;
    std::string midiDeviceOut;
    std::string soundDeviceOut;
    int outputDelay = 0;

    // Editor preferences.
    int colourEffect = 0;
    int background = 0;
    bool knobAnimation = true;
    bool parameterLabel = false;
    // The editor window's size factor: 1, 1.5 or 2 ("UIScale"; any other
    // value in the file reads as 1).
    float uiScale = 1.0f;

  private:
    std::atomic<unsigned> sampleRate_{kDefaultSampleRate};
    std::atomic<float> blockDurationMs_{kBlockSize * 1000.0f / kDefaultSampleRate};
};

// The one store of this process. Starts with defaults; the plug-in module loads
// and saves it around the library's lifetime.
SettingsStore& settingsStore();

}  // namespace orlo
