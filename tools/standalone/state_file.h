// StateFile: where the standalone program keeps the plug-in's state between
// runs ($XDG_CONFIG_HOME/palnor-orlo/standalone.pop, beside the settings
// file), and the reading and atomic writing of such a file. The state is the
// plug-in's state chunk, which is the image of a project file, so a project
// file can stand in for it and the saved state opens as a project.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orlo::standalone {

// The largest file taken as a state or project; a project is well under it.
constexpr std::uintmax_t kLargestStateFile = 64u << 20;

// $XDG_CONFIG_HOME/palnor-orlo/standalone.pop (default ~/.config/...).
std::string defaultStatePath();

// The whole file, or nullopt with `error` set to a short reason when it is
// missing, unreadable, empty or larger than kLargestStateFile.
std::optional<std::vector<std::uint8_t>> readStateFile(const std::string& path, std::string& error);

// Writes `bytes` beside `path` and renames the copy over it, creating the
// folder when missing: a failed or interrupted write leaves the previous file
// whole. Answers false with `error` set when it fails.
bool writeStateFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string& error);

}  // namespace orlo::standalone
