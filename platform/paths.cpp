/*
 * Builds the settings file path and the install folder from environment variables. An XDG variable
 * counts only when it holds an absolute path. Folders answered end in '/', except folderOf on a
 * path without a slash, which answers an empty string.
 */
#include "platform/paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace orlo::platform {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// $VAR when it is set to an absolute path, else $HOME + fallback.
std::string xdgFolder(const char* variable, const char* homeFallback) {
    std::string folder = environment(variable);
    if (!folder.empty() && folder.front() == '/') return withSlash(folder);
    // With HOME unset this yields "/" followed by the fallback, for example /.config/.
    return withSlash(environment("HOME")) + homeFallback;
}

}  // namespace

std::string settingsFilePath() {
    return xdgFolder("XDG_CONFIG_HOME", ".config/") + "palnor-orlo/settings.ini";
}

std::string installFolder() {
    std::string folder = environment("ORLO_HOME");
    folder = folder.empty() ? xdgFolder("XDG_DATA_HOME", ".local/share/") + "palnor-orlo/"
                            : withSlash(folder);
    // The folder is created on every call. A failure is ignored and the path is answered anyway.
    makeFolders(folder);
    return folder;
}

bool makeFolders(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // Success means the folder exists afterwards, so an already existing folder counts as success.
    return std::filesystem::is_directory(path, error);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace orlo::platform
