// RenderError: a failure of the renderer that ends the run with a one-line
// message for the user (bad option, unusable plug-in, MIDI or output file).
#pragma once

#include <stdexcept>
#include <string>

namespace orlo::render {

class RenderError : public std::runtime_error {
  public:
    explicit RenderError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace orlo::render
