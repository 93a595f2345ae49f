/*
 * Implements a single-line text field that keeps its text in text_. When its binding type is above
 * 0, the text is synced with the open dialog's handler. Draw reloads the text while the field is
 * not selected, select reloads it and puts the caret at the end, and every key that changes
 * anything writes it back. tick blinks the big field's caret while it is selected.
 */
#include "widgets/edit_field.h"

#include "editor/drawing_surface.h"
#include "editor/skin.h"
#include "editor/widget_panel.h"
#include "platform/x11/key_translation.h"

namespace orlo {
namespace {

constexpr int kBlinkTicks = 8;
constexpr int kLabelGap = 1;

}  // namespace

EditField::EditField(bool big) : big_(big) {
    rect_ = big ? Rect{0, 0, 92, 14} : Rect{0, 0, 43, 12};
    layer_ = 2;
}

void EditField::fetchText() {
    // A type of 0 or below means the field keeps its own text and talks to no handler.
    if (type_ <= 0) return;
    DialogHandler* handler = panel().openDialogHandler();
    if (!handler) return;
    std::string text;
    // Text from the handler is cut to 27 characters; when the handler has none, the previous text
    // stays.
    if (handler->getText(label_, text)) text_ = text.substr(0, kMaxLength);
}

void EditField::storeText() {
    if (type_ <= 0) return;
    if (DialogHandler* handler = panel().openDialogHandler()) handler->setText(label_, text_);
}

void EditField::select() {
    Widget::select();
    fetchText();
    caret_ = static_cast<int>(text_.size());
    if (big_) replaceOnTyping_ = true;
    caretVisible_ = true;
    ticks_ = 0;
}

bool EditField::keyDown(int virtualKey, int character, int) {
    // The replace flag lasts for one key only, whatever that key is.
    const bool replace = big_ && replaceOnTyping_;
    replaceOnTyping_ = false;
    bool used = false;
    const bool printable = character >= 32 && character != 127 && character < 256;
    if (printable || virtualKey == platform::kVkBack || virtualKey == platform::kVkDelete) {
        // On the big field straight after selection, a printable key, Backspace or Delete first
        // clears the text. So "a" leaves just "a", and Backspace leaves an empty line because the
        // caret is then already 0.
        if (replace) {
            text_.clear();
            caret_ = 0;
            used = true;
        }
    }
    if (virtualKey == platform::kVkBack) {
        if (caret_ > 0) {
            text_.erase(static_cast<std::size_t>(caret_ - 1), 1);
            --caret_;
            used = true;
        }
    } else if (virtualKey == platform::kVkDelete) {
        // Delete clears the whole line, not one character, and counts as used only when there was
        // text.
        if (!text_.empty()) used = true;
        text_.clear();
        caret_ = 0;
    } else if (virtualKey == platform::kVkLeft) {
        if (caret_ > 0) {
            --caret_;
            used = true;
        }
    } else if (virtualKey == platform::kVkRight) {
        if (caret_ < static_cast<int>(text_.size())) {
            ++caret_;
            used = true;
        }
    } else if (printable && static_cast<int>(text_.size()) < kMaxLength) {
        text_.insert(text_.begin() + caret_, static_cast<char>(character));
        ++caret_;
        used = true;
    }
    if (used) {
        storeText();
        caretVisible_ = true;
        redraw();
    }
    return used;
}

void EditField::tick() {
    if (!big_ || !selected_) return;
    // Since the caret flips once every 8 ticks, it toggles on ticks 8, 16, 24 and so on.
    if (++ticks_ % kBlinkTicks == 0) {
        caretVisible_ = !caretVisible_;
        redraw();
    }
}

Rect EditField::draw(DrawingSurface& surface) {
    if (!selected_) fetchText();
    const SkinBitmap& picture =
        big_ ? skin().pair(skin_id::kBigSelector, skin_id::kBigSelectorLit, selected_)
             : skin().pair(skin_id::kSpinField, skin_id::kSpinFieldLit, selected_);
    surface.blit(BlitMode::Copy, rect_, picture, 0, 0, 1.0f);
    const int glyph = surface.font().glyphHeight();
    drawTwoTextLabel(surface, rect_.left, rect_.top - glyph - kLabelGap, rect_.width(), label_,
                     label_);
    const int textY = rect_.top + (rect_.height() - glyph) / 2;
    const int flags = text_flag::kTransparent;
    ColourRef pen = surface.setPen(rgb(0, 0, 0));
    // Straight after selection the big field shows its text yellow on black, marking that typing
    // will replace it.
    if (big_ && replaceOnTyping_ && selected_) {
        surface.setPen(rgb(255, 255, 0));
        surface.setPaper(rgb(0, 0, 0));
        surface.drawText(rect_.left + 3, textY, text_, 0, 2, rect_.width() - 4);
    } else if (selected_ && caretVisible_) {
        surface.drawTextWithCaret(rect_.left + 3, textY, text_, caret_, flags, 2);
    } else {
        surface.drawText(rect_.left + 3, textY, text_, flags, 2, rect_.width() - 4);
    }
    surface.setPen(pen);
    // The returned area includes the label line above the field.
    return {rect_.left, rect_.top - glyph - kLabelGap, rect_.right, rect_.bottom};
}

}  // namespace orlo
