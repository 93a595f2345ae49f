/*
 * Renders the tour. run opens the bank, loads the plug-in once and reads its state as the base
 * project. For each sounding program it writes a patched copy of that base back as the plug-in's
 * state, plays the fixed phrase block by block into a WAV file of its own, and measures the
 * result. phraseEvents turns the phrase from seconds into sample-frame events for the
 * EventScheduler, tourProject does the patching, and LevelMeter follows every frame that is
 * written. formatTour turns the results into one report line per program.
 */
#include "tools/render/program_tour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>

#include "tools/render/auto_setup.h"
#include "tools/render/event_scheduler.h"
#include "tools/render/factory_bank.h"
#include "tools/render/plugin_host.h"
#include "tools/render/render_error.h"
#include "tools/render/wav_writer.h"

namespace orlo::render {

namespace {

constexpr int kTourVoices = 8;
constexpr double kSeconds = 1.2;

struct PhraseNote {
    double on, off;
    int key, velocity;
};
// Three rising notes, then a chord.
constexpr PhraseNote kPhrase[] = {
    {0.00, 0.14, 60, 100}, {0.15, 0.29, 64, 90},  {0.30, 0.44, 67, 110}, {0.45, 0.85, 60, 100},
    {0.45, 0.85, 64, 100}, {0.45, 0.85, 67, 100}, {0.45, 0.85, 72, 100},
};

std::vector<ScheduledEvent> phraseEvents(double rate) {
    std::vector<ScheduledEvent> events;
    for (const PhraseNote& n : kPhrase) {
        // Seconds are rounded to frames. For example, at 48000 Hz the second note starts at 0.15 ×
        // 48000 = 7200.
        events.push_back({std::llround(n.on * rate),
                          {0x90, static_cast<uint8_t>(n.key), static_cast<uint8_t>(n.velocity)}});
        events.push_back({std::llround(n.off * rate), {0x80, static_cast<uint8_t>(n.key), 64}});
    }
    // stable_sort keeps push order for equal keys, so the chord's note-ons stay in order 60, 64,
    // 67, 72.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScheduledEvent& a, const ScheduledEvent& b) {
                         // Offs before ons on the same frame.
                         return a.frame != b.frame ? a.frame < b.frame
                                                   : (a.data[0] == 0x80) > (b.data[0] == 0x80);
                     });
    return events;
}

FactoryBank openBank(const std::string& bank) {
    int number = 0;
    const char* end = bank.c_str() + bank.size();
    char* stop = nullptr;
    number = static_cast<int>(std::strtol(bank.c_str(), &stop, 10));
    // The text counts as a factory bank number only when strtol consumed all of it. For example,
    // "5" is bank 5, while "5.bank" or "" is treated as a file path.
    if (!bank.empty() && stop == end) return FactoryBank::builtIn(number);
    return FactoryBank::fromFile(bank);
}

// "Grand Piano" -> "Grand-Piano": letters, digits and '-' only.
std::string fileName(int program, const std::string& name) {
    char number[16];
    // The number is one-based and zero-padded. For example, program 0 named "Grand Piano" gives
    // "001-Grand-Piano.wav".
    std::snprintf(number, sizeof number, "%03d-", program + 1);
    std::string text = number;
    for (const char c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // Each byte outside ASCII letters and digits becomes '-', including each byte of a
        // multi-byte character.
        text += plain ? c : '-';
    }
    return text + ".wav";
}

// Part 1 plays song program 0 dry, every other part is silent.
std::vector<std::uint8_t> tourProject(std::vector<std::uint8_t> base, const FactoryBank& bank,
                                      int program) {
    const auto entry = bank.entry(program);
    // The program's bank entry is copied into the song bank slot that song program 0 reads.
    std::memcpy(base.data() + ProjectLayout::kSongBank, entry.data(), entry.size());
    for (int p = 0; p < AutoSetup::kParts; ++p) {
        std::uint8_t* settings =
            base.data() + ProjectLayout::kPartSettings + p * ProjectLayout::kPartSettingSize;
        const std::uint8_t part[] = {0, 0, 100, 64, 0, 0, 0};  // sends, level, pan, channel, keys
        std::memcpy(settings, part, sizeof part);
        settings[9] = 0;                          // mute
        // Only part 1 gets voices; with 0 voices, the other parts cannot sound.
        settings[10] = p == 0 ? kTourVoices : 0;  // voices
        settings[11] = 0;                         // solo
        settings[14] = 0;                         // output pair
    }
    std::uint8_t* master = base.data() + ProjectLayout::kMasterSettings;
    master[6] = 100;  // master volume
    master[7] = 64;   // master pan
    master[23] = 0;   // reverb off
    master[24] = 0;   // chorus off
    // base is taken by value, so every program starts from the plug-in's unchanged state.
    return base;
}

// Peak and highest 100 ms RMS of the master pair, block by block.
class LevelMeter {
  public:
    // For example, at 48000 Hz the window is 4800 frames.
    explicit LevelMeter(double rate)
        : window_(static_cast<std::size_t>(rate * ProgramTour::kWindowSeconds)) {}

    void add(float left, float right) {
        peak_ = std::max({peak_, std::abs(left), std::abs(right)});
        // The power is the mean of the two channels' squares, so a full-scale signal in both
        // channels gives 1.0.
        const double power =
            (static_cast<double>(left) * left + static_cast<double>(right) * right) / 2.0;
        powers_.push_back(power);
        sum_ += power;
        // This keeps a running sum over exactly the last window_ frames by dropping the oldest
        // value.
        if (powers_.size() > window_) {
            sum_ -= powers_.front();
            powers_.pop_front();
        }
        // Only full windows count, so output shorter than one window reports a loudness of 0.
        // max(0, sum_) keeps rounding drift in the running sum from going negative.
        if (powers_.size() == window_) loudest_ = std::max(loudest_, std::max(0.0, sum_) / window_);
    }
    float peak() const { return peak_; }
    double loudness() const { return std::sqrt(loudest_); }

  private:
    std::size_t window_;
    std::deque<double> powers_;
    double sum_ = 0.0;
    double loudest_ = 0.0;
    float peak_ = 0.0f;
};

double toDecibels(double value) {
    // A value of 0 gives the floor of -200 dB. For example, 0.5 gives about -6.02 dB.
    return value > 0.0 ? 20.0 * std::log10(value) : -200.0;
}

}  // namespace

std::vector<TourProgram> ProgramTour::run(ProgressBar& progress) {
    const FactoryBank bank = openBank(options_.tourBank);
    const std::filesystem::path folder = options_.outputPath;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) {
        throw RenderError("cannot make the folder '" + folder.string() + "'");
    }
    const auto rate = static_cast<double>(options_.sampleRate);
    PluginHost host(rate, options_.blockSize);
    // The plug-in's location is resolved from the option, the ORLO_PLUGIN_PATH environment
    // variable and this program's own folder.
    host.load(resolvePluginPath(options_.pluginPath, std::getenv("ORLO_PLUGIN_PATH"),
                                executableFolder()));
    const std::vector<std::uint8_t> base = host.stateChunk();
    // A state smaller than a project cannot be patched at the fixed offsets that tourProject
    // writes.
    if (base.size() < ProjectLayout::kMinimumSize) {
        throw RenderError("the plug-in does not take a project as its state");
    }

    const std::vector<int> programs = bank.soundingPrograms();
    // For example, 1.2 s at 48000 Hz is 57600 frames, which is 112 blocks of 512 and a last block
    // of 256.
    const auto frames = static_cast<int64_t>(kSeconds * rate);
    std::vector<TourProgram> results;
    for (const int program : programs) {
        TourProgram result;
        result.program = program;
        result.name = bank.programName(program);
        result.path = (folder / fileName(program, result.name)).string();
        host.setStateChunk(tourProject(base, bank, program));
        WavWriter writer(result.path, options_.sampleRate, 2, options_.format);
        EventScheduler scheduler(phraseEvents(rate));
        LevelMeter meter(rate);
        for (int64_t position = 0; position < frames;) {
            const auto n =
                static_cast<int32_t>(std::min<int64_t>(options_.blockSize, frames - position));
            host.process(scheduler.takeBlock(position, n), n);
            // Channels 0 and 1 always exist, because checkEffect refuses plug-ins with fewer than
            // two outputs.
            const float* channels[] = {host.output(0), host.output(1)};
            writer.write(channels, n);
            // The meter reads the same buffers that were written, before the next process() call
            // overwrites them.
            for (int32_t f = 0; f < n; ++f) meter.add(channels[0][f], channels[1][f]);
            position += n;
        }
        writer.commit();
        result.nonFiniteSamples = writer.nonFiniteSamples();
        result.peak = meter.peak();
        result.loudness = meter.loudness();
        results.push_back(result);
        progress.update(static_cast<int64_t>(results.size()),
                        static_cast<int64_t>(programs.size()));
    }
    progress.finish();
    host.close();
    return results;
}

std::string formatTour(const std::vector<TourProgram>& programs) {
    std::string text;
    for (const TourProgram& p : programs) {
        char line[256];
        // The program number is one-based. Names are padded to 31 characters so the columns line
        // up, and snprintf cuts off any line longer than 255 characters.
        std::snprintf(line, sizeof line,
                      "%03d %-31s peak %7.2f dBFS, loudness %7.2f dBFS, %lld non-finite  %s\n",
                      p.program + 1, p.name.c_str(), toDecibels(p.peak), toDecibels(p.loudness),
                      static_cast<long long>(p.nonFiniteSamples), p.path.c_str());
        text += line;
    }
    return text;
}

}  // namespace orlo::render
