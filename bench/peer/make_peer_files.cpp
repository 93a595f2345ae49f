// make_peer_files: writes what bench/compare_peer.sh plays through orlo.so and
// through a peer synthesizer: a MIDI file of 64 keys held for ten seconds on
// channel 1, and two projects that give part 1 all 64 voices, one with the
// program a new instance plays, one with every voice module and part effect
// switched on (the heaviest program).
//
// Usage: make_peer_files FOLDER   (writes held64.mid, new64.pop, heavy64.pop)
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/peer_project.h"
#include "host/settings_store.h"
#include "platform/binary_file.h"
#include "shell/synth_plugin.h"
#include "tools/render/smf_writer.h"

namespace {

using orlo::ParamId;
using orlo::PartSetting;

constexpr int kTicksPerQuarter = 480;
constexpr double kTempo = 120.0;                             // two quarters per second
constexpr std::uint32_t kHeldTicks = 20 * kTicksPerQuarter;  // ten seconds
constexpr int kKeys = orlo::bench::kPeerKeys;
constexpr int kFirstKey = 30;

bool writeHeldNotes(const std::string& path) {
    orlo::render::SmfWriter smf(kTicksPerQuarter);
    const int track = smf.addTrack();
    smf.tempo(track, 0, kTempo);
    for (int k = 0; k < kKeys; ++k) smf.noteOn(track, 0, 0, kFirstKey + k, 100);
    for (int k = 0; k < kKeys; ++k) smf.noteOff(track, kHeldTicks, 0, kFirstKey + k);
    smf.setEndTick(track, kHeldTicks);
    return smf.writeFile(path);
}

// The plug-in creates bank files on first use: they go to a folder of our
// own, removed at the end, rather than to the user's install folder.
class ScratchInstallFolder {
  public:
    ScratchInstallFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "orlo-peer-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        orlo::settingsStore().installFolder = path_.empty() ? std::string() : path_ + "/";
    }
    ~ScratchInstallFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    bool ok() const { return !path_.empty(); }

  private:
    std::string path_;
};

bool writeProject(const std::string& path, bool heavy) {
    const std::vector<std::uint8_t> image = orlo::bench::peerProjectImage(heavy);
    return !image.empty() && orlo::platform::replaceFile(path, image);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_peer_files FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    ScratchInstallFolder install;
    if (!install.ok()) {
        std::fprintf(stderr, "make_peer_files: cannot make a temporary folder\n");
        return 1;
    }
    const std::pair<std::string, bool> projects[] = {{"new64.pop", false}, {"heavy64.pop", true}};
    bool ok = writeHeldNotes((folder / "held64.mid").string());
    for (const auto& [name, heavy] : projects)
        ok = ok && writeProject((folder / name).string(), heavy);
    if (!ok) {
        std::fprintf(stderr, "make_peer_files: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
