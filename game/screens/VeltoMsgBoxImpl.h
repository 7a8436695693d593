// The window of the game's confirmation box: a frame tiled from system
// pictures with a centred text and an OK button or a yes and a no button,
// driven by the mouse on its buttons or by the common keys. It records the
// command of the button that closed it.
#pragma once

#include "baselib/text/CharacterGenerator2.h"
#include "game/screens/ScreenWindow.h"

#include <array>
#include <memory>
#include <string>

namespace velto {

class VeltoMsgBoxImpl : public ScreenWindow {
public:
    static constexpr int FirstImage = 190;
    static constexpr int LastImage = 209;
    // The width one button takes, gap included.
    static constexpr int ButtonStep = 64;

    // text: code page 932, "\n" between lines; style: MessageBoxBase bits.
    VeltoMsgBoxImpl(zolib2::Component* parent, const char* text, int style, qor::XekReader* reader,
                    qor::AudioManager* audio);
    ~VeltoMsgBoxImpl() override;

    void paint(zolib2::Image& target) override;
    void actionPerformed(const zolib2::ActionEvent& event) override;
    void stateChanged(const zolib2::ChangeEvent& event) override;
    void keyPressed(const zolib2::KeyEvent& event) override;
    void windowClosed(const zolib2::IuiWindowEvent& event) override;

    // MessageBoxBase::Result; undecided until a button closed the box.
    int getResult() const { return result_; }
    // The button Enter presses, -1 for none.
    int getSelected() const { return selected_; }
    int getButtonCount() const { return buttonCount_; }
    zolib2::ImageButton* getButton(int i) const;

private:
    // Only the first answer counts: input still queued after it is late.
    void closeWith(int result);
    void moveSelection(int step);
    void addButton(int command, int firstImage);

    zolib2::CharacterGenerator2 generator_;
    std::string text_;
    std::array<std::unique_ptr<zolib2::ImageButton>, 2> buttons_;
    std::array<int, 2> commands_{};
    int buttonCount_ = 0;
    int result_ = 0;
    int selected_ = -1;
};

} // namespace velto
