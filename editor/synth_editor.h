// SynthEditor: the plug-in's editor window, 1000 x 720 pixels, and the
// receiver of the plug-in's change notifications.
#pragma once

#include <atomic>

#include "editor/editor_notifications.h"
#include "platform/vst2/editor_base.h"

namespace orlo {

class SynthPlugin;

class SynthEditor : public vst2::EditorBase, public EditorNotifications {
  public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 720;

    explicit SynthEditor(SynthPlugin& plugin);

    // ---- Host requests [ui thread] ----
    bool getRect(vst2::ERect** rect) override;
    // The window is not built yet: opening answers failure so the host shows
    // no empty frame.
    bool open(void* parent) override;
    void close() override {}

    // ---- Notifications ----
    void valueChanged(int part, ValueSpace space, int index) override;
    void refreshAll() override;
    void currentPartChanged(int part) override;
    void openDialog(int dialog, int x, int y, DialogHandler* source) override;
    void moduleMaskChanged(int part, ModuleMask changedBits) override;

    // What is waiting to be redrawn (the window's idle takes it).
    bool refreshPending() const { return refreshPending_.load(std::memory_order_relaxed); }
    int changedValues() const { return changedValues_.load(std::memory_order_relaxed); }
    int shownPart() const { return shownPart_.load(std::memory_order_relaxed); }
    int openDialogNumber() const { return openDialog_.load(std::memory_order_relaxed); }

  private:
    [[maybe_unused]] SynthPlugin& plugin_;
    vst2::ERect rect_{0, 0, kHeight, kWidth};
    std::atomic<bool> refreshPending_{false};
    std::atomic<int> changedValues_{0};
    std::atomic<int> shownPart_{0};
    std::atomic<int> openDialog_{0};
};

}  // namespace orlo
