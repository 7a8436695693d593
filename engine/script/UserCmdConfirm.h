// The base of the commands that ask a yes/no question before acting
// ("Exit", "Restart"): the box comes from the message-box factory; yes runs
// the action and ends with result 1, any other answer (or no box at all)
// leaves everything as it was and ends with 0.
#pragma once

#include "engine/script/MessageBoxListener.h"
#include "engine/script/UserCmd.h"

#include <memory>
#include <string>

namespace qor {

class MessageBoxBase;
class MessageBoxFactory;

class UserCmdConfirm : public UserCmd, public MessageBoxListener {
public:
    static constexpr int NotConfirmed = 0;

    // question in code page 932.
    UserCmdConfirm(MessageBoxFactory* factory, std::string question);
    ~UserCmdConfirm() override;

    void messageBoxClosed(const MessageBoxEvent& event) override;

    // The open box, null while none is asked.
    MessageBoxBase* getMessageBox() const { return box_.get(); }

protected:
    void run() override;
    // The player said yes.
    virtual void confirmed() = 0;

private:
    MessageBoxFactory* factory_;
    std::string question_;
    std::unique_ptr<MessageBoxBase> box_;
};

} // namespace qor
