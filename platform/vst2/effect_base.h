// EffectBase: the effect object behind an AEffect record. It owns the record,
// routes the host's dispatcher opcodes to virtual operations (basic opcodes
// 0..24 first, the extended ones 25..68 second), gives every operation its
// default answer and wraps the host-callback requests a plug-in makes. A
// plug-in derives from it and overrides what it answers itself.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/vst2/aeffect.h"
#include "platform/vst2/editor_base.h"

namespace vst2 {

// The VST version this interface layer speaks.
constexpr int32_t kVstVersion = 2200;

class EffectBase {
  public:
    // [ui thread] host may be null (then no host request is ever made).
    EffectBase(HostCallback host, int32_t numPrograms, int32_t numParams);
    virtual ~EffectBase();

    EffectBase(const EffectBase&) = delete;
    EffectBase& operator=(const EffectBase&) = delete;

    AEffect* effect() { return &effect_; }
    static EffectBase* fromEffect(AEffect* effect);

    // The dispatcher as the host calls it, after the record's trampoline.
    intptr_t dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    // ---- Operations a plug-in overrides ------------------------------------
    virtual void open() {}
    virtual void close() {}
    virtual void setProgram(int32_t program) { currentProgram_ = program; }
    virtual int32_t getProgram() { return currentProgram_; }
    virtual void setProgramName(const char* name) { (void)name; }
    virtual void getProgramName(char* name) { name[0] = 0; }
    virtual void getParameterLabel(int32_t index, char* label) { (void)index, label[0] = 0; }
    virtual void getParameterDisplay(int32_t index, char* text) { (void)index, text[0] = 0; }
    virtual void getParameterName(int32_t index, char* text) { (void)index, text[0] = 0; }
    virtual void setSampleRate(float rate) { sampleRate_ = rate; }
    virtual void setBlockSize(int32_t frames) { blockSize_ = frames; }
    virtual void suspend() {}
    virtual void resume() {}
    virtual intptr_t getChunk(void** data, bool isPreset) {
        (void)data, (void)isPreset;
        return 0;
    }
    virtual intptr_t setChunk(void* data, intptr_t size, bool isPreset) {
        (void)data, (void)size, (void)isPreset;
        return 0;
    }
    virtual void setParameter(int32_t index, float value) { (void)index, (void)value; }
    virtual float getParameter(int32_t index) {
        (void)index;
        return 0.0f;
    }
    virtual void process(float** inputs, float** outputs, int32_t frames) {
        (void)inputs, (void)outputs, (void)frames;
    }
    virtual void processReplacing(float** inputs, float** outputs, int32_t frames) {
        (void)inputs, (void)outputs, (void)frames;
    }

    virtual intptr_t processEvents(VstEvents* events) {
        (void)events;
        return 0;
    }
    virtual bool canParameterBeAutomated(int32_t index) {
        (void)index;
        return true;
    }
    virtual bool string2parameter(int32_t index, char* text) {
        (void)index, (void)text;
        return false;
    }
    virtual int32_t getNumCategories() { return 1; }
    virtual bool getProgramNameIndexed(int32_t category, int32_t index, char* text) {
        (void)category, (void)index, (void)text;
        return false;
    }
    virtual bool copyProgram(int32_t destination) {
        (void)destination;
        return false;
    }
    virtual bool getInputProperties(int32_t index, VstPinProperties* properties) {
        (void)index, (void)properties;
        return false;
    }
    virtual bool getOutputProperties(int32_t index, VstPinProperties* properties) {
        (void)index, (void)properties;
        return false;
    }
    virtual int32_t getPlugCategory();
    virtual bool getEffectName(char* name) {
        (void)name;
        return false;
    }
    virtual bool getVendorString(char* text) {
        (void)text;
        return false;
    }
    virtual bool getProductString(char* text) {
        (void)text;
        return false;
    }
    virtual int32_t getVendorVersion() { return 0; }
    virtual int32_t canDo(const char* text) {
        (void)text;
        return 0;
    }
    virtual bool keysRequired() { return false; }
    virtual int32_t getMidiProgramName(int32_t channel, MidiProgramName* name) {
        (void)channel, (void)name;
        return 0;
    }
    virtual int32_t getCurrentMidiProgram(int32_t channel, MidiProgramName* name) {
        (void)channel, (void)name;
        return -1;
    }
    virtual int32_t getMidiProgramCategory(int32_t channel, MidiProgramCategory* category) {
        (void)channel, (void)category;
        return 0;
    }
    virtual bool hasMidiProgramsChanged(int32_t channel) {
        (void)channel;
        return false;
    }
    virtual bool getMidiKeyName(int32_t channel, MidiKeyName* name) {
        (void)channel, (void)name;
        return false;
    }

    // ---- Declarations made while constructing --------------------------------
    void setNumInputs(int32_t count) { effect_.numInputs = count; }
    void setNumOutputs(int32_t count) { effect_.numOutputs = count; }
    void setUniqueID(int32_t id) { effect_.uniqueID = id; }
    void setFlag(int32_t flag, bool on);
    // Registers the editor (the effect deletes it) and sets the has-editor flag.
    void setEditor(std::unique_ptr<EditorBase> editor);
    EditorBase* editor() const { return editor_.get(); }

    float sampleRate() const { return sampleRate_; }
    int32_t blockSize() const { return blockSize_; }
    bool hasHost() const { return host_ != nullptr; }

    // ---- Requests to the host (0 when there is no host) ---------------------
    intptr_t hostVersion();
    // Sets the parameter, then tells the host for its automation recording.
    void setParameterAutomated(int32_t index, float value);
    void wantEvents();
    // [audio thread] The host's time information for this call, or null.
    VstTimeInfo* getTimeInfo(int32_t filter);
    // [audio thread] Tempo x 10000 at `framesAhead`, or <= 0 when unknown.
    intptr_t tempoAt(int32_t framesAhead);
    void updateDisplay();
    // [any thread] Whether the host calls from a real-time thread, renders
    // offline, ... (ProcessLevel; 0 when unknown).
    intptr_t currentProcessLevel();

  protected:
    intptr_t callHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);

  private:
    intptr_t dispatchBasic(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    intptr_t dispatchExtended(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    intptr_t dispatchEditor(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    AEffect effect_{};
    HostCallback host_;
    std::unique_ptr<EditorBase> editor_;
    int32_t currentProgram_ = 0;
    float sampleRate_ = 44100.0f;
    int32_t blockSize_ = 1024;
};

}  // namespace vst2
