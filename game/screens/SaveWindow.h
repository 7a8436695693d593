// The slot screen through which the player saves the game into one of 80
// slots or loads it back: ten pages of eight, each slot with its number,
// thumbnail, chapter, date and comment. From it the player can also save to
// or load from a chosen file, or use the quick file. Every save or load is
// confirmed first; the window remembers the last slot used.
#pragma once

#include "baselib/platform/WindowSystem.h"
#include "baselib/text/CharacterGenerator2.h"
#include "engine/script/MessageBoxListener.h"
#include "game/screens/SaveSlotPage.h"
#include "game/screens/ScreenKey.h"
#include "game/screens/ScreenWindow.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qor {
class ContextManager;
class MessageBoxBase;
class MessageBoxFactory;
} // namespace qor

namespace velto {

class SaveConfirmWindow;

class SaveWindow : public ScreenWindow, public qor::MessageBoxListener {
public:
    static constexpr bool SaveMode = true;
    static constexpr bool LoadMode = false;
    // Both modes are addressed as the save mode's pictures 117-139.
    static constexpr int FirstImage = 117;
    static constexpr int LastImage = 139;
    static constexpr int FirstLoadImage = 140;
    static constexpr int LastLoadImage = 162;
    static constexpr int Width = 640;
    static constexpr int Height = 480;
    static constexpr int NoSlot = -1;
    // The file the file chooser proposes, in the context directory.
    static constexpr const char* DefaultFileName = "default.sdt";
    enum Command : int {
        PreviousPageCommand = 1,
        NextPageCommand = 2,
        // No button sends it.
        ConfirmSelectedCommand = 3,
        CloseCommand = 4,
        FileCommand = 5,
        QuickCommand = 6,
    };
    enum State : int {
        Idle = 0,
        // The confirmation has the keys; the grid takes no mouse input.
        Confirming = 1,
        // A box reports a failure; the grid still takes no mouse input.
        Reporting = 2,
    };

    // owner: the main window. The desktop's file chooser opens as a window
    // of its own, so nothing needs it here. Without contexts the window
    // shows empty slots and does nothing; reader, boxes and audio may be
    // null (no pictures, no boxes, no sounds).
    SaveWindow(zolib2::Component* parent, bool saveMode, qor::ContextManager* contexts,
               qor::XekReader* reader, zolib2::platform::WindowHandle owner, qor::MessageBoxFactory* boxes,
               qor::AudioManager* audio);
    ~SaveWindow() override;

    void paint(zolib2::Image& target) override;

    // The slot under a point of the window, or none; in load mode a slot
    // without data is none.
    int slotAt(int x, int y) const;
    // A slot outside 0-79 counts as none; sound 102 on every change.
    void moveCursor(int slot);
    // Only a slot of the current page, and in load mode only one with data.
    void select(int slot);
    void showPage(int page);
    void openSelectedConfirmation();
    // path: native; quick: the quick file rather than a chosen one.
    void openFileConfirmation(const std::string& path, bool quick);
    void chooseFile();

    void actionPerformed(const zolib2::ActionEvent& event) override;
    void keyPressed(const zolib2::KeyEvent& event) override;
    void mouseMoved(const zolib2::MouseEvent& event) override;
    void mousePressed(const zolib2::MouseEvent& event) override;
    void windowClosed(const zolib2::IuiWindowEvent& event) override;
    void messageBoxClosed(const qor::MessageBoxEvent& event) override;

    bool isSaveMode() const { return saveMode_; }
    int getState() const { return state_; }
    int getSelected() const { return selected_; }
    int getCursor() const { return cursor_; }
    const SaveSlotPage& getPage() const { return page_; }
    SaveConfirmWindow* getConfirmation() const { return confirm_.get(); }
    zolib2::ImageButton* getQuickButton() const { return quickButton_.get(); }
    // The quick file in the context directory; empty when its name is not
    // a plain file name.
    std::string quickSavePath() const;

private:
    // Column and row of slot i of a page: the left column holds 0-3 from the top.
    static int columnOf(int i) { return i / 4; }
    static int rowOf(int i) { return i % 4; }
    bool takesInput() const { return isOpen() && state_ == Idle; }
    // A cursor off the current page (left there by the page buttons) counts as none.
    int cursorOnPage() const { return page_.holds(cursor_) ? cursor_ : NoSlot; }
    void repaintSlot(int slot);
    void paintSlot(zolib2::Image& target, const SaveSlotInfo& info, int i);
    void paintPageNumber(zolib2::Image& target);
    // The confirmation of a save to or a load from path (slot: none for a
    // file); false when it cannot be shown.
    bool beginConfirmation(const std::string& path, int slot, const std::string& title);
    void confirmationClosed();
    // Fails with a box on the parent; without one, straight back to idle.
    void report(const std::string& text);
    // Back to idle: the box and the confirmation deleted, the grid live again.
    void endConfirmation();
    // The arrows and their letters; they turn the page at its edges.
    void moveCursorBy(ScreenKey key);

    bool saveMode_;
    qor::ContextManager* contexts_;
    qor::MessageBoxFactory* boxes_;
    zolib2::CharacterGenerator2 slotText_;
    std::uint32_t slotColour_;
    std::unique_ptr<zolib2::ImageButton> nextButton_;
    std::unique_ptr<zolib2::ImageButton> previousButton_;
    std::unique_ptr<zolib2::ImageButton> closeButton_;
    std::unique_ptr<zolib2::ImageButton> fileButton_;
    std::unique_ptr<zolib2::ImageButton> quickButton_;
    std::unique_ptr<qor::MessageBoxBase> box_;
    std::unique_ptr<SaveConfirmWindow> confirm_;
    int state_ = Idle;
    int selected_ = NoSlot;
    int cursor_ = NoSlot;
    SaveSlotPage page_;
    std::string pendingPath_;
    int pendingSlot_ = NoSlot;
};

} // namespace velto
