#include "shell/plugin_factory.h"

#include <new>

#include "engine/engine_tables.h"
#include "host/settings_store.h"
#include "platform/paths.h"
#include "shell/synth_plugin.h"

namespace orlo {

vst2::AEffect* createSynthPlugin(vst2::HostCallback host) {
    if (!host || host(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    auto* plugin = new (std::nothrow) SynthPlugin(host);
    return plugin ? plugin->effect() : nullptr;
}

void loadProcessSettings() {
    SettingsStore& settings = settingsStore();
    settings.resetToDefaults(platform::installFolder());
    settings.readFile(platform::settingsFilePath());
    // The engine's shared tables are built once, for the working rate the
    // settings hold, before any instance exists.
    buildEngineTables(EngineConfig{settings.sampleRate()});
}

void saveProcessSettings() {
    settingsStore().writeFile(platform::settingsFilePath());
}

}  // namespace orlo
