#include "engine/script/UserCmdConfirm.h"

#include "engine/script/MessageBoxFactory.h"

namespace qor {

UserCmdConfirm::UserCmdConfirm(MessageBoxFactory* factory, std::string question)
    : factory_(factory), question_(std::move(question))
{
}

UserCmdConfirm::~UserCmdConfirm() = default;

void UserCmdConfirm::run()
{
    std::unique_ptr<MessageBoxBase> box = factory_->create(question_.c_str(), MessageBoxBase::YesNoButtons);
    if (!box) {
        finish(NotConfirmed);
        return;
    }
    box_ = std::move(box);
    box_->addListener(this);
    box_->show();
}

void UserCmdConfirm::messageBoxClosed(const MessageBoxEvent&)
{
    if (!box_)
        return;
    // Taken out first: whoever hears of the end may run the command again,
    // and the new run's box must not be the one deleted here.
    std::unique_ptr<MessageBoxBase> box = std::move(box_);
    bool yes = box->result() == MessageBoxBase::Yes;
    if (yes)
        confirmed();
    finish(yes ? Done : NotConfirmed);
}

} // namespace qor
