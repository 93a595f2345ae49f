// FileChooser: asks the user for a project file or a wave file through a
// FileDialog, starting in the folder last used for that kind of file, and
// remembers the choice: the full path in the chooser's name buffer of that
// kind, its folder in the SettingsStore. One chooser per owner (the program
// store's for projects, the recorder's for wave files); a chooser shows at most
// one dialog at a time.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "host/settings_store.h"
#include "platform/file_dialog.h"

namespace orlo {

class FileChooser {
  public:
    // Bytes of each file-name buffer, the terminating zero included: a chosen
    // path longer than kNameBufferSize - 1 bytes is refused.
    static constexpr std::size_t kNameBufferSize = 512;

    FileChooser(platform::FileDialog& dialog, SettingsStore& settings);

    // [ui thread] Each shows its dialog and waits. On a choice: answers true,
    // `path` = the chosen full path, which the name buffer of its kind keeps,
    // and its folder becomes the settings store's path of that kind. On cancel,
    // on a path too long for the buffer, or while a dialog of this chooser is
    // open (busy): answers false, `path` = "", buffers and settings unchanged.
    // "Open project from file..."
    bool chooseProjectToOpen(std::string& path);
    // "Save project to file...", asks before replacing a file.
    bool chooseProjectToSave(std::string& path);
    // "Record to file...", a save dialog.
    bool chooseWaveFile(std::string& path);

    bool busy() const { return busy_; }
    // The last chosen names ("" until a choice was made).
    std::string_view waveFileName() const { return waveFileName_.data(); }
    std::string_view projectFileName() const { return projectFileName_.data(); }

  private:
    using NameBuffer = std::array<char, kNameBufferSize>;

    bool choose(platform::FileDialogRequest request, NameBuffer& name, std::string& folder,
                std::string& path);

    platform::FileDialog& dialog_;
    SettingsStore& settings_;
    bool busy_ = false;
    NameBuffer waveFileName_{};
    NameBuffer projectFileName_{};
};

}  // namespace orlo
