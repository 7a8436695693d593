// The frame drawn around a toolkit component, and the room it takes.
#pragma once

#include <cstdint>

namespace zolib2 {

class Image;
class IuiComponent;

struct IuiInsets {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const IuiInsets&) const = default;
};

class IuiBorder {
public:
    virtual ~IuiBorder() = default;
    virtual IuiInsets getBorderInsets() = 0;
    // On the component's bounds.
    virtual void paintBorder(IuiComponent* component, Image& target) = 0;
};

} // namespace zolib2
