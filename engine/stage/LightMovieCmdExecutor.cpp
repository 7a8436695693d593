#include "engine/stage/LightMovieCmdExecutor.h"

#include "baselib/loop/MessageQueue.h"
#include "baselib/platform/GameFiles.h"
#include "engine/script/CodeReader.h"
#include "engine/script/Decoder.h"
#include "engine/script/XekReader.h"
#include "engine/stage/LightMoviePlayer.h"

#include <optional>
#include <string>

namespace qor {
namespace {

// The native path of a video resource: type "video", format "file-avi" or
// "file-mpg", a file in the scenario's folder.
std::optional<std::string> videoResourcePath(const XekReader& reader, int index)
{
    const ResourceRecord* record = reader.getResource(index);
    if (!record || record->type != "video" || (record->format != "file-avi" && record->format != "file-mpg"))
        return std::nullopt;
    // Through the resolver, so that a scenario cannot name a file outside its folder.
    return zolib2::platform::resolveGameFile(reader.getDirectory(), record->fileField);
}

} // namespace

LightMovieCmdExecutor::LightMovieCmdExecutor(XekReader* reader, zolib2::Window* mainWindow, int width,
                                             int height, void* instance)
    : reader_(reader), mainWindow_(mainWindow), instance_(instance), width_(width), height_(height)
{
}

LightMovieCmdExecutor::~LightMovieCmdExecutor()
{
    player_.reset();
}

void LightMovieCmdExecutor::execute(int code, CodeReader* reader, Decoder* decoder)
{
    if (code != Code) {
        reader->skipParams();
        decoder->finishCommand(true);
        return;
    }
    int resource = -1;
    for (int id = reader->readParamId(); id != -1; id = reader->readParamId()) {
        if (id == 0)
            resource = reader->readInt();
        else
            reader->skipParamValue();
    }
    std::optional<std::string> path;
    if (resource >= 0)
        path = videoResourcePath(*reader_, resource);
    if (!path) {
        decoder->finishCommand(true);
        return;
    }
    // The earlier player goes (and its worker with it) before the new one comes.
    player_.reset();
    player_ = std::make_unique<LightMoviePlayer>(mainWindow_, instance_);
    player_->addListener(this);
    player_->setAudioSink(audioSink_);
    if (player_->open(path->c_str())) {
        player_->setMovieRect(0, 0, width_, height_);
        if (player_->play()) {
            waiting_ = true;
            decoder_ = decoder;
            return;
        }
    }
    player_.reset();
    decoder->finishCommand(true);
}

void LightMovieCmdExecutor::skip()
{
    if (!waiting_)
        return;
    player_.reset();
    // A stop the player reported and the queue still holds belongs to this
    // movie; left there it would end the next one.
    if (zolib2::MessageQueue* queue = zolib2::MessageQueue::getInstance())
        queue->removeMessagesFor(this);
    waiting_ = false;
    Decoder* decoder = decoder_;
    decoder_ = nullptr;
    decoder->finishCommand(true);
}

void LightMovieCmdExecutor::movieStopped(const LightMovieEvent&)
{
    skip();
}

} // namespace qor
