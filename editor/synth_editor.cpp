#include "editor/synth_editor.h"

#include <cstdint>

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "editor/skin_test_page.h"
#include "host/settings_store.h"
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

}  // namespace

SynthEditor::SynthEditor(SynthPlugin& plugin) : plugin_(plugin) {}

SynthEditor::~SynthEditor() = default;

bool SynthEditor::getRect(vst2::ERect** rect) {
    const float scale = settingsStore().uiScale;
    rect_ = {0, 0, static_cast<std::int16_t>(kHeight * scale),
             static_cast<std::int16_t>(kWidth * scale)};
    *rect = &rect_;
    return true;
}

bool SynthEditor::open(void* parent) {
    close();
    const platform::EditorWindow::Options options{kWidth, kHeight, settingsStore().uiScale, true};
    window_ =
        platform::EditorWindow::open(reinterpret_cast<std::uintptr_t>(parent), options, *this);
    if (!window_) return false;
    if (!skin_) skin_ = std::make_unique<Skin>();
    surface_ = std::make_unique<DrawingSurface>(*skin_);
    if (!surface_->create(kWidth, kHeight)) {
        close();
        return false;
    }
    // Everything is drawn now; refreshes asked for while closed are done.
    refreshPending_.store(false, std::memory_order_relaxed);
    redrawAll();
    presentChanges();
    idleClock_.start();
    return true;
}

void SynthEditor::close() {
    window_.reset();
    surface_.reset();
    changed_ = {};
}

void SynthEditor::idle() {
    if (!window_) return;
    window_->processEvents();
    for (int steps = idleClock_.dueSteps(); steps > 0; --steps) idleStep();
    presentChanges();
}

void SynthEditor::idleStep() {
    if (refreshPending_.exchange(false, std::memory_order_relaxed)) redrawAll();
}

void SynthEditor::redrawAll() {
    surface_->resetClip();
    drawSkinTestPage(*surface_, *skin_);
    changed_ = {0, 0, kWidth, kHeight};
}

void SynthEditor::presentChanges() {
    if (changed_.empty()) return;
    const DrawingSurface::PresentSource source = surface_->composeForPresent(changed_, 0.0f);
    window_->present(viewOf(source.pixels), toPixelRect(source.rect));
    changed_ = {};
}

void SynthEditor::mouseDown(const platform::MouseEvent&) {}
void SynthEditor::mouseUp(const platform::MouseEvent&) {}
void SynthEditor::mouseMove(const platform::MouseEvent&) {}
void SynthEditor::wheel(const platform::MouseEvent&, int) {}

bool SynthEditor::keyPressed(const platform::KeyEvent&) {
    return false;
}

void SynthEditor::exposed(const platform::PixelRect& area) {
    changed_ = unite(changed_, {area.left, area.top, area.right, area.bottom});
}

void SynthEditor::valueChanged(int, ValueSpace, int) {
    changedValues_.fetch_add(1, std::memory_order_relaxed);
}

void SynthEditor::refreshAll() {
    refreshPending_.store(true, std::memory_order_relaxed);
}

void SynthEditor::currentPartChanged(int part) {
    shownPart_.store(part, std::memory_order_relaxed);
}

void SynthEditor::openDialog(int dialog, int, int, DialogHandler*) {
    openDialog_.store(dialog, std::memory_order_relaxed);
}

void SynthEditor::moduleMaskChanged(int, ModuleMask) {
    refreshPending_.store(true, std::memory_order_relaxed);
}

}  // namespace orlo
