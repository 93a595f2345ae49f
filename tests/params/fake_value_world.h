// Test doubles for the parameter table's three interfaces: a store holding
// sixteen records and the settings, an engine that records every call, and a
// listener that records notifications.
#pragma once

#include <array>
#include <vector>

#include "params/engine_sink.h"
#include "params/program_record.h"
#include "params/value_listener.h"
#include "params/value_store.h"

namespace orlo::test {

// Keeps one record and one set of part settings per part, answers currentPart from current, and
// gives the same runtimeMenu for every part.
class FakeStore : public ValueStore {
  public:
    int current = 0;
    std::array<ProgramRecord, kPartCount> records{};
    std::array<PartSettings, kPartCount> parts{};
    MasterSettings master{};
    int runtimeMenu = 0;

    int currentPart() const override { return current; }
    ProgramRecord& programRecord(int part) override { return records[part]; }
    PartSettings& partSettings(int part) override { return parts[part]; }
    MasterSettings& masterSettings() override { return master; }
    int runtimeValueMenu(int) const override { return runtimeMenu; }
};

struct ParamCall {
    int part;
    ParamId id;
    float value;
    bool immediate;
};

struct SettingCall {
    int part;  // -1 for master settings
    int setting;
    float value;
};

class FakeEngine : public EngineSink {
  public:
    std::vector<ParamCall> params;
    std::vector<SettingCall> settings;
    std::vector<std::pair<int, int>> spectra;          // (part, set)
    std::vector<std::array<std::uint8_t, 128>> bands;  // bands of each spectrum call
    std::vector<unsigned> rates;
    std::array<std::array<float, kEightDDimensionCount>, kPartCount> positions{};

    FakeEngine() {
        // Every position starts at 0.5, the centre, so offsets add nothing until a test moves one.
        for (auto& part : positions) part.fill(0.5f);
    }

    void applyProgramParam(int part, ParamId id, float value, bool immediate) override {
        params.push_back({part, id, value, immediate});
    }
    void applySpectrum(int part, int set, std::span<const std::uint8_t, 128> b) override {
        spectra.emplace_back(part, set);
        // The bands are copied so the recorded values stay as they were at the call, even if the
        // caller reuses its buffer.
        std::array<std::uint8_t, 128> copy;
        std::copy(b.begin(), b.end(), copy.begin());
        bands.push_back(copy);
    }
    void applyPartSetting(int part, int setting, float value) override {
        settings.push_back({part, setting, value});
    }
    void applyMasterSetting(int setting, float value) override {
        // Master settings go into the same list as part settings, marked with part -1, so their
        // order relative to part settings is kept.
        settings.push_back({-1, setting, value});
    }
    void sampleRateChanged(unsigned rate) override { rates.push_back(rate); }
    float eightDPosition(int part, int dimension) const override {
        return positions[part][dimension];
    }

    // Calls for one parameter, in order.
    std::vector<ParamCall> callsFor(ParamId id) const {
        // Keeps the order of params, so tests can check the sequence of values and immediate flags
        // for one parameter.
        std::vector<ParamCall> out;
        for (const ParamCall& c : params) {
            if (c.id == id) out.push_back(c);
        }
        return out;
    }
};

struct Notification {
    int part;
    ValueSpace space;
    int index;
    // Defaulted equality lets tests compare whole notification lists.
    bool operator==(const Notification&) const = default;
};

class FakeListener : public ValueListener {
  public:
    std::vector<Notification> seen;
    void valueChanged(int part, ValueSpace space, int index) override {
        // Every notification is kept, duplicates included, in the order it arrived.
        seen.push_back({part, space, index});
    }
};

}  // namespace orlo::test
