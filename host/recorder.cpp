/*
 * Runs the life of a take: `start`, `chooseAndOpen` and `open` create the wave file and start the
 * writer thread, `record` and `pause` flip the flag that `collect` checks, and `stop` drains the
 * ring and closes the file. Audio travels from `collect` into `ring_`, then through `flushLocked`
 * into `wave_`. `mutex_` guards `wave_` and `quit_` between the writer thread, `flush` and `stop`.
 * The counters are reset when a take opens. They are raised when frames are pushed and corrected
 * when the file refuses frames. A new take can only be opened after `stop`.
 */
#include "host/recorder.h"

#include <cstdio>
#include <system_error>

namespace orlo {
namespace {

// The file name part of a path, cut to the title's length.
std::string titleOf(const std::string& path, std::size_t limit) {
    // For "/a/b/take.wav" the name is "take.wav". A path without a slash is used whole.
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Names longer than `limit` keep only their first `limit` characters. Shorter names are
    // unchanged.
    return name.substr(0, limit);
}

}  // namespace

// The last path starts as the install folder plus "record.wav", so `record` before any choice
// targets that file.
Recorder::Recorder(SettingsStore& settings, std::chrono::milliseconds flushPeriod)
    : settings_(settings),
      flushPeriod_(flushPeriod),
      lastPath_(settings.installFolder + kDefaultFileName),
      lastTitle_(kDefaultFileName) {}

Recorder::~Recorder() {
    stop();
}

bool Recorder::start() {
    // An open take, whether paused or recording, only resumes. Without one, a chooser is needed.
    if (fileOpen_) return record();
    return chooseAndOpen() && record();
}

bool Recorder::chooseAndOpen() {
    if (fileOpen_ || !choose_) return false;
    std::string path;
    if (!choose_(path)) return false;
    // `replace` is true because the chooser has already asked the user about an existing file.
    return open(path, true);
}

bool Recorder::open(const std::string& path, bool replace) {
    if (fileOpen_) return false;
    // The take's rate is read from the settings here. `wave_` keeps it, so `timeText` uses the
    // rate the file was opened with.
    if (!wave_.open(path, settings_.sampleRate(), replace)) return false;
    // `quit_` is cleared because `stop` leaves it true. The new writer loop would otherwise exit
    // at once.
    quit_ = false;
    try {
        writer_ = std::thread(&Recorder::writerLoop, this);
    } catch (const std::system_error&) {
        // `finish` closes the file just created, so nothing stays open when the thread cannot
        // start.
        wave_.finish();
        return false;
    }
    lastPath_ = path;
    lastTitle_ = titleOf(path, kMaxTitleLength);
    // The counters are reset only after success, so a failed open keeps the last take's counts.
    framesCollected_.store(0, std::memory_order_relaxed);
    droppedFrames_.store(0, std::memory_order_relaxed);
    fileOpen_ = true;
    return true;
}

bool Recorder::record() {
    // With `replace` false, `open` refuses a path where a file already exists.
    if (!fileOpen_ && !open(lastPath_, false)) return false;
    recording_.store(true, std::memory_order_seq_cst);
    return true;
}

bool Recorder::pause() {
    if (!recording_.load(std::memory_order_relaxed)) return false;
    recording_.store(false, std::memory_order_seq_cst);
    return true;
}

bool Recorder::stop() {
    if (!fileOpen_) return false;
    // Clearing the flag before reading `collectors_` pairs with `collect`, which counts itself
    // before reading the flag. With both sequentially consistent, every audio call either sees
    // false or is counted and waited for here.
    recording_.store(false, std::memory_order_seq_cst);
    // An audio call that saw the flag still set finishes its push first.
    while (collectors_.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
    {
        std::lock_guard lock(mutex_);
        // Setting `quit_` under the lock keeps the writer from checking its predicate and missing
        // the notification.
        quit_ = true;
    }
    wake_.notify_all();
    writer_.join();
    {
        std::lock_guard lock(mutex_);
        // After the join this is the only flush left. It takes frames pushed since the writer's
        // last pass, so the header gets the final size.
        flushLocked();
        wave_.finish();
    }
    fileOpen_ = false;
    return true;
}

void Recorder::collect(const float* left, const float* right, int frames) {
    // A null channel or a count of zero or less returns before touching `collectors_`.
    if (frames <= 0 || !left || !right) return;
    collectors_.fetch_add(1, std::memory_order_seq_cst);
    if (recording_.load(std::memory_order_seq_cst)) {
        const auto wanted = static_cast<std::size_t>(frames);
        const std::size_t stored = ring_.push(left, right, wanted);
        framesCollected_.fetch_add(stored, std::memory_order_relaxed);
        // With 100 frames free and 256 wanted, 100 are stored and 156 frames (312 samples) are
        // counted as dropped.
        if (stored < wanted) droppedFrames_.fetch_add(wanted - stored, std::memory_order_relaxed);
    }
    collectors_.fetch_sub(1, std::memory_order_release);
}

void Recorder::flush() {
    std::lock_guard lock(mutex_);
    flushLocked();
}

// Writes what the ring holds now (at most two pieces: up to its end, then
// from its start). Frames the file refuses are counted as dropped; the
// frames collected then no longer include them.
void Recorder::flushLocked() {
    // Only the frames present now are written. Later pushes wait for the next flush, so the loop
    // takes at most two pieces.
    std::size_t left = ring_.unread();
    while (left > 0) {
        const auto piece = ring_.readable();
        // With the read position at 32760 and 20 frames unread, the first piece holds 8 frames and
        // the second 12.
        const std::size_t n = piece.size() < left ? piece.size() : left;
        const std::size_t written = wave_.write(piece.data(), n);
        if (written < n) {
            framesCollected_.fetch_sub(n - written, std::memory_order_relaxed);
            droppedFrames_.fetch_add(n - written, std::memory_order_relaxed);
        }
        // Refused frames are consumed too, so the ring keeps draining. Once the writer has failed,
        // every later piece goes to the dropped count.
        ring_.consume(n);
        left -= n;
    }
}

void Recorder::writerLoop() {
    // The writer holds the lock except while waiting. A timeout returns false and flushes; `quit_`
    // set returns true and ends the loop.
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, flushPeriod_, [this] { return quit_; })) flushLocked();
}

std::string Recorder::formatTime(std::uint64_t frames, std::uint32_t rate) {
    // 96000 frames at 48000 Hz give 2000 ms, "00:00:02.000". A rate of 0 gives all zeros.
    const std::uint64_t ms = rate > 0 ? frames * 1000 / rate : 0;
    char text[40];
    std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu.%03llu",
                  static_cast<unsigned long long>(ms / 3600000),
                  static_cast<unsigned long long>(ms % 3600000 / 60000),
                  static_cast<unsigned long long>(ms % 60000 / 1000),
                  static_cast<unsigned long long>(ms % 1000));
    return text;
}

std::string Recorder::timeText() const {
    // `framesCollected` includes frames still in the ring, not only those already in the file.
    if (fileOpen_) return formatTime(framesCollected(), wave_.rate());
    return lastTitle_.substr(0, kMaxTitleShown);
}

std::string Recorder::droppedText() const {
    // Samples are two per dropped frame.
    const std::uint64_t dropped = droppedSamples();
    if (dropped == 0) return {};
    return std::to_string(dropped) + " samples dropped";
}

}  // namespace orlo
