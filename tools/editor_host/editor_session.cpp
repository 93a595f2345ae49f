/*
 * Drives one plug-in editor inside a HostWindow: the constructor loads the plug-in, opens the
 * editor in a window of the size it reports and idles it once, and every later call reaches the
 * plug-in through dispatch(). Input commands act on the window and are followed by one effEditIdle
 * so the editor handles them; screenshots, parameters and close-open results are printed to the
 * output stream. editorOpen_ records whether effEditClose is still owed, so closing twice or after
 * a failed open sends nothing.
 */
#include "tools/editor_host/editor_session.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <stdexcept>
#include <string>
#include <thread>

#include "tools/png/png_writer.h"

namespace orlo::editorhost {
namespace {

// A parameter text the plug-in wrote into `buffer`, never read past its end.
std::string textOf(const char (&buffer)[64]) {
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

}  // namespace

// Counts descriptors whose link target starts with "socket:"; an unlistable directory gives 0 and
// an entry whose link cannot be read is skipped.
int openSocketCount() {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code linkError;
        const std::string target = std::filesystem::read_symlink(entry.path(), linkError).string();
        if (!linkError && target.rfind("socket:", 0) == 0) ++count;
    }
    return count;
}

EditorSession::EditorSession(const std::filesystem::path& plugin, std::ostream& out)
    : out_(out), plugin_(44100.0, 512) {
    // The editor flag and size are only known after loading, and the window must exist before
    // effEditOpen receives its id as parent.
    plugin_.load(plugin);
    if (!(plugin_.effect().flags & vst2::effFlagsHasEditor)) {
        throw std::runtime_error("the plug-in has no editor");
    }
    const auto size = plugin_.editorSize();
    if (!size) throw std::runtime_error("the plug-in gives no editor size");
    const auto [width, height] = *size;
    window_ = std::make_unique<HostWindow>(width, height, "orlo-editor-host");
    out_ << "editor size: " << width << " x " << height << '\n';
    openEditor();
    idle();
}

EditorSession::~EditorSession() {
    // The editor closes while the plug-in is still loaded and before window_ is destroyed.
    closeEditor();
    plugin_.close();
}

intptr_t EditorSession::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr) {
    return plugin_.dispatch(opcode, index, value, ptr);
}

void EditorSession::openEditor() {
    const auto parent = static_cast<std::uintptr_t>(window_->id());
    // The X window id travels as the pointer argument; a 0 result counts as failure and leaves
    // editorOpen_ false.
    if (dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(parent)) == 0) {
        throw std::runtime_error("the editor did not open");
    }
    editorOpen_ = true;
}

void EditorSession::closeEditor() {
    if (!editorOpen_) return;
    dispatch(vst2::effEditClose);
    editorOpen_ = false;
}

void EditorSession::idle() {
    dispatch(vst2::effEditIdle);
}

Window EditorSession::editorWindow() const {
    const std::vector<Window> children = window_->children();
    return children.empty() ? 0 : children.front();
}

void EditorSession::idleFor(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The do-while idles at least once even for 0 ms; for 50 ms it idles at about 0, 20 and 40 ms
    // and stops once the third sleep ends past 50.
    do {
        idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdlePeriodMs));
    } while (std::chrono::steady_clock::now() < end);
}

void EditorSession::screenshot(const std::string& path) {
    const Window editor = editorWindow();
    if (editor == 0) throw std::runtime_error("there is no editor window to save");
    const RgbImage picture = window_->capture(editor);
    if (!png::writeRgb(path, picture.rgb.data(), picture.width, picture.height,
                       static_cast<std::size_t>(picture.width) * 3)) {
        throw std::runtime_error("cannot write '" + path + "'");
    }
    out_ << "screenshot " << path << ": " << picture.width << " x " << picture.height << ", "
         << picture.colourCount() << " colours\n";
}

void EditorSession::printParameter(int index) {
    const int count = plugin_.effect().numParams;
    if (index < 0 || index >= count) {
        throw std::runtime_error("param " + std::to_string(index) + ": the plug-in has " +
                                 std::to_string(count) + " parameters");
    }
    // Zero-filled 64-byte buffers end in a NUL if the plug-in writes less, and textOf stops at 64
    // bytes otherwise.
    char name[64] = {};
    char text[64] = {};
    dispatch(vst2::effGetParamName, index, 0, name);
    dispatch(vst2::effGetParamDisplay, index, 0, text);
    const float value = plugin_.parameter(index);
    out_ << "param " << index << " \"" << textOf(name) << "\" " << std::fixed
         << std::setprecision(6) << value << std::defaultfloat << " \"" << textOf(text) << "\"\n";
}

void EditorSession::play(const ScriptCommand& command) {
    using Kind = ScriptCommand::Kind;
    switch (command.kind) {
        case Kind::Move:
            window_->movePointer(command.x, command.y);
            break;
        case Kind::Down:
        case Kind::Up:
            window_->movePointer(command.x, command.y);
            window_->pressButton(command.amount, command.kind == Kind::Down);
            break;
        case Kind::Wheel: {
            window_->movePointer(command.x, command.y);
            // Button 4 turns the wheel one way and 5 the other; a zero amount plays no notch.
            const int button = command.amount > 0 ? 4 : 5;
            for (int notch = 0; notch < std::abs(command.amount); ++notch) {
                window_->pressButton(button, true);
                window_->pressButton(button, false);
            }
            break;
        }
        case Kind::Key:
            window_->tapKey(command.text);
            break;
        // These return early: wait already idles, and screenshots and parameter prints send no
        // input.
        case Kind::Wait:
            idleFor(command.amount);
            return;
        case Kind::Screenshot:
            screenshot(command.text);
            return;
        case Kind::Param:
            printParameter(command.amount);
            return;
    }
    // The editor takes its input at its next idle.
    idle();
}

void EditorSession::run(const std::vector<ScriptCommand>& script) {
    for (const ScriptCommand& command : script) {
        try {
            play(command);
        } catch (const std::exception& error) {
            // Only the first failing command is reported; the commands after it are not played.
            throw std::runtime_error("script line " + std::to_string(command.line) + ": " +
                                     error.what());
        }
    }
}

void EditorSession::closeOpenCycles(int count) {
    // Closing first takes the baseline socket count with no editor open, the same state as after
    // the last cycle.
    closeEditor();
    const int socketsBefore = openSocketCount();
    for (int cycle = 0; cycle < count; ++cycle) {
        openEditor();
        idle();
        closeEditor();
    }
    // Windows still inside the host window after the last close, and the change in open sockets,
    // show what the editor leaves behind.
    const std::size_t windowsLeft = window_->children().size();
    out_ << "close-open " << count << ": editor windows left " << windowsLeft << ", sockets before "
         << socketsBefore << " after " << openSocketCount() << '\n';
}

void EditorSession::runUntilClosed() {
    while (!window_->closeRequested()) idleFor(kIdlePeriodMs);
}

}  // namespace orlo::editorhost
