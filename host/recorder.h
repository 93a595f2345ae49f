// Recorder: writes the synthesizer's master pair into a 16-bit stereo wave
// file while the user records. The audio thread converts each call's output
// into a lock-free ring (FrameRing) and never waits; a writer thread of the
// recorder's own moves the ring into the file every flush period, whether or
// not an editor window is open; stopping drains the ring completely and then
// rewrites the header with the sizes of what the file holds. A ring that the
// writer cannot keep up with drops the newest frames and counts them, and
// the time display shows exactly the frames that reach the file.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "host/frame_ring.h"
#include "host/settings_store.h"
#include "host/wave_writer.h"

namespace orlo {

class Recorder {
  public:
    // Asks the user for a wave file to record to; answers false on cancel.
    using ChooseFile = std::function<bool(std::string& path)>;

    static constexpr std::chrono::milliseconds kDefaultFlushPeriod{10};
    static constexpr const char* kDefaultFileName = "record.wav";
    // The file title shown while no take is open.
    static constexpr std::size_t kMaxTitleShown = 32;
    static constexpr std::size_t kMaxTitleLength = 63;

    // settings: the working rate a take is opened with and the install folder
    // that holds the default file. flushPeriod: how often the writer thread
    // empties the ring into the file.
    explicit Recorder(SettingsStore& settings,
                      std::chrono::milliseconds flushPeriod = kDefaultFlushPeriod);
    // Stops a take in progress, so its file is whole.
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // ---- Controls [ui thread] ----
    void setFileChooser(ChooseFile choose) { choose_ = std::move(choose); }
    // The record control: resumes a paused take; with no take open, asks for
    // a file and records into it when one is chosen and created. Answers
    // whether the recorder records now.
    bool start();
    // Asks for a file and opens it (a chosen file that exists is emptied: the
    // chooser has asked the user first). False on cancel, when no chooser is
    // set, while a take is open, or when the file cannot be created; the
    // recorder is then as before.
    bool chooseAndOpen();
    // Opens path as the new take's file with the working rate and writes its
    // header; the path and its file name become the last file's. replace:
    // whether an existing file may be emptied. False, with nothing changed,
    // while a take is open or when the file cannot be created.
    bool open(const std::string& path, bool replace);
    // Records into the open take; with none open, opens the last file's path,
    // but only when no file exists there: an earlier take is never emptied
    // unless the user chooses its file again.
    bool record();
    // Stops collecting and keeps the take open (record resumes it). False
    // when not recording.
    bool pause();
    // Ends the take: collecting stops, every frame in the ring is written,
    // the header gets the final sizes and the file is closed. Answers whether
    // a take was open.
    bool stop();

    // [audio thread] One call's master pair, frames frames of each channel.
    // Only while recording; never blocks, allocates or touches the file.
    void collect(const float* left, const float* right, int frames);

    // [writer thread, or any thread but the audio thread] Writes the frames
    // waiting in the ring into the file.
    void flush();

    // ---- State ----
    bool isRecording() const { return recording_.load(std::memory_order_relaxed); }
    // [ui thread] A take's file is open (recording or paused).
    bool isFileOpen() const { return fileOpen_; }
    // [any thread] Frames of the current (or last) take taken into the ring:
    // all of them are in the file once the take is stopped.
    std::uint64_t framesCollected() const {
        return framesCollected_.load(std::memory_order_relaxed);
    }
    // [any thread] Samples (two per frame) of the current (or last) take
    // that were dropped: the ring was full, or the disk refused a write.
    std::uint64_t droppedSamples() const {
        return 2 * droppedFrames_.load(std::memory_order_relaxed);
    }
    // [ui thread] Frames still waiting in the ring.
    std::size_t pendingFrames() const { return ring_.unread(); }
    // [ui thread] While a take is open, its length as "hh:mm:ss.mmm";
    // otherwise the last file's name (at most kMaxTitleShown characters).
    std::string timeText() const;
    // [ui thread] "" while nothing was dropped, else how many samples were.
    std::string droppedText() const;
    const std::string& lastPath() const { return lastPath_; }
    const std::string& lastTitle() const { return lastTitle_; }

    // "hh:mm:ss.mmm" for frames at rate frames per second.
    static std::string formatTime(std::uint64_t frames, std::uint32_t rate);

  private:
    void writerLoop();
    void flushLocked();

    SettingsStore& settings_;
    const std::chrono::milliseconds flushPeriod_;
    ChooseFile choose_;
    std::string lastPath_;
    std::string lastTitle_;
    bool fileOpen_ = false;

    std::atomic<bool> recording_{false};
    // Audio calls inside collect: stop waits for them to leave before it
    // drains the ring, so no collected frame arrives after the drain.
    std::atomic<int> collectors_{0};
    std::atomic<std::uint64_t> framesCollected_{0};
    std::atomic<std::uint64_t> droppedFrames_{0};
    FrameRing ring_;

    std::mutex mutex_;  // the file and quit_; never taken by the audio thread
    std::condition_variable wake_;
    bool quit_ = false;
    WaveWriter wave_;
    std::thread writer_;
};

}  // namespace orlo
