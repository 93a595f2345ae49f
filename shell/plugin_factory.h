// What the library's entry points do: create one plug-in instance for a host,
// and load and save the process-wide settings around the library's lifetime.
#pragma once

#include "platform/vst2/aeffect.h"

namespace orlo {

// [ui thread] Asks the host for its VST version; a host answering 0 (or no
// host) gets null. Otherwise creates one SynthPlugin and answers its record,
// or null when the instance cannot be allocated.
vst2::AEffect* createSynthPlugin(vst2::HostCallback host);

// Library load: the install folder and the settings file fill the
// process-wide settings store.
void loadProcessSettings();
// Library unload: the settings store is written back to its file.
void saveProcessSettings();

}  // namespace orlo
