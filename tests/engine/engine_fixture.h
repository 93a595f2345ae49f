// Shared set-up for the engine tests: an engine on the heap, a stand-in for
// the MIDI layer's held keys and a listener that records what it is told.
#pragma once

#include <array>
#include <memory>
#include <set>
#include <vector>

#include "engine/engine_listener.h"
#include "engine/synth_engine.h"
#include "engine/voice/held_keys.h"

namespace orlo::test {

inline std::unique_ptr<SynthEngine> makeEngine() {
    return std::make_unique<SynthEngine>();
}

inline void setVoices(SynthEngine& engine, int part, int voices) {
    engine.applyPartSetting(part, toIndex(PartSetting::Voices), static_cast<float>(voices));
}

// Gives parts 0.. the listed voices and every other part none.
inline void setVoiceLayout(SynthEngine& engine, const std::vector<int>& voices) {
    for (int p = 0; p < SynthEngine::kParts; ++p) {
        setVoices(engine, p, p < static_cast<int>(voices.size()) ? voices[p] : 0);
    }
}

inline void setParam(SynthEngine& engine, int part, ParamId id, float stored) {
    engine.applyProgramParam(part, id, stored, true);
}

// Slots of the rendered range that part owns.
inline int slotsOwned(const SynthEngine& engine, int part) {
    int n = 0;
    for (int s = 0; s < engine.voiceCount(); ++s) n += engine.voice(s).owner == part;
    return n;
}

// Slots of part whose gate is on.
inline std::vector<int> gatedSlots(const SynthEngine& engine, int part) {
    std::vector<int> slots;
    for (int s = 0; s < SynthEngine::kVoices; ++s) {
        const Voice& v = engine.voice(s);
        if (v.owner == part && v.control.gate) slots.push_back(s);
    }
    return slots;
}

// The keys a test holds down, per part, as the MIDI layer would report them.
class FakeHeldKeys : public HeldKeys {
  public:
    void press(int part, int key) { held_[part].insert(key); }
    void lift(int part, int key) { held_[part].erase(key); }
    int lowestHeldKey(int part) const override {
        return held_[part].empty() ? -1 : *held_[part].begin();
    }
    int highestHeldKey(int part) const override {
        return held_[part].empty() ? -1 : *held_[part].rbegin();
    }

  private:
    std::array<std::set<int>, 16> held_;
};

class RecordingListener : public EngineListener {
  public:
    struct Controller {
        int part;
        ParamId id;
        float normalised;
    };
    struct MaskChange {
        int part;
        ModuleMask changed;
    };

    void controllerMoved(int part, ParamId id, float normalised) override {
        controllers.push_back({part, id, normalised});
    }
    void moduleMaskChanged(int part, ModuleMask changed) override {
        maskChanges.push_back({part, changed});
    }

    std::vector<Controller> controllers;
    std::vector<MaskChange> maskChanges;
};

}  // namespace orlo::test
