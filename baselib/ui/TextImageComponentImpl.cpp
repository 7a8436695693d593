/*
 * Renders Shift_JIS text, over an optional background, into a canvas that is kept between paints
 * and drawn with the current alpha and scale. Setters that change the look of the text only mark
 * the canvas stale, and the next paint renders it. A new layout rectangle or background goes
 * through validateLayout at once, which may replace the canvas and sets the owner's bounds. Alpha
 * and scale leave the canvas as it is.
 */
#include "baselib/ui/TextImageComponentImpl.h"

#include "baselib/image/ImageBARGB.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/platform/ShiftJis.h"
#include "baselib/ui/Component.h"
#include "baselib/ui/ImageDrawComponent.h"
#include "baselib/ui/WidgetLogFont.h"

#include <algorithm>
#include <vector>

namespace zolib2 {

TextImageComponentImpl::TextImageComponentImpl()
    : generator_(std::make_shared<CharacterGenerator2>(64, 64, 4))
{
    generator_->setLogFont(widgetLogFont(proportionalGothicFace));
    generator_->setFaceColor(faceColor_);
    generator_->setEdgeColor(edgeColor_);
}

TextImageComponentImpl::~TextImageComponentImpl() = default;

// A layout set before there was an owner is applied now, since validateLayout does nothing without
// one.
void TextImageComponentImpl::setOwner(Component* owner)
{
    owner_ = owner;
    validateLayout();
}

void TextImageComponentImpl::setText(std::string text)
{
    text_ = std::move(text);
    markRedraw();
}

void TextImageComponentImpl::setLineSpacing(std::int32_t spacing)
{
    if (spacing == lineSpacing_)
        return;
    lineSpacing_ = spacing;
    markRedraw();
}

void TextImageComponentImpl::setCharSpacing(std::int32_t spacing)
{
    if (spacing == charSpacing_)
        return;
    charSpacing_ = spacing;
    markRedraw();
}

void TextImageComponentImpl::setHorizontalAlign(std::int32_t align)
{
    if (align == horizontalAlign_)
        return;
    horizontalAlign_ = align;
    markRedraw();
}

void TextImageComponentImpl::setVerticalAlign(std::int32_t align)
{
    if (align == verticalAlign_)
        return;
    verticalAlign_ = align;
    markRedraw();
}

void TextImageComponentImpl::setSingleLine(bool single)
{
    if (single == singleLine_)
        return;
    singleLine_ = single;
    markRedraw();
}

void TextImageComponentImpl::setLogFont(const CharacterGenerator2::LogFont& logFont)
{
    generator_->setLogFont(logFont);
    markRedraw();
}

void TextImageComponentImpl::setFaceColor(std::uint32_t rgb)
{
    faceColor_ = rgb;
    generator_->setFaceColor(rgb);
    markRedraw();
}

void TextImageComponentImpl::setEdgeColor(std::uint32_t rgb)
{
    edgeColor_ = rgb;
    generator_->setEdgeColor(rgb);
    markRedraw();
}

void TextImageComponentImpl::setLayoutRect(const Rect& rect)
{
    layoutRect_ = rect;
    markResize();
}

void TextImageComponentImpl::setBackgroundImage(std::shared_ptr<Image> image)
{
    backgroundImage_ = std::move(image);
    markResize();
}

void TextImageComponentImpl::setAlpha(std::int32_t alpha)
{
    // Clamped before the comparison, so 300 on top of 255 changes nothing. Alpha is applied when
    // the canvas is drawn, so no text is rendered again.
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == alpha_)
        return;
    alpha_ = alpha;
    repaintOwner();
}

// The centre is the point that stays in place when the image is scaled; the owner's bounds depend
// on it, the canvas does not.
void TextImageComponentImpl::setScaleCenter(std::int32_t x, std::int32_t y)
{
    if (x == scaleCenterX_ && y == scaleCenterY_)
        return;
    scaleCenterX_ = x;
    scaleCenterY_ = y;
    updateOwnerBounds();
}

void TextImageComponentImpl::setScale(std::int32_t scaleX, std::int32_t scaleY)
{
    if (scaleX == scaleX_ && scaleY == scaleY_)
        return;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    updateOwnerBounds();
}

// One owner update covers both changes: new bounds if the scale differs, otherwise a repaint if
// the alpha does.
void TextImageComponentImpl::setScaleAndAlpha(std::int32_t scaleX, std::int32_t scaleY, std::int32_t alpha)
{
    alpha = std::clamp(alpha, 0, 255);
    bool alphaChanged = alpha != alpha_;
    alpha_ = alpha;
    if (scaleX != scaleX_ || scaleY != scaleY_) {
        scaleX_ = scaleX;
        scaleY_ = scaleY;
        updateOwnerBounds();
    } else if (alphaChanged) {
        repaintOwner();
    }
}

// What is drawn is rendered at the next paint; the area is applied at once,
// as the owner's bounds must not change while the tree paints.
void TextImageComponentImpl::markRedraw()
{
    needsRedraw_ = true;
    repaintOwner();
}

void TextImageComponentImpl::markResize()
{
    needsResize_ = true;
    validateLayout();
}

// Sizes the canvas to cover both the layout and the background. A layout of 100 by 20 at (0, 0)
// and a 120 by 30 background with origin (5, 5) give a canvas of 120 by 30 at (-5, -5). Without an
// owner the resize flag stays set for later.
void TextImageComponentImpl::validateLayout()
{
    if (!owner_ || !needsResize_)
        return;
    needsResize_ = false;
    Rect r = layoutRect_;
    if (const Image* bg = backgroundImage_.get())
        r = r.unite(Rect{-bg->originX, -bg->originY, bg->width, bg->height});
    if (r.isEmpty()) {
        // Nothing to render into.
        canvas_.reset();
        canvasRect_ = r;
    } else if (!canvas_ || r != canvasRect_) {
        canvasRect_ = r;
        canvas_ = ImageBARGB::create(r.width, r.height);
        // Lets drawing use the same coordinates as the layout: the point (r.x, r.y) falls on
        // canvas pixel (0, 0).
        canvas_->originX = -r.x;
        canvas_->originY = -r.y;
    }
    updateOwnerBounds();
    needsRedraw_ = true;
    renderText();
}

void TextImageComponentImpl::updateOwnerBounds()
{
    if (!owner_)
        return;
    if (!canvas_) {
        owner_->setBoundsRect(Rect{});
        return;
    }
    // Scales and centres come from scenarios: computed wide, then clamped.
    auto scaled = [](std::int64_t length, std::int32_t scale) { return length * scale / ScaleOne; };
    // Each edge keeps its scaled distance from the centre. At half of ScaleOne, a canvas at x 0
    // with width 100 and centre 50 gets x = 50 - 25 = 25 and width 50.
    const Rect& r = canvasRect_;
    const std::int64_t cx = scaleCenterX_, cy = scaleCenterY_;
    owner_->setBoundsRect(
        Rect{clampCoordinate(cx - scaled(cx - r.x, scaleX_)), clampCoordinate(cy - scaled(cy - r.y, scaleY_)),
             clampCoordinate(scaled(r.width, scaleX_)), clampCoordinate(scaled(r.height, scaleY_))});
}

void TextImageComponentImpl::renderText()
{
    if (!needsRedraw_ || !canvas_)
        return;
    render();
    repaintOwner();
}

void TextImageComponentImpl::drawBackground()
{
    const Image& bg = *backgroundImage_;
    if (bg.getFormat() == ImageBRGB::Format) {
        // A picture without alpha does not draw onto a 32-bit canvas: its
        // area is made opaque and its colours copied in.
        canvas_->fill(-bg.originX, -bg.originY, bg.width, bg.height, 0xFF000000u);
        canvas_->copy(bg, -bg.originX, -bg.originY, -bg.originX, -bg.originY, bg.width, bg.height);
        return;
    }
    drawAt(*canvas_, bg, 0, 0);
}

void TextImageComponentImpl::render()
{
    needsRedraw_ = false;
    ImageBARGB& canvas = *canvas_;
    canvas.resetClip();
    canvas.fill(canvasRect_.x, canvasRect_.y, canvasRect_.width, canvasRect_.height, 0);
    if (backgroundImage_)
        drawBackground();

    CharacterGenerator2& gen = *generator_;
    const bool vertical = gen.vertical != 0;
    const Rect& layout = layoutRect_;
    // avail runs along a line of text and across is the direction in which lines stack; vertical
    // text swaps the two.
    const int avail = vertical ? layout.height : layout.width;
    const int across = vertical ? layout.width : layout.height;
    const int lh = gen.lineHeight;
    int offset = 0;
    // Vertical alignment applies to single-line text only. With across 40 and a line height of 24,
    // align 1 starts at 8 and align 2 at 16.
    if (singleLine_ && verticalAlign_ == 1)
        offset = (across - lh) / 2;
    else if (singleLine_ && verticalAlign_ == 2)
        offset = across - lh;

    // The clip is given in canvas pixels, hence the added origin; it keeps glyphs inside the
    // layout when the background makes the canvas larger.
    canvas.setClip(layout.x + canvas.originX, layout.y + canvas.originY, layout.width, layout.height);
    std::vector<std::uint16_t> line;
    const char* p = text_.c_str();
    for (;;) {
        // One line: the characters up to 0x0A or the end. Control codes are
        // not drawn; a lead byte without its trail ends the text.
        line.clear();
        platform::ShiftJisChar ch = platform::readShiftJis(p);
        for (; ch.length > 0; p += ch.length, ch = platform::readShiftJis(p)) {
            // In single-line mode 0x0A reaches the filter below and is dropped, so the lines run
            // together.
            if (ch.code == 0x0A && !singleLine_)
                break;
            if (ch.code >= 0x20)
                line.push_back(ch.code);
        }
        // Each pass either steps over a 0x0A or is the last one, so the loop ends.
        const bool last = ch.length == 0;
        if (!last)
            p += ch.length;

        int start = 0;
        // Spacing counts only between characters: three glyphs 10 wide with spacing 2 measure 34,
        // so in 100 they start at 33 for align 1 and 66 for align 2. An empty line is skipped, as
        // size() - 1 would wrap around.
        if (horizontalAlign_ != 0 && !line.empty()) {
            int length = static_cast<int>(line.size() - 1) * charSpacing_;
            for (std::uint16_t code : line) {
                gen.loadGlyphMetrics(code);
                length += gen.a + gen.b + gen.c;
            }
            start = horizontalAlign_ == 1 ? (avail - length) / 2 : horizontalAlign_ == 2 ? avail - length : 0;
        }
        // Vertical columns go from right to left: in a layout at x 0, 100 wide, with line height
        // 20 and line spacing 4, the first stands at 80 and the second at 56.
        int penX = vertical ? layout.x + layout.width - lh - offset : layout.x + start;
        int penY = vertical ? layout.y + start : layout.y + offset;
        for (std::uint16_t code : line) {
            CharacterGenerator2::GlyphAdvance advance;
            gen.drawChar(canvas, penX, penY, code, &advance);
            (vertical ? penY : penX) += advance.a + advance.b + advance.c + charSpacing_;
        }
        if (last)
            break;
        offset += lh + lineSpacing_;
    }
    canvas.resetClip();
}

void TextImageComponentImpl::repaintOwner()
{
    if (owner_)
        owner_->repaint();
}

void TextImageComponentImpl::paint(Image& target)
{
    validateLayout();
    if (needsRedraw_ && canvas_)
        render(); // already painting: no repaint
    if (!canvas_ || !owner_)
        return;
    if (scaleX_ == ScaleOne && scaleY_ == ScaleOne) {
        drawBlendAt(target, *canvas_, 0, 0, alpha_);
        return;
    }
    // updateOwnerBounds has already scaled and placed these bounds, so stretching the whole canvas
    // into them gives the scaled picture.
    const Rect& b = owner_->getBounds();
    target.stretchBlend(*canvas_, b.x, b.y, b.width, b.height, canvasRect_.x, canvasRect_.y,
                        canvasRect_.width, canvasRect_.height, alpha_);
}

} // namespace zolib2
