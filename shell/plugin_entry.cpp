// The plug-in module's exported entry points. Linux hosts look for
// VSTPluginMain; older ones look for "main", which C++ forbids as a function
// name with this signature, so it is given that symbol name by an asm label.
#include "platform/vst2/aeffect.h"
#include "shell/plugin_factory.h"

namespace {

// Loads the process-wide settings when the library is loaded and writes them
// back when it is unloaded.
struct ProcessSettingsLifetime {
    ProcessSettingsLifetime() { orlo::loadProcessSettings(); }
    ~ProcessSettingsLifetime() { orlo::saveProcessSettings(); }
};
const ProcessSettingsLifetime processSettings;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) vst2::AEffect* VSTPluginMain(vst2::HostCallback host) {
    return orlo::createSynthPlugin(host);
}

__attribute__((visibility("default"))) vst2::AEffect* orloLegacyMain(
    vst2::HostCallback host) __asm__("main");
vst2::AEffect* orloLegacyMain(vst2::HostCallback host) {
    return orlo::createSynthPlugin(host);
}

}  // extern "C"
