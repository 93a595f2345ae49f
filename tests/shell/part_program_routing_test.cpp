// The editor's part program value (type 26, used by the song view's program
// lists) reaches the program store, not the sequencer, whose spaces surround it.
#include <gtest/gtest.h>

#include <string>

#include "shell/synth_plugin.h"
#include "test_host.h"

namespace orlo::test {
namespace {

constexpr int kPartProgram = 26;

TEST(PartProgramRouting, TheEditorsChoiceSelectsThePartsProgramAndReadsBackItsName) {
    TestHost host;
    auto& plugin = *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(host.effect()));
    plugin.setEditorValue(kPartProgram, 6, 17.0f / 127.0f);
    EXPECT_EQ(plugin.programStore().partProgram(6), 17);
    EXPECT_EQ(plugin.programStore().partProgram(5), 5) << "other parts keep theirs";
    EXPECT_EQ(std::string(plugin.editorText(kPartProgram, 6).view()),
              std::string(plugin.programStore().partProgramText(6).view()));
    EXPECT_NE(std::string(plugin.editorText(kPartProgram, 6).view()), "17");
    // Out of range: nothing changes.
    plugin.setEditorValue(kPartProgram, 16, 3.0f / 127.0f);
    plugin.setEditorValue(kPartProgram, 6, 2.0f);
    EXPECT_EQ(plugin.programStore().partProgram(6), 17);
}

}  // namespace
}  // namespace orlo::test
