// Commands 48-50: whether fast-forward is allowed, decided by the script,
// the player's skip mode and whether the current text was read before; in
// the automatic mode a read text switches fast-forward on by itself.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"
#include "engine/script/ContextHolder.h"

#include <cstdint>

namespace qor {

class BitSet;
class ExecSpeed;
class VariableManager;

class SkipmodeCmdExecutor : public CodeCmdExecutorImpl<SkipmodeCmdExecutor>, public ContextHolder {
public:
    enum Mode : int {
        Always = 0,     // fast-forward whenever the script allows it
        ReadManual = 1, // on read text, started by the player
        ReadAuto = 2,   // on read text, started by itself
        Never = 3,
    };

    static const Command commandTable[];

    SkipmodeCmdExecutor(ExecSpeed* speed, BitSet* readTexts, VariableManager* variables);

    // The player's setting.
    void setMode(int mode);
    int getMode() const { return mode_; }
    bool isScriptAllowed() const { return scriptAllowed_; }
    bool isUnread() const { return unread_; }

    // Record without a tag: two bytes, script-allowed then unread.
    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    bool load(zolib2::InputStream& in) override;

private:
    void allowCommand();
    void textCommand();
    void queryFastCommand();

    void recompute();

    ExecSpeed* speed_;
    BitSet* readTexts_;
    VariableManager* variables_;
    bool scriptAllowed_ = true;
    bool unread_ = false;
    int mode_ = ReadManual;
};

} // namespace qor
