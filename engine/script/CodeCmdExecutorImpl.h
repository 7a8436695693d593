// The table-driven base of most executors: the executor class lists its
// commands in one static table {code, skip-parameters flag, handler} ended
// by a row with code 0, and the base dispatches on it.
#pragma once

#include "engine/script/CodeCmdExecutor.h"
#include "engine/script/CodeReader.h"
#include "engine/script/Decoder.h"

namespace qor {

template <class T> class CodeCmdExecutorImpl : public CodeCmdExecutor {
public:
    struct Command {
        int code;
        // The parameters are skipped unread; the handler takes none.
        bool skipParams;
        void (T::*handler)();
    };

    int getCode(int index) override
    {
        // Walks the rows so that an index past the end row still gives 0.
        const Command* row = T::commandTable;
        for (int i = 0; i < index && row->code != 0; ++i)
            ++row;
        return row->code;
    }

    void execute(int code, CodeReader* reader, Decoder* decoder) override
    {
        const Command* row = T::commandTable;
        while (row->code != 0 && row->code != code)
            ++row;
        if (row->code == 0) {
            reader->skipParams();
            decoder->finishCommand(true);
            return;
        }
        if (row->skipParams)
            reader->skipParams();
        reader_ = reader;
        decoder_ = decoder;
        (static_cast<T*>(this)->*(row->handler))();
    }

    void pause() override {}
    void resume() override {}
    void skip() override {}
    void abort() override {}

protected:
    // Ends the running command. The fields are cleared before the decoder
    // hears of it, so the executor is free for its next command.
    void finishCommand(bool ok)
    {
        Decoder* decoder = decoder_;
        reader_ = nullptr;
        decoder_ = nullptr;
        if (decoder)
            decoder->finishCommand(ok);
    }

    CodeReader* reader_ = nullptr;
    Decoder* decoder_ = nullptr;
};

} // namespace qor
