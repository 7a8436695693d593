// An enable group: user commands switched on and off together (every way
// of saving, every way of loading), kept in the game context so that a
// load restores whether the script allowed them at that point.
#pragma once

#include "engine/script/ContextHolder.h"

#include <memory>
#include <vector>

namespace qor {

class UserCmd;

class UserCmdEnabled : public ContextHolder {
public:
    // A command still alive joins with the group's current flag.
    void add(std::weak_ptr<UserCmd> command);
    // Stores the flag and passes it to every member still alive.
    void setAll(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Record "UCE ": the tag, then one byte, 1 enabled or 0 disabled.
    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    bool load(zolib2::InputStream& in) override;

private:
    bool enabled_ = true;
    std::vector<std::weak_ptr<UserCmd>> members_;
};

} // namespace qor
