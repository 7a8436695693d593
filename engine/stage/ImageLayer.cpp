/*
 * Holds a picture layer's attributes and moves them between the script, the drawing component and
 * a saved record. setValue only queues a value; commitValues hands the queue to the component,
 * looks up the picture by its resource index and empties the queue. Until then getValue answers
 * with the queued value. Restoring queues a full set of attributes and commits them together.
 */
#include "engine/stage/ImageLayer.h"

#include "baselib/image/Image.h"
#include "baselib/platform/FourCC.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/ResourceLoader.h"
#include "engine/script/XekReader.h"

namespace qor {
namespace {

constexpr std::uint32_t Tag = zolib2::fourcc("ImgL");
constexpr std::uint32_t Version = 0;

} // namespace

ImageLayer::ImageLayer(const XekReader* reader) : reader_(reader)
{
    setMouseEnabled(false);
    setMouseTransparent(true);
}

int ImageLayer::getValue(int attribute)
{
    using namespace LayerAttribute;
    if (attribute < 0 || attribute >= AttributeCount)
        return 0;
    if (pending_.isPending(attribute))
        return pending_.value(attribute);
    return attribute == Image ? resourceIndex_ : getImageDrawAttribute(*this, attribute);
}

void ImageLayer::setValue(int attribute, int value)
{
    pending_.set(attribute, value);
}

void ImageLayer::commitValues()
{
    using namespace LayerAttribute;
    commitImageDrawAttributes(*this, pending_);
    if (pending_.isPending(Image)) {
        resourceIndex_ = pending_.value(Image);
        setImageLater(getImageResource(reader_, resourceIndex_));
    }
    commitPendingChanges();
    // Cleared last, since the steps above read the queue; a value left in it would go on hiding
    // the committed one in getValue.
    pending_.clear();
}

void ImageLayer::save(zolib2::OutputStream& out)
{
    zolib2::writeInt32(out, Tag);
    zolib2::writeInt32(out, Version);
    // A queued index takes precedence in getValue, so a picture set but not yet committed is the
    // one recorded.
    writeResourceReference(out, getValue(LayerAttribute::Image), reader_);
    writeAttributes(out, *this, LayerAttribute::X, LayerAttribute::HitAlphaThreshold);
}

bool ImageLayer::restore(zolib2::InputStream& in)
{
    std::uint32_t tag = 0, version = 0;
    int values[AttributeCount] = {};
    // Everything is read into values first, so a failed read returns before any attribute of the
    // layer is touched.
    if (!zolib2::readInt32(in, &tag) || tag != Tag || !zolib2::readInt32(in, &version) ||
        version != Version || !readLayerResource(in, reader_, &values[LayerAttribute::Image]) ||
        !readAttributes(in, values, LayerAttribute::X, LayerAttribute::HitAlphaThreshold))
        return false;
    for (int n = 0; n < AttributeCount; ++n)
        setValue(n, values[n]);
    commitValues();
    return true;
}

std::unique_ptr<ManagedLayer> ImageLayerType::create()
{
    return std::make_unique<ImageLayer>(reader_);
}

std::unique_ptr<ManagedLayer> ImageLayerType::restore(zolib2::InputStream& in)
{
    return restoreLayer<ImageLayer>(in, reader_);
}

} // namespace qor
