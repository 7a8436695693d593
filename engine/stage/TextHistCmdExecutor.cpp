/*
 * Turns three script commands into calls on a shared message history. Each handler loops over
 * parameter ids until EndOfParams and applies each value as it is read, so the script's order
 * counts. Unknown ids have their value skipped, which keeps the reader aligned with the next id.
 * Text and voices go into the entry still open; the line and separator parameters close it.
 */
#include "engine/stage/TextHistCmdExecutor.h"

#include "engine/stage/TextHistoryBuffer.h"

#include <algorithm>
#include <string>

namespace qor {

namespace {

// More lines than the history keeps leave the same entries as that many, so
// a huge count from the script costs no more than a full history.
int entryCount(CodeReader& reader)
{
    // Only the upper end is limited: a negative count passes through and the callers' loops run
    // zero times.
    return std::min(reader.readInt(), static_cast<int>(TextHistoryBuffer::EntryCapacity));
}

} // namespace

const TextHistCmdExecutor::Command TextHistCmdExecutor::commandTable[] = {
    {92, false, &TextHistCmdExecutor::clearOrEnable},
    {93, false, &TextHistCmdExecutor::addEntries},
    {94, false, &TextHistCmdExecutor::addVoice},
    {0, false, nullptr},
};

void TextHistCmdExecutor::clearOrEnable()
{
    for (int id = reader_->readParamId(); id != CodeReader::EndOfParams; id = reader_->readParamId()) {
        if (id == 0) {
            if (reader_->readBool())
                history_->clear();
        } else if (id == 1) {
            history_->setEnabled(reader_->readBool());
        } else {
            reader_->skipParamValue();
        }
    }
    finishCommand(true);
}

void TextHistCmdExecutor::addEntries()
{
    for (int id = reader_->readParamId(); id != CodeReader::EndOfParams; id = reader_->readParamId()) {
        if (id == 0) {
            std::string text;
            reader_->readString(text);
            history_->putString(text.c_str());
        } else if (id == 1) {
            // Blank lines.
            for (int n = entryCount(*reader_); n > 0; --n) {
                // LineEnd counts as content, otherwise endEntry would discard the blank line. If
                // text is still open, the first round closes that text's line instead of adding an
                // empty one.
                history_->putCode(TextHistoryBuffer::LineEnd, true);
                history_->endEntry();
            }
        } else if (id == 2) {
            for (int n = entryCount(*reader_); n > 0; --n) {
                // Closes any open text first, so that the separator gets an entry of its own.
                history_->endEntry();
                history_->putCode(TextHistoryBuffer::Separator, true);
                history_->endEntry();
            }
        } else {
            reader_->skipParamValue();
        }
    }
    finishCommand(true);
}

void TextHistCmdExecutor::addVoice()
{
    for (int id = reader_->readParamId(); id != CodeReader::EndOfParams; id = reader_->readParamId()) {
        if (id == 0) {
            auto voice = static_cast<std::uint32_t>(reader_->readInt());
            // Low byte first, like the codes: voice 0x00012345 is stored as 45 23 01 00.
            const std::uint8_t bytes[4] = {
                static_cast<std::uint8_t>(voice), static_cast<std::uint8_t>(voice >> 8),
                static_cast<std::uint8_t>(voice >> 16), static_cast<std::uint8_t>(voice >> 24)};
            // Not content: a voice with no text after it is discarded when the entry ends.
            history_->putCodeWithData(TextHistoryBuffer::Voice, bytes, 4, false);
        } else {
            reader_->skipParamValue();
        }
    }
    finishCommand(true);
}

} // namespace qor
