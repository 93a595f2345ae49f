// PresentTarget: where an editor part that draws into the surface's back
// buffer hands the rectangle it finished, so that the editor shows it on
// screen at the end of the current event or idle step.
#pragma once

#include "editor/rect.h"

namespace orlo {

class PresentTarget {
  public:
    virtual ~PresentTarget() = default;
    // [ui thread] `area` of the back buffer is ready to be shown.
    virtual void present(const Rect& area) = 0;
};

}  // namespace orlo
