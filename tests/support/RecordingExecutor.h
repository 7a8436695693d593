// An executor double: records every command it is given with its evaluated
// parameters (and, as the default executor, every run of text), and finishes
// at once or holds the command until the test finishes it.
#pragma once

#include "engine/script/CodeCmdExecutor.h"

#include <map>
#include <string>
#include <vector>

namespace velto::test {

class RecordingExecutor : public qor::CodeCmdExecutor {
public:
    enum class Type { Int, Bool, String };
    struct Param {
        int id;
        int value; // Int and Bool
        std::string text;
    };
    struct Call {
        int code; // -1 for text
        std::vector<Param> params;
        std::string text;

        // The value of the last parameter with that id, or `missing`.
        int value(int id, int missing = 0) const;
        std::string string(int id) const;
    };

    explicit RecordingExecutor(std::vector<int> codes = {});

    // How a parameter id is read (Int unless set); one table for all codes.
    void setType(int id, Type type) { types_[id] = type; }
    // While holding, commands stay running until finish() is called; skip and
    // abort still finish them.
    void setHolding(bool on) { holding_ = on; }
    void setFinishOnSkip(bool on) { finishOnSkip_ = on; }
    void finish(bool ok = true);
    bool isRunning() const { return decoder_ != nullptr; }

    const std::vector<Call>& calls() const { return calls_; }
    // The text of every call, each parameter's value, joined: "a 1 b".
    std::vector<std::string> printed() const;
    int pauses = 0;
    int resumes = 0;
    int skips = 0;
    int aborts = 0;

    int getCode(int index) override;
    void execute(int code, qor::CodeReader* reader, qor::Decoder* decoder) override;
    void pause() override { ++pauses; }
    void resume() override { ++resumes; }
    void skip() override;
    void abort() override;

private:
    std::vector<int> codes_;
    std::map<int, Type> types_;
    bool holding_ = false;
    bool finishOnSkip_ = true;
    qor::Decoder* decoder_ = nullptr;
    std::vector<Call> calls_;
};

} // namespace velto::test
