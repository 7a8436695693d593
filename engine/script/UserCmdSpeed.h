// The fast-forward commands "FastSpeed", "NormalSpeed" and "ToggleSpeed".
// Each follows the execution speed's events to enable itself only where it
// can do something.
#pragma once

#include "engine/script/ExecSpeedListener.h"
#include "engine/script/UserCmd.h"

namespace qor {

class Decoder;
class ExecSpeed;

// Switches fast-forward on and cuts the running command (a wait, a
// transition) short. Enabled while allowed and off.
class UserCmdFastSpeed : public UserCmd, public ExecSpeedListener {
public:
    UserCmdFastSpeed(Decoder* decoder, ExecSpeed* speed);

    const char* displayName() const override;
    const char* name() const override { return "FastSpeed"; }

    void fastChanged(const ExecSpeedEvent& event) override;
    void allowedChanged(const ExecSpeedEvent& event) override;

protected:
    void run() override;

private:
    Decoder* decoder_;
    ExecSpeed* speed_;
};

// Switches fast-forward off. Enabled while allowed and on.
class UserCmdNormalSpeed : public UserCmd, public ExecSpeedListener {
public:
    explicit UserCmdNormalSpeed(ExecSpeed* speed);

    const char* displayName() const override;
    const char* name() const override { return "NormalSpeed"; }

    void fastChanged(const ExecSpeedEvent& event) override;
    void allowedChanged(const ExecSpeedEvent& event) override;

protected:
    void run() override;

private:
    ExecSpeed* speed_;
};

// Flips fast-forward, cutting the running command short when it turns on.
// Enabled while allowed.
class UserCmdToggleSpeed : public UserCmd, public ExecSpeedListener {
public:
    UserCmdToggleSpeed(Decoder* decoder, ExecSpeed* speed);

    const char* displayName() const override;
    const char* name() const override { return "ToggleSpeed"; }

    void fastChanged(const ExecSpeedEvent&) override {}
    void allowedChanged(const ExecSpeedEvent& event) override;

protected:
    void run() override;

private:
    Decoder* decoder_;
    ExecSpeed* speed_;
};

} // namespace qor
