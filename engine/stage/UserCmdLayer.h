// A layer the player clicks to run a user command (save, skip, hide the
// frames...): it shows one of five pictures by its state (normal, down,
// hovered, down and hovered, disabled), follows whether its commands may
// run, works as a two-state switch when it has two commands, and shows its
// tool-tip picture a moment after the pointer enters it. Its kind is
// "UserCmdLayer" and its record "UCLy".
#pragma once

#include "baselib/anim/AnimationTargetElement.h"
#include "baselib/loop/MouseListener.h"
#include "baselib/ui/ImageDrawComponent.h"
#include "engine/script/UserCmdStateObserver.h"
#include "engine/stage/LayerAttributes.h"
#include "engine/stage/ManagedLayerType.h"

#include <array>
#include <memory>
#include <string>

namespace qor {

class ToolTip;
class UserCmd;
class UserCmdManager;
class XekReader;

class UserCmdLayer : public zolib2::ImageDrawComponent,
                     public zolib2::AnimationTargetElement,
                     public ManagedLayer,
                     public zolib2::MouseListener,
                     public UserCmdStateObserver {
public:
    static constexpr int AttributeCount = 21;
    static constexpr const char* TypeName = "UserCmdLayer";

    // The pictures by state, in the order of attributes 15 to 19.
    enum State : int { Normal = 0, Down = 1, Hovered = 2, DownHovered = 3, Disabled = 4 };
    static constexpr int StateCount = 5;
    // Attribute numbers of the state pictures and of the tool tip's.
    static constexpr int FirstStateImage = 15;
    static constexpr int ToolTipImage = 20;

    UserCmdLayer(const XekReader* reader, UserCmdManager* commands, std::shared_ptr<ToolTip> toolTip);
    ~UserCmdLayer() override;

    // 0 reads -1 and is ignored; 1 to 14 as an image layer; 15 to 19 the
    // state pictures and 20 the tool tip's, as resource indices.
    int getValue(int attribute) override;
    void setValue(int attribute, int value) override;
    void commitValues() override;

    const char* typeName() const override { return TypeName; }
    zolib2::Component* getComponent() override { return this; }
    zolib2::AnimationTargetElement* getAnimationTarget() override { return this; }
    void save(zolib2::OutputStream& out) override;
    // The "UCLy" chunk; false for a wrong tag or version or a short read. A
    // picture or command the scenario no longer has is kept as none.
    bool restore(zolib2::InputStream& in);

    // At once: the picture of the state is loaded from the image cache.
    void setStateImage(int state, int resource);
    void setToolTipImage(int resource);
    void setToolTipPlace(int x, int y, int depth);
    void setToggle(bool toggle);
    // By exact name; an absent command leaves none, the name is kept.
    void setOnCommand(const std::string& name);
    void setOffCommand(const std::string& name);

    void mouseEntered(const zolib2::MouseEvent& event) override;
    void mouseExited(const zolib2::MouseEvent& event) override;
    void mousePressed(const zolib2::MouseEvent& event) override;
    void mouseReleased(const zolib2::MouseEvent& event) override;

    void userCmdStateChanged(UserCmd* command) override;

    bool isToggle() const { return toggle_; }
    bool isDown() const { return down_; }
    bool isHovered() const { return hovered_; }
    bool isEnabled() const { return enabled_; }
    const std::string& getOnCommandName() const { return onCommandName_; }
    const std::string& getOffCommandName() const { return offCommandName_; }
    const std::shared_ptr<UserCmd>& getOnCommand() const { return onCommand_; }
    const std::shared_ptr<UserCmd>& getOffCommand() const { return offCommand_; }
    const std::shared_ptr<zolib2::Image>& getStateImage(int state) const
    {
        return images_[static_cast<std::size_t>(state)];
    }

private:
    void setCommand(std::shared_ptr<UserCmd>& command, std::string& storedName, const std::string& name);
    void updateCommandState();
    const std::shared_ptr<zolib2::Image>& shownImage() const;
    void showStateImage();
    // Runs the command with no sender; false when this layer went during
    // the run (a command may remove it), after which it must not be touched.
    bool execute(const std::shared_ptr<UserCmd>& command);
    bool toolTipShowsMine() const;
    void dismissToolTip();

    const XekReader* reader_;
    UserCmdManager* commands_;
    LayerPendingValues pending_{AttributeCount};
    std::string onCommandName_;
    std::string offCommandName_;
    std::shared_ptr<UserCmd> onCommand_;
    std::shared_ptr<UserCmd> offCommand_;
    bool toggle_ = false;
    bool down_ = false;
    bool hovered_ = false;
    bool enabled_ = true;
    std::array<int, StateCount> imageResources_{-1, -1, -1, -1, -1};
    std::array<std::shared_ptr<zolib2::Image>, StateCount> images_;
    std::shared_ptr<ToolTip> toolTip_;
    std::shared_ptr<zolib2::Image> toolTipImage_;
    int toolTipResource_ = -1;
    int toolTipX_ = 0;
    int toolTipY_ = 0;
    int toolTipDepth_ = 0;
    // Watched through weak references by the mouse handlers.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

class UserCmdLayerType : public ManagedLayerType {
public:
    // Makes the kind's one tool tip.
    UserCmdLayerType(const XekReader* reader, UserCmdManager* commands);

    std::unique_ptr<ManagedLayer> create() override;
    std::unique_ptr<ManagedLayer> restore(zolib2::InputStream& in) override;
    const char* typeName() const override { return UserCmdLayer::TypeName; }

    const std::shared_ptr<ToolTip>& getToolTip() const { return toolTip_; }

private:
    const XekReader* reader_;
    UserCmdManager* commands_;
    std::shared_ptr<ToolTip> toolTip_;
};

} // namespace qor
