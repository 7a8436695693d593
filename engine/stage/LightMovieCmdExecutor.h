// Command 191: plays a video resource over the main window's client area and
// holds the script until the movie stops: at its end, by a key, a wheel turn
// or a click on the movie, or by the engine's skip. Each movie gets a fresh
// player, released (its worker joined) before the command reports its end.
#pragma once

#include "engine/script/CodeCmdExecutor.h"
#include "engine/stage/LightMovieListener.h"

#include <memory>

namespace zolib2 {
class Window;
namespace platform {
class MovieAudioSink;
}
} // namespace zolib2

namespace qor {

class LightMoviePlayer;
class XekReader;

class LightMovieCmdExecutor : public CodeCmdExecutor, public LightMovieListener {
public:
    static constexpr int Code = 191;

    // width and height: the main window's client size, the movie's size.
    LightMovieCmdExecutor(XekReader* reader, zolib2::Window* mainWindow, int width, int height,
                          void* instance);
    ~LightMovieCmdExecutor() override;

    int getCode(int index) override { return index == 0 ? Code : 0; }
    void execute(int code, CodeReader* reader, Decoder* decoder) override;
    void pause() override {}
    void resume() override {}
    // Ends a running movie and its command.
    void skip() override;
    void abort() override { skip(); }

    void movieStopped(const LightMovieEvent& event) override;

    // The movie's sound goes here from the next movie on; none plays it silent.
    void setAudioSink(std::shared_ptr<zolib2::platform::MovieAudioSink> sink)
    {
        audioSink_ = std::move(sink);
    }
    const std::shared_ptr<zolib2::platform::MovieAudioSink>& getAudioSink() const { return audioSink_; }

    bool isWaiting() const { return waiting_; }
    // Null between movies.
    LightMoviePlayer* getPlayer() const { return player_.get(); }

private:
    XekReader* reader_;
    zolib2::Window* mainWindow_;
    void* instance_;
    int width_;
    int height_;
    std::unique_ptr<LightMoviePlayer> player_;
    bool waiting_ = false;
    Decoder* decoder_ = nullptr;
    std::shared_ptr<zolib2::platform::MovieAudioSink> audioSink_;
};

} // namespace qor
