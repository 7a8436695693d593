// The look of a toolkit button: background, centred icon and caption, sunk
// by a pixel while pressed. The look table holds an unbound prototype; when
// installed on a button it binds a delegate of its own to it, which follows
// the mouse into the button's model and repaints the button on its changes.
#pragma once

#include "baselib/iui/IuiComponentUI.h"
#include "baselib/loop/ChangeListener.h"
#include "baselib/loop/MouseListener.h"

#include <memory>

namespace zolib2 {

class IuiAbstractButton;

class IuiButtonUI : public IuiComponentUI, public MouseListener, public ChangeListener {
public:
    // A prototype.
    IuiButtonUI() = default;
    explicit IuiButtonUI(IuiAbstractButton* button) : button_(button) {}

    void installUI(IuiComponent* component) override;
    void uninstallUI(IuiComponent* component) override;
    void paint(IuiComponent* component, Image& target) override;
    // A delegate of this kind bound to the component.
    virtual std::shared_ptr<IuiButtonUI> createUI(IuiComponent* component);

    void mouseEntered(const MouseEvent& event) override;
    void mouseExited(const MouseEvent& event) override;
    void mousePressed(const MouseEvent& event) override;
    void mouseReleased(const MouseEvent& event) override;
    void stateChanged(const ChangeEvent& event) override;

    // Null for a prototype.
    IuiAbstractButton* getButton() const { return button_; }

protected:
    // Foreground and background averaged channel by channel: disabled text.
    static std::uint32_t disabledColor(std::uint32_t foreground, std::uint32_t background);

private:
    IuiAbstractButton* button_ = nullptr;
};

} // namespace zolib2
