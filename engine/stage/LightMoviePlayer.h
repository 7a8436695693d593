// The movie player of the movie command: owns one movie window over the main
// window, shows its pictures from a timer task, and listens to the main
// window first: a key or a wheel turn stops the movie and goes on to the
// others, a left click on the movie stops it and goes no further, and the
// movie's stop is told to the listeners as a posted event.
#pragma once

#include "baselib/app/Win32WindowListener.h"
#include "baselib/loop/TimerTask.h"
#include "baselib/platform/MovieWindow.h"
#include "engine/stage/LightMovieListener.h"

#include <memory>
#include <vector>

namespace zolib2 {
class Window;
}

namespace qor {

class LightMoviePlayer : public zolib2::Win32WindowListener, private zolib2::TimerTask {
public:
    // Makes the (hidden) movie window over the main window and listens to
    // the main window ahead of its other listeners.
    LightMoviePlayer(zolib2::Window* mainWindow, void* instance);
    ~LightMoviePlayer() override;
    LightMoviePlayer(const LightMoviePlayer&) = delete;
    LightMoviePlayer& operator=(const LightMoviePlayer&) = delete;

    // A native path; an open movie is closed first.
    bool open(const char* path);
    bool play();
    void stop();
    void close();

    // Where the movie is shown, in the main window's client coordinates.
    void setMovieRect(int x, int y, int width, int height);
    void setAudioSink(std::shared_ptr<zolib2::platform::MovieAudioSink> sink);

    // Appended unless null or listed.
    void addListener(LightMovieListener* listener);
    // One posted event per listener.
    void notifyStopped();

    zolib2::LRESULT handleWindowMessage(zolib2::WindowHandle window, unsigned message, zolib2::WPARAM wParam,
                                        zolib2::LPARAM lParam, bool& handled) override;

    bool isOpened() const { return opened_; }
    bool isPlaying() const { return playing_; }
    bool isClosing() const { return closing_; }
    // Null once closed.
    const zolib2::platform::MovieWindow* getMovieWindow() const { return movieWindow_.get(); }

private:
    void run(std::uint32_t now) override;

    zolib2::Window* mainWindow_;
    void* instance_;
    std::unique_ptr<zolib2::platform::MovieWindow> movieWindow_;
    bool opened_ = false;
    bool playing_ = false;
    bool closing_ = false;
    std::vector<LightMovieListener*> listeners_;
};

} // namespace qor
