/*
 * Wraps a text image as a stage layer whose attributes are set first and applied later. setValue
 * only records a value as pending; commitValues passes the pending ones on to the image and the
 * layer, then forgets them. getValue prefers a pending value to the applied one. Text, font,
 * colours and layout bypass this and go straight to the text image. save and restore share one
 * fixed field order, and restore ends by sending its attributes through the same pending path.
 */
#include "engine/stage/TextLayer.h"

#include "baselib/image/Image.h"
#include "baselib/platform/FourCC.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/ResourceLoader.h"
#include "engine/script/XekReader.h"

#include <algorithm>

namespace qor {
namespace {

constexpr std::uint32_t Tag = zolib2::fourcc("TxLy");
// restore refuses a record with any other number, so a change to the field order needs a new one.
constexpr std::uint32_t Version = 0;

// Holds sizes from callers and from saved records to the same range; a negative size becomes 0.
int boundedLayoutSize(int size)
{
    return std::clamp(size, 0, TextLayer::MaxLayoutSize);
}

} // namespace

// The colour copies start from the text image's own defaults, so textImage_ has to be declared
// before them in the class: members are initialised in declaration order.
TextLayer::TextLayer(const XekReader* reader)
    : reader_(reader), faceColor_(textImage_.getFaceColor()), edgeColor_(textImage_.getEdgeColor())
{
    textImage_.setOwner(this);
}

void TextLayer::setBackground(int resourceIndex)
{
    // The index is kept beside the image because getValue and save report the index, which the
    // image itself does not supply here.
    backgroundIndex_ = resourceIndex;
    textImage_.setBackgroundImage(getImageResource(reader_, resourceIndex));
}

void TextLayer::setFaceColor(std::uint32_t rgb)
{
    // The copy is what save writes, so a colour set directly on the text image would be missing
    // from the record.
    faceColor_ = rgb;
    textImage_.setFaceColor(rgb);
}

void TextLayer::setEdgeColor(std::uint32_t rgb)
{
    edgeColor_ = rgb;
    textImage_.setEdgeColor(rgb);
}

void TextLayer::setLayoutSize(int width, int height)
{
    // Starts from the current rectangle so that its position survives. Nothing is laid out or
    // drawn here; commitValues does that.
    zolib2::Rect r = textImage_.getLayoutRect();
    r.width = boundedLayoutSize(width);
    r.height = boundedLayoutSize(height);
    textImage_.setLayoutRect(r);
}

int TextLayer::getValue(int attribute)
{
    using namespace LayerAttribute;
    if (attribute < 0 || attribute >= AttributeCount)
        return 0;
    // A value that was set but not yet committed reads back at once, and save gets a pending image
    // index the same way.
    if (pending_.isPending(attribute))
        return pending_.value(attribute);
    switch (attribute) {
    case Image:
        return backgroundIndex_;
    case Alpha:
        return textImage_.getAlpha();
    case ScaleX:
        return textImage_.getScaleX();
    case ScaleY:
        return textImage_.getScaleY();
    case PivotX:
        return textImage_.getScaleCenterX();
    case PivotY:
        return textImage_.getScaleCenterY();
    default:
        return getComponentAttribute(*this, attribute);
    }
}

void TextLayer::setValue(int attribute, int value)
{
    pending_.set(attribute, value);
}

void TextLayer::commitValues()
{
    using namespace LayerAttribute;
    // The image goes in first, so the layout and rendering below already run with the new
    // background.
    if (pending_.isPending(Image))
        setBackground(pending_.value(Image));
    textImage_.validateLayout();
    textImage_.renderText();
    commitComponentAttributes(*this, pending_);
    commitPendingChanges();
    const bool scale = pending_.isPending(ScaleX) || pending_.isPending(ScaleY);
    // An axis that is not pending keeps its current scale: with only ScaleX set to 50, the call
    // gets 50 and the present ScaleY. The pivot below is completed in the same way.
    const int scaleX = pending_.valueOr(ScaleX, textImage_.getScaleX());
    const int scaleY = pending_.valueOr(ScaleY, textImage_.getScaleY());
    // When both changed, they are handed over in a single call instead of two separate updates.
    if (scale && pending_.isPending(Alpha))
        textImage_.setScaleAndAlpha(scaleX, scaleY, pending_.value(Alpha));
    else if (scale)
        textImage_.setScale(scaleX, scaleY);
    else if (pending_.isPending(Alpha))
        textImage_.setAlpha(pending_.value(Alpha));
    if (pending_.isPending(PivotX) || pending_.isPending(PivotY))
        textImage_.setScaleCenter(pending_.valueOr(PivotX, textImage_.getScaleCenterX()),
                                  pending_.valueOr(PivotY, textImage_.getScaleCenterY()));
    // Has to stay last, since the steps above still read the pending values; cleared earlier, they
    // would be lost.
    pending_.clear();
}

void TextLayer::save(zolib2::OutputStream& out)
{
    // Only the size is saved, not the position; restore puts the rectangle back at 0, 0.
    const zolib2::Rect& layout = textImage_.getLayoutRect();
    zolib2::writeInt32(out, Tag);
    zolib2::writeInt32(out, Version);
    zolib2::writeString(out, textImage_.getText());
    zolib2::writeInt32(out, static_cast<std::uint32_t>(layout.width));
    zolib2::writeInt32(out, static_cast<std::uint32_t>(layout.height));
    const auto font = textImage_.getGenerator().logFont.toBytes();
    out.write(font.data(), static_cast<std::uint32_t>(font.size()));
    zolib2::writeInt32(out, faceColor_);
    zolib2::writeInt32(out, edgeColor_);
    zolib2::writeInt32(out, textImage_.isSingleLine() ? 1 : 0);
    zolib2::writeInt32(out, static_cast<std::uint32_t>(textImage_.getHorizontalAlign()));
    zolib2::writeInt32(out, static_cast<std::uint32_t>(textImage_.getVerticalAlign()));
    zolib2::writeInt32(out, static_cast<std::uint32_t>(textImage_.getLineSpacing()));
    zolib2::writeInt32(out, static_cast<std::uint32_t>(textImage_.getCharSpacing()));
    // Written as a resource reference made with the reader, not as a bare index; restore resolves
    // it back to an index through its own reader.
    writeResourceReference(out, getValue(LayerAttribute::Image), reader_);
    writeAttributes(out, *this, LayerAttribute::X, LayerAttribute::PivotY);
}

bool TextLayer::restore(zolib2::InputStream& in)
{
    std::uint32_t tag = 0, version = 0;
    if (!zolib2::readInt32(in, &tag) || tag != Tag || !zolib2::readInt32(in, &version) || version != Version)
        return false;
    std::string text;
    int width = 0, height = 0;
    std::uint8_t font[zolib2::CharacterGenerator2::LogFont::size];
    std::uint32_t faceColor = 0, edgeColor = 0, singleLine = 0;
    int horizontalAlign = 0, verticalAlign = 0, lineSpacing = 0, charSpacing = 0;
    int values[AttributeCount] = {};
    // Everything is read into locals before the layer is touched, so a record that ends early or
    // fails to resolve returns false with the layer unchanged. The reads must follow the order of
    // the writes in save.
    if (!zolib2::readString(in, &text, zolib2::MaxSavedStringLength) || !zolib2::readInt32(in, &width) ||
        !zolib2::readInt32(in, &height) || in.read(font, sizeof font) != sizeof font ||
        !zolib2::readInt32(in, &faceColor) || !zolib2::readInt32(in, &edgeColor) ||
        !zolib2::readInt32(in, &singleLine) || !zolib2::readInt32(in, &horizontalAlign) ||
        !zolib2::readInt32(in, &verticalAlign) || !zolib2::readInt32(in, &lineSpacing) ||
        !zolib2::readInt32(in, &charSpacing) ||
        !readLayerResource(in, reader_, &values[LayerAttribute::Image]) ||
        !readAttributes(in, values, LayerAttribute::X, LayerAttribute::PivotY))
        return false;
    textImage_.setText(std::move(text));
    // The sizes are limited again, because the record may hold numbers that setLayoutSize would
    // not have let through.
    textImage_.setLayoutRect(zolib2::Rect{0, 0, boundedLayoutSize(width), boundedLayoutSize(height)});
    auto logFont = zolib2::CharacterGenerator2::LogFont::fromBytes(font);
    // A damaged record may fill the face field or split its last character.
    logFont.terminateFace();
    textImage_.setLogFont(logFont);
    setFaceColor(faceColor);
    setEdgeColor(edgeColor);
    textImage_.setSingleLine(singleLine != 0);
    textImage_.setHorizontalAlign(horizontalAlign);
    textImage_.setVerticalAlign(verticalAlign);
    textImage_.setLineSpacing(lineSpacing);
    textImage_.setCharSpacing(charSpacing);
    // Marks every attribute as pending, so commitValues applies them all, the background image
    // included. An attribute the record does not carry is set to 0.
    for (int n = 0; n < AttributeCount; ++n)
        setValue(n, values[n]);
    commitValues();
    // commitValues lays out and renders before it applies scale, alpha and pivot; this second pass
    // runs with them in place.
    textImage_.validateLayout();
    textImage_.renderText();
    return true;
}

std::unique_ptr<ManagedLayer> TextLayerType::create()
{
    return std::make_unique<TextLayer>(reader_);
}

// The reader goes along because a TextLayer is built with one and resolves its saved image
// reference through it.
std::unique_ptr<ManagedLayer> TextLayerType::restore(zolib2::InputStream& in)
{
    return restoreLayer<TextLayer>(in, reader_);
}

} // namespace qor
