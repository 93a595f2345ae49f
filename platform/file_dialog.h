// FileDialog: asks the user for one file to open or save and answers its full
// path. SystemFileDialog shows the desktop's own chooser by running `zenity`
// (else `kdialog`) as a child process; tests put a scripted dialog in its place.
#pragma once

#include <optional>
#include <string>

namespace orlo::platform {

enum class FileDialogMode { Open, Save };

struct FileDialogRequest {
    std::string title;             // window title, e.g. "Open project from file..."
    std::string filterName;        // e.g. "Project files (*.pop)"
    std::string pattern;           // e.g. "*.pop"
    std::string defaultExtension;  // without the dot, e.g. "pop"; added to a saved name without one
    std::string initialFolder;     // where the dialog starts ("" = the current folder)
    std::string initialName;       // file name offered first ("" = none)
    FileDialogMode mode = FileDialogMode::Open;
    bool overwritePrompt = false;  // save only: ask before replacing an existing file
};

class FileDialog {
  public:
    virtual ~FileDialog() = default;

    // [ui thread] Shows the dialog and waits for the user. Answers the chosen
    // full path, or nullopt when the user cancelled or no dialog could be shown.
    virtual std::optional<std::string> choose(const FileDialogRequest& request) = 0;
};

class SystemFileDialog final : public FileDialog {
  public:
    // Looks for the tools in the folders of the PATH environment variable.
    SystemFileDialog();
    // Looks for the tools in `searchPath`, folders separated by ':'.
    explicit SystemFileDialog(std::string searchPath);

    // [ui thread] Runs zenity, else kdialog, and waits for it to exit. Exit
    // status non-zero, empty or unusable output, or neither tool found answer
    // nullopt. A saved name without an extension gets the default extension; if
    // the file so named exists and the request asks for an overwrite prompt, the
    // user is asked again and declining answers nullopt.
    std::optional<std::string> choose(const FileDialogRequest& request) override;

  private:
    // Full path of the executable `name` in the search path, or "" when absent.
    std::string findTool(const std::string& name) const;

    std::string searchPath_;
};

}  // namespace orlo::platform
