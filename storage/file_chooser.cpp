#include "storage/file_chooser.h"

#include <algorithm>

#include "platform/paths.h"

namespace orlo {
namespace {

using platform::FileDialogMode;
using platform::FileDialogRequest;

FileDialogRequest projectRequest(const char* title, FileDialogMode mode) {
    FileDialogRequest request;
    request.title = title;
    request.filterName = "Project files (*.pop)";
    request.pattern = "*.pop";
    request.defaultExtension = "pop";
    request.mode = mode;
    request.overwritePrompt = mode == FileDialogMode::Save;
    return request;
}

// Recording empties the chosen file, so replacing one is asked first as well.
FileDialogRequest waveFileRequest() {
    FileDialogRequest request;
    request.title = "Record to file...";
    request.filterName = "Wave files (*.wav)";
    request.pattern = "*.wav";
    request.defaultExtension = "wav";
    request.mode = FileDialogMode::Save;
    request.overwritePrompt = true;
    return request;
}

// Clears the busy flag however the dialog ends, an exception included.
class BusyScope {
  public:
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    bool& busy_;
};

// A name buffer holds a zero-terminated path of at most kNameBufferSize - 1 bytes.
bool fitsNameBuffer(const std::optional<std::string>& path) {
    return path && !path->empty() && path->size() < FileChooser::kNameBufferSize &&
           path->find('\0') == std::string::npos;
}

}  // namespace

FileChooser::FileChooser(platform::FileDialog& dialog, SettingsStore& settings)
    : dialog_(dialog), settings_(settings) {}

bool FileChooser::chooseProjectToOpen(std::string& path) {
    return choose(projectRequest("Open project from file...", FileDialogMode::Open),
                  projectFileName_, settings_.projectPath, path);
}

bool FileChooser::chooseProjectToSave(std::string& path) {
    return choose(projectRequest("Save project to file...", FileDialogMode::Save), projectFileName_,
                  settings_.projectPath, path);
}

bool FileChooser::chooseWaveFile(std::string& path) {
    return choose(waveFileRequest(), waveFileName_, settings_.wavefilePath, path);
}

// `name` offers the last chosen file again; `folder` is the settings store's
// path of the same kind: where the dialog starts and what the choice replaces.
bool FileChooser::choose(platform::FileDialogRequest request, NameBuffer& name, std::string& folder,
                         std::string& path) {
    path.clear();
    if (busy_) return false;
    request.initialFolder = folder;
    const std::string lastPath = name.data();
    request.initialName = lastPath.substr(platform::folderOf(lastPath).size());

    std::optional<std::string> chosen;
    {
        BusyScope scope(busy_);
        chosen = dialog_.choose(request);
    }
    if (!fitsNameBuffer(chosen)) return false;

    std::fill(name.begin(), name.end(), '\0');
    std::copy(chosen->begin(), chosen->end(), name.begin());
    folder = platform::folderOf(*chosen);
    path = std::move(*chosen);
    return true;
}

}  // namespace orlo
