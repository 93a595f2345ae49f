// The plug-in state the side-by-side measurements play 64 held keys with:
// part 1 has all 64 voices, of the program a new instance plays or of the
// heaviest program (every voice module and part effect on).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/heavy_program.h"
#include "shell/synth_plugin.h"

namespace orlo::bench {

inline constexpr int kPeerKeys = 64;

inline intptr_t silentHost(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

// The project image (what the plug-in's state chunk holds); empty on failure.
inline std::vector<std::uint8_t> peerProjectImage(bool heavy) {
    // About 12 MB: never on the stack.
    const auto plugin = std::make_unique<SynthPlugin>(silentHost);
    ProgramStore& store = plugin->programStore();
    for (int part = 0; part < kPartCount; ++part) {
        store.partSettings(part)[toIndex(PartSetting::Voices)] = part == 0 ? kPeerKeys : 0;
    }
    if (heavy) {
        for (const auto& [id, value] : kEverythingOn) store.programRecord(0)[id] = value;
    }
    return plugin->projectImage();
}

}  // namespace orlo::bench
