/*
 * Asks for a yes or no before a save or a load. The owner creates the window, fills it through one
 * of the summary methods and opens it. Buttons, keys and cancelScreen() then meet in finishWith(),
 * which stores the answer and the comment and closes the window. A timer started on opening runs
 * in save mode only and rewrites the date line until the window closes. The edit box exists only
 * in save mode, so the methods test its pointer before touching it.
 */
#include "game/screens/SaveConfirmWindow.h"

#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/text/CharacterGenerator.h"
#include "baselib/ui/ImageButton.h"
#include "baselib/ui/ImageDrawComponent.h"
#include "baselib/ui/ImageEditBox.h"
#include "engine/script/ContextManager.h"
#include "engine/script/ContextSummarizerDate.h"
#include "engine/script/ContextSummary.h"
#include "game/screens/ClipScope.h"
#include "game/screens/SaveDate.h"

namespace velto {

namespace {

// Positions are in window coordinates. The edit box starts 4 pixels left of and 2 above the place
// where load mode draws the comment as plain text.
constexpr int LineSpacing = 4;
constexpr int TitleX = 18, TitleY = 18;
constexpr int ThumbnailX = 18, ThumbnailY = 40, ThumbnailWidth = 256, ThumbnailHeight = 192;
constexpr int ChapterX = 22, ChapterY = 244;
constexpr int DateX = 22, DateY = 270;
constexpr int CommentX = 22, CommentY = 296, CommentWidth = 230, CommentHeight = 18;
constexpr int EditX = 18, EditY = 294, EditWidth = 256;

} // namespace

SaveConfirmWindow::SaveConfirmWindow(zolib2::Component* parent, bool saveMode, qor::XekReader* reader,
                                     qor::AudioManager* audio)
    : ScreenWindow(parent, reader, audio), saveMode_(saveMode), titleColour_(saveMode ? 0xB6A399 : 0x9CA1BB),
      textColour_(saveMode ? 0x5A4A3C : 0x40425C)
{
    listenToOwnMouse();
    setOpaque(false);
    const char* caller = "セーブロード確認ウィンドウ";
    // A failed image load leaves the window without buttons, edit box or size, so the owner has to
    // ask isFailed() before opening it.
    if (saveMode ? !loadImages(FirstImage, LastImage, caller)
                 : !loadImages(FirstLoadImage, LastLoadImage, caller))
        return;
    // In load mode this maps number 100 to the second loaded picture, 109, so the picture numbers
    // below serve both modes.
    getImages().setFirstIndex(FirstImage);

    if (saveMode_) {
        editBox_ = std::make_unique<zolib2::ImageEditBox>();
        editBox_->setMaxLength(CommentLength);
        editBox_->setLocation(EditX, EditY);
        editBox_->setSize(EditWidth, cellHeight() + 4);
        editBox_->setVisible(true);
        addChild(editBox_.get());
        // Clicks and keys that land in the edit box are reported here too; without this Enter and
        // Escape would not answer while the player is typing.
        editBox_->addMouseListener(this);
        editBox_->addKeyListener(this);
    }
    okButton_ = createPushButton(OkCommand, 104, 105, 106, 104);
    cancelButton_ = createPushButton(CancelCommand, 101, 102, 103, 101);

    // Centres the window: in a 640 by 480 parent it lands at (169, 44). Without a parent both
    // sizes count as 0 and the position becomes negative.
    const int parentWidth = parent ? parent->getWidth() : 0;
    const int parentHeight = parent ? parent->getHeight() : 0;
    setLocation((parentWidth - Width) / 2, (parentHeight - Height) / 2);
    setSize(Width, Height);
}

SaveConfirmWindow::~SaveConfirmWindow() = default;

// Gives 0 without a character generator; the date strip that setDate() repaints then has no
// height, and drawText() draws nothing either.
int SaveConfirmWindow::cellHeight() const
{
    const auto& generator = getCharGen();
    return generator ? generator->cellHeight : 0;
}

void SaveConfirmWindow::setTitle(const std::string& title)
{
    title_ = title;
    repaint();
}

bool SaveConfirmWindow::showCurrentSummary(qor::ContextManager& contexts)
{
    std::shared_ptr<qor::ContextSummary> summary = contexts.makeCurrentSummary();
    if (!summary)
        return false;
    showSummary(*summary);
    return true;
}

// The summary is read in full before anything is shown, so on false the window keeps what it had.
bool SaveConfirmWindow::showSlotSummary(qor::ContextManager& contexts, int slot)
{
    std::shared_ptr<qor::ContextSummary> summary = contexts.readSlotSummary(slot);
    if (!summary)
        return false;
    showSummary(*summary);
    return true;
}

bool SaveConfirmWindow::showFileSummary(qor::ContextManager& contexts, const std::string& path)
{
    std::shared_ptr<qor::ContextSummary> summary = contexts.readFileSummary(path);
    if (!summary)
        return false;
    showSummary(*summary);
    return true;
}

// An absent chapter, comment or thumbnail leaves the earlier value in place, while the date is
// rewritten every time. In save mode the comment also goes into the edit box, because finishWith()
// reads it back from there.
void SaveConfirmWindow::showSummary(const qor::ContextSummary& summary)
{
    if (auto* chapter = dynamic_cast<const qor::ContextSummaryString*>(summary.find("chapter")))
        chapter_ = chapter->text;
    std::string date;
    formatSaveDate(dynamic_cast<const qor::ContextSummaryDate*>(summary.find("date")), date);
    setDate(date);
    if (auto* comment = dynamic_cast<const qor::ContextSummaryString*>(summary.find("comment"))) {
        comment_ = comment->text;
        if (editBox_)
            editBox_->setText(comment_);
    }
    if (auto* thumbnail = dynamic_cast<const qor::ContextSummaryImage*>(summary.find("thumbnail")))
        thumbnail_ = thumbnail->image;
    repaint();
}

// Repaints only the strip of the date line, as the clock calls this on each tick and the rest of
// the window has not changed.
void SaveConfirmWindow::setDate(const std::string& date)
{
    date_ = date;
    zolib2::Rect line{DateX, DateY, getWidth(), cellHeight()};
    repaint(&line);
}

// The colour is set before each draw because the generator is shared with other windows and may
// hold another one.
void SaveConfirmWindow::drawText(zolib2::Image& target, int x, int y, const std::string& text,
                                 std::uint32_t colour)
{
    const auto& generator = getCharGen();
    if (!generator || text.empty())
        return;
    generator->setFaceColor(colour);
    generator->drawString(target, x, y, text.c_str(), LineSpacing);
}

void SaveConfirmWindow::paint(zolib2::Image& target)
{
    if (zolib2::Image* background = image(100))
        zolib2::drawAt(target, *background, 0, 0);
    drawText(target, TitleX, TitleY, title_, titleColour_);
    // The source rectangle starts at minus the image's origin and spans its whole size: with
    // origin (10, 5) it is read from (-10, -5), then stretched to 256 by 192.
    if (thumbnail_)
        target.stretch(*thumbnail_, ThumbnailX, ThumbnailY, ThumbnailWidth, ThumbnailHeight,
                       -thumbnail_->originX, -thumbnail_->originY, thumbnail_->width, thumbnail_->height);
    drawText(target, ChapterX, ChapterY, chapter_, textColour_);
    drawText(target, DateX, DateY, date_, textColour_);
    // In save mode the edit box shows the comment at this place, so drawing it here as well would
    // double the text.
    if (!saveMode_) {
        ClipScope clip(target, CommentX, CommentY, CommentWidth, CommentHeight);
        if (!clip.empty())
            drawText(target, CommentX, CommentY, comment_, textColour_);
    }
}

// Uses the same formatter as stored saves, so the running date has the same form. It replaces the
// date that showSummary() set.
void SaveConfirmWindow::run(std::uint32_t)
{
    std::string date;
    const std::uint64_t fileTime = clock_ ? clock_() : qor::ContextSummarizerDate::systemFileTime();
    // The item takes the low 32 bits first, then the high ones: 0x0000000100000002 is passed as 2
    // and 1.
    const qor::ContextSummaryDate item(static_cast<std::uint32_t>(fileTime),
                                       static_cast<std::uint32_t>(fileTime >> 32));
    formatSaveDate(&item, date);
    setDate(date);
}

// The answer and the comment are stored before close(), since the owner reads both once it hears
// that the window has closed. The comment is copied on a cancel as well.
void SaveConfirmWindow::finishWith(bool confirmed)
{
    if (!isOpen())
        return;
    confirmed_ = confirmed;
    if (editBox_)
        comment_ = editBox_->getText();
    close();
}

void SaveConfirmWindow::actionPerformed(const zolib2::ActionEvent& event)
{
    if (event.command == OkCommand)
        finishWith(true);
    else if (event.command == CancelCommand)
        finishWith(false);
}

void SaveConfirmWindow::keyPressed(const zolib2::KeyEvent& event)
{
    if (event.code == zolib2::platform::VK_RETURN)
        finishWith(true);
    else if (event.code == zolib2::platform::VK_ESCAPE)
        finishWith(false);
}

// Hears presses on the edit box and on the window itself: the first gives the box the focus, the
// second takes it away.
void SaveConfirmWindow::mousePressed(const zolib2::MouseEvent& event)
{
    if (!editBox_)
        return;
    if (event.source == editBox_.get())
        editBox_->requestFocus();
    else
        editBox_->transferFocus();
}

void SaveConfirmWindow::windowOpened(const zolib2::IuiWindowEvent& event)
{
    if (event.source != this)
        return;
    // The window asks for the focus first and the edit box after it, so in save mode typing goes
    // straight into the comment.
    requestFocus();
    if (editBox_)
        editBox_->requestFocus();
    if (saveMode_)
        zolib2::TimerTaskScheduler::getInstance().scheduleRepeat(this, ClockInterval, ClockInterval);
    playSound(UiSoundOpened);
}

void SaveConfirmWindow::windowClosed(const zolib2::IuiWindowEvent& event)
{
    if (event.source != this)
        return;
    transferFocus();
    // Stops the clock, which would otherwise go on calling run() on a closed window that its owner
    // is about to drop.
    TimerTask::cancel();
    playSound(UiSoundClosed);
}

} // namespace velto
