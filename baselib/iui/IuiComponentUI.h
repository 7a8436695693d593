// The look of a toolkit component: installed on it, it paints the component
// and may size it to its content. One delegate may serve many components.
#pragma once

namespace zolib2 {

class Image;
class IuiComponent;

class IuiComponentUI {
public:
    virtual ~IuiComponentUI() = default;
    virtual void installUI(IuiComponent* component) = 0;
    virtual void uninstallUI(IuiComponent* component) = 0;
    virtual void paint(IuiComponent* component, Image& target) = 0;
    virtual void fitSize(IuiComponent*) {}
};

} // namespace zolib2
