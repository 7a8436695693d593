/*
 * Quick save and quick load share a base that owns the confirmation window and the message box and
 * keeps the pause, with state_ telling which close event the command waits for. A run pauses the
 * engine and opens the confirmation; the confirmation's close event does the file work. A failed
 * save adds a stage, a failure box whose own closing ends the command, while the load never waits
 * for its boxes. Each way a run can end gives back the one pause it took.
 */
#include "game/screens/UserCmdQuickSaveLoad.h"

#include "baselib/platform/CodePage.h"
#include "engine/script/ContextManager.h"
#include "engine/script/ContextSummary.h"
#include "engine/script/MessageBoxBase.h"
#include "engine/script/MessageBoxFactory.h"
#include "engine/script/PauseState.h"
#include "game/screens/SaveConfirmWindow.h"
#include "game/screens/SaveGame.h"

namespace velto {

UserCmdQuickFile::UserCmdQuickFile(std::string fileName, qor::ContextManager* contexts,
                                   qor::XekReader* reader, zolib2::Component* parent, qor::PauseState* pause,
                                   qor::MessageBoxFactory* boxes, qor::AudioManager* audio)
    : fileName_(std::move(fileName)), contexts_(contexts), reader_(reader), parent_(parent), pause_(pause),
      boxes_(boxes), audio_(audio)
{
}

UserCmdQuickFile::~UserCmdQuickFile() = default;

// Without a context manager the path stays empty, which UserCmdQuickLoad::run treats like a
// missing quick save.
std::string UserCmdQuickFile::quickSavePath() const
{
    std::string path;
    if (contexts_)
        contexts_->makeFullPath(path, fileName_);
    return path;
}

void UserCmdQuickFile::pause()
{
    if (pause_)
        pause_->pause();
}

void UserCmdQuickFile::resume()
{
    if (pause_)
        pause_->resume();
}

// A window that failed to build is destroyed here, so both runs need only a null test before they
// undo their pause.
std::unique_ptr<SaveConfirmWindow> UserCmdQuickFile::createConfirmation(bool saveMode, const char* title)
{
    auto confirm = std::make_unique<SaveConfirmWindow>(parent_, saveMode, reader_, audio_);
    if (confirm->isFailed())
        return nullptr;
    confirm->setTitle(zolib2::platform::utf8ToCp932(title));
    return confirm;
}

void UserCmdQuickFile::openConfirmation(std::unique_ptr<SaveConfirmWindow> confirm)
{
    // Stored before opening, since isConfirmationClosed compares the event's source with confirm_.
    confirm_ = std::move(confirm);
    confirm_->addWindowListener(this);
    confirm_->open();
    state_ = Confirming;
}

bool UserCmdQuickFile::isConfirmationClosed(const zolib2::IuiWindowEvent& event) const
{
    // state_ has left Confirming once the first close event is handled, so a second one is
    // ignored.
    return state_ == Confirming && confirm_ && event.source == confirm_.get();
}

qor::MessageBoxBase* UserCmdQuickFile::showBox(const std::string& text, qor::MessageBoxListener* listener)
{
    // Dropped first, so when no new box can be made box_ is null instead of still holding the
    // earlier box.
    box_.reset();
    if (boxes_)
        box_ = boxes_->create(parent_, text.c_str(), qor::MessageBoxBase::OkButton);
    if (!box_)
        return nullptr;
    // The quick load passes no listener; VeltoMsgBox::addListener ignores the null.
    box_->addListener(listener);
    box_->show();
    return box_.get();
}

UserCmdQuickSave::UserCmdQuickSave(std::string fileName, qor::ContextManager* contexts,
                                   qor::XekReader* reader, zolib2::Component* parent, qor::PauseState* pause,
                                   qor::MessageBoxFactory* boxes, qor::AudioManager* audio)
    : UserCmdQuickFile(std::move(fileName), contexts, reader, parent, pause, boxes, audio)
{
}

const char* UserCmdQuickSave::displayName() const
{
    return "\x83\x4e\x83\x43\x83\x62\x83\x4e\x83\x5a\x81\x5b\x83\x75"; // "クイックセーブ"
}

void UserCmdQuickSave::run()
{
    pause();
    std::unique_ptr<SaveConfirmWindow> confirm =
        createConfirmation(SaveConfirmWindow::SaveMode, "クイックセーブ確認");
    if (!confirm) {
        finish(Done);
        resume();
        return;
    }
    if (contexts_)
        confirm->showCurrentSummary(*contexts_);
    openConfirmation(std::move(confirm));
}

void UserCmdQuickSave::windowClosed(const zolib2::IuiWindowEvent& event)
{
    if (!isConfirmationClosed(event))
        return;
    // Not confirmed, or nothing to save with: the command ends without writing a file.
    if (!confirm_->isConfirmed() || !contexts_) {
        cleanUp();
        return;
    }
    SaveResult result = saveGameWithComment(*contexts_, quickSavePath(), confirm_->getComment());
    if (result.saved) {
        cleanUp();
        return;
    }
    confirm_.reset();
    // Without a box no close event would ever come to end the command, so it has to end here.
    if (!showBox(saveFailureText("セーブに失敗しました！！", result), this)) {
        cleanUp();
        return;
    }
    state_ = Reporting;
}

void UserCmdQuickSave::messageBoxClosed(const qor::MessageBoxEvent&)
{
    // The event itself is not examined: state_ and box_ decide whether the failure box was being
    // waited for.
    if (state_ == Reporting && box_)
        cleanUp();
}

// finish comes last, so whoever hears of the end finds the command idle, its windows gone and the
// engine resumed.
void UserCmdQuickSave::cleanUp()
{
    state_ = Idle;
    box_.reset();
    confirm_.reset();
    resume();
    finish(Done);
}

UserCmdQuickLoad::UserCmdQuickLoad(std::string fileName, qor::ContextManager* contexts,
                                   qor::XekReader* reader, zolib2::Component* parent, qor::PauseState* pause,
                                   qor::MessageBoxFactory* boxes, qor::AudioManager* audio)
    : UserCmdQuickFile(std::move(fileName), contexts, reader, parent, pause, boxes, audio)
{
}

const char* UserCmdQuickLoad::displayName() const
{
    return "\x83\x4e\x83\x43\x83\x62\x83\x4e\x83\x8d\x81\x5b\x83\x68"; // "クイックロード"
}

void UserCmdQuickLoad::run()
{
    pause();
    const std::string path = quickSavePath();
    // Read before anything is asked, so a quick file without a summary leads to a box and not to a
    // confirmation.
    std::shared_ptr<qor::ContextSummary> summary =
        contexts_ && !path.empty() ? contexts_->readFileSummary(path) : nullptr;
    if (!summary) {
        // The box stays up on its own while the game goes on.
        showBox(zolib2::platform::utf8ToCp932("クイックセーブされていません。"));
        finish(Done);
        resume();
        return;
    }
    std::unique_ptr<SaveConfirmWindow> confirm =
        createConfirmation(SaveConfirmWindow::LoadMode, "クイックロード確認");
    if (!confirm) {
        finish(Done);
        resume();
        return;
    }
    confirm->showSummary(*summary);
    openConfirmation(std::move(confirm));
}

// contexts_ needs no null test here: run opens the confirmation only after contexts_ has returned
// a summary.
void UserCmdQuickLoad::windowClosed(const zolib2::IuiWindowEvent& event)
{
    if (!isConfirmationClosed(event))
        return;
    // A failed load leaves the game as it was: the player keeps their progress.
    if (confirm_->isConfirmed() && !contexts_->loadGame(quickSavePath()))
        showBox(zolib2::platform::utf8ToCp932("ロードできませんでした。\nゲームはそのまま続きます。"));
    end();
}

// box_ is left alone, so a failure box shown just before stays up after the command has finished.
void UserCmdQuickLoad::end()
{
    confirm_.reset();
    state_ = Idle;
    finish(Done);
    resume();
}

} // namespace velto
