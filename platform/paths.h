// Where the program keeps its files on Linux: the settings file under the XDG
// configuration folder and the install folder (banks, projects, MIDI map) under
// $ORLO_HOME or the XDG data folder. The only place that reads the environment.
#pragma once

#include <string>

namespace orlo::platform {

// Full path of the settings file: $XDG_CONFIG_HOME/palnor-orlo/settings.ini
// (default ~/.config/palnor-orlo/settings.ini).
std::string settingsFilePath();

// The install folder, ending in '/': $ORLO_HOME when set, else
// $XDG_DATA_HOME/palnor-orlo/ (default ~/.local/share/palnor-orlo/). The folder
// is created when missing; creation failures are not reported here (the files
// inside it then fail to open, which their readers report).
std::string installFolder();

// Creates `path` and its missing parents. Answers whether the folder exists now.
bool makeFolders(const std::string& path);

// Folder part of a file path, ending in '/' ("" when the path has none).
std::string folderOf(const std::string& path);

}  // namespace orlo::platform
