// The VST 2 binary interface as hosts see it: the effect record, the opcode
// numbers in both directions and the records passed through them. Declared
// from the published interface numbers for the 64-bit layout (pointer-sized
// values are intptr_t); nothing here depends on any SDK file.
#pragma once

#include <cstdint>

namespace vst2 {

struct AEffect;

// Host callback: the host answers requests made by the plug-in.
using HostCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                  void* ptr, float opt);
using DispatcherProc = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                    void* ptr, float opt);
using ProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, int32_t frames);
using SetParameterProc = void (*)(AEffect* effect, int32_t index, float value);
using GetParameterProc = float (*)(AEffect* effect, int32_t index);

// Packs four characters with the first in the top byte: 'a','b','c','d' gives 0x61626364.
constexpr int32_t fourCharCode(char a, char b, char c, char d) {
    return (static_cast<int32_t>(a) << 24) | (static_cast<int32_t>(b) << 16) |
           (static_cast<int32_t>(c) << 8) | static_cast<int32_t>(d);
}

// The value every record's magic field must hold for the host to accept it; EffectBase stores it
// first.
constexpr int32_t kEffectMagic = fourCharCode('V', 's', 't', 'P');

// The effect record the host holds. Field order and sizes are the interface.
struct AEffect {
    int32_t magic;
    // On the 64-bit layout the compiler pads four bytes after magic, so this pointer starts at
    // offset 8; every field's position is fixed by the interface.
    DispatcherProc dispatcher;
    ProcessProc process;  // accumulating entry
    SetParameterProc setParameter;
    GetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    // A bit set from EffectFlags, changed through EffectBase::setFlag; effFlagsHasEditor follows
    // setEditor and effFlagsIsSynth decides getPlugCategory.
    int32_t flags;
    intptr_t reserved1;
    intptr_t reserved2;
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    // EffectBase::fromEffect reads this field to find the C++ object behind each call from the
    // host.
    void* object;  // the plug-in object; some hosts overwrite `user`, never this
    void* user;
    // EffectBase fills this with a default code that plug-ins replace through setUniqueID.
    int32_t uniqueID;
    int32_t version;
    // EffectBase points this and process at trampolines that forward to virtual members of the
    // same names.
    ProcessProc processReplacing;
    void* processDoubleReplacing;  // not offered: always null
    char future[56];
};

enum EffectFlags : int32_t {
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1,
    effFlagsHasVu = 1 << 2,
    effFlagsCanMono = 1 << 3,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
};

// Requests from the host to the plug-in (dispatcher opcodes).
enum EffectOpcode : int32_t {
    // These numbers are the wire values; renumbering breaks every host. EffectBase::dispatch sends
    // opcodes below effProcessEvents (25) to its basic switch, the rest to its extended switch.
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effGetVu = 9,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditDraw = 16,
    effEditMouse = 17,
    effEditKey = 18,
    effEditIdle = 19,
    effEditTop = 20,
    effEditSleep = 21,
    effIdentify = 22,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetNumProgramCategories = 28,
    effGetProgramNameIndexed = 29,
    effCopyProgram = 30,
    effConnectInput = 31,
    effConnectOutput = 32,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effGetCurrentPosition = 36,
    effGetDestinationBuffer = 37,
    effOfflineNotify = 38,
    effOfflinePrepare = 39,
    effOfflineRun = 40,
    effProcessVarIo = 41,
    effSetSpeakerArrangement = 42,
    effSetBlockSizeAndSampleRate = 43,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetErrorText = 46,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effIdle = 53,
    effGetIcon = 54,
    effSetViewPosition = 55,
    effGetParameterProperties = 56,
    effKeysRequired = 57,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetCurrentMidiProgram = 63,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
};

// Requests from the plug-in to the host (host callback opcodes).
enum HostOpcode : int32_t {
    // Gaps in the numbering are requests left undeclared here; the declared values must match the
    // interface exactly.
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterSetTime = 9,
    audioMasterTempoAt = 10,
    audioMasterGetNumAutomatableParameters = 11,
    audioMasterGetParameterQuantization = 12,
    audioMasterIOChanged = 13,
    audioMasterNeedIdle = 14,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterCanDo = 37,
    audioMasterGetLanguage = 38,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// The answer of EffectBase::currentProcessLevel, read through audioMasterGetCurrentProcessLevel.
enum ProcessLevel : int32_t {
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser = 1,
    kVstProcessLevelRealtime = 2,
    kVstProcessLevelPrefetch = 3,
    kVstProcessLevelOffline = 4,
};

// EffectBase::getPlugCategory answers kPlugCategSynth when effFlagsIsSynth is set, else
// kPlugCategUnknown.
enum PlugCategory : int32_t {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
};

// Character limits of the text buffers the host passes with the name and string opcodes.
constexpr int kVstMaxProgNameLen = 24;
constexpr int kVstMaxParamStrLen = 8;
constexpr int kVstMaxVendorStrLen = 64;
constexpr int kVstMaxProductStrLen = 64;
constexpr int kVstMaxEffectNameLen = 32;

// ---- Events -------------------------------------------------------------

enum EventType : int32_t {
    kVstMidiType = 1,
    kVstSysExType = 6,
};

// The common 16-byte header every event starts with; type says which record to read it as, for
// instance VstMidiEvent when type is kVstMidiType.
struct VstEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    char data[16];
};

struct VstMidiEvent {
    int32_t type;  // kVstMidiType
    int32_t byteSize;
    // A value of 0 means at the first frame of that call.
    int32_t deltaFrames;  // frames after the start of the next audio call
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    char midiData[4];  // status, data 1, data 2, 0
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

struct VstMidiSysexEvent {
    int32_t type;  // kVstSysExType
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    // Length in bytes of the data sysexDump points at.
    int32_t dumpBytes;
    intptr_t resvd1;
    char* sysexDump;
    intptr_t resvd2;
};

// A host's event list; `events` really holds numEvents pointers.
struct VstEvents {
    // Read events[i] for i below numEvents, not up to the declared array length.
    int32_t numEvents;
    intptr_t reserved;
    VstEvent* events[2];
};

// ---- Time information ---------------------------------------------------

enum TimeInfoFlags : int32_t {
    kVstTransportChanged = 1 << 0,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// Only the fields whose Valid bit is set in flags hold data; getTimeInfo passes those bits as its
// filter.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;  // position in quarter notes
    double tempo;   // beats per minute
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    int32_t flags;
};

// ---- Pins, programs, editor ----------------------------------------------

enum PinFlags : int32_t {
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

// Filled by getInputProperties and getOutputProperties; flags takes PinFlags bits.
struct VstPinProperties {
    char label[64];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};

struct MidiProgramName {
    int32_t thisProgramIndex;
    char name[64];
    char midiProgram;
    char midiBankMsb;
    char midiBankLsb;
    char reserved;
    int32_t parentCategoryIndex;
    int32_t flags;
};

struct MidiProgramCategory {
    int32_t thisCategoryIndex;
    char name[64];
    int32_t parentCategoryIndex;
    int32_t flags;
};

struct MidiKeyName {
    int32_t thisProgramIndex;
    int32_t thisKeyNumber;
    char keyName[64];
    int32_t reserved;
    int32_t flags;
};

// Edges, not a size: width is right - left, so {0, 0, 300, 500} is 500 wide and 300 tall.
struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// Name of the entry a Linux host looks up, and the legacy name.
constexpr const char* kEntryName = "VSTPluginMain";
constexpr const char* kLegacyEntryName = "main";
using EntryProc = AEffect* (*)(HostCallback host);

}  // namespace vst2
