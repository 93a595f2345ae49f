#include "performance/sequencer_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace orlo {
namespace {

// Offsets within the state section.
constexpr std::size_t kSampleRateAt = 0;
constexpr std::size_t kTempoAt = 4;
constexpr std::size_t kSwingAt = 12;
constexpr std::size_t kNumberTextSize = 8;  // "%7.3f" and its terminating zero
constexpr std::size_t kLoopAt = 20;
constexpr std::size_t kExtraSettingAt = 21;
constexpr std::size_t kFurtherStateAt = 1024;
constexpr std::size_t kPartsAt = 2048;
constexpr std::size_t kPartRecordSize = 16;
constexpr std::size_t kPatternsAt = 2304;
constexpr std::size_t kPatternRecordSize = 772;
constexpr std::size_t kPatternHeaderSize = 4;
constexpr std::size_t kStepRecordSize = 12;

constexpr int kLargestMode = 6;
constexpr int kLastStep = SequencerPattern::kSteps - 1;
constexpr double kLowestTempo = 1.0;
constexpr double kHighestTempo = 999.0;

// A real number as "%7.3f" in the C locale (the host's locale must not turn
// the decimal point into a comma), zero-terminated in 8 bytes.
void writeNumberText(std::uint8_t* out, double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    const std::size_t length = static_cast<std::size_t>(result.ptr - text);
    std::memset(out, 0, kNumberTextSize);
    if (result.ec != std::errc{} || length >= kNumberTextSize) return;
    const std::size_t pad = kNumberTextSize - 1 - length;
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, text, length);
}

// The number in a zero-terminated text of at most 7 characters with leading
// blanks; false when there is none or it does not end the text.
bool readNumberText(const std::uint8_t* in, double& value) {
    const char* text = reinterpret_cast<const char*>(in);
    const std::size_t length = strnlen(text, kNumberTextSize);
    if (length == kNumberTextSize) return false;
    std::size_t start = 0;
    while (start < length && text[start] == ' ') ++start;
    const auto result = std::from_chars(text + start, text + length, value);
    return result.ec == std::errc{} && result.ptr == text + length && std::isfinite(value);
}

bool validStep(const std::uint8_t* step) {
    for (int field = 0; field < 6; ++field) {
        if (step[field] > 127) return false;
    }
    return step[6] <= 1 && step[7] <= 1 && step[8] <= 127;
}

}  // namespace

SequencerStore::SequencerStore() {
    for (auto& flags : playFlags_) flags = {1, 1};
    for (SequencerPattern& pattern : patterns_) {
        for (int s = 0; s < SequencerPattern::kSteps; ++s) {
            pattern.steps[s].key = static_cast<std::uint8_t>(s % 3);
        }
    }
}

void SequencerStore::start() {
    running_.store(true, std::memory_order_relaxed);
    startCount_.store(startCount_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void SequencerStore::stop() {
    running_.store(false, std::memory_order_relaxed);
}

void SequencerStore::saveSection(std::span<std::uint8_t, kSectionSize> out,
                                 unsigned sampleRate) const {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    for (int i = 0; i < 4; ++i) {
        out[kSampleRateAt + i] = static_cast<std::uint8_t>(sampleRate >> (24 - 8 * i));
    }
    writeNumberText(&out[kTempoAt], tempo());
    writeNumberText(&out[kSwingAt], swing_);
    out[kLoopAt] = loop_ ? 1 : 0;
    out[kExtraSettingAt] = static_cast<std::uint8_t>(extraSetting_);
    std::memcpy(&out[kFurtherStateAt], furtherState_.data(), furtherState_.size());
    for (int p = 0; p < kParts; ++p) {
        std::uint8_t* part = &out[kPartsAt + p * kPartRecordSize];
        part[0] = playFlags_[p][0];
        part[1] = playFlags_[p][1];
        part[2] = static_cast<std::uint8_t>(mode(p));
    }
    for (int n = 0; n < kPatterns; ++n) {
        const SequencerPattern& pattern = patterns_[n];
        std::uint8_t* record = &out[kPatternsAt + n * kPatternRecordSize];
        record[0] = pattern.endStep;
        record[1] = pattern.runningStart;
        for (int s = 0; s < SequencerPattern::kSteps; ++s) {
            const SequencerStep& step = pattern.steps[s];
            std::uint8_t* bytes = record + kPatternHeaderSize + s * kStepRecordSize;
            bytes[0] = step.note;
            bytes[1] = step.chord;
            bytes[2] = step.velocity;
            bytes[3] = step.controller;
            bytes[4] = step.length;
            bytes[5] = step.gate;
            bytes[6] = step.skip ? 1 : 0;
            bytes[7] = step.mute ? 1 : 0;
            bytes[8] = step.key;
        }
    }
}

bool SequencerStore::validSection(std::span<const std::uint8_t, kSectionSize> in) {
    double tempo = 0.0;
    double swing = 0.0;
    if (!readNumberText(&in[kTempoAt], tempo) || !readNumberText(&in[kSwingAt], swing) ||
        tempo < kLowestTempo || tempo > kHighestTempo) {
        return false;
    }
    for (int p = 0; p < kParts; ++p) {
        if (in[kPartsAt + p * kPartRecordSize + 2] > kLargestMode) return false;
    }
    for (int n = 0; n < kPatterns; ++n) {
        const std::uint8_t* record = &in[kPatternsAt + n * kPatternRecordSize];
        if (record[0] > kLastStep || record[1] > kLastStep) return false;
        for (int s = 0; s < SequencerPattern::kSteps; ++s) {
            if (!validStep(record + kPatternHeaderSize + s * kStepRecordSize)) return false;
        }
    }
    return true;
}

bool SequencerStore::loadSection(std::span<const std::uint8_t, kSectionSize> in) {
    if (!validSection(in)) return false;
    applySection(in);
    return true;
}

void SequencerStore::applySection(std::span<const std::uint8_t, kSectionSize> in) {
    double tempo = kDefaultTempo;
    double swing = 0.0;
    readNumberText(&in[kTempoAt], tempo);
    readNumberText(&in[kSwingAt], swing);

    setTempo(tempo);
    swing_ = swing;
    loop_ = in[kLoopAt] != 0;
    extraSetting_ = static_cast<std::int8_t>(in[kExtraSettingAt]);
    std::memcpy(furtherState_.data(), &in[kFurtherStateAt], furtherState_.size());
    for (int p = 0; p < kParts; ++p) {
        const std::uint8_t* part = &in[kPartsAt + p * kPartRecordSize];
        playFlags_[p] = {part[0], part[1]};
        setMode(p, static_cast<Mode>(part[2]));
    }
    for (int n = 0; n < kPatterns; ++n) {
        SequencerPattern& pattern = patterns_[n];
        const std::uint8_t* record = &in[kPatternsAt + n * kPatternRecordSize];
        pattern.endStep = record[0];
        pattern.runningStart = record[1];
        pattern.startStep = record[1];
        for (int s = 0; s < SequencerPattern::kSteps; ++s) {
            const std::uint8_t* bytes = record + kPatternHeaderSize + s * kStepRecordSize;
            pattern.steps[s] = SequencerStep{bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                                             bytes[5], bytes[6] != 0, bytes[7] != 0, bytes[8]};
        }
    }
}

}  // namespace orlo
