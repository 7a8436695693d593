// The album's picture view: a seen picture shown whole over the 640 x 480
// screen, with a bar to close the view, hide the bar, step to the next or
// previous seen picture of the directory, and copy the picture into a
// separate window. It plays no sounds.
#pragma once

#include "baselib/iui/IuiFrame.h"
#include "baselib/iui/IuiWindowListener.h"
#include "baselib/loop/ActionListener.h"
#include "baselib/loop/KeyListener.h"
#include "baselib/loop/MouseListener.h"
#include "game/album/AlbumPictureBar.h"

#include <memory>
#include <string>

namespace velto {

namespace album {
class AlbumDirectory;
} // namespace album

class AlbumOtherWindowManager;
class AlbumSeenState;
class SystemImageList;

class AlbumPictureView : public zolib2::IuiFrame,
                         public zolib2::MouseListener,
                         public zolib2::ActionListener,
                         public zolib2::KeyListener,
                         public zolib2::IuiWindowListener {
public:
    static constexpr int Width = 640;
    static constexpr int Height = 480;
    static constexpr int Placeholder = 259;
    static constexpr int None = -1;

    // images: the album window's, loaded; otherWindows may be null.
    AlbumPictureView(zolib2::Component* parent, SystemImageList& images, std::shared_ptr<AlbumSeenState> seen,
                     AlbumOtherWindowManager* otherWindows);
    ~AlbumPictureView() override;

    // Shows child `index` of the directory at `path`: its picture and title
    // when it is a picture, the placeholder otherwise; next and previous
    // are offered as far as there are seen pictures that way.
    void showPicture(const std::string& path, std::shared_ptr<album::AlbumDirectory> directory, int index);
    // The nearest seen picture from the current one in steps of `step`
    // (+1 or -1), or None.
    int findSeenPicture(int step) const;
    void showNext();
    void showPrevious();

    void paint(zolib2::Image& target) override;
    void keyPressed(const zolib2::KeyEvent& event) override;
    void mousePressed(const zolib2::MouseEvent& event) override;
    void mouseRightReleased(const zolib2::MouseEvent& event) override;
    void actionPerformed(const zolib2::ActionEvent& event) override;
    void windowOpened(const zolib2::IuiWindowEvent& event) override;

    int getCurrentIndex() const { return index_; }
    const std::shared_ptr<zolib2::Image>& getPictureImage() const { return picture_; }
    // Code page 932.
    const std::string& getTitle() const { return title_; }
    AlbumPictureBar& getBar() { return bar_; }

private:
    void toggleBar();

    SystemImageList& images_;
    std::shared_ptr<AlbumSeenState> seen_;
    AlbumOtherWindowManager* otherWindows_;
    std::string path_;
    std::shared_ptr<album::AlbumDirectory> directory_;
    int index_ = None;
    std::shared_ptr<zolib2::Image> picture_;
    std::string title_;
    AlbumPictureBar bar_;
};

} // namespace velto
