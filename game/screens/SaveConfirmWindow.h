// The window that asks before a save or a load: a title and the summary of
// the save (thumbnail, chapter, date, comment). In save mode the summary is
// the current game's, the date runs as a live clock and the comment is
// typed into an edit box; in load mode it is the stored one. The window
// only records the answer and closes; its owner acts on it.
#pragma once

#include "baselib/loop/TimerTask.h"
#include "game/screens/ScreenWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zolib2 {
class ImageEditBox;
} // namespace zolib2

namespace qor {
class ContextManager;
class ContextSummary;
} // namespace qor

namespace velto {

class SaveConfirmWindow : public ScreenWindow, public zolib2::TimerTask {
public:
    static constexpr bool SaveMode = true;
    static constexpr bool LoadMode = false;
    // Both modes are addressed as the save mode's pictures 99-107.
    static constexpr int FirstImage = 99;
    static constexpr int LastImage = 107;
    static constexpr int FirstLoadImage = 108;
    static constexpr int LastLoadImage = 116;
    static constexpr int Width = 301;
    static constexpr int Height = 391;
    static constexpr std::uint32_t ClockInterval = 200;
    // In characters; a double-byte character counts one.
    static constexpr std::uint32_t CommentLength = 52;
    enum Command : int { OkCommand = 0, CancelCommand = 1 };

    SaveConfirmWindow(zolib2::Component* parent, bool saveMode, qor::XekReader* reader,
                      qor::AudioManager* audio);
    ~SaveConfirmWindow() override;

    // Code page 932.
    void setTitle(const std::string& title);
    // The summary of the game as it is now; false when there is none.
    bool showCurrentSummary(qor::ContextManager& contexts);
    // The summary stored in the slot's file, or in the file at path; false
    // (and nothing shown) when it cannot be read.
    bool showSlotSummary(qor::ContextManager& contexts, int slot);
    bool showFileSummary(qor::ContextManager& contexts, const std::string& path);
    // Each item is taken only when present and of its kind; a missing date
    // shows the dash form.
    void showSummary(const qor::ContextSummary& summary);

    // The answer, read by the owner once the window has closed.
    bool isConfirmed() const { return confirmed_; }
    // Save mode: what was typed, code page 932.
    const std::string& getComment() const { return comment_; }

    const std::string& getTitle() const { return title_; }
    const std::string& getChapter() const { return chapter_; }
    const std::string& getDate() const { return date_; }
    const std::shared_ptr<zolib2::Image>& getThumbnail() const { return thumbnail_; }
    zolib2::ImageEditBox* getEditBox() const { return editBox_.get(); }
    bool isSaveMode() const { return saveMode_; }

    // The live clock's time source (file time, UTC); empty: the system clock.
    void setClock(std::function<std::uint64_t()> clock) { clock_ = std::move(clock); }

    void paint(zolib2::Image& target) override;
    // The live clock.
    void run(std::uint32_t now) override;
    void actionPerformed(const zolib2::ActionEvent& event) override;
    void keyPressed(const zolib2::KeyEvent& event) override;
    void mousePressed(const zolib2::MouseEvent& event) override;
    void windowOpened(const zolib2::IuiWindowEvent& event) override;
    void windowClosed(const zolib2::IuiWindowEvent& event) override;

protected:
    void cancelScreen() override { finishWith(false); }

private:
    // Only the first answer counts: input still queued after it is late.
    void finishWith(bool confirmed);
    void setDate(const std::string& date);
    void drawText(zolib2::Image& target, int x, int y, const std::string& text, std::uint32_t colour);
    int cellHeight() const;

    bool saveMode_;
    bool confirmed_ = false;
    std::string title_;
    std::string chapter_;
    std::string date_;
    std::string comment_;
    std::shared_ptr<zolib2::Image> thumbnail_;
    std::uint32_t titleColour_;
    std::uint32_t textColour_;
    std::unique_ptr<zolib2::ImageButton> okButton_;
    std::unique_ptr<zolib2::ImageButton> cancelButton_;
    std::unique_ptr<zolib2::ImageEditBox> editBox_;
    std::function<std::uint64_t()> clock_;
};

} // namespace velto
