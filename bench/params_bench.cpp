// Parameter model costs: writes on the paths MIDI controllers take on the
// audio thread, and the texts and menu lookups the editor makes on every draw.
#include <benchmark/benchmark.h>

#include <array>

#include "params/engine_sink.h"
#include "params/menu_id.h"
#include "params/menu_table.h"
#include "params/mod_amount.h"
#include "params/param_display.h"
#include "params/parameter_table.h"
#include "params/value_store.h"

namespace orlo {
namespace {

class BenchStore : public ValueStore {
  public:
    std::array<ProgramRecord, kPartCount> records{};
    std::array<PartSettings, kPartCount> parts{};
    MasterSettings master{};

    int currentPart() const override { return 0; }
    ProgramRecord& programRecord(int part) override { return records[part]; }
    PartSettings& partSettings(int part) override { return parts[part]; }
    MasterSettings& masterSettings() override { return master; }
    int runtimeValueMenu(int) const override { return 0; }
};

class BenchEngine : public EngineSink {
  public:
    float sink = 0.0f;
    void applyProgramParam(int, ParamId, float value, bool) override { sink += value; }
    void applySpectrum(int, int, std::span<const std::uint8_t, 128>) override {}
    void applyPartSetting(int, int, float value) override { sink += value; }
    void applyMasterSetting(int, float value) override { sink += value; }
    void sampleRateChanged(unsigned) override {}
    float eightDPosition(int, int dimension) const override { return 0.1f * dimension; }
};

// A controller write: store, clamp, hand to the engine. Argument: the number
// of 8D assignments on the parameter (0, and 8 as the worst realistic case).
void BM_SetProgramValue(benchmark::State& state) {
    BenchStore store;
    BenchEngine engine;
    const int assignments = static_cast<int>(state.range(0));
    for (int d = 0; d < assignments; ++d) EightDAssignment::write(store.records[3], d, {d, 16, 20});
    ParameterTable table;
    table.connect(&store, &engine);
    float v = 0.0f;
    for (auto _ : state) {
        table.setProgramValue(3, ParamId::Filter1Cutoff, v);
        v = v > 1.0f ? 0.0f : v + 0.01f;
    }
    benchmark::DoNotOptimize(engine.sink);
}
BENCHMARK(BM_SetProgramValue)->Arg(0)->Arg(8);

// The editor's idle re-application of 8D targets: 16 parts, 8 assignments each.
void BM_ReapplyEightDTargets(benchmark::State& state) {
    BenchStore store;
    BenchEngine engine;
    for (int p = 0; p < kPartCount; ++p) {
        store.parts[p][toIndex(PartSetting::Voices)] = 4;
        for (int d = 0; d < 8; ++d) EightDAssignment::write(store.records[p], d, {d, 16 + d, 20});
    }
    ParameterTable table;
    table.connect(&store, &engine);
    for (auto _ : state) table.reapplyEightDTargets();
    benchmark::DoNotOptimize(engine.sink);
}
BENCHMARK(BM_ReapplyEightDTargets);

// Display texts of all 1024 parameters of a program (a full editor redraw asks for fewer).
void BM_ProgramDisplayAll(benchmark::State& state) {
    ProgramRecord record;
    for (int i = 0; i < kParamCount; ++i) record.bytes[i] = static_cast<std::uint8_t>(i * 37 % 128);
    for (auto _ : state) {
        for (int i = 0; i < kParamCount; ++i) {
            ValueText t = ParamDisplay::programText(record, paramIdFromIndex(i), 44100);
            benchmark::DoNotOptimize(t);
        }
    }
    state.SetItemsProcessed(state.iterations() * kParamCount);
}
BENCHMARK(BM_ProgramDisplayAll);

// A selector label two sub-menus deep, and a step through the destination tree.
void BM_MenuShortLabelDeep(benchmark::State& state) {
    const MenuTable& menus = MenuTable::instance();
    for (auto _ : state) benchmark::DoNotOptimize(menus.shortLabel(MenuId::ModDestinations, 73));
}
BENCHMARK(BM_MenuShortLabelDeep);

void BM_MenuStep(benchmark::State& state) {
    const MenuTable& menus = MenuTable::instance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(menus.step(MenuId::ModDestinations, 54, StepKey::Up));
    }
}
BENCHMARK(BM_MenuStep);

// The modulation set-up converts an amount without a text.
void BM_ModAmountDepth(benchmark::State& state) {
    int x = 0;
    for (auto _ : state) {
        const ModConverter kind = ModAmount::converterFor(x % 84, x % 21);
        benchmark::DoNotOptimize(ModAmount::convert(kind, x & 127));
        ++x;
    }
}
BENCHMARK(BM_ModAmountDepth);

}  // namespace
}  // namespace orlo
