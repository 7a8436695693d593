// A toolkit window: a component that opens inside its owner (it becomes the
// owner's child and shows) and closes again (it gives up the focus and the
// mouse capture and leaves), telling its window listeners each time.
#pragma once

#include "baselib/iui/IuiComponent.h"

#include <vector>

namespace zolib2 {

class IuiWindowListener;

class IuiFrame : public IuiComponent {
public:
    // For windows that draw their own skin: no look from the table.
    struct NoLook {};
    static constexpr NoLook noLook{};

    // owner: where it is shown; not owned, may be null.
    explicit IuiFrame(Component* owner);
    IuiFrame(NoLook, Component* owner);
    // A window destroyed while open leaves its owner's tree without telling
    // anyone (its listeners may be going too).
    ~IuiFrame() override;

    // Each does nothing when already in that state.
    virtual void open();
    virtual void close();

    void addWindowListener(IuiWindowListener* listener);
    void removeWindowListener(IuiWindowListener* listener);

    bool isOpen() const { return open_; }
    Component* getOwner() const { return owner_; }

private:
    void postWindowEvent(std::int32_t id);

    bool open_ = false;
    Component* owner_;
    std::vector<IuiWindowListener*> windowListeners_;
};

} // namespace zolib2
