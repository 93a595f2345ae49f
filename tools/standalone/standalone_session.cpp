/*
 * Carries out one run of the standalone program and reports each step on out or err. audioRequest
 * merges the options with settings.ini into an AudioRequest. The rate and buffer size that
 * AudioOutput actually obtains then size the PluginHost, the HostTransport and the AudioBridge.
 * The bridge becomes the stream's callback and reads the plug-in, the transport and the MIDI
 * inboxes, while EditorView and its window drive the same transport from the user-interface
 * thread. prepareForRealTime warms the bridge before the stream starts, and printStatus derives
 * seconds played from the frames the bridge rendered.
 */
#include "tools/standalone/standalone_session.h"

#include <sys/mman.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <thread>

#include "tools/render/plugin_host.h"
#include "tools/render/render_error.h"
#include "tools/render/render_options.h"
#include "tools/standalone/audio_bridge.h"
#include "tools/standalone/audio_output.h"
#include "tools/standalone/host_transport.h"
#include "tools/standalone/midi_ports.h"
#include "tools/standalone/standalone_window.h"
#include "tools/standalone/state_file.h"

namespace orlo::standalone {
namespace {

constexpr const char* kName = "orlo: ";

// An empty --device falls back to SoundDeviceOut of settings.ini, marked as a preference rather
// than a demand. OutputChoice::Automatic sets no channel count here and leaves AudioRequest's own
// default.
AudioRequest audioRequest(const StandaloneOptions& options, const DeviceSettings& settings,
                          int pluginOutputs) {
    AudioRequest request;
    request.backend = options.backend;
    request.device = options.device;
    if (request.device.empty()) {
        request.device = settings.soundDeviceOut;
        request.deviceIsPreference = true;
    }
    request.sampleRate = options.sampleRate;
    request.bufferFrames = options.bufferFrames;
    request.bufferMilliseconds = static_cast<unsigned>(settings.outputDelayMs);
    request.allChannels = pluginOutputs;
    if (options.outputs == OutputChoice::All) request.channels = pluginOutputs;
    if (options.outputs == OutputChoice::Master) request.channels = 2;
    request.connect = options.connectOutputs;
    return request;
}

// The editor of the plug-in in a window of its own, or null (with a warning)
// when the plug-in has none or there is no display.
class EditorView {
  public:
    // The window must exist before effEditOpen, because the editor is opened into the window's
    // editorParent(). On any failure window_ stays null and open_ stays false.
    EditorView(render::PluginHost& plugin, HostTransport& transport, std::ostream& err)
        : plugin_(plugin) {
        const auto size = plugin.editorSize();
        if (!size) {
            err << kName << "warning: the plug-in has no editor\n";
            return;
        }
        try {
            window_ = std::make_unique<StandaloneWindow>(size->first, size->second, transport);
        } catch (const std::exception& error) {
            err << kName << "warning: no editor window: " << error.what() << '\n';
            return;
        }
        open_ = plugin.dispatch(vst2::effEditOpen, 0, 0,
                                reinterpret_cast<void*>(window_->editorParent())) != 0;
        if (!open_) err << kName << "warning: the editor did not open\n";
    }
    // The destructor body runs before window_ is destroyed, so effEditClose reaches the editor
    // while its parent window still exists. An editor that never opened is not closed.
    ~EditorView() {
        if (open_) plugin_.dispatch(vst2::effEditClose);
    }

    // [ui thread] Answers false once the user closed the window.
    bool idle() {
        // Without a window (no editor, or no display) this always answers true, so only a signal
        // or an audio failure ends the idle loop.
        if (!window_) return true;
        if (open_) plugin_.dispatch(vst2::effEditIdle);
        return window_->processEvents();
    }

  private:
    render::PluginHost& plugin_;
    std::unique_ptr<StandaloneWindow> window_;
    bool open_ = false;
};

// Before the stream starts: a few silent calls on this thread touch the
// plug-in's buffers and code, and the process's memory is locked where the
// system allows it, so the first real-time calls do not wait for page faults.
void prepareForRealTime(AudioBridge& bridge, int channels, unsigned frames) {
    constexpr int kCalls = 16;
    // One buffer per stream channel, each `frames` long, the same shape the real audio calls pass
    // to the bridge.
    std::vector<std::vector<float>> buffers(static_cast<std::size_t>(channels),
                                            std::vector<float>(frames));
    std::vector<float*> outputs;
    for (auto& buffer : buffers) outputs.push_back(buffer.data());
    for (int call = 0; call < kCalls; ++call) {
        bridge.render(outputs.data(), channels, static_cast<std::int32_t>(frames));
    }
    ::mlockall(MCL_CURRENT);  // refused without the right: no harm
}

// "12.3 s played, xruns: N" and the end of the line, flushed.
void printStatus(std::ostream& out, const AudioBridge& bridge, const AudioOutput& audio) {
    // max(1u, ...) keeps a zero rate from dividing by zero. For example, 529200 frames at 44100 Hz
    // prints "12.0 s played".
    const double seconds =
        static_cast<double>(bridge.framesRendered()) / std::max(1u, audio.sampleRate());
    // std::endl flushes the line, so a status requested by SIGUSR1 shows at once even when out is
    // a pipe.
    out << std::fixed << std::setprecision(1) << seconds << " s played, xruns: " << audio.xruns()
        << std::endl;
}

}  // namespace

StandaloneSession::StandaloneSession(const StandaloneOptions& options, std::ostream& out,
                                     std::ostream& err)
    : options_(options), settings_(DeviceSettings::read()), out_(out), err_(err) {}

void StandaloneSession::list(std::ostream& out, const std::string& midiBackend) {
    out << "Audio devices (--backend NAME --device NUMBER):\n";
    for (const std::string& line : AudioOutput::listDevices()) out << "  " << line << '\n';
    // Each literal is copied into a std::string, so the comparison with midiBackend compares text.
    // An empty midiBackend lists both backends, and the index i printed for each port is the
    // number that --midi-in takes.
    for (const std::string backend : {"jack", "alsa"}) {
        if (!midiBackend.empty() && backend != midiBackend) continue;
        out << "MIDI ports, " << backend << " (--midi-backend " << backend
            << " --midi-in NUMBER):\n";
        const auto names = MidiPorts::listSources(backend);
        for (std::size_t i = 0; i < names.size(); ++i) out << "  " << i << ": " << names[i] << '\n';
    }
}

int StandaloneSession::run(const volatile std::sig_atomic_t& quitRequested,
                           volatile std::sig_atomic_t& statusRequested) {
    // A project that cannot be read fails before anything opens.
    std::optional<std::vector<std::uint8_t>> project;
    if (!options_.projectPath.empty()) {
        std::string reason;
        project = readStateFile(options_.projectPath, reason);
        if (!project) {
            err_ << kName << "error: --project '" << options_.projectPath << "': " << reason
                 << '\n';
            return 1;
        }
    }

    // The audio device first: without one the run ends here, having loaded
    // no plug-in and written no file.
    constexpr int kPluginOutputs = 16;
    std::unique_ptr<AudioOutput> audio;
    try {
        // From here on the rate and buffer size come from `audio`, which may differ from what was
        // asked for. For example, JACK imposes its server's values.
        audio = std::make_unique<AudioOutput>(audioRequest(options_, settings_, kPluginOutputs));
    } catch (const AudioError& error) {
        err_ << kName << "error: " << error.what() << '\n';
        return 1;
    }

    render::PluginHost plugin(audio->sampleRate(),
                              static_cast<std::int32_t>(audio->bufferFrames()));
    plugin.setRealtime(true);
    plugin.setRecordsAutomation(false);
    try {
        // std::getenv answers null when ORLO_PLUGIN_PATH is unset, and resolvePluginPath receives
        // that null as it is.
        plugin.load(render::resolvePluginPath(options_.pluginPath, std::getenv("ORLO_PLUGIN_PATH"),
                                              render::executableFolder()));
    } catch (const std::exception& error) {
        err_ << kName << "error: " << error.what() << '\n';
        return 1;
    }

    // The project, else the state of the last exit. A state file that does not
    // load is kept as it is and never written over.
    const std::string statePath = defaultStatePath();
    // stateFileKept blocks the final write, so a saved state that could not be read or loaded is
    // never overwritten.
    bool stateFileKept = false;
    bool restored = false;
    if (project) {
        try {
            plugin.setStateChunk(*project);
        } catch (const render::RenderError& error) {
            err_ << kName << "error: --project '" << options_.projectPath << "': " << error.what()
                 << '\n';
            return 1;
        }
    } else {
        std::string reason;
        const auto state = readStateFile(statePath, reason);
        if (state) {
            try {
                plugin.setStateChunk(*state);
                restored = true;
            } catch (const render::RenderError& error) {
                reason = error.what();
            }
        }
        // "not found" is the normal first start and gives no warning. Any other read failure, or a
        // chunk the plug-in rejects, keeps the file and starts fresh.
        if (!reason.empty() && reason != "not found") {
            stateFileKept = true;
            err_ << kName << "warning: the saved state '" << statePath << "' " << reason
                 << "; starting fresh (the file is left as it is)\n";
        }
    }

    HostTransport transport(audio->sampleRate(), options_.tempo);
    std::unique_ptr<MidiPorts> midi;
    if (options_.midi) {
        // Ports given with -m replace MIDIDeviceIn of settings.ini, and MidiPorts still opens its
        // own port even with no sources.
        std::vector<std::string> sources = options_.midiInputs;
        if (sources.empty() && !settings_.midiDeviceIn.empty()) {
            sources.push_back(settings_.midiDeviceIn);
        }
        // The MIDI backend follows the API the audio actually opened, so a "jack" audio API gives
        // JACK MIDI unless --midi-backend says otherwise.
        midi = std::make_unique<MidiPorts>(midiBackendFor(options_, audio->apiName()), sources);
        for (const std::string& warning : midi->warnings()) {
            err_ << kName << "warning: " << warning << '\n';
        }
    }
    // The inbox pointers belong to `midi`, which is reset only after audio->stop(), so no audio
    // call reads an inbox after it is destroyed.
    AudioBridge bridge(plugin, transport, midi ? midi->inboxes() : std::vector<MidiInbox*>(),
                       audio->sampleRate(), static_cast<std::int32_t>(audio->bufferFrames()));
    prepareForRealTime(bridge, audio->channels(), audio->bufferFrames());
    transport.setPlaying(options_.play);
    try {
        audio->start(bridge);
    } catch (const AudioError& error) {
        err_ << kName << "error: " << error.what() << '\n';
        return 1;
    }
    if (!audio->warning().empty()) err_ << kName << "warning: " << audio->warning() << '\n';
    out_ << kName << "playing through " << audio->apiName() << " '" << audio->deviceName()
         << "' at " << audio->sampleRate() << " Hz, " << audio->bufferFrames()
         << " frames per buffer, " << audio->channels() << " outputs";
    if (midi && !midi->opened().empty()) {
        out_ << "; MIDI in:";
        for (const std::string& port : midi->opened()) out_ << ' ' << port;
    }
    out_ << '\n';
    if (project) out_ << kName << "started from the project '" << options_.projectPath << "'\n";
    if (restored)
        out_ << kName << "restored the state saved at the last exit ('" << statePath << "')\n";
    out_.flush();

    // Starts at 0 and becomes 1 when the stream fails or the state cannot be saved.
    int exitCode = 0;
    {
        // The block scope ends the editor (effEditClose) before the state is read and the plug-in
        // is closed.
        std::optional<EditorView> editor;
        if (options_.editor) editor.emplace(plugin, transport, err_);
        // Each pass prints any requested status, idles the editor, checks for audio failure and
        // then sleeps kIdlePeriodMs. A signal is therefore noticed within about one sleep period.
        while (!quitRequested) {
            if (statusRequested) {
                // The flag is cleared before printing, so a SIGUSR1 that arrives during the print
                // gets its own line on the next pass.
                statusRequested = 0;
                out_ << kName << "status: ";
                printStatus(out_, bridge, *audio);
            }
            if (editor && !editor->idle()) break;
            if (audio->failed()) {
                err_ << kName
                     << "error: the audio stream stopped (its server or device went away)\n";
                exitCode = 1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kIdlePeriodMs));
        }
        // The stream stops first and the MIDI inputs close after it, because audio calls read the
        // inboxes that MidiPorts owns.
        audio->stop();
        midi.reset();
    }

    // The state of this run for the next start.
    const std::vector<std::uint8_t> state = plugin.stateChunk();
    std::string reason;
    if (stateFileKept) {
        err_ << kName << "warning: state not saved over '" << statePath
             << "', which did not load at start\n";
    } else if (state.empty()) {
        err_ << kName << "warning: the plug-in gave no state to save\n";
    } else if (!writeStateFile(statePath, state, reason)) {
        err_ << kName << "error: state not saved to '" << statePath << "': " << reason << '\n';
        // A failed save turns an otherwise clean run into exit code 1.
        exitCode = 1;
    }
    out_ << kName << "stopped: ";
    // bridge and audio still exist here, so the final line reports the whole run.
    printStatus(out_, bridge, *audio);
    plugin.close();
    return exitCode;
}

}  // namespace orlo::standalone
