/*
 * Paints one blended rectangle whose look is held as numbered attributes. setValue only notes a
 * value in pending_; commitValues moves the noted values into the fields, then updates opacity,
 * bounds and painting together. getValue prefers a noted value to the committed one, so a caller
 * reads back what it has just set. restore goes through the same setValue and commitValues path.
 */
#include "engine/stage/ColorLayer.h"

#include "baselib/image/Image.h"
#include "baselib/platform/FourCC.h"
#include "baselib/stream/StreamHelpers.h"

namespace qor {
namespace {

constexpr std::uint32_t Tag = zolib2::fourcc("ClrL");
constexpr std::uint32_t Version = 0;

// Both -1 and 256 give 255, so a value out of range paints at full strength instead of wrapping to
// another shade.
int paintedByte(int value)
{
    return value >= 0 && value <= 255 ? value : 255;
}

} // namespace

ColorLayer::ColorLayer()
{
    setMouseEnabled(false);
    setMouseTransparent(true);
    setBoundsRect(scaledBounds());
}

// A scale of 2048 is full size. With pivot 50, width 100 and scale 1024, x is 50 - 50 * 1024 /
// 2048 = 25 and the width is 50, so the point at 50 stays in place.
zolib2::Rect ColorLayer::scaledBounds() const
{
    // Scales, pivots and sizes come from scenarios: computed wide, then clamped.
    const std::int64_t px = pivotX_, py = pivotY_;
    return zolib2::Rect{zolib2::clampCoordinate(px - px * scaleX_ / 2048),
                        zolib2::clampCoordinate(py - py * scaleY_ / 2048),
                        zolib2::clampCoordinate((std::int64_t{width_} * scaleX_) >> 11),
                        zolib2::clampCoordinate((std::int64_t{height_} * scaleY_) >> 11)};
}

int ColorLayer::getValue(int attribute)
{
    using namespace LayerAttribute;
    if (attribute < 0 || attribute >= AttributeCount)
        return 0;
    // No image, no turn and no hit threshold: those read fixed values.
    if (attribute == Image)
        return -1;
    if (attribute == Angle || attribute == HitAlphaThreshold)
        return 0;
    // Comes after the fixed attributes and the range check, so pending_ is asked only about
    // attributes this layer can change.
    if (pending_.isPending(attribute))
        return pending_.value(attribute);
    switch (attribute) {
    case Alpha:
        return alpha_;
    case ScaleX:
        return scaleX_;
    case ScaleY:
        return scaleY_;
    case PivotX:
        return pivotX_;
    case PivotY:
        return pivotY_;
    case Width:
        return width_;
    case Height:
        return height_;
    case Red:
        return red_;
    case Green:
        return green_;
    case Blue:
        return blue_;
    default:
        return getComponentAttribute(*this, attribute);
    }
}

void ColorLayer::setValue(int attribute, int value)
{
    using namespace LayerAttribute;
    if (attribute == Image || attribute == Angle || attribute == HitAlphaThreshold)
        return;
    pending_.set(attribute, value);
}

void ColorLayer::commitValues()
{
    using namespace LayerAttribute;
    commitComponentAttributes(*this, pending_);
    bool alphaChanged = false, geometry = false, repaintNeeded = false;
    // A given alpha counts as a change even when it equals the old one; the fields handled by
    // store below count only when they differ.
    if (pending_.isPending(Alpha)) {
        alpha_ = pending_.value(Alpha);
        alphaChanged = repaintNeeded = true;
    }
    // Tells whether the field changed. The loops combine the results with |=, which does not
    // short-circuit, so a first change does not keep later fields from being stored.
    auto store = [this](int attribute, int& field) {
        if (!pending_.isPending(attribute) || pending_.value(attribute) == field)
            return false;
        field = pending_.value(attribute);
        return true;
    };
    for (auto [attribute, field] : {std::pair{ScaleX, &scaleX_},
                                    {ScaleY, &scaleY_},
                                    {PivotX, &pivotX_},
                                    {PivotY, &pivotY_},
                                    {Width, &width_},
                                    {Height, &height_}})
        geometry |= store(attribute, *field);
    for (auto [attribute, field] : {std::pair{Red, &red_}, {Green, &green_}, {Blue, &blue_}})
        repaintNeeded |= store(attribute, *field);
    // Compared unsigned: a negative alpha paints as 255 and covers too.
    if (alphaChanged)
        setOpaque(static_cast<unsigned>(alpha_) >= 255);
    if (geometry)
        setBoundsRectLater(scaledBounds());
    // commitPendingChanges stands first in the condition so that it runs even when no repaint is
    // needed.
    if (!commitPendingChanges() && repaintNeeded)
        repaint();
    // Cleared last: the steps above read from it, and getValue would go on returning these values
    // in place of the fields.
    pending_.clear();
}

void ColorLayer::paint(zolib2::Image& target)
{
    if (alpha_ == 0)
        return;
    // Packs red into the high byte: 255, 144, 0 becomes 0xFF9000.
    const std::uint32_t rgb = static_cast<std::uint32_t>(paintedByte(red_)) << 16 |
                              static_cast<std::uint32_t>(paintedByte(green_)) << 8 |
                              static_cast<std::uint32_t>(paintedByte(blue_));
    target.fillRectBlend(bounds_.x, bounds_.y, bounds_.width, bounds_.height, rgb, paintedByte(alpha_));
}

void ColorLayer::save(zolib2::OutputStream& out)
{
    zolib2::writeInt32(out, Tag);
    zolib2::writeInt32(out, Version);
    writeAttributes(out, *this, 0, AttributeCount - 1);
}

bool ColorLayer::restore(zolib2::InputStream& in)
{
    std::uint32_t tag = 0, version = 0;
    // The record is read completely into this array before any attribute is set, so a failed
    // restore leaves the layer as it was.
    int values[AttributeCount] = {};
    if (!zolib2::readInt32(in, &tag) || tag != Tag || !zolib2::readInt32(in, &version) ||
        version != Version || !readAttributes(in, values, 0, AttributeCount - 1))
        return false;
    // setValue ignores the image, angle and hit threshold entries, which the record carries like
    // the others.
    for (int n = 0; n < AttributeCount; ++n)
        setValue(n, values[n]);
    commitValues();
    return true;
}

std::unique_ptr<ManagedLayer> ColorLayerType::create()
{
    return std::make_unique<ColorLayer>();
}

std::unique_ptr<ManagedLayer> ColorLayerType::restore(zolib2::InputStream& in)
{
    return restoreLayer<ColorLayer>(in);
}

} // namespace qor
