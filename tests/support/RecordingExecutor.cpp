/*
 * Stands in for a command executor by reading each command's arguments from the code and storing
 * them as a Call. Reading follows the type table, so types must be set before the script reaches
 * the command. After recording, execute() either finishes the command at once or keeps the decoder
 * pointer until finish(), skip() or abort() releases it.
 */
#include "tests/support/RecordingExecutor.h"

#include "engine/script/CodeReader.h"
#include "engine/script/Decoder.h"

namespace velto::test {

int RecordingExecutor::Call::value(int id, int missing) const
{
    int v = missing;
    // The loop runs on after a match, so a repeated id yields its last value.
    for (const Param& p : params)
        if (p.id == id)
            v = p.value;
    return v;
}

std::string RecordingExecutor::Call::string(int id) const
{
    std::string s;
    for (const Param& p : params)
        if (p.id == id)
            s = p.text;
    return s;
}

RecordingExecutor::RecordingExecutor(std::vector<int> codes) : codes_(std::move(codes)) {}

int RecordingExecutor::getCode(int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < codes_.size()
               ? codes_[static_cast<std::size_t>(index)]
               : 0;
}

void RecordingExecutor::execute(int code, qor::CodeReader* reader, qor::Decoder* decoder)
{
    Call call{code, {}, {}};
    if (code == -1) {
        // A text run goes up to the next command or end code.
        while (!reader->atEnd() && reader->peekChar() != qor::Decoder::CommandCode &&
               reader->peekChar() != qor::Decoder::EndCode) {
            // The loop only peeks at the stop codes, so they stay unread for the decoder.
            std::uint16_t unit = reader->readChar();
            // Two-byte characters are stored high byte first: 0x82A0 adds 82 and A0, while 0x41
            // adds one byte.
            if (unit > 0xFF)
                call.text.push_back(static_cast<char>(unit >> 8));
            call.text.push_back(static_cast<char>(unit & 0xFF));
        }
    } else {
        // An id of -1 ends the list. Each value must be read with its right type, or the reader
        // would not stand at the next id.
        for (int id = reader->readParamId(); id != -1; id = reader->readParamId()) {
            auto type = types_.find(id);
            Param param{id, 0, {}};
            if (type == types_.end() || type->second == Type::Int)
                param.value = reader->readInt();
            else if (type->second == Type::Bool)
                param.value = reader->readBool() ? 1 : 0;
            else
                reader->readString(param.text);
            call.params.push_back(param);
        }
    }
    calls_.push_back(std::move(call));
    decoder_ = decoder;
    if (!holding_)
        finish(true);
}

void RecordingExecutor::finish(bool ok)
{
    // The pointer is cleared before the decoder is told, so if that call leads straight into
    // another execute(), the newly held decoder is not wiped. A second finish() does nothing.
    qor::Decoder* decoder = decoder_;
    decoder_ = nullptr;
    if (decoder)
        decoder->finishCommand(ok);
}

void RecordingExecutor::skip()
{
    ++skips;
    if (finishOnSkip_)
        finish(true);
}

void RecordingExecutor::abort()
{
    ++aborts;
    finish(true);
}

std::vector<std::string> RecordingExecutor::printed() const
{
    std::vector<std::string> out;
    for (const Call& call : calls_) {
        std::string line = call.text;
        for (const Param& p : call.params) {
            if (!line.empty())
                line += ' ';
            auto type = types_.find(p.id);
            line += type != types_.end() && type->second == Type::String ? p.text : std::to_string(p.value);
        }
        out.push_back(line);
    }
    return out;
}

} // namespace velto::test
