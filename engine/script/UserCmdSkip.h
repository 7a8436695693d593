// The player's skips: "SkipFeed" skips the running text and what follows
// it up to the next command; "SkipCommand" cuts the running command short.
#pragma once

#include "engine/script/UserCmd.h"

namespace qor {

class Decoder;

class UserCmdSkipFeed : public UserCmd {
public:
    explicit UserCmdSkipFeed(Decoder* decoder) : decoder_(decoder) {}

    const char* displayName() const override;
    const char* name() const override { return "SkipFeed"; }

protected:
    void run() override;

private:
    Decoder* decoder_;
};

class UserCmdSkipCommand : public UserCmd {
public:
    explicit UserCmdSkipCommand(Decoder* decoder) : decoder_(decoder) {}

    const char* displayName() const override;
    const char* name() const override { return "SkipCommand"; }

protected:
    void run() override;

private:
    Decoder* decoder_;
};

} // namespace qor
