// JackPatchbay: what the standalone program asks of a JACK server beside its
// audio stream: a client name no other client holds (so its ports can be
// found by name), and the connection of its master pair to the playback
// ports of a device. RtAudio connects ports only when the device has as many
// as the stream has channels, and the stream carries all sixteen outputs.
#pragma once

#include <string>

namespace orlo::standalone {

// Keeps the JACK library from printing: failures are reported by the callers
// in their own words. Call before the first JACK client opens.
void silenceJackMessages();

// `base` when no client of that name exists, else `base`-2, -3, ...; `base`
// when no server answers.
std::string freeJackClientName(const std::string& base);

// Connects "<client>:outport 0" and "outport 1" to the first two playback
// ports of the client `device` (the physical ones when `device` is empty).
// Answers an empty text, or why it could not.
std::string connectJackMasterPair(const std::string& client, const std::string& device);

}  // namespace orlo::standalone
