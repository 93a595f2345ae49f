/*
 * Keeps settings as a sorted map from name to text, filled by read from a whole file and saved by
 * write as a whole file. read keeps each line that splits at its first '=' into a non-empty name,
 * skipping blank lines and lines starting with '[', '#' or ';'. write always emits a single
 * [Settings] header, then every pair in name order. number parses on top of text, and the setters
 * change only the map until the next write.
 */
#include "platform/settings_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/paths.h"

namespace orlo::platform {

std::optional<SettingsFile> SettingsFile::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    SettingsFile file;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '[' || line[0] == '#' || line[0] == ';') continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos || equals == 0) continue;
        // Nothing is trimmed: "a = b" stores name "a " and value " b". A repeated name keeps its
        // last value.
        file.values_[line.substr(0, equals)] = line.substr(equals + 1);
    }
    // Normal end of file sets only eof and fail, so bad() marks a real read error.
    if (in.bad()) return std::nullopt;
    return file;
}

bool SettingsFile::write(const std::string& path) const {
    const std::string folder = folderOf(path);
    if (!folder.empty() && !makeFolders(folder)) return false;
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << "[Settings]\n";
        for (const auto& [name, value] : values_) out << name << '=' << value << '\n';
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> SettingsFile::text(const std::string& name) const {
    const auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

std::optional<int> SettingsFile::number(const std::string& name) const {
    const auto value = text(name);
    if (!value) return std::nullopt;
    int result = 0;
    const char* first = value->data();
    const char* last = first + value->size();
    // Needs the whole text to be a decimal int: "12x" stops early, and values beyond int's range
    // give an error, so both answer nullopt.
    const auto [end, error] = std::from_chars(first, last, result);
    if (error != std::errc() || end != last) return std::nullopt;
    return result;
}

void SettingsFile::setText(const std::string& name, const std::string& value) {
    // With no line break, find_first_of gives npos and the whole value is kept.
    values_[name] = value.substr(0, value.find_first_of("\r\n"));
}

void SettingsFile::setNumber(const std::string& name, int value) {
    values_[name] = std::to_string(value);
}

}  // namespace orlo::platform
