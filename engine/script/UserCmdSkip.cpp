/*
 * Forwards the player's two skips to the decoder. Neither command waits for anything, so each one
 * finishes within the same run call that started it.
 */
#include "engine/script/UserCmdSkip.h"

#include "engine/script/Decoder.h"

namespace qor {

const char* UserCmdSkipFeed::displayName() const
{
    return "\x95\xb6\x8e\x9a\x91\x97\x82\xe8\x83\x58\x83\x4c\x83\x62\x83\x76"; // "文字送りスキップ"
}

void UserCmdSkipFeed::run()
{
    decoder_->skipText();
    finish(Done);
}

const char* UserCmdSkipCommand::displayName() const
{
    return "\x83\x52\x83\x7d\x83\x93\x83\x68\x83\x58\x83\x4c\x83\x62\x83\x76"; // "コマンドスキップ"
}

void UserCmdSkipCommand::run()
{
    decoder_->skipCommand();
    finish(Done);
}

} // namespace qor
