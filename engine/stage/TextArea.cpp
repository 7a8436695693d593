/*
 * Lays Shift-JIS text out in rows or in vertical columns and draws it on an off-screen canvas,
 * which paint() copies to the target. New items go to the last line; when one does not fit,
 * breakLine() ends that line and newLine() moves the pen and starts the next. Changed areas gather
 * in a line's dirty rectangle until repaintDirty() passes them on. One glyph generator serves both
 * the base and the ruby style, so applyStyle() has to select a style before the generator is used
 * for it. After a change of layout rectangle or background, relayout() fits the canvas and empties
 * the page.
 */
#include "engine/stage/TextArea.h"

#include "baselib/image/ImageBARGB.h"
#include "baselib/ui/ImageDrawComponent.h"
#include "engine/stage/FontGlyphGenerator.h"
#include "engine/stage/ShiftJisText.h"
#include "engine/stage/TextAreaCharacter.h"
#include "engine/stage/TextAreaRuby.h"
#include "engine/stage/TextAreaSpace.h"

#include <algorithm>
#include <cstring>

namespace qor {

namespace {

// "ＭＳ Ｐゴシック"
constexpr const char* defaultFace = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";

} // namespace

TextArea::LogFont TextArea::defaultFont(int height)
{
    LogFont font;
    font.height = height;
    font.width = 0;
    font.weight = 400;
    font.charSet = 1;
    font.outPrecision = 7;
    font.setFace(defaultFace);
    font.edgeMode = 0;
    font.scale = 256;
    font.vertical = 0;
    return font;
}

// A null generator is replaced by a FontGlyphGenerator. The ruby font starts as the base font at
// half its height, 10 for 20.
TextArea::TextArea(std::unique_ptr<GlyphGenerator> generator)
    : generator_(generator ? std::move(generator) : std::make_unique<FontGlyphGenerator>())
{
    auto base = std::make_shared<const LogFont>(defaultFont(20));
    LogFont ruby = *base;
    ruby.height = base->height / 2;
    style_ = {base, 0xFFFFFF, 0};
    rubyStyle_ = {std::make_shared<const LogFont>(ruby), 0xFFFFFF, 0};
    applyStyle(style_);
}

TextArea::~TextArea() = default;

void TextArea::paint(zolib2::Image& target)
{
    if (canvas_)
        zolib2::drawAt(target, *canvas_, 0, 0);
    // Highlights are inverted on the target and never on the canvas, so switching one off needs a
    // repaint but no redrawing of text. The rectangles are refreshed first because a layout may
    // have moved the characters since.
    for (TextAreaRegion& region : regions_) {
        if (!region.highlighted)
            continue;
        region.updateRects();
        for (const zolib2::Rect& r : region.rects)
            target.invertRect(r.x, r.y, r.width, r.height);
    }
}

// The canvas keeps its old size until relayout() runs.
void TextArea::setLayoutRect(const zolib2::Rect& rect)
{
    layoutRect_ = rect;
}

void TextArea::setBackgroundImage(std::shared_ptr<zolib2::Image> image)
{
    backgroundImage_ = std::move(image);
}

// The canvas covers both the layout rectangle and the background, and is made again only when that
// union changes. The text is not carried over: clearPage() drops the lines, so the caller has to
// add it again.
void TextArea::relayout()
{
    zolib2::Rect bounds = layoutRect_;
    if (backgroundImage_)
        bounds = bounds.unite({-backgroundImage_->originX, -backgroundImage_->originY,
                               backgroundImage_->width, backgroundImage_->height});
    if (!canvas_ || canvasRect_ != bounds) {
        canvasRect_ = bounds;
        // A rectangle of negative size makes no canvas: the text is laid out
        // and drawn nowhere. So does one larger than any screen, which only
        // a broken script or save asks for.
        bool fits = bounds.width <= MaxCanvasExtent && bounds.height <= MaxCanvasExtent;
        canvas_ = fits ? zolib2::ImageBARGB::create(bounds.width, bounds.height) : nullptr;
        if (canvas_) {
            // Lets drawing use layout coordinates: with bounds.x at -8 the origin is 8, and x = -8
            // falls on the canvas's first column.
            canvas_->originX = -bounds.x;
            canvas_->originY = -bounds.y;
        }
    }
    setBoundsRect(canvasRect_);
    clearPage();
}

void TextArea::clearCanvas()
{
    if (!canvas_)
        return;
    // Cleared even with a background, which may cover only part of the canvas.
    canvas_->fill(-canvas_->originX, -canvas_->originY, canvas_->width, canvas_->height, 0);
    if (backgroundImage_)
        zolib2::drawAt(*canvas_, *backgroundImage_, 0, 0);
}

// Narrows the clip and lets clearCanvas() do the work, so the background comes back inside the
// rectangle and the rest of the canvas stays as it is.
void TextArea::clearRect(int x, int y, int w, int h)
{
    if (!canvas_ || w < 1 || h < 1)
        return;
    zolib2::Image& canvas = *canvas_;
    int clipX = canvas.clipX, clipY = canvas.clipY, clipWidth = canvas.clipWidth,
        clipHeight = canvas.clipHeight;
    // The clip counts from the canvas's corner, not in layout coordinates: with the canvas at x =
    // -8, layout x = 0 becomes 8.
    canvas.setClip(x - canvasRect_.x, y - canvasRect_.y, w, h);
    clearCanvas();
    // Without this, later drawing would stay confined to the cleared rectangle.
    canvas.setClip(clipX, clipY, clipWidth, clipHeight);
}

// Passes on only what differs from the style applied last. Fonts are compared by pointer, not by
// content, so an equal font in another object is set again.
void TextArea::applyStyle(const TextAreaStyle& style)
{
    if (appliedFaceColor_ != style.faceColor) {
        appliedFaceColor_ = style.faceColor;
        generator_->setFaceColor(style.faceColor);
    }
    if (appliedEdgeColor_ != style.edgeColor) {
        appliedEdgeColor_ = style.edgeColor;
        generator_->setEdgeColor(style.edgeColor);
    }
    if (style.font == appliedFont_)
        return;
    appliedFont_ = style.font;
    // A null font leaves the generator as it was but makes the next real font count as a change;
    // setVertical() relies on this.
    if (!appliedFont_)
        return;
    // The direction and the "@" go into a copy. The style's own font stays free of them, so it can
    // be applied again in the other direction.
    LogFont font = *appliedFont_;
    font.vertical = vertical_ ? 1 : 0;
    // A Japanese face has a vertical form under its name with an "@" before
    // it. At most 30 bytes of the name are kept, so "@" and the terminator fit.
    if (vertical_ && static_cast<std::uint8_t>(font.faceName[0]) >= 0x80) {
        constexpr std::size_t kept = LogFont::faceNameSize - 2;
        char name[LogFont::faceNameSize] = {'@'};
        std::memcpy(name + 1, font.faceName, kept);
        std::memcpy(font.faceName, name, sizeof name);
    }
    generator_->setLogFont(font);
}

void TextArea::clearPage()
{
    clearCanvas();
    // Vertical text starts at the right edge and its columns advance to the left. No line is made
    // here; the first item added calls newLine().
    penX_ = vertical_ ? layoutRect_.x + layoutRect_.width : layoutRect_.x;
    penY_ = layoutRect_.y;
    lines_.clear();
    clearRegions();
    repaint();
}

// Moves the pen past the last line, if there is one, and starts a line there. The first line of a
// page starts at the pen as clearPage() set it.
void TextArea::newLine()
{
    if (!lines_.empty()) {
        TextAreaLine& line = currentLine();
        int h = line.height;
        if (line.hasNoItems() && h == 0) {
            // The base font's height, whatever font drew last (a ruby's).
            applyStyle(style_);
            h = generator_->getLineHeight();
        }
        // A line of height 20 with spacing 4 moves the pen by 24. The sum is taken in 64 bits and
        // then held within MaxPen, so huge spacings or very many lines cannot overflow the pen.
        const long long step = static_cast<long long>(line.lineSpacing) + h;
        auto held = [](long long pen) {
            return static_cast<int>(std::clamp<long long>(pen, -MaxPen, MaxPen));
        };
        if (vertical_) {
            penX_ = held(penX_ - step);
            penY_ = layoutRect_.y;
        } else {
            penY_ = held(penY_ + step);
            penX_ = layoutRect_.x;
        }
    }
    int length = lineLength();
    lines_.push_back(std::make_shared<TextAreaLine>(*this, length, penX_, penY_, lineSpacing_, alignment_,
                                                    itemAlignment_, minAscent_, minDescent_));
    // The indent goes in as an ordinary item through addItem(). The cap makes it fit the fresh
    // line; a wider one would call breakLine(), which calls newLine() again with the same indent,
    // without end.
    addSpace(std::min(indent_, length));
}

void TextArea::addItem(std::shared_ptr<TextAreaInline> item)
{
    if (lines_.empty())
        newLine();
    // Room is tested once. An item too wide even for the new line is still put on it, so wrapping
    // always comes to an end.
    if (currentLine().remaining < item->getAdvance().extent())
        breakLine(*item);
    TextAreaLine& line = currentLine();
    // Taken before append(), which uses up some of the remaining length.
    int pos = line.length - line.remaining;
    TextAreaInline& placed = *item;
    // When append() returns true the whole line is cleared and laid out again; otherwise just the
    // new item is drawn, at pos.
    if (line.append(std::move(item))) {
        line.clearBand();
        line.layout();
    } else {
        line.place(placed, pos);
    }
    repaintDirty(line);
}

// Ends the last line to make room for an item that is not yet in it, and leaves a new last line
// for the caller to append to. Items that must stay with the incoming one move down with it.
void TextArea::breakLine(TextAreaInline& incoming)
{
    std::shared_ptr<TextAreaLine> line = lines_.back();
    std::vector<std::shared_ptr<TextAreaInline>>& items = line->items;
    // Walk back from the end until a break is allowed: the incoming item may
    // start a line (or one item went with it), the item before the break may
    // end one, the item after it may start one, and no ruby group is parted.
    int mustTake = incoming.mayStartLine() ? 0 : 1, taken = 0;
    bool nextMayStart = true;
    TextAreaRuby* nextRuby = nullptr;
    std::size_t first = items.size();
    // With A and B on the line and an incoming full stop that may not start a line, B is taken at
    // once. The walk then stops at A if A may end a line, B may start one and they share no ruby
    // group; B and the full stop go down together.
    while (first > 0) {
        const TextAreaInline& item = *items[first - 1];
        if (mustTake == 0 && item.mayEndLine() && nextMayStart && (!nextRuby || nextRuby != item.getRuby()))
            break;
        taken += item.getAdvance().extent();
        nextMayStart = item.mayStartLine();
        nextRuby = item.getRuby();
        if (mustTake > 0)
            --mustTake;
        --first;
    }
    std::vector<std::shared_ptr<TextAreaInline>> moved;
    // Taking half the line or more would leave too little behind: the
    // incoming item starts the next line alone instead.
    if (first < items.size() && taken < line->length / 2) {
        // The band is cleared while the line still has its old extent; after the items are gone
        // the layout may cover less.
        line->clearBand();
        auto from = items.begin() + static_cast<std::ptrdiff_t>(first);
        moved.assign(from, items.end());
        items.erase(from, items.end());
        // The line's measures are built up again from the items that stay, as the moved ones may
        // have been the tallest.
        line->resetMetrics();
        line->alignment = wrapAlignment_;
        for (const auto& item : items)
            line->addMetrics(*item);
        line->layout();
    }
    repaintDirty(*line);
    // Comes after the old line's measures are settled, because the pen advances by that line's
    // height.
    newLine();
    if (moved.empty())
        return;
    TextAreaLine& next = currentLine();
    for (auto& item : moved)
        next.append(std::move(item));
    // The new line's dirty rectangle is left for the caller, which repaints after adding its own
    // item.
    next.layout();
}

void TextArea::repaintDirty(TextAreaLine& line)
{
    if (line.dirtyRect.isEmpty())
        return;
    repaint(&line.dirtyRect);
    // Emptied so that the next change does not repaint this area again.
    line.dirtyRect = {};
}

void TextArea::addCharacter(std::uint16_t code)
{
    addItem(std::make_shared<TextAreaCharacter>(code, style_, *this));
}

void TextArea::addString(const char* text)
{
    if (!text)
        return;
    ShiftJisText reader(text);
    for (std::uint16_t code; reader.next(code);) {
        if (code == 0x0A)
            newLine();
        else if (code >= 0x20)
            addCharacter(code);
    }
}

void TextArea::setVertical(bool vertical)
{
    if (vertical == vertical_)
        return;
    vertical_ = vertical;
    // An empty style forgets the applied font, so the base font is made
    // again with the new direction.
    applyStyle({nullptr, style_.faceColor, style_.edgeColor});
    applyStyle(style_);
    // The lines were placed for the other direction, so the page starts empty.
    clearPage();
}

void TextArea::setLineSpacing(int value)
{
    value = heldLayoutValue(value);
    lineSpacing_ = value;
    // The line in progress takes the new spacing too. Nothing is redrawn, since the value counts
    // when newLine() steps past the line.
    if (!lines_.empty())
        currentLine().lineSpacing = value;
}

// Applies to the line in progress and to those started later; earlier lines keep theirs.
void TextArea::setAlignment(int value)
{
    alignment_ = value;
    if (lines_.empty() || currentLine().alignment == value)
        return;
    TextAreaLine& line = currentLine();
    line.alignment = value;
    relayoutCurrentLine();
}

void TextArea::setItemAlignment(int value)
{
    itemAlignment_ = value;
    if (lines_.empty() || currentLine().itemAlignment == value)
        return;
    TextAreaLine& line = currentLine();
    line.itemAlignment = value;
    relayoutCurrentLine();
}

void TextArea::relayoutCurrentLine()
{
    TextAreaLine& line = currentLine();
    // Has to come before layout(), or the glyphs at their old places would remain on the canvas.
    line.clearBand();
    line.layout();
    // Shown now: the next text may go to a new line and leave this one's
    // change behind.
    repaintDirty(line);
}

void TextArea::setFont(const LogFont& font)
{
    // A new object each time, so the pointer test in applyStyle() sees a change.
    style_.font = std::make_shared<const LogFont>(font);
    applyStyle(style_);
}

void TextArea::setFaceColor(std::uint32_t rgb)
{
    style_.faceColor = rgb;
    applyStyle(style_);
}

void TextArea::setEdgeColor(std::uint32_t rgb)
{
    style_.edgeColor = rgb;
    applyStyle(style_);
}

void TextArea::setRubyFont(const LogFont& font)
{
    // Not applied to the generator here, which would displace the base font; addRubyText() hands
    // this style to the reading.
    rubyStyle_.font = std::make_shared<const LogFont>(font);
}

// Builds the base characters and their shared reading, evens out their widths, then puts the group
// on one line as a whole. An empty base adds nothing, whatever the reading.
void TextArea::addRubyText(const std::string& base, const std::string& ruby)
{
    auto reading = std::make_shared<TextAreaRuby>(ruby, rubyStyle_, *this);
    std::vector<std::shared_ptr<TextAreaCharacterWithRuby>> group;
    int baseWidth = 0;
    ShiftJisText reader(base);
    for (std::uint16_t code; reader.next(code);) {
        group.push_back(std::make_shared<TextAreaCharacterWithRuby>(code, style_, reading, *this));
        baseWidth += group.back()->getAdvance().extent();
    }
    if (group.empty())
        return;
    reading->setFirst(group.front().get());
    reading->setLast(group.back().get());
    // A wider reading widens the base: one character by half before and
    // half after, several after each but the last.
    int d = reading->getWidth() - baseWidth;
    if (d > 0) {
        int n = static_cast<int>(group.size());
        // Base 20 under a reading of 27 gives d = 7: 3 before and 4 after.
        if (n == 1) {
            group[0]->addLeading(d / 2);
            group[0]->addTrailing(d - d / 2);
        } else {
            // Three characters 60 wide under a reading of 67 give d = 7, q = 3, r = 1: the first
            // gets 4, the second 3, the last none.
            int q = d / (n - 1), r = d % (n - 1);
            for (int i = 0; i < n - 1; ++i)
                group[static_cast<std::size_t>(i)]->addTrailing(i < r ? q + 1 : q);
        }
    }
    int total = std::max(baseWidth, reading->getWidth());
    if (lines_.empty())
        newLine();
    // The full width is tested before any character is appended, so the group is not split here.
    // Its first character decides whether the group may start a line.
    if (currentLine().remaining < total)
        breakLine(*group.front());
    TextAreaLine& line = currentLine();
    for (auto& character : group)
        line.append(std::move(character));
    line.clearBand();
    line.layout();
    repaintDirty(line);
}

int TextArea::addChoiceText(const std::string& text)
{
    ShiftJisText reader(text);
    std::uint16_t code;
    // A separate reader looks for a first code, so the main one still starts at the beginning.
    // Text without one makes no region.
    if (!ShiftJisText(text).next(code))
        return -1;
    std::size_t index = regions_.size();
    regions_.emplace_back();
    if (lines_.empty())
        newLine();
    while (reader.next(code)) {
        if (code >= 0x20) {
            auto character = std::make_shared<TextAreaCharacter>(code, style_, *this);
            // Region and line share the same character object, so the region follows when
            // breakLine() moves the character to the next line.
            if (index < regions_.size())
                regions_[index].items.push_back(character);
            addItem(std::move(character));
        } else if (code == 0x0A) {
            newLine();
        }
    }
    repaintDirty(currentLine());
    // With a base of 4, the second region on the page gets id 5.
    return regionIdBase_ + static_cast<int>(regions_.size()) - 1;
}

int TextArea::hitTestRegion(int x, int y)
{
    // Where regions overlap, the one added first wins.
    for (std::size_t i = 0; i < regions_.size(); ++i)
        if (regions_[i].hitTest(x, y))
            return regionIdBase_ + static_cast<int>(i);
    return -1;
}

void TextArea::setRegionHighlight(int id, bool on)
{
    // Ids from a cleared page, or -1 for none, give a negative index and are ignored.
    long long index = static_cast<long long>(id) - regionIdBase_;
    if (index < 0 || index >= static_cast<long long>(regions_.size()))
        return;
    TextAreaRegion& region = regions_[static_cast<std::size_t>(index)];
    if (region.highlighted == on)
        return;
    region.highlighted = on;
    region.updateRects();
    for (const zolib2::Rect& r : region.rects)
        repaint(&r);
}

void TextArea::clearRegions()
{
    // Ids are not reused at once: after regions 1 to 3 the next page starts at 4, so a kept id 2
    // matches nothing there. At the limit the numbering returns to 1.
    regionIdBase_ += static_cast<int>(regions_.size());
    regions_.clear();
    if (regionIdBase_ >= RegionIdLimit)
        regionIdBase_ = 1;
}

int TextArea::getTabStop(int index) const
{
    if (index < 0 || index >= getTabStopCount())
        return 0;
    return tabStops_[static_cast<std::size_t>(index)];
}

void TextArea::tab()
{
    if (lines_.empty())
        newLine();
    const TextAreaLine& line = currentLine();
    int pos = line.length - line.remaining;
    for (int stop : tabStops_) {
        // The first listed stop past the pen is used: from 50, stops 40 and 80 give a space of 30.
        // As the stop lies inside the line, the space fits and no break follows; with no such stop
        // nothing is added.
        if (pos < stop && stop < line.length) {
            addItem(std::make_shared<TextAreaSpace>(stop - pos));
            return;
        }
    }
}

void TextArea::advanceTo(int position)
{
    if (lines_.empty())
        newLine();
    const TextAreaLine& line = currentLine();
    int d = position - (line.length - line.remaining);
    // A position at or behind the pen is ignored, as the pen cannot move back.
    if (d > 0)
        addItem(std::make_shared<TextAreaSpace>(d));
}

void TextArea::addSpace(int width)
{
    if (width > 0)
        addItem(std::make_shared<TextAreaSpace>(width));
}

int TextArea::getCurrentLineExtent() const
{
    if (lines_.empty())
        return 0;
    const TextAreaLine& line = *lines_.back();
    // Includes the indent, which is an item of the line.
    return line.length - line.remaining;
}

// For a line that does not exist yet, answers where an empty one would start under the present
// alignment: with length 400, 400 for alignment 1, 200 for 2, otherwise 0.
int TextArea::getLineStartOffset(int index) const
{
    if (index >= 0 && index < getLineCount())
        return lines_[static_cast<std::size_t>(index)]->startOffset();
    if (alignment_ == 1)
        return lineLength();
    if (alignment_ == 2)
        return lineLength() / 2;
    return 0;
}

int TextArea::getLineEndSpace(int index) const
{
    if (index >= 0 && index < getLineCount()) {
        const TextAreaLine& line = *lines_[static_cast<std::size_t>(index)];
        switch (line.alignment) {
        case 1:
            return 0;
        case 2:
            return line.remaining / 2;
        case 3:
            // Alignment 3 leaves no space at the end if there are two or more items to spread; a
            // single item keeps it all behind it.
            return line.items.size() >= 2 ? 0 : line.remaining;
        default:
            return line.remaining;
        }
    }
    if (alignment_ == 1)
        return 0;
    if (alignment_ == 2)
        return lineLength() / 2;
    return lineLength();
}

// Measures from the edge where the first line starts: the right one for vertical text, the top
// otherwise.
int TextArea::getLineAcrossOffset(int index) const
{
    if (index < 0 || lines_.empty())
        return 0;
    auto across = [&](const TextAreaLine& line) {
        return vertical_ ? layoutRect_.x + layoutRect_.width - line.x : line.y - layoutRect_.y;
    };
    if (index < getLineCount())
        return across(*lines_[static_cast<std::size_t>(index)]);
    // Every index past the end gets the place after the last line: offset 48, height 20 and
    // spacing 4 give 72.
    const TextAreaLine& last = *lines_.back();
    return across(last) + last.height + last.lineSpacing;
}

int TextArea::getLineAlignment(int index) const
{
    if (index >= 0 && index < getLineCount())
        return lines_[static_cast<std::size_t>(index)]->alignment;
    return alignment_;
}

} // namespace qor
