// Choices: command 89 writes a choice text into the message frame as a
// clickable region, 88 waits until the player picks one with the mouse on
// the frame or the keys on the stage plane, then runs its expression and
// jumps to its target or stacks the target as a return address. 90 and 91
// set up the selection's own wait mark. The choice colour and the mark are
// kept in the game context.
#pragma once

#include "baselib/loop/KeyListener.h"
#include "baselib/loop/MouseListener.h"
#include "engine/script/CodeCmdExecutorImpl.h"
#include "engine/script/ContextHolder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zolib2 {
class InputableComponent;
} // namespace zolib2

namespace qor {

class ExecSpeed;
class TextFrame;
class TextWaitMark;
class XekReader;

class SelectCmdExecutor : public CodeCmdExecutorImpl<SelectCmdExecutor>,
                          public zolib2::MouseListener,
                          public zolib2::KeyListener,
                          public ContextHolder {
public:
    static const Command commandTable[];
    static constexpr std::uint32_t NoOffset = 0xFFFFFFFF;
    // A colour parameter above this turns the choice colour off.
    static constexpr std::uint32_t MaxColor = 0xFFFFFF;

    enum State : std::int32_t { Idle = 0, Selecting = 1, PausedSelecting = 2 };

    struct Choice {
        int regionId;
        // Code offsets, NoOffset for none; both lie inside the code.
        std::uint32_t expression;
        std::uint32_t target;
    };

    // None is owned. The frame shows the choices and takes the mouse; the
    // stage plane takes the keys. The scenario reader serves the mark's
    // pictures.
    SelectCmdExecutor(TextFrame* frame, zolib2::InputableComponent* screenArea, ExecSpeed* execSpeed,
                      const XekReader* reader);
    ~SelectCmdExecutor() override;

    void pause() override;
    void resume() override;
    // A selection cannot be skipped: skip is inherited and does nothing.
    // Ends a running selection; the choices stay.
    void abort() override;

    void mouseMoved(const zolib2::MouseEvent& event) override;
    void mouseExited(const zolib2::MouseEvent& event) override;
    void mousePressed(const zolib2::MouseEvent& event) override;
    void keyPressed(const zolib2::KeyEvent& event) override;

    // Record without a tag: u8 colour set, u32 colour, the mark's block.
    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    // A short record, a colour beyond MaxColor or a broken mark block fails;
    // the colour is then kept.
    bool load(zolib2::InputStream& in) override;

    State getState() const { return state_; }
    const std::vector<Choice>& getChoices() const { return choices_; }
    // The region id under selection, -1 for none.
    int getHighlighted() const { return highlighted_; }
    bool isColorSet() const { return colorSet_; }
    std::uint32_t getColor() const { return color_; }
    TextWaitMark& getWaitMark() { return *waitMark_; }

private:
    void selectCommand();
    void addChoiceCommand();
    void markFramesCommand();
    void markPositionCommand();

    const Choice* findChoice(int regionId) const;
    void highlight(int regionId);
    // Moves the highlight by one choice, wrapping at both ends.
    void step(bool forward);
    void pick();
    void stopListening();

    TextFrame* frame_;
    zolib2::InputableComponent* screenArea_;
    ExecSpeed* execSpeed_;
    State state_ = Idle;
    // A choice given without text repeats the last one given.
    std::string repeatText_;
    std::vector<Choice> choices_;
    int highlighted_ = -1;
    bool pushTarget_ = false;
    std::unique_ptr<TextWaitMark> waitMark_;
    bool colorSet_ = false;
    std::uint32_t color_ = 0;
};

} // namespace qor
