// Command 84 holds the script until the player presses the left button on
// the stage or the message frame, or Enter, while the wait mark is shown
// after the text; fast-forward passes it. Commands 85 and 86 set the mark's
// frames and placement, which are this executor's saved state.
#pragma once

#include "baselib/loop/KeyListener.h"
#include "baselib/loop/MouseListener.h"
#include "engine/script/CodeCmdExecutor.h"
#include "engine/script/ContextHolder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zolib2 {
class InputableComponent;
} // namespace zolib2

namespace qor {

class ClickCmdHook;
class ExecSpeed;
class TextFrame;
class TextWaitMark;
class XekReader;

class ClickCmdExecutor : public CodeCmdExecutor,
                         public zolib2::MouseListener,
                         public zolib2::KeyListener,
                         public ContextHolder {
public:
    enum State : std::int32_t { Idle = 0, Waiting = 1, Paused = 2 };

    static constexpr int WaitCode = 84;
    static constexpr int FramesCode = 85;
    static constexpr int PositionCode = 86;
    static constexpr std::uint32_t DefaultFrameDuration = 500;
    static constexpr std::int32_t EnterKey = 13;

    // None is owned; the reader gives the mark its pictures.
    ClickCmdExecutor(zolib2::InputableComponent* screenArea, TextFrame* textFrame, ExecSpeed* execSpeed,
                     const XekReader* reader);
    ~ClickCmdExecutor() override;

    // Kept in the order added, each once.
    void addHook(ClickCmdHook* hook);
    void removeHook(ClickCmdHook* hook);

    int getCode(int index) override;
    void execute(int code, CodeReader* reader, Decoder* decoder) override;
    // A paused wait takes no click.
    void pause() override;
    void resume() override;
    void skip() override;
    void abort() override { skip(); }

    void mousePressed(const zolib2::MouseEvent& event) override;
    void keyPressed(const zolib2::KeyEvent& event) override;

    // The record is the mark's "TWM" block.
    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    // Fails when the block does not load: the records after it would be
    // read from the wrong place.
    bool load(zolib2::InputStream& in) override;

    State getState() const { return state_; }
    TextWaitMark& getWaitMark() { return *waitMark_; }

private:
    void beginWait(Decoder* decoder);
    void endWait();
    void setFrames(CodeReader& reader);
    void setPosition(CodeReader& reader);
    void stopListening();

    zolib2::InputableComponent* screenArea_;
    TextFrame* textFrame_;
    ExecSpeed* execSpeed_;
    Decoder* decoder_ = nullptr;
    State state_ = Idle;
    std::unique_ptr<TextWaitMark> waitMark_;
    std::vector<ClickCmdHook*> hooks_;
};

} // namespace qor
