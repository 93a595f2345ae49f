// EditorSession: orlo-editor-host's run. It loads the plug-in like any host
// (tools/render/plugin_host), asks for the editor's size, opens the editor in
// a top-level window of that size, keeps it idling every 20 ms as a host's
// user-interface loop does, plays input scripts, saves screenshots and
// reports what the host sees. Results are printed one line each.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#include "tools/editor_host/host_window.h"
#include "tools/editor_host/input_script.h"
#include "tools/render/plugin_host.h"

namespace orlo::editorhost {

// Sockets among this process's open files: its X connections.
int openSocketCount();

class EditorSession {
  public:
    static constexpr int kIdlePeriodMs = 20;

    // Loads the plug-in and opens its editor. Throws std::runtime_error (or
    // render::RenderError) when the plug-in cannot be loaded, has no editor,
    // there is no display or the editor does not open.
    EditorSession(const std::filesystem::path& plugin, std::ostream& out);
    ~EditorSession();

    // The editor's window inside the host window (0 when there is none).
    Window editorWindow() const;

    // Calls effEditIdle every 20 ms for `milliseconds` (at least once).
    void idleFor(int milliseconds);
    // Saves the editor window as a PNG file and prints its size and colours.
    void screenshot(const std::string& path);
    // Prints "param INDEX "NAME" VALUE "TEXT"" as the host reads them.
    void printParameter(int index);
    // Plays a script; throws std::runtime_error naming the line that failed.
    void run(const std::vector<ScriptCommand>& script);
    // Closes the editor, opens and closes it `count` times, and prints how
    // many editor windows and X connections are left behind.
    void closeOpenCycles(int count);
    // Keeps the editor idling until the user closes the host window.
    void runUntilClosed();

  private:
    void openEditor();
    void closeEditor();
    void idle();
    void play(const ScriptCommand& command);
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr);

    std::ostream& out_;
    render::PluginHost plugin_;
    std::unique_ptr<HostWindow> window_;
    bool editorOpen_ = false;
};

}  // namespace orlo::editorhost
