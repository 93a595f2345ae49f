// Writes the skin's pictures, data resources and texts as the blob the plug-in
// embeds (layout in platform/resource_format.h).
#pragma once

#include <string>

#include "tools/skin/picture_set.h"

namespace orlo::skin {

// Answers false when the file cannot be written.
bool writeResourceBlob(const PictureSet& set, const std::string& path);

}  // namespace orlo::skin
