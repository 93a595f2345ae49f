// "MSEQ" (929 x 383): the step view's picture alone, a sequencer view that
// shows nothing of the sequencer and edits nothing; a press only redraws it.
#pragma once

#include "editor/widget.h"

namespace orlo {

class SequencerPicture final : public Widget {
  public:
    SequencerPicture();

    std::string_view typeCode() const override { return "MSEQ"; }
    void mouseDown(int flags, int x, int y) override;
    int parameterMenu(int, int) override { return 0; }
    Rect draw(DrawingSurface& surface) override;

    int drawCount() const { return drawCount_; }

  private:
    int drawCount_ = 0;
};

}  // namespace orlo
