// AudioOutput: the standalone program's audio stream through RtAudio (JACK,
// PulseAudio or ALSA). It opens one output stream of float channels, calls an
// AudioRenderer from the stream's thread for every buffer and counts the
// stream's xruns. On JACK the client is "orlo" and every channel is a port.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class RtAudio;

namespace orlo::standalone {

// A failure to open audio, with a one-line reason for the user.
class AudioError : public std::runtime_error {
  public:
    explicit AudioError(const std::string& message) : std::runtime_error(message) {}
};

class AudioRenderer {
  public:
    virtual ~AudioRenderer() = default;
    // [audio thread] Writes `frames` frames into each of the `channels`
    // buffers. Must not allocate, lock, log or touch files.
    virtual void render(float* const* outputs, int channels, std::int32_t frames) = 0;
};

struct AudioRequest {
    std::string backend = "auto";  // auto (JACK, PulseAudio, ALSA: the first that opens),
                                   // jack, pulse or alsa
    std::string device;            // number or (part of) a name; empty: the default
    // The device named by a preference rather than the command line: when it
    // is not there, the default device plays and warning() says so.
    bool deviceIsPreference = false;
    unsigned sampleRate = 0;    // 0: the device's own rate
    unsigned bufferFrames = 0;  // 0: from bufferMilliseconds, else 256
    unsigned bufferMilliseconds = 0;
    int channels = 0;  // 0: allChannels on JACK, 2 elsewhere
    int allChannels = 16;
    bool connect = true;  // JACK: connect the ports to the device's
};

class AudioOutput {
  public:
    static constexpr int kMaxChannels = 64;
    static constexpr unsigned kDefaultBufferFrames = 256;
    // The JACK client's name ("orlo-2" and on when it is taken).
    static constexpr const char* kClientName = "orlo";

    // [ui thread] Opens the stream without starting it. Throws AudioError
    // when no backend or device can be opened.
    explicit AudioOutput(const AudioRequest& request);
    ~AudioOutput();  // stops and closes the stream
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // [ui thread] Starts calling `renderer`, which must outlive the stream or
    // the next stop(), and on JACK connects the master pair to the device
    // (unless asked not to; a failure sets warning()). Throws AudioError when
    // the stream does not start.
    void start(AudioRenderer& renderer);
    // [ui thread] Stops the calls; safe to repeat.
    void stop();
    // [ui thread] Whether the stream has stopped or failed by itself (its
    // server went away, its device was lost) since start().
    bool failed() const;

    const std::string& apiName() const { return apiName_; }  // "jack", "pulse", "alsa"
    const std::string& deviceName() const { return deviceName_; }
    unsigned sampleRate() const { return sampleRate_; }
    unsigned bufferFrames() const { return bufferFrames_; }
    int channels() const { return channels_; }
    // What did not go as asked (the preferred device was not there, the
    // outputs could not be connected); empty when all did.
    const std::string& warning() const { return warning_; }
    // [any thread] Audio calls that reported an xrun (an output underflow).
    std::uint64_t xruns() const { return xruns_.load(std::memory_order_relaxed); }

    // Lines "BACKEND NUMBER: NAME (N outputs[, default])" for every device
    // of every backend that can be asked.
    static std::vector<std::string> listDevices();

  private:
    void open(int api, const AudioRequest& request);
    static int callback(void* output, void* input, unsigned frames, double streamTime,
                        unsigned status, void* self);

    std::unique_ptr<RtAudio> audio_;
    std::string apiName_;
    std::string deviceName_;
    std::string warning_;
    std::string jackClient_;  // the JACK client's name; empty on other backends
    bool connect_ = true;
    unsigned sampleRate_ = 0;
    unsigned bufferFrames_ = 0;
    int channels_ = 0;
    bool started_ = false;
    AudioRenderer* renderer_ = nullptr;
    std::atomic<std::uint64_t> xruns_{0};
};

}  // namespace orlo::standalone
