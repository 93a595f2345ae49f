/*
 * Binds the AEffect record to a C++ object: the constructor fills the record with static
 * trampolines and stores this in its object field, and each trampoline recovers the object through
 * fromEffect and forwards the call. dispatch splits opcodes at effProcessEvents into two switches
 * that check pointers, apply defaults and call the virtual operations. Editor opcodes from both
 * switches go to dispatchEditor, which answers 0 while no editor is registered. effClose is
 * handled in the trampoline, which closes and deletes the object. Requests to the host go through
 * callHost, which answers 0 when there is no host.
 */
#include "platform/vst2/effect_base.h"

namespace vst2 {
namespace {

intptr_t dispatcherEntry(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                         float opt) {
    // A null record, or a record with no object, makes every trampoline answer 0 or do nothing.
    EffectBase* object = EffectBase::fromEffect(effect);
    if (!object) return 0;
    if (opcode == effClose) {
        object->close();
        // The record is a member of the deleted object, so the host's AEffect pointer is gone
        // after this call and must not be used again.
        delete object;
        return 1;
    }
    return object->dispatch(opcode, index, value, ptr, opt);
}

void processEntry(AEffect* effect, float** inputs, float** outputs, int32_t frames) {
    if (EffectBase* object = EffectBase::fromEffect(effect))
        object->process(inputs, outputs, frames);
}

void processReplacingEntry(AEffect* effect, float** inputs, float** outputs, int32_t frames) {
    if (EffectBase* object = EffectBase::fromEffect(effect))
        object->processReplacing(inputs, outputs, frames);
}

void setParameterEntry(AEffect* effect, int32_t index, float value) {
    if (EffectBase* object = EffectBase::fromEffect(effect)) object->setParameter(index, value);
}

float getParameterEntry(AEffect* effect, int32_t index) {
    EffectBase* object = EffectBase::fromEffect(effect);
    return object ? object->getParameter(index) : 0.0f;
}

}  // namespace

// effect_{} zeroes the record first, so flags start at 0 and processDoubleReplacing stays null;
// only the fields set below differ.
EffectBase::EffectBase(HostCallback host, int32_t numPrograms, int32_t numParams) : host_(host) {
    effect_.magic = kEffectMagic;
    effect_.dispatcher = dispatcherEntry;
    effect_.process = processEntry;
    effect_.setParameter = setParameterEntry;
    effect_.getParameter = getParameterEntry;
    effect_.numPrograms = numPrograms;
    effect_.numParams = numParams;
    // One input and two outputs unless the plug-in calls setNumInputs or setNumOutputs.
    effect_.numInputs = 1;
    effect_.numOutputs = 2;
    effect_.ioRatio = 1.0f;
    effect_.object = this;
    effect_.uniqueID = fourCharCode('N', 'o', 'E', 'f');
    effect_.version = 1;
    effect_.processReplacing = processReplacingEntry;
}

EffectBase::~EffectBase() = default;

EffectBase* EffectBase::fromEffect(AEffect* effect) {
    return effect ? static_cast<EffectBase*>(effect->object) : nullptr;
}

intptr_t EffectBase::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    // For example opcode 25 (effProcessEvents) goes to the extended switch and 24 (effSetChunk) to
    // the basic one.
    if (opcode >= effProcessEvents) return dispatchExtended(opcode, index, value, ptr, opt);
    return dispatchBasic(opcode, index, value, ptr, opt);
}

intptr_t EffectBase::dispatchBasic(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                   float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effOpen:
            open();
            return 0;
        case effSetProgram:
            // Out-of-range programs are ignored: with numPrograms 4, value 5 never reaches
            // setProgram.
            if (value >= 0 && value < effect_.numPrograms) setProgram(static_cast<int32_t>(value));
            return 0;
        case effGetProgram:
            return getProgram();
        case effSetProgramName:
            if (text) setProgramName(text);
            return 0;
        case effGetProgramName:
            if (text) getProgramName(text);
            return 0;
        case effGetParamLabel:
            if (text) getParameterLabel(index, text);
            return 0;
        case effGetParamDisplay:
            if (text) getParameterDisplay(index, text);
            return 0;
        case effGetParamName:
            if (text) getParameterName(index, text);
            return 0;
        case effSetSampleRate:
            setSampleRate(opt);
            return 0;
        case effSetBlockSize:
            setBlockSize(static_cast<int32_t>(value));
            return 0;
        case effMainsChanged:
            // Any nonzero value resumes; 0 suspends.
            if (value)
                resume();
            else
                suspend();
            return 0;
        case effEditGetRect:
        case effEditOpen:
        case effEditClose:
        case effEditIdle:
            return dispatchEditor(opcode, index, value, ptr, opt);
        case effIdentify:
            return fourCharCode('N', 'v', 'E', 'f');
        case effGetChunk:
            // A nonzero index marks a single preset rather than the whole bank. The override's
            // answer goes back to the host unchanged.
            return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
        case effSetChunk:
            // value carries the chunk's size in bytes.
            return ptr ? setChunk(ptr, value, index != 0) : 0;
        default:
            // effClose lands here only when dispatch is called directly rather than through the
            // trampoline; it then answers 0 without closing.
            return 0;  // effGetVu and the other platforms' editor opcodes
    }
}

intptr_t EffectBase::dispatchExtended(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                      float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effProcessEvents:
            return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
        case effCanBeAutomated:
            return canParameterBeAutomated(index) ? 1 : 0;
        case effString2Parameter:
            return text && string2parameter(index, text) ? 1 : 0;
        case effGetNumProgramCategories:
            return getNumCategories();
        case effGetProgramNameIndexed:
            return text && getProgramNameIndexed(static_cast<int32_t>(value), index, text) ? 1 : 0;
        case effCopyProgram:
            return copyProgram(index) ? 1 : 0;
        case effConnectInput:
        case effConnectOutput:
            // Every connection is acknowledged, whatever the pin.
            return 1;
        case effGetInputProperties:
            return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetOutputProperties:
            return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetPlugCategory:
            return getPlugCategory();
        case effSetBlockSizeAndSampleRate:
            // Block size is set before sample rate, and the answer is always 1.
            setBlockSize(static_cast<int32_t>(value));
            setSampleRate(opt);
            return 1;
        case effGetEffectName:
            return text && getEffectName(text) ? 1 : 0;
        case effGetVendorString:
            return text && getVendorString(text) ? 1 : 0;
        case effGetProductString:
            return text && getProductString(text) ? 1 : 0;
        case effGetVendorVersion:
            return getVendorVersion();
        case effCanDo:
            return text ? canDo(text) : 0;
        case effKeysRequired:
            // The answer is inverted: keysRequired() true answers 0.
            return keysRequired() ? 0 : 1;
        case effGetVstVersion:
            return kVstVersion;
        case effEditKeyDown:
        case effEditKeyUp:
        case effSetEditKnobMode:
            return dispatchEditor(opcode, index, value, ptr, opt);
        case effGetMidiProgramName:
            return ptr ? getMidiProgramName(index, static_cast<MidiProgramName*>(ptr)) : 0;
        case effGetCurrentMidiProgram:
            // Without a record the answer is -1, as the default override answers.
            return ptr ? getCurrentMidiProgram(index, static_cast<MidiProgramName*>(ptr)) : -1;
        case effGetMidiProgramCategory:
            return ptr ? getMidiProgramCategory(index, static_cast<MidiProgramCategory*>(ptr)) : 0;
        case effHasMidiProgramsChanged:
            return hasMidiProgramsChanged(index) ? 1 : 0;
        case effGetMidiKeyName:
            return ptr && getMidiKeyName(index, static_cast<MidiKeyName*>(ptr)) ? 1 : 0;
        default:
            return 0;  // the opcodes without an answer, and anything newer
    }
}

intptr_t EffectBase::dispatchEditor(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                    float opt) {
    // With no editor every editor opcode answers 0, including effEditGetRect and effEditOpen.
    if (!editor_) return 0;
    switch (opcode) {
        case effEditGetRect:
            return ptr && editor_->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        case effEditOpen:
            return editor_->open(ptr) ? 1 : 0;
        case effEditClose:
            editor_->close();
            return 0;
        case effEditIdle:
            editor_->idle();
            return 0;
        case effEditKeyDown:
            // For key opcodes index carries the character, value the virtual key and opt the
            // modifiers.
            return editor_->keyDown(index, value, opt);
        case effEditKeyUp:
            return editor_->keyUp(index, value, opt);
        case effSetEditKnobMode:
            return editor_->setKnobMode(value);
        default:
            return 0;
    }
}

int32_t EffectBase::getPlugCategory() {
    return (effect_.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

void EffectBase::setFlag(int32_t flag, bool on) {
    // Example: flags 0x1 with setFlag(effFlagsIsSynth, true) become 0x101; on false that bit alone
    // is cleared.
    effect_.flags = on ? (effect_.flags | flag) : (effect_.flags & ~flag);
}

void EffectBase::setEditor(std::unique_ptr<EditorBase> editor) {
    // Passing null deletes any previous editor and clears the has-editor flag.
    editor_ = std::move(editor);
    setFlag(effFlagsHasEditor, editor_ != nullptr);
}

intptr_t EffectBase::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    // The host always receives this object's own record.
    return host_ ? host_(&effect_, opcode, index, value, ptr, opt) : 0;
}

intptr_t EffectBase::hostVersion() {
    return callHost(audioMasterVersion);
}

void EffectBase::setParameterAutomated(int32_t index, float value) {
    // The parameter changes before the host hears of it, so a host reading it back during the
    // callback sees the new value.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void EffectBase::wantEvents() {
    callHost(audioMasterWantMidi, 0, 1);
}

VstTimeInfo* EffectBase::getTimeInfo(int32_t filter) {
    // The host answers a pointer in its integer result; 0, or no host, yields null.
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

intptr_t EffectBase::tempoAt(int32_t framesAhead) {
    return callHost(audioMasterTempoAt, 0, framesAhead);
}

void EffectBase::updateDisplay() {
    callHost(audioMasterUpdateDisplay);
}

intptr_t EffectBase::currentProcessLevel() {
    return callHost(audioMasterGetCurrentProcessLevel);
}

}  // namespace vst2
