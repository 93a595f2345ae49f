/*
 * Opens a short-lived JACK client for each query, without starting a server, to find an unused
 * client name and to connect two output ports to playback ports. JackClient closes its client when
 * destroyed, and ports() copies the library's port array into strings and frees it.
 */
#include "tools/standalone/jack_patchbay.h"

#include <jack/jack.h>

#include <cerrno>
#include <vector>

namespace orlo::standalone {
namespace {

constexpr const char* kPatchbayName = "orlo-patchbay";

void silent(const char*) {}

// A short-lived client of the running server, or none.
class JackClient {
  public:
    JackClient() {
        jack_status_t status{};
        // Because of JackNoStartServer, client_ stays null when no server runs, and callers report
        // that in their own words.
        client_ = jack_client_open(kPatchbayName, JackNoStartServer, &status);
    }
    ~JackClient() {
        if (client_ != nullptr) jack_client_close(client_);
    }
    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;
    jack_client_t* get() const { return client_; }

    std::vector<std::string> ports(const std::string& pattern, unsigned long flags) const {
        std::vector<std::string> names;
        // An empty pattern passes null, which matches every audio port that fits the flags.
        const char** list = jack_get_ports(client_, pattern.empty() ? nullptr : pattern.c_str(),
                                           JACK_DEFAULT_AUDIO_TYPE, flags);
        if (list == nullptr) return names;
        for (const char** name = list; *name != nullptr; ++name) names.emplace_back(*name);
        jack_free(list);
        return names;
    }

  private:
    jack_client_t* client_ = nullptr;
};

}  // namespace

void silenceJackMessages() {
    jack_set_error_function(&silent);
    jack_set_info_function(&silent);
}

std::string freeJackClientName(const std::string& base) {
    JackClient jack;
    if (jack.get() == nullptr) return base;
    std::string name = base;
    // A name counts as taken when the server knows a UUID for it. Checks `base`, then `base`-2, -3
    // and on.
    for (int n = 2; n < 100; ++n) {
        char* uuid = jack_get_uuid_for_client_name(jack.get(), name.c_str());
        if (uuid == nullptr) return name;
        jack_free(uuid);
        name = base + "-" + std::to_string(n);
    }
    return name;
}

std::string connectJackMasterPair(const std::string& client, const std::string& device) {
    JackClient jack;
    if (jack.get() == nullptr) return "the JACK server does not answer";
    const std::vector<std::string> playback =
        device.empty() ? jack.ports("", JackPortIsInput | JackPortIsPhysical)
                       : jack.ports("^" + device + ":", JackPortIsInput);
    if (playback.empty()) return "the device has no playback ports";
    for (std::size_t c = 0; c < 2; ++c) {
        const std::string source = client + ":outport " + std::to_string(c);
        // A device with a single playback port gets both outputs connected to it.
        const std::string& target = playback[c < playback.size() ? c : 0];
        const int result = jack_connect(jack.get(), source.c_str(), target.c_str());
        // EEXIST means the connection already exists, which counts as success.
        if (result != 0 && result != EEXIST) {
            return "cannot connect '" + source + "' to '" + target + "'";
        }
    }
    return {};
}

}  // namespace orlo::standalone
