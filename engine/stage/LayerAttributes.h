// The numbered attributes of the script's layers: one numbering for every
// kind, so that the layer commands, the scripted animation and the saved
// records address any layer alike. A layer takes changes as pending values
// and applies them all in one commit, one repaint for many attributes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zolib2 {
class AnimationTargetElement;
class ImageDrawComponent;
class InputableComponent;
class InputStream;
class OutputStream;
} // namespace zolib2

namespace qor {

class XekReader;

namespace LayerAttribute {
enum Number : int {
    // A resource index of the scenario's table, -1 for none.
    Image = 0,
    X = 1,
    Y = 2,
    // Larger is further back.
    Depth = 3,
    Visible = 4,
    MouseEnabled = 5,
    MouseTransparent = 6,
    KeyEnabled = 7,
    Alpha = 8,
    // 2048 = 1.0.
    ScaleX = 9,
    ScaleY = 10,
    PivotX = 11,
    PivotY = 12,
    // Tenths of a degree.
    Angle = 13,
    // 0: hit by the bounds; else where the image's alpha reaches it.
    HitAlphaThreshold = 14,
    Width = 15,
    Height = 16,
    Red = 17,
    Green = 18,
    Blue = 19,
};
} // namespace LayerAttribute

// The pending values of one layer and the mask of those set since the last
// commit. Numbers outside the kind's count are ignored.
class LayerPendingValues {
public:
    static constexpr int MaxCount = 32;

    explicit LayerPendingValues(int count) : count_(count) {}

    int count() const { return count_; }
    void set(int attribute, int value);
    bool isPending(int attribute) const
    {
        return attribute >= 0 && attribute < count_ && (mask_ >> attribute & 1u) != 0;
    }
    int value(int attribute) const { return values_[static_cast<std::size_t>(attribute)]; }
    // The pending value, else the current one.
    int valueOr(int attribute, int current) const
    {
        return isPending(attribute) ? value(attribute) : current;
    }
    void clear() { mask_ = 0; }

private:
    int count_;
    std::uint32_t mask_ = 0;
    std::array<int, MaxCount> values_{};
};

// Attributes 1 to 7 as the component shows them; 0 for the others.
int getComponentAttribute(const zolib2::InputableComponent& component, int attribute);

// The steps every kind shares, each only when pending: visibility and
// location deferred to the component's commit (a coordinate not pending
// keeps its value; locations are clamped to the tree's range), the three
// input flags and the depth at once.
void commitComponentAttributes(zolib2::InputableComponent& component, const LayerPendingValues& pending);

// Attributes 1 to 14 as an image-drawing component shows them; 0 for the others.
int getImageDrawAttribute(const zolib2::ImageDrawComponent& component, int attribute);

// Attributes 1 to 14 in the image layer's order, each only when pending:
// the component's steps, then opacity, scales, pivots and angle deferred
// and the hit threshold at once. The component's own commit is left to the
// caller.
void commitImageDrawAttributes(zolib2::ImageDrawComponent& component, const LayerPendingValues& pending);

// What the creation commands of image and colour layers give a new layer:
// attributes 0 to 14, each given or not.
struct LayerInitialAttributes {
    static constexpr int Count = 15;

    std::array<int, Count> values{};
    std::array<bool, Count> given{};

    void give(int attribute, int value);
    // Every attribute to its given value or its default: no image, at (0, 0)
    // at `defaultDepth`, visible, opaque, unscaled and unturned; the input
    // flags only when given. No commit.
    void applyAll(zolib2::AnimationTargetElement& target, int defaultDepth) const;
    // Only the given ones. No commit.
    void applyGiven(zolib2::AnimationTargetElement& target) const;
};

// Attributes first..last as u32 each, as getValue gives them.
void writeAttributes(zolib2::OutputStream& out, zolib2::AnimationTargetElement& target, int first, int last);
// Reads last - first + 1 u32 values into values[first..last]; false on a short read.
bool readAttributes(zolib2::InputStream& in, int* values, int first, int last);

// A resource saved by name: the empty name is -1; false for an unreadable
// name or one the scenario's table does not hold.
bool readLayerResource(zolib2::InputStream& in, const XekReader* reader, int* index);

} // namespace qor
