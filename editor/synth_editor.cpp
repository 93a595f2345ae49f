/*
 * Connects the plug-in model, a platform editor window and a widget panel drawn on a
 * DrawingSurface with the skin's pictures. open() creates window, skin (kept across closes),
 * surface and panel, then builds the panel from the user layout or the built-in one; close() tears
 * them down again. Change notifications only set atomic mark bits, per-part module masks or a
 * full-refresh flag, and idle() turns them into panel refreshes at each due idle step. Drawn areas
 * collect in changed_ through present() and exposed(), and presentChanges() sends them to the
 * window after each input event and idle pass. Values of the recorder controls and two editor
 * commands are answered here; every other value goes to the plug-in model.
 */
#include "editor/synth_editor.h"

#include "editor/built_in_layout.h"
#include "editor/drawing_surface.h"
#include "editor/layout_reader.h"
#include "editor/skin.h"
#include "editor/widget_factory.h"
#include "editor/widget_panel.h"
#include "host/settings_store.h"
#include "platform/binary_file.h"
#include "platform/paths.h"
#include "platform/x11/editor_window.h"

namespace orlo {
namespace {

platform::PixelRect toPixelRect(const Rect& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The surface's 24-bit bottom-up pixels as the window takes them: the first
// row in memory is the picture's last.
platform::BgrImageView viewOf(const SkinBitmap& pixels) {
    if (pixels.empty()) return {};
    return {pixels.pixelAt(0, pixels.height() - 1), pixels.width(), pixels.height(),
            pixels.stride()};
}

// Bit of a marked value; -1 for values without a bit (they redraw everything).
int markBit(int part, ValueSpace space, int index) {
    switch (space) {
        case ValueSpace::Program:
            return index & 1023;
        case ValueSpace::PartSetting: {
            const int setting = index & 1023;
            const int owner = part >= 0 ? part : index >> 10;
            if (setting >= kPartSettingCount || owner < 0 || owner >= kPartCount) return -1;
            return 1024 + owner * kPartSettingCount + setting;
        }
        case ValueSpace::MasterSetting:
            return index >= 0 && index < kMasterSettingCount ? 1536 + index : -1;
        case ValueSpace::Global:
            return index >= 0 && index < kGlobalSettingCount ? 1664 + index : -1;
        default:
            return -1;
    }
}

// The (type, index) a mark bit stands for.
std::pair<int, int> bindingOf(int bit) {
    // Inverse of markBit; a part setting comes back as owner * 1024 + setting, the form markBit
    // decodes when applyMarks refreshes with part -1.
    if (bit < 1024) return {static_cast<int>(ValueSpace::Program), bit};
    if (bit < 1536) {
        const int n = bit - 1024;
        return {static_cast<int>(ValueSpace::PartSetting),
                (n / kPartSettingCount) * 1024 + n % kPartSettingCount};
    }
    if (bit < 1664) return {static_cast<int>(ValueSpace::MasterSetting), bit - 1536};
    return {static_cast<int>(ValueSpace::Global), bit - 1664};
}

}  // namespace

SynthEditor::SynthEditor(EditorModel& plugin, ParameterTable& parameters,
                         const WidgetFactory& factory)
    : plugin_(plugin), parameters_(parameters), factory_(factory) {}

SynthEditor::~SynthEditor() {
    close();
}

// ERect is top, left, bottom, right, so the height comes before the width; the rectangle lives in
// rect_ so the pointer stays valid after returning.
bool SynthEditor::getRect(vst2::ERect** rect) {
    const float scale = settingsStore().uiScale;
    rect_ = {0, 0, static_cast<std::int16_t>(kHeight * scale),
             static_cast<std::int16_t>(kWidth * scale)};
    *rect = &rect_;
    return true;
}

bool SynthEditor::open(void* parent) {
    // Closing first drops any window left from an earlier open.
    close();
    const platform::EditorWindow::Options options{kWidth, kHeight, settingsStore().uiScale, true};
    window_ =
        platform::EditorWindow::open(reinterpret_cast<std::uintptr_t>(parent), options, *this);
    if (!window_) return false;
    if (!skin_) skin_ = std::make_unique<Skin>();
    surface_ = std::make_unique<DrawingSurface>(*skin_);
    // If the surface cannot be created, close() also releases the window just opened.
    if (!surface_->create(kWidth, kHeight)) {
        close();
        return false;
    }
    panel_ = std::make_unique<WidgetPanel>(
        WidgetPanel::Services{*surface_, *skin_, parameters_, *this, *this, factory_});
    plugin_.fillNameMenus();
    buildPanel();
    // Everything is drawn now; refreshes asked for while closed are done.
    refreshPending_.store(false, std::memory_order_relaxed);
    for (auto& word : marks_) word.store(0, std::memory_order_relaxed);
    panel_->setCurrentPart(shownPart_.load(std::memory_order_relaxed));
    panel_->selectPage(0);
    panel_->redrawAll();
    presentChanges();
    idleClock_.start();
    return true;
}

void SynthEditor::buildPanel() {
    layoutProblem_.clear();
    std::vector<LayoutRecord> records;
    // A user's layout is taken only when it reads whole; else the built-in one.
    const std::string userPath = platform::installFolder() + kUserLayoutFile;
    // User layout files over 1 MiB are not read.
    constexpr std::size_t kLayoutLimit = 1 << 20;
    if (const auto bytes = platform::readWholeFile(userPath, kLayoutLimit)) {
        const std::string text(bytes->begin(), bytes->end());
        // A layout with an error keeps its file, line and message in layoutProblem_ and falls back
        // to the built-in layout; so does a file that reads without any records.
        if (LayoutReadResult read = readLayout(text); !read.ok) {
            layoutProblem_ =
                userPath + ": line " + std::to_string(read.errorLine) + ": " + read.error;
        } else {
            records = std::move(read.records);
        }
    }
    // If the built-in text fails too, the panel is built without records and gets only the
    // background below.
    if (records.empty()) {
        if (LayoutReadResult read = readLayout(builtInLayoutText()); read.ok) {
            records = std::move(read.records);
        }
    }
    panel_->build(records);
    // Guarantees a BKGD background widget when the panel is empty or its first widget is of
    // another type.
    if (panel_->widgetCount() == 0 || panel_->widgetAt(0).typeCode() != "BKGD") {
        if (auto background = factory_.create("BKGD")) panel_->insert(std::move(background));
    }
    factory_.addEditorWidgets(*panel_);
}

void SynthEditor::close() {
    // The layout is not written back: the built-in text stays the reference.
    panel_.reset();
    window_.reset();
    surface_.reset();
    // Clearing the dirty area keeps a later open from presenting stale rectangles.
    changed_ = {};
}

void SynthEditor::idle() {
    if (!window_) return;
    // Events handled here may already present their own changes.
    window_->processEvents();
    // dueSteps can report several steps when idle is called late; each is run, and the loop stops
    // if the panel is gone.
    for (int steps = idleClock_.dueSteps(); steps > 0 && panel_; --steps) idleStep();
    presentChanges();
}

void SynthEditor::idleStep() {
    applyMarks();
    refreshRecorderControls();
    if (refreshPending_.exchange(false, std::memory_order_relaxed)) panel_->requestFullRedraw();
    panel_->idle();
}

void SynthEditor::applyMarks() {
    panel_->setCurrentPart(shownPart_.load(std::memory_order_relaxed));
    for (int word = 0; word < kMarkWords; ++word) {
        // The acquire exchange pairs with the release fetch_or in valueChanged; bits set after it
        // wait for the next step. For bits 0b1010 in word 1 the loop refreshes marks 65 and 67.
        std::uint64_t bits = marks_[word].exchange(0, std::memory_order_acquire);
        while (bits != 0) {
            const int bit = word * 64 + __builtin_ctzll(bits);
            bits &= bits - 1;
            const auto [type, index] = bindingOf(bit);
            panel_->refresh(-1, type, index);
        }
    }
    for (int part = 0; part < kPartCount; ++part) {
        // Module masks collected per part are handed over the same way and refreshed as one group
        // per part.
        const ModuleMask changed = moduleChanges_[part].exchange(0, std::memory_order_acquire);
        if (changed != 0) panel_->refreshGroup(part, changed);
    }
}

void SynthEditor::present(const Rect& area) {
    // Areas outside the 1000 x 720 window are cut off before they join the dirty area.
    changed_ = unite(changed_, intersect(area, {0, 0, kWidth, kHeight}));
}

void SynthEditor::presentChanges() {
    if (changed_.empty() || !window_) return;
    // The surface composes the dirty area and returns its pixels with the rectangle to send.
    const DrawingSurface::PresentSource source = surface_->composeForPresent(changed_, 0.0f);
    window_->present(viewOf(source.pixels), toPixelRect(source.rect));
    changed_ = {};
}

// ---- The window's input ----

void SynthEditor::mouseDown(const platform::MouseEvent& event) {
    if (!panel_) return;
    if (event.button == platform::MouseButton::Right) {
        // Ctrl with the right button opens the design menu; otherwise the
        // ordinary right-click menus.
        if ((event.flags & platform::kControlFlag) != 0 &&
            (event.flags & platform::kShiftFlag) != 0) {
            panel_->openDesignMenu(event.x, event.y);
        } else {
            panel_->rightClick(static_cast<int>(event.flags), event.x, event.y);
        }
    } else if (event.button == platform::MouseButton::Left) {
        panel_->mouseDown(static_cast<int>(event.flags), event.x, event.y);
    }
    presentChanges();
}

void SynthEditor::mouseUp(const platform::MouseEvent& event) {
    // Only the left button's release is passed on.
    if (!panel_ || event.button != platform::MouseButton::Left) return;
    panel_->mouseUp(static_cast<int>(event.flags), event.x, event.y);
    presentChanges();
}

void SynthEditor::mouseMove(const platform::MouseEvent& event) {
    if (!panel_) return;
    panel_->mouseMove(static_cast<int>(event.flags), event.x, event.y);
    presentChanges();
}

void SynthEditor::wheel(const platform::MouseEvent& event, int steps) {
    if (!panel_) return;
    panel_->wheel(static_cast<int>(event.flags), event.x, event.y, steps);
    presentChanges();
}

bool SynthEditor::keyPressed(const platform::KeyEvent& event) {
    if (!panel_) return false;
    // Whether the panel used the key is returned to the caller.
    const bool used = panel_->key(event.virtualKey, event.character, 0);
    presentChanges();
    return used;
}

void SynthEditor::exposed(const platform::PixelRect& area) {
    // Only marked dirty; the next presentChanges sends it.
    changed_ = unite(changed_, {area.left, area.top, area.right, area.bottom});
}

// ---- Notifications ----

void SynthEditor::valueChanged(int part, ValueSpace space, int index) {
    // Values of a part that is not shown are dropped; part -1 always passes.
    if (part != -1 && part != shownPart_.load(std::memory_order_relaxed)) return;
    const int bit = markBit(part, space, index);
    // Values without a mark bit ask for a full redraw at the next idle step instead.
    if (bit < 0) {
        refreshPending_.store(true, std::memory_order_relaxed);
        return;
    }
    marks_[bit / 64].fetch_or(std::uint64_t{1} << (bit % 64), std::memory_order_release);
}

void SynthEditor::refreshAll() {
    refreshPending_.store(true, std::memory_order_relaxed);
}

void SynthEditor::currentPartChanged(int part) {
    // Stored for applyMarks and for the next open; an open panel switches at once.
    shownPart_.store(part, std::memory_order_relaxed);
    if (panel_) panel_->setCurrentPart(part);
}

void SynthEditor::openDialog(int dialog, int x, int y, DialogHandler* source) {
    // The requested dialog is recorded even when no panel exists.
    requestedDialog_ = dialog;
    if (!panel_) return;
    // The calling handler is reused when it serves the requested dialog number; otherwise the
    // panel opens the dialog by number.
    if (source && source->dialogNumber() == dialog) {
        panel_->openDialog(x, y, *source);
    } else {
        panel_->openDialog(x, y, dialog);
    }
    presentChanges();
}

void SynthEditor::moduleMaskChanged(int part, ModuleMask changedBits) {
    // Parts outside 0..kPartCount-1 are ignored.
    if (part < 0 || part >= kPartCount) return;
    moduleChanges_[part].fetch_or(changedBits, std::memory_order_release);
}

// ---- Value routing ----

void SynthEditor::setEditorValue(int type, int index, float value) {
    if (type == kEditorCommands && index == kToggleMatrix) {
        // Dialog 5 at (245, 190); editorValue reports 1 while dialog 5 is open, so the toggle
        // button shows its state.
        if (panel_) panel_->toggleDialog(5, 245, 190);
        return;
    }
    if (type == kPreferencesCommand) {
        if (panel_) panel_->openDialog(100, 100, panel_->preferencesHandler());
        return;
    }
    if (type == kRecorderControls) {
        // A momentary button writes 0 on release: only a press acts.
        if (value > 0.0f) setRecorderControl(index);
        return;
    }
    plugin_.setEditorValue(type, index, value);
}

void SynthEditor::setRecorderControl(int index) {
    switch (index) {
        case kRecord:
            recorder_.start();
            break;
        case kStopRecording:
            recorder_.stop();
            break;
        case kPauseRecording:
            recorder_.pause();
            break;
        default:
            return;
    }
    recorderShown_ = true;  // the controls are redrawn at the next idle step
}

// While a take is open its time moves: the recorder's controls are redrawn
// at every idle step, and once more when the take ends.
void SynthEditor::refreshRecorderControls() {
    // While a take is open every step redraws the controls; when it ends, recorderShown_ is still
    // true, so one last redraw runs and sets it false, after which steps return early.
    const bool open = recorder_.isFileOpen();
    if (!open && !recorderShown_) return;
    recorderShown_ = open;
    for (int index : {kRecord, kStopRecording, kPauseRecording})
        panel_->refresh(-1, kRecorderControls, index);
}

float SynthEditor::editorValue(int type, int index) {
    if (type == kEditorCommands && index == kToggleMatrix) {
        return panel_ && panel_->openDialogId() == 5 ? 1.0f : 0.0f;
    }
    if (type == kRecorderControls) {
        // Stop reads 1 when no file is open; Pause reads 1 when a file is open but not recording.
        const bool recording = recorder_.isRecording();
        const bool open = recorder_.isFileOpen();
        switch (index) {
            case kRecord:
                return recording ? 1.0f : 0.0f;
            case kStopRecording:
                return open ? 0.0f : 1.0f;
            case kPauseRecording:
                return open && !recording ? 1.0f : 0.0f;
            default:
                return 0.0f;
        }
    }
    return plugin_.editorValue(type, index);
}

ValueText SynthEditor::editorText(int type, int index) {
    if (type == kRecorderControls) {
        // Record shows the take's time and Stop the dropped-data text; Pause and any other index
        // get an empty text.
        if (index == kRecord) return ValueText::of(recorder_.timeText());
        if (index == kStopRecording) return ValueText::of(recorder_.droppedText());
        return {};
    }
    return plugin_.editorText(type, index);
}

// This and the following methods pass their arguments to the plug-in model unchanged.
void SynthEditor::midiLearn(int type, int index) {
    plugin_.midiLearn(type, index);
}

void SynthEditor::midiForget(int type, int index) {
    plugin_.midiForget(type, index);
}

int SynthEditor::currentPart() {
    return plugin_.currentPart();
}

ModuleMask SynthEditor::inactiveModules(int part) {
    return plugin_.inactiveModules(part);
}

bool SynthEditor::isModulationDestination(int part, int type, int index) {
    return plugin_.isModulationDestination(part, type, index);
}

void SynthEditor::fillNameMenus() {
    plugin_.fillNameMenus();
}

std::array<int, 2> SynthEditor::modulationSlots(int part, int paramId) {
    return plugin_.modulationSlots(part, paramId);
}

}  // namespace orlo
