/*
 * Shows one album picture over the whole view and steps through the seen pictures of the same
 * directory. All changes of picture go through showPicture, which loads image and title and
 * updates the bar's next and previous buttons. Keys, mouse clicks and the bar's actions lead to
 * the same few methods for closing, stepping and hiding the bar.
 */
#include "game/album/AlbumPictureView.h"

#include "baselib/image/Image.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/ui/ImageDrawComponent.h"
#include "game/album/AlbumElement.h"
#include "game/album/AlbumImage.h"
#include "game/album/AlbumOtherWindowManager.h"
#include "game/album/AlbumPath.h"
#include "game/album/AlbumSeenState.h"
#include "game/screens/SystemImageList.h"

namespace velto {

AlbumPictureView::AlbumPictureView(zolib2::Component* parent, SystemImageList& images,
                                   std::shared_ptr<AlbumSeenState> seen,
                                   AlbumOtherWindowManager* otherWindows)
    : IuiFrame(noLook, parent), images_(images), seen_(std::move(seen)), otherWindows_(otherWindows),
      bar_(images, this)
{
    setBounds(0, 0, Width, Height);
    setOpaque(true);
    setKeyEnabled(true);
    addMouseListener(this);
    addKeyListener(this);
    addWindowListener(this);
    // The bar takes its size from its plate during construction, so the bottom-right position can
    // be worked out here.
    bar_.setLocation(Width - bar_.getWidth(), Height - bar_.getHeight());
    addChild(&bar_);
}

AlbumPictureView::~AlbumPictureView() = default;

void AlbumPictureView::showPicture(const std::string& path, std::shared_ptr<album::AlbumDirectory> directory,
                                   int index)
{
    // When stepping, path is path_ itself, so this may be a self-assignment, which leaves a string
    // unchanged. The directory comes in as a separate pointer and stays alive throughout.
    path_ = path;
    directory_ = std::move(directory);
    index_ = index;
    // Cleared first, so that an index out of range or a child that is a directory shows the
    // placeholder and not the previous picture.
    picture_.reset();
    title_.clear();
    if (directory_ && index >= 0 && index < static_cast<int>(directory_->getChildren().size())) {
        const auto& child = directory_->getChildren()[static_cast<std::size_t>(index)];
        if (auto picture = std::dynamic_pointer_cast<album::AlbumPicture>(child)) {
            if (picture->getPicture())
                picture_ = picture->getPicture()->getImage();
            title_ = picture->getTitle();
        }
    }
    repaint();
    // Must follow the change of index_, where the search starts. A picture that becomes seen later
    // does not enable a button until the next showPicture.
    bar_.getButton(AlbumPictureBar::NextCommand).setEnabled(findSeenPicture(+1) != None);
    bar_.getButton(AlbumPictureBar::PreviousCommand).setEnabled(findSeenPicture(-1) != None);
}

int AlbumPictureView::findSeenPicture(int step) const
{
    if (!directory_ || !seen_)
        return None;
    const auto& children = directory_->getChildren();
    const int count = static_cast<int>(children.size());
    int index = index_;
    // There is no wrapping round at either end. From index 0, with a directory at 1, an unseen
    // picture at 2 and a seen one at 3, a step of +1 returns 3.
    for (int steps = 0; steps < count - 1; ++steps) {
        index += step;
        if (index < 0 || index >= count)
            break;
        const auto& child = children[static_cast<std::size_t>(index)];
        // The seen state is asked by full path: child "b" of "/a" is looked up as "/a/b".
        if (std::dynamic_pointer_cast<album::AlbumPicture>(child) &&
            seen_->isSeen(album::joinPath(path_, child->getName())))
            return index;
    }
    return None;
}

void AlbumPictureView::showNext()
{
    const int index = findSeenPicture(+1);
    // The arrow keys get here even when the bar's button is disabled, so the end of the list has
    // to be checked again.
    if (index != None)
        showPicture(path_, directory_, index);
}

void AlbumPictureView::showPrevious()
{
    const int index = findSeenPicture(-1);
    if (index != None)
        showPicture(path_, directory_, index);
}

void AlbumPictureView::paint(zolib2::Image& target)
{
    // The view hides all beneath it: what the picture leaves uncovered is
    // black, not what was drawn there before.
    target.fillRect(0, 0, Width, Height, 0x000000);
    if (picture_) {
        zolib2::drawAt(target, *picture_, 0, 0);
        return;
    }
    // Reached when the element has no image or its image could not be made. If the placeholder is
    // missing too, the view stays black.
    if (const zolib2::Image* placeholder = images_.get(Placeholder))
        zolib2::drawAt(target, *placeholder, (Width - placeholder->width) / 2,
                       (Height - placeholder->height) / 2);
}

void AlbumPictureView::toggleBar()
{
    bar_.setVisible(!bar_.isVisible());
}

void AlbumPictureView::keyPressed(const zolib2::KeyEvent& event)
{
    using namespace zolib2::platform;
    // Letter keys have the uppercase letter as their key code, so Shift makes no difference.
    switch (event.code) {
    case VK_RETURN:
    case VK_ESCAPE:
    case 'C':
    case 'E':
    case 'Q':
    case 'Z':
        close();
        break;
    case VK_SPACE:
        toggleBar();
        break;
    case VK_LEFT:
    case 'A':
        showPrevious();
        break;
    case VK_RIGHT:
    case 'D':
        showNext();
        break;
    default:
        break;
    }
}

void AlbumPictureView::mousePressed(const zolib2::MouseEvent&)
{
    // A hidden bar has no button to bring it back; a click on the view or the space bar does.
    toggleBar();
}

void AlbumPictureView::mouseRightReleased(const zolib2::MouseEvent&)
{
    close();
}

void AlbumPictureView::actionPerformed(const zolib2::ActionEvent& event)
{
    switch (event.command) {
    case AlbumPictureBar::CloseCommand:
        close();
        break;
    case AlbumPictureBar::HideCommand:
        bar_.setVisible(false);
        break;
    case AlbumPictureBar::NextCommand:
        showNext();
        break;
    case AlbumPictureBar::PreviousCommand:
        showPrevious();
        break;
    case AlbumPictureBar::OtherWindowCommand:
        // With only the placeholder on show there is nothing to copy. The new window keeps its own
        // copy, so stepping on here does not change it.
        if (picture_ && otherWindows_)
            otherWindows_->openWindow(picture_, title_);
        break;
    default:
        break;
    }
}

void AlbumPictureView::windowOpened(const zolib2::IuiWindowEvent& event)
{
    // Opening events from other sources are passed over, so that they do not draw the focus here.
    if (event.source == this)
        requestFocus();
}

} // namespace velto
