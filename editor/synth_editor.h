// SynthEditor: the plug-in's editor, 1000 x 720 pixels (times the "UIScale"
// setting on screen), and the receiver of the plug-in's change notifications.
// Open, it owns an X11 child window in the host's window and the drawing
// surface it shows; the host's idle calls drain the window's events and run
// the editor's 50 ms idle steps.
#pragma once

#include <atomic>
#include <memory>

#include "editor/editor_notifications.h"
#include "editor/rect.h"
#include "platform/idle_clock.h"
#include "platform/vst2/editor_base.h"
#include "platform/x11/window_listener.h"

namespace orlo {

namespace platform {
class EditorWindow;
}
class DrawingSurface;
class Skin;
class SynthPlugin;

class SynthEditor : public vst2::EditorBase,
                    public EditorNotifications,
                    private platform::WindowListener {
  public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 720;

    explicit SynthEditor(SynthPlugin& plugin);
    ~SynthEditor() override;

    // ---- Host requests [ui thread] ----
    // The window's size on screen: 1000 x 720 times the "UIScale" setting,
    // before and after open alike.
    bool getRect(vst2::ERect** rect) override;
    // parent: the host's X11 window. Answers false, with nothing left open,
    // when no X display can be reached or the window cannot be made. Opening
    // an open editor first closes it.
    bool open(void* parent) override;
    // Destroys the window and closes the X connection; nothing when closed.
    void close() override;
    // Handles the window's events and runs the idle steps that are due (one
    // per 50 ms, however often the host calls), then shows what changed.
    void idle() override;

    bool isOpen() const { return window_ != nullptr; }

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
    // ---- The window's input [ui thread, from idle] ----
    void mouseDown(const platform::MouseEvent& event) override;
    void mouseUp(const platform::MouseEvent& event) override;
    void mouseMove(const platform::MouseEvent& event) override;
    void wheel(const platform::MouseEvent& event, int steps) override;
    bool keyPressed(const platform::KeyEvent& event) override;
    void exposed(const platform::PixelRect& area) override;

    void idleStep();
    void redrawAll();
    void presentChanges();

    [[maybe_unused]] SynthPlugin& plugin_;
    vst2::ERect rect_{0, 0, kHeight, kWidth};
    std::unique_ptr<Skin> skin_;
    std::unique_ptr<DrawingSurface> surface_;
    std::unique_ptr<platform::EditorWindow> window_;
    platform::IdleClock idleClock_;
    Rect changed_;  // surface area to present at the end of this idle
    std::atomic<bool> refreshPending_{false};
    std::atomic<int> changedValues_{0};
    std::atomic<int> shownPart_{0};
    std::atomic<int> openDialog_{0};
};

}  // namespace orlo
