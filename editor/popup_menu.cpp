// PopupMenu: layout, hit testing, scrolling and drawing of the levels.
#include "editor/popup_menu.h"

#include <algorithm>
#include <string_view>

#include "editor/drawing_surface.h"
#include "platform/x11/key_translation.h"

namespace orlo {
namespace {

constexpr ColourRef kBlack = rgb(0, 0, 0);
constexpr ColourRef kBody = rgb(100, 100, 120);
constexpr ColourRef kFrame = rgb(200, 200, 200);
constexpr ColourRef kHighlightBar = rgb(80, 80, 120);
constexpr ColourRef kLabel = rgb(255, 255, 255);
constexpr ColourRef kHighlightLabel = rgb(255, 255, 0);
constexpr ColourRef kArrowIdle = rgb(140, 140, 160);
// These coverages go to fillRect, which blends the pen over what is already there rather than
// overwriting it.
constexpr float kBodyShadowCoverage = 0.3f;
constexpr float kRowShadowCoverage = 0.4f;
constexpr float kBodyCoverage = 0.7f;
constexpr float kSeparatorCoverage = 0.2f;
constexpr int kSeparatorBand = 3;
constexpr int kLabelSpacing = 2;  // quarter pixels between glyphs
constexpr int kArrowRows = 5;     // scroll arrow: a triangle 9 pixels wide, 5 high

// longLabel is a fixed character array. The label ends at its first NUL, or fills the whole array
// when there is none.
std::string_view labelOf(const MenuRow& row) {
    const std::string_view all(row.longLabel.data(), row.longLabel.size());
    return all.substr(0, all.find('\0'));
}

int heightOf(const MenuRow& row) {
    return row.kind == MenuRowKind::Separator ? PopupMenu::kSeparatorHeight
                                              : PopupMenu::kItemHeight;
}

Rect moved(const Rect& r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Keeps the surface's clip, colours and font slot as the rest of the editor
// left them: the menu draws unclipped and puts everything back afterwards.
class SurfaceState {
  public:
    // Clip, pen, shadow and font slot are captured before the clip is reset, and the destructor
    // puts them back. Keeping an instance in a scope brackets the drawing done in it.
    explicit SurfaceState(DrawingSurface& surface)
        : surface_(surface),
          clip_(surface.clip()),
          pen_(surface.pen()),
          shadow_(surface.shadow()),
          slot_(surface.font().slot()) {
        surface.resetClip();
    }
    ~SurfaceState() {
        surface_.setClip(clip_);
        surface_.setPen(pen_);
        surface_.setShadow(shadow_);
        surface_.font().selectSlot(slot_);
    }
    SurfaceState(const SurfaceState&) = delete;
    SurfaceState& operator=(const SurfaceState&) = delete;

  private:
    DrawingSurface& surface_;
    Rect clip_;
    ColourRef pen_;
    ColourRef shadow_;
    int slot_;
};

}  // namespace

// A menu made by a caller is the outermost level, at depth 0; sub-menus are built with the deeper
// constructor.
PopupMenu::PopupMenu(PresentTarget& target, const MenuSource& menus)
    : PopupMenu(target, menus, 0) {}

PopupMenu::PopupMenu(PresentTarget& target, const MenuSource& menus, int depth)
    : target_(target), menus_(menus), depth_(depth) {}

PopupMenu::~PopupMenu() = default;

// ---- Opening and closing ----------------------------------------------------

bool PopupMenu::open(DrawingSurface& surface, int x, int y, int menuId, const Rect& exclusion) {
    // Closing first restores the area under a menu that is already open, before a new background
    // is saved.
    close();
    const std::span<const MenuRow> rows = menus_.rowsOf(menuId);
    // With no rows, or a back buffer that cannot be written, the menu stays closed and the call
    // answers false.
    if (rows.empty() || !surface.backBuffer().writable()) {
        return false;
    }
    surface_ = &surface;
    menuId_ = menuId;
    rows_ = rows;
    // rowOffsets_ holds each row's offset from the top of the content. For example, an item, a
    // separator and an item of heights h, s, h get offsets 0, h, h + s, and contentHeight_ becomes
    // 2h + s.
    rowOffsets_.assign(rows.size(), 0);
    contentHeight_ = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rowOffsets_[i] = contentHeight_;
        contentHeight_ += heightOf(rows[i]);
    }
    // layOut needs surface_ (for the font and the window size) and contentHeight_, so both are set
    // before it runs.
    layOut(exclusion, x, y);
    first_ = 0;
    hoverStrip_ = 0;
    // highlighted_ is 1-based, with 0 meaning no highlight. When every row is a separator,
    // selectableFrom answers -1 and this leaves 0.
    const int first = selectableFrom(0, 1);
    highlighted_ = first + 1;
    // The background is saved before the first draw, because every draw starts by restoring it.
    saveBackground();
    open_ = true;
    draw();
    // If the first highlighted row is a sub-menu, its level opens right away.
    openChild();
    return true;
}

void PopupMenu::close() {
    if (!open_) {
        return;
    }
    // The child closes first: its saved background was taken over this level's drawing, so the
    // child must be restored before this level restores the original pixels.
    closeChild();
    {
        SurfaceState state(*surface_);
        restoreBackground();
    }
    target_.present(full_);
    open_ = false;
    hoverStrip_ = 0;
}

void PopupMenu::openChild() {
    // Nothing opens without a highlight or once the chain would reach kMaxDepth levels.
    if (highlighted_ <= 0 || depth_ + 1 >= kMaxDepth) {
        return;
    }
    const MenuRow& row = rows_[highlighted_ - 1];
    if (row.kind != MenuRowKind::SubMenu || child_ != nullptr) {
        return;
    }
    const Rect r = rowRectAt(highlighted_ - 1);
    // A highlighted row that is scrolled out of view gets an empty rectangle, and no child is
    // opened for it.
    if (r.empty()) {
        return;
    }
    child_.reset(new PopupMenu(target_, menus_, depth_ + 1));
    // The child opens to the right of the row. It gets the row's rectangle as its exclusion, so
    // layOut can move it to the left side when it would cross the window's right edge. A child
    // whose menu has no rows is dropped.
    if (!child_->open(*surface_, r.right + kSubMenuOffset, r.top, row.subMenu, r)) {
        child_.reset();
    }
}

void PopupMenu::closeChild() {
    if (child_ != nullptr) {
        child_->close();
        child_.reset();
    }
}

// ---- Layout -------------------------------------------------------------------

int PopupMenu::labelWidth() const {
    // The labels are measured with the same slot and spacing drawRow uses, so the width matches
    // the drawn text. The previous slot and spacing are then put back.
    BitmapFont& font = surface_->font();
    const int previousSlot = font.selectSlot(0);
    const int previousSpacing = font.setSpacing(kLabelSpacing);
    int widest = 0;
    for (const MenuRow& row : rows_) {
        // The measured width is divided by four, rounding up. For example, 37 gives (37 + 3) / 4 =
        // 10 pixels.
        widest = std::max(widest, (font.measure(labelOf(row)) + 3) / 4);
    }
    font.setSpacing(previousSpacing);
    font.selectSlot(previousSlot);
    return std::max(kMinLabelWidth, widest);
}

void PopupMenu::layOut(const Rect& exclusion, int x, int y) {
    const int windowWidth = surface_->width();
    const int windowHeight = surface_->height();
    width_ = labelWidth() + 2 * kMarginX;
    height_ = kMarginY + contentHeight_;
    strip_ = 0;
    // A menu at least as tall as the window gets scroll strips above and below its rows. Its
    // height becomes window height - 1, but never less than room for the margins, both strips and
    // one item.
    if (height_ >= windowHeight) {
        // Too tall for the window: as many rows as fit between two scroll strips.
        strip_ = kScrollStripHeight;
        height_ = std::max(windowHeight - 1, kMarginY + 2 * strip_ + kItemHeight);
    }
    // A sub-menu that would not fit to the right of its parent row is moved to the left of that
    // row instead.
    if (!exclusion.empty() && x + width_ + kSubMenuOffset >= windowWidth) {
        x = exclusion.left + kShadowOffset - width_ - kSubMenuOffset;
    }
    // Both shifts keep the far edge one pixel inside the window. The max below keeps a menu wider
    // or taller than the window at 0.
    if (x + width_ >= windowWidth) {
        x = windowWidth - width_ - 1;
    }
    if (y + height_ >= windowHeight) {
        y = windowHeight - height_ - 1;
    }
    x_ = std::max(0, x);
    y_ = std::max(0, y);
    body_ = {x_, y_, x_ + width_, y_ + height_};
    // full_ is the body plus its shadow, cut to the window. It is the area saved, restored and
    // presented.
    full_ = intersect({x_, y_, body_.right + kShadowOffset, body_.bottom + kShadowOffset},
                      {0, 0, windowWidth, windowHeight});
}

// This is the number of pixels left for rows between the top and bottom strips.
int PopupMenu::viewHeight() const {
    return height_ - kMarginY - 2 * strip_;
}

// The largest first row that still leaves no empty space below the last row.
int PopupMenu::lastFirst() const {
    int first = 0;
    const int count = static_cast<int>(rows_.size());
    // With, say, 10 rows of 16 pixels and a view of 100, the content is 160. first stops at 4,
    // because 160 - 64 = 96 fits the view.
    while (first < count - 1 && contentHeight_ - rowOffsets_[first] > viewHeight()) {
        ++first;
    }
    return first;
}

bool PopupMenu::shown(int index) const {
    if (index < first_ || index >= static_cast<int>(rows_.size())) {
        return false;
    }
    // A row counts as shown only when it lies wholly inside the view. Loops starting at first_
    // therefore stop at the first row that is cut off or past the end.
    return rowOffsets_[index] - rowOffsets_[first_] + heightOf(rows_[index]) <= viewHeight();
}

Rect PopupMenu::rowRectAt(int index) const {
    if (!shown(index)) {
        return {};
    }
    // Row positions are taken relative to the first row in view, below the top strip.
    const int top = y_ + kRowsTop + strip_ + rowOffsets_[index] - rowOffsets_[first_];
    return {x_ + kRowInset, top, x_ + width_ - kRowInset, top + heightOf(rows_[index])};
}

Rect PopupMenu::rowRect(int position) const {
    // position is 1-based, like highlighted_. A closed menu answers an empty rectangle.
    return open_ ? rowRectAt(position - 1) : Rect{};
}

int PopupMenu::itemAt(int x, int y) const {
    // A point is tested across kActiveInset horizontally and against each shown row's height.
    // Separators are never hit, and the answer is a 0-based index.
    if (x < x_ + kActiveInset || x >= x_ + width_ - kActiveInset) {
        return -1;
    }
    for (int i = first_; shown(i); ++i) {
        if (rows_[i].kind != MenuRowKind::Separator && rowRectAt(i).contains(x, y)) {
            return i;
        }
    }
    return -1;
}

int PopupMenu::stripAt(int x, int y) const {
    if (strip_ == 0 || x < x_ + kRowInset || x >= x_ + width_ - kRowInset) {
        return 0;
    }
    const int top = y_ + kRowsTop;
    const int bottom = y_ + height_ - kRowsTop;
    // The answers -1 for the top strip and 1 for the bottom one are also the row counts that
    // pointAt and tick pass to scrollBy.
    if (y >= top && y < top + strip_) {
        return -1;
    }
    if (y >= bottom - strip_ && y < bottom) {
        return 1;
    }
    return 0;
}

// The first row from `index` on in `direction` (+1 or -1) that is not a
// separator, else the nearest one the other way; -1 when there is none.
int PopupMenu::selectableFrom(int index, int direction) const {
    const int count = static_cast<int>(rows_.size());
    // The second pass starts again at index in the other direction. For example, with rows
    // separator, item, separator, selectableFrom(2, 1) finds nothing going down and answers 1
    // going up.
    for (int pass = 0; pass < 2; ++pass, direction = -direction) {
        for (int i = index; i >= 0 && i < count; i += direction) {
            if (rows_[i].kind != MenuRowKind::Separator) {
                return i;
            }
        }
    }
    return -1;
}

int PopupMenu::rowsPerPage() const {
    int rows = 0;
    for (int i = first_; shown(i); ++i) {
        ++rows;
    }
    // One row fewer than the rows in view, so paging keeps one row of overlap; never less than 1.
    return std::max(1, rows - 1);
}

// ---- The level chain --------------------------------------------------------------

std::vector<PopupMenu*> PopupMenu::levels() {
    std::vector<PopupMenu*> chain;
    // Levels are listed outermost first. The walk stops at the first closed level.
    for (PopupMenu* level = this; level != nullptr && level->open_; level = level->child_.get()) {
        chain.push_back(level);
    }
    return chain;
}

const PopupMenu& PopupMenu::innermost() const {
    const PopupMenu* level = this;
    while (level->child_ != nullptr) {
        level = level->child_.get();
    }
    return *level;
}

PopupMenu& PopupMenu::innermostLevel() {
    PopupMenu* level = this;
    while (level->child_ != nullptr) {
        level = level->child_.get();
    }
    return *level;
}

PopupMenu* PopupMenu::parentOf(const PopupMenu& level) {
    for (PopupMenu* p = this; p != nullptr; p = p->child_.get()) {
        // The outermost level, and any level not in this chain, answer nullptr.
        if (p->child_.get() == &level) {
            return p;
        }
    }
    return nullptr;
}

// ---- Pointer, wheel and keys ------------------------------------------------------

void PopupMenu::pointerMoved(int x, int y) {
    PopupMenu* handler = nullptr;
    const std::vector<PopupMenu*> chain = levels();
    // Levels are searched innermost first, because a child is drawn over its parent where they
    // overlap.
    for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
        if ((*level)->body_.contains(x, y)) {
            handler = *level;
            break;
        }
    }
    // Clearing the other levels' strips makes tick stop scrolling a level the pointer has left.
    for (PopupMenu* level : chain) {
        if (level != handler) {
            level->hoverStrip_ = 0;
        }
    }
    if (handler != nullptr) {
        handler->pointAt(x, y);
    }
}

void PopupMenu::pointAt(int x, int y) {
    const int strip = stripAt(x, y);
    if (strip != 0) {
        // Entering a strip scrolls one row; resting on it scrolls on each tick.
        if (hoverStrip_ != strip) {
            hoverStrip_ = strip;
            scrollBy(strip);
        }
        return;
    }
    hoverStrip_ = 0;
    const int index = itemAt(x, y);
    // Moving within the highlighted row does nothing, so the row is not redrawn and its child is
    // not reopened.
    if (index >= 0 && index + 1 != highlighted_) {
        highlight(index);
        openChild();
    }
}

void PopupMenu::buttonPressed(int x, int y) {
    for (PopupMenu* level : levels()) {
        // A press inside any level, shadow included, keeps the menu open; a press anywhere else
        // closes the whole chain.
        if (level->full_.contains(x, y)) {
            return;
        }
    }
    close();
}

int PopupMenu::buttonReleased(int x, int y) {
    for (PopupMenu* level : levels()) {
        const int index = level->itemAt(x, y);
        // Only Item rows are chosen. A release on a sub-menu row, a separator or outside answers
        // -1 and leaves the menu open.
        if (index >= 0 && level->rows_[index].kind == MenuRowKind::Item) {
            const int row = level->rows_[index].rowNumber;
            close();
            return row;
        }
    }
    return -1;
}

int PopupMenu::key(int virtualKey) {
    using namespace platform;
    if (!open_) {
        return -1;
    }
    // Keys act on the innermost open level. current is 0-based and -1 when nothing is highlighted.
    PopupMenu& level = innermostLevel();
    const int current = level.highlighted_ - 1;
    const int last = static_cast<int>(level.rows_.size()) - 1;
    switch (virtualKey) {
        case kVkReturn:
            if (current >= 0 && level.rows_[current].kind == MenuRowKind::Item) {
                const int row = level.rows_[current].rowNumber;
                close();
                return row;
            }
            // Enter on a sub-menu row opens it rather than choosing the row.
            level.openChild();
            return -1;
        case kVkEscape:
            close();
            return -1;
        case kVkLeft:
            // Left closes only the innermost sub-menu; at the outermost level it closes the whole
            // menu.
            if (PopupMenu* parent = parentOf(level)) {
                parent->closeChild();
            } else {
                close();
            }
            return -1;
        case kVkRight:
            level.openChild();
            return -1;
        case kVkUp:
        case kVkDown: {
            const int step = virtualKey == kVkUp ? -1 : 1;
            // Up and Down skip separators and stop at the ends without wrapping round.
            for (int i = current + step; i >= 0 && i <= last; i += step) {
                if (level.rows_[i].kind != MenuRowKind::Separator) {
                    level.highlight(i);
                    break;
                }
            }
            return -1;
        }
        case kVkPrior:
        case kVkNext: {
            const int step = virtualKey == kVkPrior ? -1 : 1;
            // For example, with current 3 and 4 rows per page, Next aims at row 7, clamped to the
            // last row. A separator found there is passed over in the key's direction.
            const int target = std::clamp(current + step * level.rowsPerPage(), 0, last);
            level.highlight(level.selectableFrom(target, step));
            return -1;
        }
        case kVkHome:
            level.highlight(level.selectableFrom(0, 1));
            return -1;
        case kVkEnd:
            level.highlight(level.selectableFrom(last, -1));
            return -1;
        default:
            return -1;
    }
}

bool PopupMenu::wheel(int x, int y, int steps) {
    const std::vector<PopupMenu*> chain = levels();
    for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
        if ((*level)->body_.contains(x, y)) {
            // Positive wheel steps scroll towards the first rows, kWheelRows rows per step.
            return (*level)->scrollBy(-steps * kWheelRows);
        }
    }
    return false;
}

void PopupMenu::tick() {
    // Only the outermost level that has a hover strip scrolls, by one row per tick.
    for (PopupMenu* level : levels()) {
        if (level->hoverStrip_ != 0) {
            level->scrollBy(level->hoverStrip_);
            return;
        }
    }
}

// ---- Highlight and scrolling ---------------------------------------------------

// Moves the highlight to row `index`, scrolls it into view and redraws.
void PopupMenu::highlight(int index) {
    // -1, which selectableFrom answers when no row qualifies, is ignored, and so is the row
    // already highlighted.
    if (index < 0 || index + 1 == highlighted_) {
        return;
    }
    // The child is closed before the redraw, so its area is restored first and not left over the
    // new highlight.
    closeChild();
    highlighted_ = index + 1;
    scrollIntoView(index);
    draw();
}

void PopupMenu::scrollIntoView(int index) {
    if (index < first_) {
        first_ = index;
    }
    // A row below the view moves the first row down until the row fits wholly.
    while (first_ < index && !shown(index)) {
        ++first_;
    }
}

// Scrolls by `rows` (positive towards the last rows) within the range that
// keeps the view full. A highlight that leaves the view moves to the nearest
// row still in it. Answers whether anything moved.
bool PopupMenu::scrollBy(int rows) {
    // first_ is clamped to 0..lastFirst(), so scrolling never leaves empty space below the last
    // row.
    const int first = std::clamp(first_ + rows, 0, lastFirst());
    if (first == first_) {
        return false;
    }
    // The highlighted row moves, so a child opened beside it would no longer sit next to its row.
    closeChild();
    first_ = first;
    if (highlighted_ > 0 && !shown(highlighted_ - 1)) {
        // The highlight scrolled off above: take the first row in view; off
        // below: the last one.
        const bool above = highlighted_ - 1 < first_;
        int edge = first_;
        // When the highlight left below, edge walks to the last shown row and the search runs
        // upwards from there. When it left above, the search runs downwards from first_.
        while (!above && shown(edge + 1)) {
            ++edge;
        }
        const int nearest = selectableFrom(edge, above ? 1 : -1);
        if (nearest >= 0) {
            highlighted_ = nearest + 1;
        }
    }
    draw();
    return true;
}

// ---- Drawing ----------------------------------------------------------------------------

void PopupMenu::saveBackground() {
    SurfaceState state(*surface_);
    // saved_ is at least 1 x 1 even when full_ is empty.
    saved_.create(std::max(1, full_.width()), std::max(1, full_.height()), 24);
    // This runs with the clip reset by the SurfaceState above, so the copy is not cut by a clip
    // another widget left.
    surface_->blit(BlitMode::Copy, {0, 0, full_.width(), full_.height()}, surface_->backBuffer(),
                   full_.left, full_.top, 1.0f, &saved_);
}

void PopupMenu::restoreBackground() {
    surface_->blit(BlitMode::Copy, full_, saved_, 0, 0, 1.0f);
}

void PopupMenu::draw() {
    {
        SurfaceState state(*surface_);
        DrawingSurface& s = *surface_;
        // The fills blend at partial coverage, so restoring the saved pixels first keeps each
        // redraw from darkening what the last one drew.
        restoreBackground();
        const Rect bar = highlighted_ > 0 ? rowRectAt(highlighted_ - 1) : Rect{};
        s.setPen(kBlack);
        // Shadows are drawn before the body, so the body covers all of its shadow except the
        // offset edge.
        s.fillRect(moved(body_, kShadowOffset, kShadowOffset), kBodyShadowCoverage);
        if (!bar.empty()) {
            s.fillRect(moved(bar, kShadowOffset, kShadowOffset), kRowShadowCoverage);
        }
        s.setPen(kBody);
        s.fillRect(body_, kBodyCoverage);
        s.setPen(kFrame);
        s.frameRect(body_);
        if (!bar.empty()) {
            s.setPen(kHighlightBar);
            s.fillRect(bar, 1.0f);
        }
        s.font().selectSlot(0);
        s.setShadow(kBlack);
        for (int i = first_; shown(i); ++i) {
            drawRow(i);
        }
        drawStrips();
    }
    // The area is presented after the SurfaceState scope ends, once the surface's state is back.
    target_.present(full_);
}

void PopupMenu::drawRow(int index) {
    DrawingSurface& s = *surface_;
    const MenuRow& row = rows_[index];
    const Rect r = rowRectAt(index);
    if (row.kind == MenuRowKind::Separator) {
        // The band is centred in the row. For example, a row 7 pixels high gives top = (7 - 3 + 1)
        // / 2 = 2, so the band covers rows 2 to 4.
        const int top = r.top + (r.height() - kSeparatorBand + 1) / 2;
        s.setPen(kLabel);
        s.fillRect({r.left, top, r.right, top + kSeparatorBand}, kSeparatorCoverage);
        return;
    }
    s.setPen(index + 1 == highlighted_ ? kHighlightLabel : kLabel);
    // maxWidth 0 leaves the label uncut. The menu's width already fits the widest label.
    s.drawText(x_ + kMarginX, r.top + kLabelTop, labelOf(row),
               text_flag::kTransparent | text_flag::kShadowBelow, kLabelSpacing, 0);
    const int glyphTop = r.top + 2;
    // The sub-menu arrow sits at the row's right end and the check mark at its left, both
    // kGlyphSize square.
    if (row.kind == MenuRowKind::SubMenu) {
        const int left = r.right - 2 - kGlyphSize;
        s.blit(BlitMode::Copy, {left, glyphTop, left + kGlyphSize, glyphTop + kGlyphSize},
               skin_.subMenuArrow(), 0, 0, 1.0f);
    }
    if (row.checked) {
        const int left = r.left + 2;
        s.blit(BlitMode::Copy, {left, glyphTop, left + kGlyphSize, glyphTop + kGlyphSize},
               skin_.checkMark(), 0, 0, 1.0f);
    }
}

// The scroll strips: a triangle pointing up and one pointing down, bright
// when the menu can scroll that way.
void PopupMenu::drawStrips() {
    if (strip_ == 0) {
        return;
    }
    DrawingSurface& s = *surface_;
    const int centre = x_ + width_ / 2;
    const int tops[2] = {y_ + kRowsTop, y_ + height_ - kRowsTop - strip_};
    // Each arrow is bright only when scrolling that way can still move the view.
    const bool canScroll[2] = {first_ > 0, first_ < lastFirst()};
    for (int k = 0; k < 2; ++k) {
        s.setPen(canScroll[k] ? kLabel : kArrowIdle);
        // The triangle is centred vertically in its strip.
        const int apexTop = tops[k] + (strip_ - kArrowRows) / 2;
        for (int line = 0; line < kArrowRows; ++line) {
            // Each line is 2 x half + 1 pixels wide: 1, 3, 5, 7, 9. Going down, the top arrow
            // widens so its apex points up, and the bottom arrow narrows so its apex points down.
            const int half = k == 0 ? line : kArrowRows - 1 - line;
            s.fillRect({centre - half, apexTop + line, centre + half + 1, apexTop + line + 1},
                       1.0f);
        }
    }
}

}  // namespace orlo
