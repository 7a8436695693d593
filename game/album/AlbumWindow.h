// The album screen: the entries of one album directory as a grid of
// thumbnails, sixteen to a page with up to ten page buttons, a title tip
// over the selected entry, and the picture view for a seen entry. It is
// opened by a script command and does not pause the engine.
#pragma once

#include "game/screens/ScreenWindow.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace zolib2 {
class TextImageComponent;
} // namespace zolib2

namespace velto {

namespace album {
class AlbumDirectory;
} // namespace album

class AlbumOtherWindowManager;
class AlbumPictureView;
class AlbumSeenState;

class AlbumWindow : public ScreenWindow {
public:
    static constexpr int FirstImage = 210;
    static constexpr int LastImage = 278;
    static constexpr int Width = 640;
    static constexpr int Height = 480;
    static constexpr int CellsPerPage = 16;
    static constexpr int Columns = 4;
    static constexpr int PageButtonCount = 10;
    static constexpr int CellX = 25, CellY = 19;
    static constexpr int CellStepX = 141, CellStepY = 102;
    static constexpr int ThumbnailWidth = 128, ThumbnailHeight = 96;
    static constexpr int None = -1;
    // Page button k sends k + 1.
    static constexpr int CloseCommand = 0;

    struct AlbumEntry {
        std::string name;
        // Code page 932.
        std::string title;
        // Loaded only for a seen entry: nothing else shows it.
        std::shared_ptr<zolib2::Image> thumbnail;
        bool seen = false;
    };

    // reader: for the system pictures; otherWindows may be null.
    AlbumWindow(zolib2::Component* parent, qor::XekReader* reader, qor::AudioManager* audio,
                AlbumOtherWindowManager* otherWindows);
    ~AlbumWindow() override;

    // Loads the pictures and builds the buttons and the title tip; false
    // (the failure box shown) when the pictures cannot be loaded.
    bool build();
    void setRoot(std::shared_ptr<album::AlbumDirectory> root) { root_ = std::move(root); }
    void setSeenState(std::shared_ptr<AlbumSeenState> seen) { seen_ = std::move(seen); }

    // The directory at `path` on its first page; a path that names none
    // changes nothing.
    void showDirectory(const std::string& path);
    void selectEntry(int index, bool byKeyboard);
    // The keyboard cursor, one cell across (dx) or down (dy), over the page
    // edges where there is a page that way.
    void moveSelection(int dx, int dy);
    void showPage(int page, bool force);
    bool previousPage();
    bool nextPage();
    // Opens the picture view on a seen entry.
    void openEntry(int index);
    // The entry index of the cell under a point of the window (also one
    // beyond the last entry), or None between and outside the cells.
    int hitTest(int x, int y) const;

    void paint(zolib2::Image& target) override;
    void mouseMoved(const zolib2::MouseEvent& event) override;
    void mousePressed(const zolib2::MouseEvent& event) override;
    void mouseRightPressed(const zolib2::MouseEvent& event) override;
    void keyPressed(const zolib2::KeyEvent& event) override;
    void actionPerformed(const zolib2::ActionEvent& event) override;
    // Its own, and the picture view's closing (the view is deleted).
    void windowClosed(const zolib2::IuiWindowEvent& event) override;

    const std::vector<AlbumEntry>& getEntries() const { return entries_; }
    const std::string& getCurrentPath() const { return currentPath_; }
    int getPageCount() const { return pageCount_; }
    int getCurrentPage() const { return currentPage_; }
    int getSelected() const { return selected_; }
    bool isSelectedByKeyboard() const { return selectedByKeyboard_; }
    AlbumPictureView* getPictureView() const { return pictureView_.get(); }
    zolib2::TextImageComponent* getTitleTip() const { return titleTip_.get(); }
    zolib2::ImageButton* getPageButton(int k) const
    {
        return pageButtons_[static_cast<std::size_t>(k)].get();
    }
    zolib2::ImageButton* getCloseButton() const { return closeButton_.get(); }

private:
    // The first entry index of the page shown.
    int pageStart() const;
    bool isEntry(int index) const { return index >= 0 && index < static_cast<int>(entries_.size()); }
    void repaintCell(int index);
    void updateTitleTip();
    // Page buttons exist for the first ten pages only; later pages are
    // reached by the keyboard alone.
    void setPageButtonOn(int page, bool on);
    void turnPage(int page);
    // Input still queued when the window has closed is late.
    bool takesInput() const { return isOpen(); }

    AlbumOtherWindowManager* otherWindows_;
    std::shared_ptr<album::AlbumDirectory> root_;
    std::shared_ptr<AlbumSeenState> seen_;
    std::unique_ptr<AlbumPictureView> pictureView_;
    std::string currentPath_;
    std::shared_ptr<album::AlbumDirectory> currentDirectory_;
    std::vector<AlbumEntry> entries_;
    int pageCount_ = 0;
    int currentPage_ = 0;
    std::unique_ptr<zolib2::ImageButton> closeButton_;
    std::array<std::unique_ptr<zolib2::ImageButton>, PageButtonCount> pageButtons_;
    std::unique_ptr<zolib2::TextImageComponent> titleTip_;
    int selected_ = None;
    bool selectedByKeyboard_ = false;
};

} // namespace velto
