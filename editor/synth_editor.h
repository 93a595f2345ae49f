// SynthEditor: the plug-in's editor, 1000 x 720 pixels (times the "UIScale"
// setting on screen), and the receiver of the plug-in's change notifications.
// Open, it owns an X11 child window in the host's window, the drawing surface
// it shows and the widget panel built from the layout; the host's idle calls
// drain the window's events and run the editor's 50 ms idle steps. Every
// widget reads and writes the synthesizer through it: it answers the types
// that concern the editor itself (its dialogs) and hands the rest to the
// plug-in.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "editor/editor_model.h"
#include "editor/editor_notifications.h"
#include "editor/present_target.h"
#include "editor/rect.h"
#include "host/recorder.h"
#include "host/settings_store.h"
#include "platform/idle_clock.h"
#include "platform/vst2/editor_base.h"
#include "platform/x11/window_listener.h"

namespace orlo {

namespace platform {
class EditorWindow;
}
class DrawingSurface;
class ParameterTable;
class Skin;
class WidgetFactory;
class WidgetPanel;

class SynthEditor : public vst2::EditorBase,
                    public EditorNotifications,
                    public EditorModel,
                    private PresentTarget,
                    private platform::WindowListener {
  public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 720;
    // Editor commands of value space 50 and the preferences dialog's type.
    static constexpr int kEditorCommands = 50;
    static constexpr int kToggleMatrix = 4;
    static constexpr int kPreferencesCommand = 53;
    // The recorder's controls (type 54). Set to a value above 0: record
    // (resumes a paused take, else asks for a file and records into it),
    // stop, pause. Read: 1 while recording, while no take is open, while
    // paused. Texts: index 0 the take's time (the file's name while no take
    // is open), index 1 the dropped samples ("" while none were dropped).
    static constexpr int kRecorderControls = 54;
    enum RecorderControl { kRecord = 0, kStopRecording = 1, kPauseRecording = 2 };
    // A user's own layout in the install folder replaces the built-in one
    // when it reads whole.
    static constexpr const char* kUserLayoutFile = "layout.txt";

    // plugin: where values go; factory: the widget kinds.
    SynthEditor(EditorModel& plugin, ParameterTable& parameters, const WidgetFactory& factory);
    ~SynthEditor() override;

    // ---- Host requests [ui thread] ----
    // The window's size on screen: 1000 x 720 times the "UIScale" setting,
    // before and after open alike.
    bool getRect(vst2::ERect** rect) override;
    // parent: the host's X11 window. Answers false, with nothing left open,
    // when no X display can be reached or the window cannot be made. Opening
    // an open editor first closes it.
    bool open(void* parent) override;
    // Destroys the panel, the window and the X connection; nothing when closed.
    void close() override;
    // Handles the window's events and runs the idle steps that are due (one
    // per 50 ms, however often the host calls), then shows what changed.
    void idle() override;

    bool isOpen() const { return window_ != nullptr; }
    // The panel while open (tests and the plug-in's dialogs), else null.
    WidgetPanel* panel() { return panel_.get(); }
    DrawingSurface* surface() { return surface_.get(); }
    // Why the user's layout file was refused at the last open (empty when
    // there was none or it was read).
    const std::string& layoutProblem() const { return layoutProblem_; }
    // Lives as long as the editor, window open or not; the plug-in's audio
    // calls feed it.
    Recorder& recorder() { return recorder_; }

    // ---- Notifications ----
    void valueChanged(int part, ValueSpace space, int index) override;
    void refreshAll() override;
    void currentPartChanged(int part) override;
    void openDialog(int dialog, int x, int y, DialogHandler* source) override;
    void moduleMaskChanged(int part, ModuleMask changedBits) override;

    // ---- Value routing [ui thread] ----
    void setEditorValue(int type, int index, float value) override;
    float editorValue(int type, int index) override;
    ValueText editorText(int type, int index) override;
    void midiLearn(int type, int index) override;
    void midiForget(int type, int index) override;
    int currentPart() override;
    ModuleMask inactiveModules(int part) override;
    bool isModulationDestination(int part, int type, int index) override;
    void fillNameMenus() override;
    std::array<int, 2> modulationSlots(int part, int paramId) override;

    bool refreshPending() const { return refreshPending_.load(std::memory_order_relaxed); }
    int shownPart() const { return shownPart_.load(std::memory_order_relaxed); }
    // The dialog the plug-in last asked to open (shown only while open).
    int openDialogNumber() const { return requestedDialog_; }

  private:
    // Values the notifications marked, one bit per (space, index): program
    // parameters, the 16 x 32 part settings, master settings, global controls.
    static constexpr int kMarkBits = 1024 + 512 + 128 + 128;
    static constexpr int kMarkWords = kMarkBits / 64;

    // ---- The window's input [ui thread, from idle] ----
    void mouseDown(const platform::MouseEvent& event) override;
    void mouseUp(const platform::MouseEvent& event) override;
    void mouseMove(const platform::MouseEvent& event) override;
    void wheel(const platform::MouseEvent& event, int steps) override;
    bool keyPressed(const platform::KeyEvent& event) override;
    void exposed(const platform::PixelRect& area) override;
    void present(const Rect& area) override;

    void buildPanel();
    void idleStep();
    void applyMarks();
    void presentChanges();
    void setRecorderControl(int index);
    void refreshRecorderControls();

    EditorModel& plugin_;
    ParameterTable& parameters_;
    const WidgetFactory& factory_;
    vst2::ERect rect_{0, 0, kHeight, kWidth};
    std::unique_ptr<Skin> skin_;
    std::unique_ptr<DrawingSurface> surface_;
    std::unique_ptr<platform::EditorWindow> window_;
    std::unique_ptr<WidgetPanel> panel_;
    platform::IdleClock idleClock_;
    Rect changed_;  // surface area to present at the end of this event or idle
    std::string layoutProblem_;
    std::array<std::atomic<std::uint64_t>, kMarkWords> marks_{};
    std::array<std::atomic<ModuleMask>, 16> moduleChanges_{};
    std::atomic<bool> refreshPending_{false};
    std::atomic<int> shownPart_{0};
    int requestedDialog_ = 0;
    Recorder recorder_{settingsStore()};
    bool recorderShown_ = false;  // the controls last showed an open take
};

}  // namespace orlo
