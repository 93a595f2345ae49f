// ParameterTable: the single vocabulary of every value a host, a MIDI
// controller or the editor reads and changes. It answers definition queries,
// turns normalised values (0..1) into stored bytes and back, writes them into
// the program store, hands them to the engine (with the 8D offsets), tells the
// editor, and gives every value its display text. One per plug-in instance;
// the definitions themselves are shared process-wide.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "params/eight_d_assignment.h"
#include "params/param_def.h"
#include "params/param_id.h"
#include "params/program_record.h"
#include "params/value_text.h"

namespace orlo {

class ValueStore;
class EngineSink;
class ValueListener;

class ParameterTable {
  public:
    ParameterTable();

    // [ui thread, at construction] Wires the store and the engine. Until then
    // reads answer 0 and writes are ignored.
    void connect(ValueStore* store, EngineSink* engine);
    // [ui thread] The editor attaches on open and detaches (nullptr) on close.
    void setListener(ValueListener* listener);

    // ---- Definitions [any thread] ----
    // Unknown addresses answer 0, no menu and the name "undef".
    float range(ValueSpace space, int index) const;
    float clamp(ValueSpace space, int index) const;
    float defaultValue(ValueSpace space, int index) const;
    float coarseStep(ValueSpace space, int index) const;
    int valueMenu(ValueSpace space, int index) const;  // space 9 prefers the store's run-time list
    int contextMenu(ValueSpace space, int index) const;
    ModuleMask moduleBits(ValueSpace space, int index) const;
    const char* name(ValueSpace space, int index) const;

    // ---- Host requests: the current part's program, index reduced to ten bits ----
    float hostValue(int hostIndex) const;                // [any thread]
    void setHostValue(int hostIndex, float normalised);  // [any thread]
    ValueText hostDisplay(int hostIndex) const;          // [any thread]
    const char* hostName(int hostIndex) const;           // [any thread]

    // ---- Program parameters of a given part ----
    // [any thread] byte / range.
    float programValue(int part, ParamId id) const;
    // [any thread] Stores the byte for a normalised value (limited to 0..1,
    // then to the clamp for ids below 512), applies it to the engine and tells
    // the editor. immediate: program load (no smoothing).
    void setProgramValue(int part, ParamId id, float normalised, bool immediate = false);
    // [any thread] Hands the stored byte to the engine again without changing
    // it (bytes above the clamp of ids below 512 are first cut to the clamp;
    // the 8D table, bytes 416..671, is never cut). Used to put a loaded
    // program into the engine; the editor is not told.
    void applyStoredValue(int part, ParamId id, bool immediate);
    // [any thread] applyStoredValue for every ParamId 0..1023, the 8D flags
    // first. Use it, not get/set of normalised values, to re-send a program:
    // that round trip would cut the 8D table's negative amounts.
    void applyProgram(int part, bool immediate);
    // [any thread] Display text of id in part's program.
    ValueText programDisplay(int part, ParamId id) const;

    // ---- Part settings (index = setting + 1024 * part) ----
    float partSettingValue(int setting, int part) const;  // [any thread]
    // [any thread] Stores, applies and tells the editor. Setting a key bound to
    // 0 sets both bounds to 0; setting solo clears the solo of every other
    // part. Answers true when the part's channel, key zone or voice count
    // changed, so that the caller releases every voice.
    bool setPartSetting(int setting, int part, float normalised);
    ValueText partSettingDisplay(int setting, int part) const;  // [any thread]
    void reapplyPartSettings();  // [any thread] all 16 x 32 to the engine

    // ---- Master settings ----
    float masterValue(int setting) const;                  // [any thread]
    void setMasterSetting(int setting, float normalised);  // [any thread]
    ValueText masterDisplay(int setting) const;            // [any thread]
    void reapplyMasterSettings();                          // [any thread]
    // [ui thread] Preset 0..23 written as master settings; others are ignored (false).
    bool applyReverbPreset(int preset);
    bool applyChorusPreset(int preset);

    // ---- 8D assignments ----
    // [ui thread] The dimension (0..7) whose amounts the controls edit, -1 for none.
    void selectEightDDimension(int dimension);
    int selectedEightDDimension() const {
        return selectedDimension_.load(std::memory_order_relaxed);
    }
    // [ui thread] Amount of (selected dimension, id) in part's program, 0 when none.
    int eightDAmount(int part, ParamId id) const;
    // [ui thread] Edits that amount (ignored while no dimension is selected).
    void setEightDAmount(int part, ParamId id, int amount);
    // [any thread] Whether id has an 8D assignment in part (from the last recomputation).
    bool hasEightDAssignment(int part, ParamId id) const;
    // [ui thread, editor idle] Re-applies, for every part with voices, each
    // parameter below 412 that carries an assignment, so moved positions sound.
    void reapplyEightDTargets();

    // ---- Active spectrum ----
    // [ui thread] Which spectrum (0 = A, parameters 768..895; 1 = B,
    // 896..1023) the spectrum editor edits; the wave buttons switch it. It
    // belongs to the plug-in, not to programs. Other values are refused.
    int activeSpectrum() const { return activeSpectrum_.load(std::memory_order_relaxed); }
    bool setActiveSpectrum(int spectrum);

    // [any thread] The working rate in whole hertz (above 0): value texts use
    // it and the engine is told.
    void setSampleRate(unsigned rate);
    unsigned sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }

  private:
    static constexpr int kFlagWords = kDefinedParamLimit / 64;
    using FlagWords = std::array<std::atomic<std::uint64_t>, kFlagWords>;

    bool ready(int part) const;
    std::uint8_t storedByte(const ParamDef& def, float normalised, bool clampToMenu) const;
    void applyDefinedValue(int part, ParamId id, bool immediate);
    float engineValue(int part, ParamId id) const;
    void applySpecial(int part, ParamId id);
    void recomputeEightDFlags(int part);
    void reapplyFlagged(int part, int limit);
    void notify(int part, ValueSpace space, int index) const;

    ValueStore* store_ = nullptr;
    EngineSink* engine_ = nullptr;
    std::atomic<ValueListener*> listener_{nullptr};
    std::atomic<unsigned> sampleRate_{44100};
    std::atomic<int> selectedDimension_{-1};
    std::atomic<int> activeSpectrum_{0};
    std::array<FlagWords, kPartCount> eightDFlags_{};
};

}  // namespace orlo
