/*
 * Moves layer attributes between their numbers and the components that show them. Changes collect
 * in LayerPendingValues, and the commit functions turn the pending ones into setter calls, the
 * image version building on the common one. LayerInitialAttributes carries a creation command's
 * values to a target through setValue. The remaining functions write attribute ranges to a stream
 * and read them back, and resolve a resource saved by name.
 */
#include "engine/stage/LayerAttributes.h"

#include "baselib/anim/AnimationTargetElement.h"
#include "baselib/stream/StreamHelpers.h"
#include "baselib/ui/ImageDrawComponent.h"
#include "baselib/ui/InputableComponent.h"
#include "engine/script/XekReader.h"

namespace qor {

// Setting an attribute twice before a commit keeps the last value. count_ must not exceed
// MaxCount, since the number indexes the array and also selects a bit of the 32-bit mask.
void LayerPendingValues::set(int attribute, int value)
{
    if (attribute < 0 || attribute >= count_)
        return;
    values_[static_cast<std::size_t>(attribute)] = value;
    mask_ |= 1u << attribute;
}

int getComponentAttribute(const zolib2::InputableComponent& component, int attribute)
{
    using namespace LayerAttribute;
    switch (attribute) {
    case X:
        return component.getX();
    case Y:
        return component.getY();
    case Depth:
        return component.getDepth();
    case Visible:
        return component.isVisible() ? 1 : 0;
    case MouseEnabled:
        return component.isMouseEnabled() ? 1 : 0;
    case MouseTransparent:
        return component.isMouseTransparent() ? 1 : 0;
    case KeyEnabled:
        return component.isKeyEnabled() ? 1 : 0;
    default:
        return 0;
    }
}

// Leaves the pending mask as it is: clearing it after the commit is up to the caller.
void commitComponentAttributes(zolib2::InputableComponent& component, const LayerPendingValues& pending)
{
    using namespace LayerAttribute;
    if (pending.isPending(Visible))
        component.setVisibleLater(pending.value(Visible) != 0);
    // The component takes both coordinates in one call, so one pending coordinate is joined with
    // the current other one: X = 40 pending on a component at (5, 10) gives (40, 10).
    if (pending.isPending(X) || pending.isPending(Y))
        component.setLocationLater(zolib2::clampCoordinate(pending.valueOr(X, component.getX())),
                                   zolib2::clampCoordinate(pending.valueOr(Y, component.getY())));
    if (pending.isPending(MouseEnabled))
        component.setMouseEnabled(pending.value(MouseEnabled) != 0);
    if (pending.isPending(MouseTransparent))
        component.setMouseTransparent(pending.value(MouseTransparent) != 0);
    if (pending.isPending(KeyEnabled))
        component.setKeyEnabled(pending.value(KeyEnabled) != 0);
    if (pending.isPending(Depth))
        component.setDepth(pending.value(Depth));
}

int getImageDrawAttribute(const zolib2::ImageDrawComponent& component, int attribute)
{
    using namespace LayerAttribute;
    switch (attribute) {
    case Alpha:
        return component.getAlpha();
    case ScaleX:
        return component.getScaleX();
    case ScaleY:
        return component.getScaleY();
    case PivotX:
        return component.getPivotX();
    case PivotY:
        return component.getPivotY();
    case Angle:
        return component.getAngle();
    case HitAlphaThreshold:
        return component.getHitAlphaThreshold();
    // Position, depth, visibility and input flags come from the common getter, which also answers
    // 0 for numbers that neither switch knows, Image among them.
    default:
        return getComponentAttribute(component, attribute);
    }
}

void commitImageDrawAttributes(zolib2::ImageDrawComponent& component, const LayerPendingValues& pending)
{
    using namespace LayerAttribute;
    commitComponentAttributes(component, pending);
    if (pending.isPending(Alpha))
        component.setAlphaLater(pending.value(Alpha));
    if (pending.isPending(ScaleX))
        component.setScaleXLater(pending.value(ScaleX));
    if (pending.isPending(ScaleY))
        component.setScaleYLater(pending.value(ScaleY));
    // Pivots enter the painters' arithmetic: kept inside the tree's range.
    if (pending.isPending(PivotX))
        component.setPivotXLater(zolib2::clampCoordinate(pending.value(PivotX)));
    if (pending.isPending(PivotY))
        component.setPivotYLater(zolib2::clampCoordinate(pending.value(PivotY)));
    if (pending.isPending(Angle))
        component.setAngleLater(pending.value(Angle));
    if (pending.isPending(HitAlphaThreshold))
        component.setHitAlphaThreshold(pending.value(HitAlphaThreshold));
}

// The separate flag lets a given 0 be told from an attribute left out, which matters where the
// default is not 0, as for Visible or Alpha.
void LayerInitialAttributes::give(int attribute, int value)
{
    if (attribute < 0 || attribute >= Count)
        return;
    values[static_cast<std::size_t>(attribute)] = value;
    given[static_cast<std::size_t>(attribute)] = true;
}

void LayerInitialAttributes::applyAll(zolib2::AnimationTargetElement& target, int defaultDepth) const
{
    using namespace LayerAttribute;
    // Attributes reach the target in ascending number, the image first. With only Depth = 5 and
    // Alpha = 128 given, the target gets image -1, location (0, 0), depth 5, visible 1, alpha 128,
    // both scales 2048, and 0 for pivots, angle and hit threshold.
    for (int n = 0; n < Count; ++n) {
        const auto i = static_cast<std::size_t>(n);
        if (given[i]) {
            target.setValue(n, values[i]);
            continue;
        }
        switch (n) {
        case Image:
            target.setValue(n, -1);
            break;
        case Depth:
            target.setValue(n, defaultDepth);
            break;
        case Visible:
            target.setValue(n, 1);
            break;
        case MouseEnabled:
        case MouseTransparent:
        // This break leaves only the switch: the target gets no setValue for these three, so its
        // flags stay as they were constructed.
        case KeyEnabled:
            // The kind's constructor decides.
            break;
        case Alpha:
            target.setValue(n, 255);
            break;
        case ScaleX:
        case ScaleY:
            target.setValue(n, 2048);
            break;
        default:
            target.setValue(n, 0);
            break;
        }
    }
}

void LayerInitialAttributes::applyGiven(zolib2::AnimationTargetElement& target) const
{
    for (int n = 0; n < Count; ++n)
        if (given[static_cast<std::size_t>(n)])
            target.setValue(n, values[static_cast<std::size_t>(n)]);
}

void writeAttributes(zolib2::OutputStream& out, zolib2::AnimationTargetElement& target, int first, int last)
{
    // Both ends are included, and nothing is written when first is greater than last. Negative
    // values survive the cast: -1 is written as 0xFFFFFFFF and readAttributes turns it back into
    // -1.
    for (int n = first; n <= last; ++n)
        zolib2::writeInt32(out, static_cast<std::uint32_t>(target.getValue(n)));
}

bool readAttributes(zolib2::InputStream& in, int* values, int first, int last)
{
    // values is indexed by attribute number, not from first, so it needs room for last + 1
    // entries. After a short read the entries before the failing one are already overwritten.
    for (int n = first; n <= last; ++n) {
        std::uint32_t value = 0;
        if (!zolib2::readInt32(in, &value))
            return false;
        values[n] = static_cast<int>(value);
    }
    return true;
}

bool readLayerResource(zolib2::InputStream& in, const XekReader* reader, int* index)
{
    // An unreadable name leaves *index untouched, while a name that is not found sets it negative
    // and fails. Without a reader, only the empty name succeeds.
    std::string name;
    if (!zolib2::readString(in, &name, zolib2::MaxSavedStringLength))
        return false;
    if (name.empty()) {
        *index = -1;
        return true;
    }
    *index = reader ? reader->findResource(name) : -1;
    return *index >= 0;
}

} // namespace qor
