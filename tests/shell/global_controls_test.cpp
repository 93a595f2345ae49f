// The editor's global controls (value space 9) by id: each per-part control
// reaches exactly its own part, and ids beside the controls change nothing,
// read 0 and name themselves "command unknown".
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "params/menu_id.h"
#include "params/param_definitions.h"
#include "shell/synth_plugin.h"
#include "test_host.h"

namespace orlo::test {
namespace {

constexpr int kParts = SynthPlugin::kParts;
constexpr int kWatchedParts[] = {0, 1, 15};

// Program and bank of every part, the current part and the dialog's choice.
struct StoreState {
    std::array<int, kParts> programs{};
    std::array<int, kParts> banks{};
    int currentPart = 0;
    int dialogBank = 0;
    int dialogProgram = 0;

    explicit StoreState(const ProgramStore& store)
        : currentPart(store.currentPart()),
          dialogBank(store.dialogBank()),
          dialogProgram(store.dialogProgram()) {
        for (int p = 0; p < kParts; ++p) {
            programs[p] = store.partProgram(p);
            banks[p] = store.partBank(p);
        }
    }
    bool operator==(const StoreState&) const = default;
};

class GlobalControlsTest : public ::testing::Test {
  protected:
    SynthPlugin& plugin() {
        return *static_cast<SynthPlugin*>(vst2::EffectBase::fromEffect(host.effect()));
    }
    ProgramStore& store() { return plugin().programStore(); }
    void set(int id, int x) {
        plugin().setEditorValue(ValueSpace::Global, id, static_cast<float>(x) / 127.0f);
    }
    float get(int id) { return plugin().editorValue(ValueSpace::Global, id); }
    std::string text(int id) {
        return std::string(plugin().editorText(ValueSpace::Global, id).view());
    }
    TestHost host;
};

float normalised(int x) {
    return static_cast<float>(x) / 127.0f;
}

// The per-part program and bank selectors: id first + part.
struct PerPartCase {
    const char* name;
    int first;
    bool bank;
};

TEST_F(GlobalControlsTest, PerPartSelectorsReachOnlyTheirPart) {
    for (const PerPartCase& c :
         {PerPartCase{"program", 40, false}, PerPartCase{"bank", 60, true}}) {
        for (int part : kWatchedParts) {
            const int x = c.bank ? 2 + part % 3 : 20 + part;
            StoreState expected(store());
            if (c.bank) {
                expected.banks[part] = x;
                expected.programs[part] = 0;  // a new bank starts at its first program
            } else {
                expected.programs[part] = x;
            }
            set(c.first + part, x);
            EXPECT_EQ(StoreState(store()), expected) << c.name << " of part " << part;
            EXPECT_FLOAT_EQ(get(c.first + part), normalised(x)) << c.name << " of part " << part;
            const ValueText shown = c.bank ? store().bankText(part) : store().partProgramText(part);
            EXPECT_EQ(text(c.first + part), std::string(shown.view()))
                << c.name << " of part " << part;
        }
    }
}

TEST_F(GlobalControlsTest, PartSelectorsSelectTheirPart) {
    constexpr int kSelectPartFirst = 10;
    for (int part : {15, 1, 0}) {
        set(kSelectPartFirst + part, 127);
        EXPECT_EQ(store().currentPart(), part);
        // Bit 0 of a selector's value marks the current part.
        for (int other : kWatchedParts) {
            EXPECT_FLOAT_EQ(get(kSelectPartFirst + other), normalised(other == part ? 1 : 0))
                << "selector " << other << " with part " << part << " current";
        }
    }
}

TEST_F(GlobalControlsTest, IdsBesideTheControlsChangeNothing) {
    const std::vector<int> ids = {-1, 0,  7,  9,  26,  29,  33,  39,  56,
                                  59, 76, 79, 96, 107, 110, 127, 128, 1000};
    for (int id : ids) {
        const StoreState before(store());
        set(id, 64);
        EXPECT_EQ(StoreState(store()), before) << "id " << id;
        EXPECT_EQ(get(id), 0.0f) << "id " << id;
        EXPECT_EQ(text(id), "command unknown") << "id " << id;
    }
}

// The editor's colours control: defined with the colours menu, it holds no
// value of the plug-in's own and names itself "UI Design".
TEST_F(GlobalControlsTest, TheColoursControlIsDefinedWithTheColoursMenu) {
    constexpr int kColours = 108;
    const ParamDef* definition = ParamDefinitions::instance().find(ValueSpace::Global, kColours);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->valueMenu, MenuId::Colours);
    const StoreState before(store());
    set(kColours, 5);
    EXPECT_EQ(StoreState(store()), before);
    EXPECT_EQ(get(kColours), 0.0f);
    EXPECT_EQ(text(kColours), "UI Design");
}

}  // namespace
}  // namespace orlo::test
