/*
 * Opens one RtAudio output stream and feeds it from an AudioRenderer. The constructor tries each
 * candidate backend through open(), which picks the device, channel count, rate and buffer size;
 * the first backend that opens wins. start() sets the renderer, starts the stream and, on JACK,
 * connects the master pair; stop() and the destructor end it. The stream thread's callback splits
 * RtAudio's non-interleaved buffer into one pointer per channel for the renderer. Non-warning
 * errors set a process-wide flag that failed() reads.
 */
#include "tools/standalone/audio_output.h"

#include <RtAudio.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/standalone/device_match.h"
#include "tools/standalone/jack_patchbay.h"

namespace orlo::standalone {
namespace {

// Set by the stream's error callback (RtAudio gives it no context; there is
// one stream per process). Runtime errors arrive on the stream's thread.
std::atomic<bool> streamError{false};

// Warnings are ignored; any other error type sets the flag. open() clears the flag before each
// stream opens.
void noteStreamError(RtAudioError::Type type, const std::string&) {
    if (type != RtAudioError::WARNING && type != RtAudioError::DEBUG_WARNING) {
        streamError.store(true, std::memory_order_relaxed);
    }
}

std::string displayName(RtAudio::Api api) {
    switch (api) {
        case RtAudio::UNIX_JACK:
            return "JACK";
        case RtAudio::LINUX_PULSE:
            return "PulseAudio";
        case RtAudio::LINUX_ALSA:
            return "ALSA";
        default:
            return RtAudio::getApiDisplayName(api);
    }
}

// The backends to try, in order, for a --backend value.
std::vector<RtAudio::Api> candidates(const std::string& backend) {
    // Only backends built into this RtAudio are candidates. For "auto" the fixed order JACK,
    // PulseAudio, ALSA is filtered by this list, so the result can be empty.
    std::vector<RtAudio::Api> compiled;
    RtAudio::getCompiledApi(compiled);
    if (backend == "auto") {
        std::vector<RtAudio::Api> order;
        for (RtAudio::Api api : {RtAudio::UNIX_JACK, RtAudio::LINUX_PULSE, RtAudio::LINUX_ALSA}) {
            if (std::find(compiled.begin(), compiled.end(), api) != compiled.end()) {
                order.push_back(api);
            }
        }
        return order;
    }
    // Any other value is looked up by RtAudio's short API name. A name not built in throws before
    // any backend is tried.
    const RtAudio::Api api = RtAudio::getCompiledApiByName(backend);
    if (api == RtAudio::UNSPECIFIED) {
        throw AudioError("the audio backend '" + backend + "' is not built into RtAudio here");
    }
    return {api};
}

// The ALSA library prints its own failures (no card, no configuration);
// the program reports them in one line of its own instead.
void silentAlsa(const char*, int, const char*, int, const char*, ...) {}

// Both handlers are set before any RtAudio object exists, so neither library prints while devices
// are probed.
void silenceLibraries() {
    silenceJackMessages();
    snd_lib_error_set_handler(&silentAlsa);
}

// The list's index is RtAudio's device number, so an index from matchName serves directly as the
// device id.
std::vector<std::string> outputDeviceNames(RtAudio& audio) {
    std::vector<std::string> names;
    const unsigned count = audio.getDeviceCount();
    for (unsigned i = 0; i < count; ++i) names.push_back(audio.getDeviceInfo(i).name);
    return names;
}

}  // namespace

// Each backend that fails adds its reason to a "; "-joined text, and the first one that opens
// returns. For example, with JACK down and PulseAudio opening, nothing is thrown and the JACK
// reason is dropped.
AudioOutput::AudioOutput(const AudioRequest& request) {
    silenceLibraries();
    const std::vector<RtAudio::Api> apis = candidates(request.backend);
    std::string reasons;
    for (RtAudio::Api api : apis) {
        try {
            open(api, request);
            return;
        } catch (const AudioError& error) {
            reasons += (reasons.empty() ? "" : "; ") + std::string(error.what());
        } catch (const RtAudioError& error) {
            reasons += (reasons.empty() ? "" : "; ") + displayName(api) + ": " +
                       oneLine(error.getMessage());
        }
        // The failed backend's RtAudio is destroyed before the next backend is created.
        audio_.reset();
    }
    // With no candidates the loop never ran and the reasons would be empty.
    if (apis.empty()) reasons = "RtAudio has no backend";
    throw AudioError("no audio device could be opened (" + reasons + ")");
}

// Closes only a stream that is open.
AudioOutput::~AudioOutput() {
    stop();
    if (audio_ && audio_->isStreamOpen()) audio_->closeStream();
}

void AudioOutput::open(int apiNumber, const AudioRequest& request) {
    const auto api = static_cast<RtAudio::Api>(apiNumber);
    const std::string name = displayName(api);
    audio_ = std::make_unique<RtAudio>(api);
    audio_->showWarnings(false);
    // Each question to RtAudio's JACK backend opens a client of its own, which
    // a busy server takes a while to answer: the devices are named only when
    // one is asked for.
    if (audio_->getDeviceCount() == 0) {
        throw AudioError(
            name + (api == RtAudio::UNIX_JACK ? ": no server is running" : ": no output device"));
    }
    // A device named in the request overrides the default. If it matches nothing, a preference
    // falls back to the default with a warning, while a command-line name fails this backend.
    unsigned device = audio_->getDefaultOutputDevice();
    if (!request.device.empty()) {
        const std::vector<std::string> names = outputDeviceNames(*audio_);
        const auto match = matchName(names, request.device);
        if (match) {
            device = static_cast<unsigned>(*match);
        } else if (request.deviceIsPreference) {
            warning_ = "the preferred sound device '" + request.device + "' is not there; " + name +
                       "'s default plays";
        } else {
            throw AudioError(name + ": no device '" + request.device + "' (see --list)");
        }
    }
    const RtAudio::DeviceInfo info = audio_->getDeviceInfo(device);
    const bool jack = api == RtAudio::UNIX_JACK;
    // Uses the requested count, else all channels on JACK, else 2, then limits it to 1..64. For
    // example, 0 on JACK with allChannels 16 gives 16, and 100 gives 64.
    channels_ = request.channels > 0 ? request.channels : jack ? request.allChannels : 2;
    channels_ = std::clamp(channels_, 1, kMaxChannels);
    unsigned rate = request.sampleRate;
    // A rate of 0 takes the device's preferred rate, or 44100 when the device reports none.
    if (rate == 0) rate = info.preferredSampleRate > 0 ? info.preferredSampleRate : 44100;
    unsigned frames = request.bufferFrames;
    // Milliseconds become frames at the chosen rate, rounded, with at least 16. For example, 5 ms
    // at 48000 Hz gives 240 frames, and 1 ms at 8000 Hz gives 8, which becomes 16.
    if (frames == 0 && request.bufferMilliseconds > 0) {
        frames = std::max(
            16u, static_cast<unsigned>(std::lround(request.bufferMilliseconds * rate / 1000.0)));
    }
    // When neither frames nor milliseconds were asked for, 256 frames are used.
    if (frames == 0) frames = kDefaultBufferFrames;

    RtAudio::StreamParameters parameters;
    parameters.deviceId = device;
    parameters.nChannels = static_cast<unsigned>(channels_);
    RtAudio::StreamOptions options;
    // One buffer per channel: the plug-in's outputs are separate buffers too.
    options.flags = RTAUDIO_NONINTERLEAVED | RTAUDIO_SCHEDULE_REALTIME;
    if (jack) {
        // RtAudio connects only as many ports as the device has; the master
        // pair is connected after the start instead.
        options.flags |= RTAUDIO_JACK_DONT_CONNECT;
        // The name is settled before opening so that connectJackMasterPair can find this client's
        // ports by it.
        options.streamName = freeJackClientName(kClientName);
    }
    options.priority = 70;
    // Cleared before opening, so an error from an earlier backend's stream cannot make failed()
    // true.
    streamError.store(false, std::memory_order_relaxed);
    try {
        // `frames` is passed by address because RtAudio may change the buffer size; the value it
        // settles on is what bufferFrames_ keeps.
        audio_->openStream(&parameters, nullptr, RTAUDIO_FLOAT32, rate, &frames,
                           &AudioOutput::callback, this, &options, &noteStreamError);
    } catch (const RtAudioError& error) {
        throw AudioError(name + ": cannot open '" + info.name +
                         "': " + oneLine(error.getMessage()));
    }
    // These facts are stored only after openStream succeeds. The rate is read back from the stream
    // rather than taken from the request.
    apiName_ = RtAudio::getApiName(api);
    jackClient_ = jack ? options.streamName : std::string();
    connect_ = request.connect;
    deviceName_ = info.name;
    sampleRate_ = audio_->getStreamSampleRate();
    bufferFrames_ = frames;
}

// renderer_ is set before startStream because the callback dereferences it from the first buffer
// on.
void AudioOutput::start(AudioRenderer& renderer) {
    renderer_ = &renderer;
    try {
        audio_->startStream();
    } catch (const RtAudioError& error) {
        throw AudioError("the audio stream does not start: " + oneLine(error.getMessage()));
    }
    // started_ is set only after a successful start, so stop() and failed() do nothing for a
    // stream that never ran.
    started_ = true;
    // Runs only on JACK (jackClient_ is non-empty) and when connecting was asked for. A failure
    // leaves the stream playing and only sets warning_.
    if (!jackClient_.empty() && connect_) {
        const std::string reason = connectJackMasterPair(jackClient_, deviceName_);
        if (!reason.empty()) warning_ = "outputs not connected: " + reason;
    }
}

void AudioOutput::stop() {
    // Clearing started_ first makes a repeated call return at once.
    if (!started_) return;
    started_ = false;
    try {
        if (audio_->isStreamRunning()) audio_->stopStream();
    } catch (const RtAudioError&) {
        // A stream whose server went away is stopped already.
    }
}

// True once started, if the error callback reported a non-warning error or the stream is no longer
// running.
bool AudioOutput::failed() const {
    return started_ && (streamError.load(std::memory_order_relaxed) || !audio_->isStreamRunning());
}

int AudioOutput::callback(void* output, void*, unsigned frames, double, unsigned status,
                          void* self) {
    auto& out = *static_cast<AudioOutput*>(self);
    // Counts calls flagged with an underflow, not the number of frames lost.
    if (status & RTAUDIO_OUTPUT_UNDERFLOW) out.xruns_.fetch_add(1, std::memory_order_relaxed);
    std::array<float*, kMaxChannels> channels{};
    auto* base = static_cast<float*>(output);
    // Non-interleaved output holds the channels' blocks back to back. For example, with 256
    // frames, channel 2 starts at base + 512.
    for (int c = 0; c < out.channels_; ++c)
        channels[static_cast<std::size_t>(c)] = base + c * frames;
    out.renderer_->render(channels.data(), out.channels_, static_cast<std::int32_t>(frames));
    // Returning 0 keeps the stream running.
    return 0;
}

std::vector<std::string> AudioOutput::listDevices() {
    silenceLibraries();
    std::vector<std::string> lines;
    // Each backend is probed with its own short-lived RtAudio. Devices without outputs are skipped
    // but keep their RtAudio index, so the numbers listed can have gaps.
    for (RtAudio::Api api : candidates("auto")) {
        try {
            RtAudio audio(api);
            audio.showWarnings(false);
            const unsigned count = audio.getDeviceCount();
            for (unsigned i = 0; i < count; ++i) {
                const RtAudio::DeviceInfo info = audio.getDeviceInfo(i);
                if (info.outputChannels == 0) continue;
                lines.push_back(RtAudio::getApiName(api) + " " + std::to_string(i) + ": " +
                                info.name + " (" + std::to_string(info.outputChannels) +
                                " outputs" + (info.isDefaultOutput ? ", default)" : ")"));
            }
        } catch (const RtAudioError&) {
            // A backend that cannot be asked lists nothing.
        }
    }
    return lines;
}

}  // namespace orlo::standalone
