// A small "name=value" settings file: one [Settings] section, one value a
// line, read and written as whole files. Stands in for the registry key that
// keeps the program's preferences.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace orlo::platform {

class SettingsFile {
  public:
    // Reads a file. Lines that are not "name=value" (comments, section headers,
    // blank lines) are skipped. Answers nullopt when the file cannot be read.
    static std::optional<SettingsFile> read(const std::string& path);

    // Writes all values, creating the file's folder when missing. The file is
    // written beside the target and renamed over it, so a failed write never
    // leaves a half-written file. Answers false on any failure.
    bool write(const std::string& path) const;

    std::optional<std::string> text(const std::string& name) const;
    std::optional<int> number(const std::string& name) const;

    // Values cannot hold line breaks; anything from the first one on is dropped.
    void setText(const std::string& name, const std::string& value);
    void setNumber(const std::string& name, int value);

  private:
    std::map<std::string, std::string> values_;
};

}  // namespace orlo::platform
