/*
 * Turns mouse events on a layer into runs of user commands and picks the picture that matches the
 * outcome. Handlers, setters and notices from watched commands change three flags, enabled, down
 * and hovered; shownImage maps these to one of five pictures and showStateImage puts it up.
 * Attribute changes take another path: setValue only stores them until commitValues applies them
 * together. A command may destroy the layer it was run from, so the handlers return at once when
 * execute gives false. Layers made by one UserCmdLayerType share a tool tip, hence the checks on
 * whose picture it shows.
 */
#include "engine/stage/UserCmdLayer.h"

#include "baselib/image/Image.h"
#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/platform/FourCC.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/ResourceLoader.h"
#include "engine/script/UserCmd.h"
#include "engine/script/UserCmdManager.h"
#include "engine/script/XekReader.h"
#include "engine/stage/ToolTip.h"

namespace qor {
namespace {

constexpr std::uint32_t Tag = zolib2::fourcc("UCLy");
constexpr std::uint32_t Version = 0;

// Attribute 0 and attributes 15 to 20 hold resource indices, which save and restore pass through
// the resource reference helpers; 1 to 14 are plain integers.
bool isResourceAttribute(int attribute)
{
    return attribute == LayerAttribute::Image || attribute >= UserCmdLayer::FirstStateImage;
}

bool isReady(const UserCmd& command)
{
    return command.isEnabled() && !command.isRunning();
}

} // namespace

UserCmdLayer::UserCmdLayer(const XekReader* reader, UserCmdManager* commands,
                           std::shared_ptr<ToolTip> toolTip)
    : reader_(reader), commands_(commands), toolTip_(std::move(toolTip))
{
    addMouseListener(this);
}

UserCmdLayer::~UserCmdLayer()
{
    // The commands are shared and may outlive this layer, so they must not keep it as an observer.
    if (onCommand_)
        onCommand_->removeObserver(this);
    if (offCommand_)
        offCommand_->removeObserver(this);
    if (toolTipShowsMine())
        toolTip_->dismiss();
}

int UserCmdLayer::getValue(int attribute)
{
    // Only 1 to 20 get past this check, which keeps the array index below in range: 0 reads -1,
    // while -3 or 21 reads 0.
    if (attribute <= LayerAttribute::Image || attribute >= AttributeCount)
        return attribute == LayerAttribute::Image ? -1 : 0;
    // A value not yet committed is answered first, so save also writes changes that are still
    // waiting.
    if (pending_.isPending(attribute))
        return pending_.value(attribute);
    if (attribute == ToolTipImage)
        return toolTipResource_;
    if (attribute >= FirstStateImage)
        return imageResources_[static_cast<std::size_t>(attribute - FirstStateImage)];
    return getImageDrawAttribute(*this, attribute);
}

void UserCmdLayer::setValue(int attribute, int value)
{
    if (attribute != LayerAttribute::Image)
        pending_.set(attribute, value);
}

void UserCmdLayer::commitValues()
{
    commitImageDrawAttributes(*this, pending_);
    bool stateImageChanged = false;
    for (int state = 0; state < StateCount; ++state) {
        if (!pending_.isPending(FirstStateImage + state))
            continue;
        const auto i = static_cast<std::size_t>(state);
        imageResources_[i] = pending_.value(FirstStateImage + state);
        images_[i] = getImageResource(reader_, imageResources_[i]);
        stateImageChanged = true;
    }
    // Picked once after the loop, when images_ holds all the new pictures, and queued ahead of
    // commitPendingChanges.
    if (stateImageChanged)
        setImageLater(shownImage());
    if (pending_.isPending(ToolTipImage))
        setToolTipImage(pending_.value(ToolTipImage));
    commitPendingChanges();
    // Cleared last, since the steps above read it; entries left here would keep hiding later
    // direct changes from getValue.
    pending_.clear();
}

void UserCmdLayer::save(zolib2::OutputStream& out)
{
    using zolib2::writeInt32;
    writeInt32(out, Tag);
    writeInt32(out, Version);
    writeInt32(out, toggle_ ? 1 : 0);
    zolib2::writeString(out, onCommandName_);
    zolib2::writeString(out, offCommandName_);
    writeInt32(out, static_cast<std::uint32_t>(toolTipX_));
    writeInt32(out, static_cast<std::uint32_t>(toolTipY_));
    writeInt32(out, static_cast<std::uint32_t>(toolTipDepth_));
    for (int n = 0; n < AttributeCount; ++n) {
        if (isResourceAttribute(n))
            writeResourceReference(out, getValue(n), reader_);
        else
            writeInt32(out, static_cast<std::uint32_t>(getValue(n)));
    }
}

// Toggle, command names and tip place are applied as they are read, so a failure further on leaves
// them changed. The attributes are read in full before any is set.
bool UserCmdLayer::restore(zolib2::InputStream& in)
{
    using zolib2::readInt32;
    std::uint32_t tag = 0, version = 0, toggle = 0;
    if (!readInt32(in, &tag) || tag != Tag || !readInt32(in, &version) || version != Version ||
        !readInt32(in, &toggle))
        return false;
    setToggle(toggle != 0);
    std::string onName, offName;
    if (!zolib2::readString(in, &onName, zolib2::MaxSavedStringLength) ||
        !zolib2::readString(in, &offName, zolib2::MaxSavedStringLength))
        return false;
    setOnCommand(onName);
    setOffCommand(offName);
    int x = 0, y = 0, depth = 0;
    if (!readInt32(in, &x) || !readInt32(in, &y) || !readInt32(in, &depth))
        return false;
    setToolTipPlace(x, y, depth);
    int values[AttributeCount] = {};
    for (int n = 0; n < AttributeCount; ++n) {
        const bool ok = isResourceAttribute(n) ? readResourceReference(in, &values[n], reader_)
                                               : readInt32(in, &values[n]);
        if (!ok)
            return false;
    }
    for (int n = 0; n < AttributeCount; ++n)
        setValue(n, values[n]);
    commitValues();
    return true;
}

// Bypasses the pending values, so one waiting for the same state still replaces this picture at
// the next commitValues.
void UserCmdLayer::setStateImage(int state, int resource)
{
    if (state < 0 || state >= StateCount)
        return;
    const auto i = static_cast<std::size_t>(state);
    imageResources_[i] = resource;
    images_[i] = getImageResource(reader_, resource);
    showStateImage();
}

void UserCmdLayer::setToolTipImage(int resource)
{
    toolTipResource_ = resource;
    toolTipImage_ = getImageResource(reader_, resource);
}

void UserCmdLayer::setToolTipPlace(int x, int y, int depth)
{
    toolTipX_ = x;
    toolTipY_ = y;
    toolTipDepth_ = depth;
}

void UserCmdLayer::setToggle(bool toggle)
{
    toggle_ = toggle;
    updateCommandState();
    showStateImage();
}

void UserCmdLayer::setOnCommand(const std::string& name)
{
    setCommand(onCommand_, onCommandName_, name);
}

void UserCmdLayer::setOffCommand(const std::string& name)
{
    setCommand(offCommand_, offCommandName_, name);
}

// The old command is unhooked before its pointer is overwritten. With no manager or no match the
// slot becomes null, but the name is stored so that save writes it out again.
void UserCmdLayer::setCommand(std::shared_ptr<UserCmd>& command, std::string& storedName,
                              const std::string& name)
{
    if (command)
        command->removeObserver(this);
    command = commands_ ? commands_->find(name.c_str()) : nullptr;
    if (command)
        command->addObserver(this);
    storedName = name;
    updateCommandState();
    showStateImage();
}

void UserCmdLayer::userCmdStateChanged(UserCmd*)
{
    updateCommandState();
    showStateImage();
}

// A switch lacking either command keeps its flags. With the on command ready it stands up, so the
// next press runs that one; with only the off command ready it stands down, so the next press runs
// the off command. With neither ready it is disabled and down_ stays as it was.
void UserCmdLayer::updateCommandState()
{
    if (toggle_) {
        if (!onCommand_ || !offCommand_)
            return;
        // The switch stands where the command that may run next leaves it.
        if (isReady(*onCommand_)) {
            enabled_ = true;
            down_ = false;
        } else if (isReady(*offCommand_)) {
            enabled_ = true;
            down_ = true;
        } else {
            enabled_ = false;
        }
        return;
    }
    if (!offCommand_)
        return;
    // A push button follows its off command alone, the one run on release. Clearing down_ means
    // that a notice during a press ends it, and mouseReleased then runs nothing.
    enabled_ = isReady(*offCommand_);
    down_ = false;
}

// Disabled outranks the other flags. Enabled, down and hovered together give DownHovered, picture
// 3.
const std::shared_ptr<zolib2::Image>& UserCmdLayer::shownImage() const
{
    if (!enabled_)
        return images_[Disabled];
    if (!down_)
        return images_[hovered_ ? Hovered : Normal];
    return images_[hovered_ ? DownHovered : Down];
}

void UserCmdLayer::showStateImage()
{
    if (shownImage() != getImage())
        setImage(shownImage());
}

// Callers pass a reference to a member, which dies with the layer, so the copy keeps the command
// alive until it returns. The layer is the only owner of lifetime_, so the weak pointer expires
// when the layer is destroyed.
bool UserCmdLayer::execute(const std::shared_ptr<UserCmd>& command)
{
    // Both held apart from the layer, which the command may destroy.
    std::weak_ptr<int> alive = lifetime_;
    std::shared_ptr<UserCmd> held = command;
    held->execute(nullptr);
    return !alive.expired();
}

// Without the test of toolTipImage_, a layer with no tip picture would match a tip that has no
// image.
bool UserCmdLayer::toolTipShowsMine() const
{
    return toolTip_ && toolTipImage_ && toolTip_->getImage() == toolTipImage_;
}

void UserCmdLayer::dismissToolTip()
{
    if (toolTip_)
        toolTip_->dismiss();
}

void UserCmdLayer::mouseEntered(const zolib2::MouseEvent&)
{
    if (toolTip_) {
        std::int32_t x = toolTipX_, y = toolTipY_;
        translateToRoot(x, y);
        // Done even when this layer has no tip picture, so that a tip left by another layer goes.
        toolTip_->dismiss();
        if (toolTipImage_) {
            if (!toolTip_->getParent())
                getRoot()->addChild(toolTip_.get());
            const zolib2::Image& image = *toolTipImage_;
            // A picture of 80 by 20 with its origin at 10, 5 passes -10, -5, 80, 20; the place on
            // the root is set separately.
            toolTip_->setBounds(-image.originX, -image.originY, image.width, image.height);
            toolTip_->setLocation(x, y);
            toolTip_->setDepth(toolTipDepth_);
            toolTip_->setImage(toolTipImage_);
            zolib2::TimerTaskScheduler::getInstance().scheduleOnce(toolTip_.get(), ToolTip::ShowDelay);
        }
    }
    hovered_ = true;
    showStateImage();
}

void UserCmdLayer::mouseExited(const zolib2::MouseEvent&)
{
    if (toolTipShowsMine())
        toolTip_->dismiss();
    hovered_ = false;
    // A push button left while held comes up, so a later release does not run its off command; a
    // switch keeps its position.
    if (!toggle_)
        down_ = false;
    showStateImage();
}

void UserCmdLayer::mousePressed(const zolib2::MouseEvent&)
{
    if (!enabled_)
        return;
    if (toggle_) {
        // Flipped before the run, because the new position picks the command: going down runs the
        // on command, coming up the off command.
        down_ = !down_;
        showStateImage();
        const std::shared_ptr<UserCmd>& command = down_ ? onCommand_ : offCommand_;
        if (command && !execute(command))
            return;
    } else {
        down_ = true;
        showStateImage();
        if (onCommand_ && !execute(onCommand_))
            return;
    }
    dismissToolTip();
}

void UserCmdLayer::mouseReleased(const zolib2::MouseEvent&)
{
    if (toggle_ || !down_)
        return;
    // Raised before the run, since afterwards the layer may be gone.
    down_ = false;
    showStateImage();
    if (enabled_ && offCommand_ && !execute(offCommand_))
        return;
    dismissToolTip();
}

UserCmdLayerType::UserCmdLayerType(const XekReader* reader, UserCmdManager* commands)
    : reader_(reader), commands_(commands), toolTip_(std::make_shared<ToolTip>())
{
}

std::unique_ptr<ManagedLayer> UserCmdLayerType::create()
{
    return std::make_unique<UserCmdLayer>(reader_, commands_, toolTip_);
}

// Passes on the same arguments as create, tool tip included.
std::unique_ptr<ManagedLayer> UserCmdLayerType::restore(zolib2::InputStream& in)
{
    return restoreLayer<UserCmdLayer>(in, reader_, commands_, toolTip_);
}

} // namespace qor
