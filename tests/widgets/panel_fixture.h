// A widget panel on a window-sized off-screen surface with the real skin and
// widget kinds, a recording editor model and a present target that collects
// what the panel showed.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "editor/drawing_surface.h"
#include "editor/editor_model.h"
#include "editor/layout_record.h"
#include "editor/present_target.h"
#include "editor/skin.h"
#include "editor/widget_panel.h"
#include "params/parameter_table.h"
#include "widgets/standard_widget_factory.h"

namespace orlo::test {

// Tests use this as the editor model: it keeps values and texts in maps keyed by (type, index) and
// logs writes, learns and forgets in call order, so a test can check both final values and the
// sequence of calls.
class RecordingModel : public EditorModel {
  public:
    void setEditorValue(int type, int index, float value) override {
        // A repeated write to the same key overwrites the stored value, but `sets` still gains one
        // more entry, so duplicates show up in the log.
        values[{type, index}] = value;
        sets.push_back({type, index});
    }
    float editorValue(int type, int index) override {
        // A pair that was never written reads as 0.0f, so tests only seed the values they care
        // about.
        const auto it = values.find({type, index});
        return it == values.end() ? 0.0f : it->second;
    }
    ValueText editorText(int type, int index) override {
        const auto it = texts.find({type, index});
        return ValueText::of(it == texts.end() ? "" : it->second);
    }
    void midiLearn(int type, int index) override { learned.push_back({type, index}); }
    void midiForget(int type, int index) override { forgotten.push_back({type, index}); }
    // The current part is always 0.
    int currentPart() override { return 0; }
    // `inactive` is returned whatever part is asked for.
    ModuleMask inactiveModules(int) override { return inactive; }
    bool isModulationDestination(int, int, int) override { return false; }
    void fillNameMenus() override {}
    std::array<int, 2> modulationSlots(int, int paramId) override {
        // The lookup uses only `paramId`; a parameter with no entry in `slots` answers {-1, -1}.
        const auto it = slots.find(paramId);
        return it == slots.end() ? std::array<int, 2>{-1, -1} : it->second;
    }

    std::map<std::pair<int, int>, float> values;
    std::map<std::pair<int, int>, std::string> texts;
    std::vector<std::pair<int, int>> sets;
    std::vector<std::pair<int, int>> learned;
    std::vector<std::pair<int, int>> forgotten;
    ModuleMask inactive = 0;
    std::map<int, std::array<int, 2>> slots;  // modulation slots by parameter
};

class CollectingTarget : public PresentTarget {
  public:
    void present(const Rect& area) override {
        // `shown` grows to the union of every presented area and is never reset here, so a test
        // that wants a fresh result must clear it itself; `count` counts calls to present().
        shown = unite(shown, area);
        ++count;
    }
    Rect shown;
    int count = 0;
};

// Type, index and dialog default to 0, and the label defaults to empty, for records that bind no
// parameter.
inline LayoutRecord record(std::string code, Rect rect, int page, int layer, int type = 0,
                           int index = 0, int dialog = 0, std::string label = {}) {
    LayoutRecord r;
    r.code = std::move(code);
    r.rect = rect;
    r.page = page;
    r.layer = layer;
    r.type = type;
    r.index = index;
    r.dialog = dialog;
    r.label = std::move(label);
    return r;
}

// A dialog member: `position` from the dialog's top-left.
inline LayoutRecord member(std::string code, int dialog, Point position, int width, int height,
                           int type = 0, int index = 0, std::string label = {}) {
    // The rect is the position plus the size, on page -1 and layer 2. For example, position {10,
    // 20} with width 30 and height 5 gives {10, 20, 40, 25}.
    LayoutRecord r =
        record(std::move(code), {position.x, position.y, position.x + width, position.y + height},
               -1, 2, type, index, dialog, std::move(label));
    r.x = position.x;
    r.y = position.y;
    return r;
}

class PanelTest : public ::testing::Test {
  protected:
    // ASSERT_TRUE stops the test if the 1000 x 720 surface cannot be created, before any test body
    // draws into it.
    void SetUp() override { ASSERT_TRUE(surface.create(1000, 720)); }

    void build(const std::vector<LayoutRecord>& records) { panel.build(records); }

    Skin skin;
    // Members are built in declaration order, so `skin` must come before `surface`, and `panel`,
    // which is built from all the members above it, must stay last.
    DrawingSurface surface{skin};
    ParameterTable parameters;
    RecordingModel model;
    CollectingTarget target;
    StandardWidgetFactory factory;
    WidgetPanel panel{{surface, skin, parameters, model, target, factory}};
};

}  // namespace orlo::test
