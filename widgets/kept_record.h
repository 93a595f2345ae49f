// KeptRecord: a layout record of a kind this editor does not draw yet. It
// keeps every field, so the layout is written back unchanged, and it neither
// draws nor takes the mouse.
#pragma once

#include <string>

#include "editor/widget.h"

namespace orlo {

class KeptRecord final : public Widget {
  public:
    explicit KeptRecord(std::string_view code) : code_(code) {}

    std::string_view typeCode() const override { return code_; }
    bool containsPoint(int, int) const override { return false; }

  private:
    std::string code_;
};

}  // namespace orlo
