// SynthEditor: the plug-in's editor window, 1000 x 720 pixels.
#pragma once

#include "platform/vst2/editor_base.h"

namespace orlo {

class SynthPlugin;

class SynthEditor : public vst2::EditorBase {
public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 720;

    explicit SynthEditor(SynthPlugin& plugin);

    // [ui thread]
    bool getRect(vst2::ERect** rect) override;
    // The window is not built yet: opening answers failure so the host shows
    // no empty frame.
    bool open(void* parent) override;
    void close() override {}

private:
    [[maybe_unused]] SynthPlugin& plugin_;
    vst2::ERect rect_{0, 0, kHeight, kWidth};
};

}  // namespace orlo
