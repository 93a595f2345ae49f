// Learned controllers through the plug-in: a controller drives the bound
// parameter of the part that receives it, and the bindings outlive the
// instance in the map file of the install folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "host/settings_store.h"
#include "performance/controller_map.h"
#include "shell/synth_plugin.h"
#include "test_host.h"

namespace orlo::test {
namespace {

constexpr int kCutoff = toIndex(ParamId::Filter1Cutoff);

SynthPlugin& pluginOf(TestHost& host) {
    return *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(host.effect()));
}

void sendController(TestHost& host, int channel, int number, int value) {
    vst2::VstMidiEvent event{};
    event.type = vst2::kVstMidiType;
    event.byteSize = sizeof(vst2::VstMidiEvent);
    event.midiData[0] = static_cast<char>(0xB0 | channel);
    event.midiData[1] = static_cast<char>(number);
    event.midiData[2] = static_cast<char>(value);
    vst2::VstEvents events{1, 0, {reinterpret_cast<vst2::VstEvent*>(&event), nullptr}};
    host.dispatch(vst2::effProcessEvents, 0, 0, &events);
    host.process(256);
}

// The map file goes to a folder of the test's own, not the suite's shared one.
class LearnedControllers : public ::testing::Test {
  protected:
    LearnedControllers() : previousFolder_(settingsStore().installFolder) {
        std::string pattern = (std::filesystem::temp_directory_path() / "orlo-map-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make " << pattern;
        folder_ = pattern;
        settingsStore().installFolder = folder_.string() + "/";
    }
    ~LearnedControllers() override {
        settingsStore().installFolder = previousFolder_;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string previousFolder_;
    std::filesystem::path folder_;
};

TEST_F(LearnedControllers, DriveTheirPartsParameterAndOutliveTheInstance) {
    {
        TestHost host;
        pluginOf(host).controllerMap()->assignments().learn(0, kCutoff);
        sendController(host, 0, 7, 127);
        EXPECT_EQ(pluginOf(host).programStore().programRecord(0)[ParamId::Filter1Cutoff], 127);
        EXPECT_NE(pluginOf(host).programStore().programRecord(3)[ParamId::Filter1Cutoff], 127);
    }  // closing writes the map file
    EXPECT_EQ(std::filesystem::file_size(folder_ / "PNMIDI.pnm"), 512u);

    TestHost later;
    pluginOf(later).setEditorValue(ValueSpace::Global, 13, 1.0f);  // part 3 becomes current
    sendController(later, 3, 7, 0);
    EXPECT_EQ(pluginOf(later).programStore().programRecord(3)[ParamId::Filter1Cutoff], 0);
    EXPECT_FLOAT_EQ(later.effect()->getParameter(later.effect(), kCutoff), 0.0f);
}

}  // namespace
}  // namespace orlo::test
