// The small window in which the player types a string for the script: a
// prompt, a one-line edit box and an "OK" button, centred on the stage.
// Enter in the box or the button closes it; whoever opened it takes the
// text when it has closed.
#pragma once

#include "baselib/iui/IuiFrame.h"
#include "baselib/iui/IuiWindowListener.h"
#include "baselib/loop/ActionListener.h"
#include "baselib/loop/KeyListener.h"
#include "baselib/text/TextSize.h"

#include <memory>
#include <string>

namespace zolib2 {
class ImageEditBox;
class IuiButton;
} // namespace zolib2

namespace qor {

class InputStringWindow : public zolib2::IuiFrame,
                          public zolib2::IuiWindowListener,
                          public zolib2::ActionListener,
                          public zolib2::KeyListener {
public:
    // The script's sizes are held to these, so that the layout's arithmetic
    // stays small and a negative length never means "no limit".
    static constexpr int MinColumns = 1;
    static constexpr int MaxColumns = 256;
    static constexpr int MinLength = 1;
    static constexpr int MaxLength = 1024;
    static constexpr std::int32_t OkCommand = 1;

    // parent: where it is shown and centred; not owned. prompt: code page 932.
    InputStringWindow(zolib2::Component* parent, const std::string& prompt, int columns, int maxLength);
    ~InputStringWindow() override;

    // Typing goes to the edit box from the opening on.
    void windowOpened(const zolib2::IuiWindowEvent& event) override;
    void actionPerformed(const zolib2::ActionEvent& event) override;
    void keyPressed(const zolib2::KeyEvent& event) override;
    void paintComponent(zolib2::Image& target) override;

    const std::string& getPrompt() const { return prompt_; }
    int getColumns() const { return columns_; }
    int getMaxLength() const { return maxLength_; }
    const zolib2::Rect& getEditRect() const { return editRect_; }
    const zolib2::Rect& getButtonRect() const { return buttonRect_; }
    zolib2::ImageEditBox* getEditBox() const { return editBox_.get(); }
    zolib2::IuiButton* getOkButton() const { return okButton_.get(); }

private:
    std::string prompt_;
    int columns_;
    int maxLength_;
    int promptX_ = 0;
    int promptY_ = 0;
    zolib2::TextSize promptSize_;
    zolib2::Rect editRect_;
    zolib2::Rect buttonRect_;
    std::shared_ptr<zolib2::ImageEditBox> editBox_;
    std::shared_ptr<zolib2::IuiButton> okButton_;
};

} // namespace qor
