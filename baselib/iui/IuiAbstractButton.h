// A toolkit button: its state lives in a (shareable) model, whose actions
// and changes it passes on to its own listeners as coming from itself.
#pragma once

#include "baselib/iui/IuiButtonModel.h"
#include "baselib/iui/IuiComponent.h"
#include "baselib/loop/ActionListener.h"
#include "baselib/loop/ChangeListener.h"

#include <memory>
#include <string>
#include <vector>

namespace zolib2 {

class IuiAbstractButton : public IuiComponent, public ActionListener, public ChangeListener {
public:
    IuiAbstractButton() = default;
    // Leaves the model, which may outlive it.
    ~IuiAbstractButton() override;

    virtual void addActionListener(ActionListener* listener);
    virtual void removeActionListener(ActionListener* listener);
    virtual void addChangeListener(ChangeListener* listener);
    virtual void removeChangeListener(ChangeListener* listener);
    virtual void setModel(std::shared_ptr<IuiButtonModel> model);
    virtual IuiButtonModel* getModel() const { return model_.get(); }
    virtual std::shared_ptr<IuiButtonModel> getModelShared() const { return model_; }
    // Forwarded to the model; false or -1 without one.
    virtual bool isEnabled() const;
    virtual void setEnabled(bool enabled);
    virtual bool isSelected() const;
    virtual void setSelected(bool selected);
    virtual void setActionCommand(std::int32_t command);
    virtual std::int32_t getActionCommand() const;

    void setText(const char* text) { text_ = text ? text : ""; }
    const std::string& getText() const { return text_; }
    // Not owned; none by default.
    void setIcon(Image* icon) { icon_ = icon; }
    void setDisabledIcon(Image* icon) { disabledIcon_ = icon; }
    Image* getIcon() const { return icon_; }
    Image* getDisabledIcon() const { return disabledIcon_; }

    // The relays of the model's events.
    void actionPerformed(const ActionEvent& event) override;
    void stateChanged(const ChangeEvent& event) override;

private:
    std::vector<ActionListener*> actionListeners_;
    std::vector<ChangeListener*> changeListeners_;
    std::shared_ptr<IuiButtonModel> model_;
    std::string text_;
    Image* icon_ = nullptr;
    Image* disabledIcon_ = nullptr;
};

} // namespace zolib2
