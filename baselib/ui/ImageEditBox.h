// The one-line text entry field: keeps the text as 16-bit codes (one-byte
// codes and two-byte Shift-JIS codes), draws it on a light background with a
// blinking caret, scrolls sideways to keep the caret in view, and holds the
// input method while it has the focus, showing its composition at the caret.
#pragma once

#include "baselib/loop/FocusListener.h"
#include "baselib/loop/KeyListener.h"
#include "baselib/loop/TextInputListener.h"
#include "baselib/loop/TimerTask.h"
#include "baselib/text/CharacterGenerator2.h"
#include "baselib/ui/InputableComponent.h"

#include <string>
#include <string_view>
#include <vector>

namespace zolib2 {

class ImageEditBox : public InputableComponent,
                     public TimerTask,
                     public KeyListener,
                     public FocusListener,
                     public TextInputListener {
public:
    static constexpr std::uint32_t NoLimit = 0x7FFFFFFF;
    static constexpr std::uint32_t BlinkInterval = 500;

    ImageEditBox();
    ~ImageEditBox() override;

    // Shift-JIS; cut at the maximum length. The caret and the scroll go back
    // to the start.
    void setText(std::string_view text);
    std::string getText() const;
    // Cuts a longer text.
    void setMaxLength(std::uint32_t length);

    // End, Home, Left, Right and Delete.
    void keyPressed(const KeyEvent& event) override;
    // Backspace, and every character from 32 up except DEL; Enter and the
    // other control codes are the owner's.
    void keyTyped(const KeyEvent& event) override;
    void focusGained(const FocusEvent& event) override;
    void focusLost(const FocusEvent& event) override;
    void compositionChanged(const CompositionEvent& event) override;
    // The caret's blink.
    void run(std::uint32_t now) override;
    void paint(Image& target) override;

    const std::vector<std::uint16_t>& getCodes() const { return text_; }
    std::uint32_t getCaret() const { return caret_; }
    std::uint32_t getMaxLength() const { return maxLength_; }
    bool isCaretShown() const { return caretShown_; }
    const Rect& getCaretRect() const { return caretRect_; }
    std::int32_t getScrollX() const { return scrollX_; }
    const std::vector<std::uint16_t>& getComposition() const { return composition_; }
    CharacterGenerator2& getGenerator() { return generator_; }

private:
    // Keeps the caret within the text, moves its rectangle and tells the
    // input method where it is.
    void updateCaret();
    void setCaret(std::uint32_t index);
    void scrollToCaret();
    // Sum of the advances of codes [from, to).
    int advance(const std::vector<std::uint16_t>& codes, std::size_t from, std::size_t to);
    int drawCodes(Image& target, const std::vector<std::uint16_t>& codes, std::size_t from, std::size_t to,
                  int x, int y);
    void clearComposition();

    CharacterGenerator2 generator_;
    std::vector<std::uint16_t> text_;
    std::uint32_t caret_ = 0;
    std::uint32_t maxLength_ = NoLimit;
    bool caretShown_ = false;
    Rect caretRect_;
    std::int32_t scrollX_ = 0;
    std::int32_t scrollY_ = 0;
    // While it holds the input method: the composition not yet committed
    // and the input method's cursor in it, in codes.
    bool holdsTextInput_ = false;
    std::vector<std::uint16_t> composition_;
    std::size_t compositionCursor_ = 0;
};

} // namespace zolib2
