// In place of a movie window: plays an AVI or MPEG file over a rectangle of
// a window's client area (a window cover). A worker thread reads and decodes
// the file, converts the pictures to 24-bit BGR at the rectangle's size and
// the sound to PCM for the audio sink; the UI thread shows the pictures as
// they fall due (update) and hears of every stop through a message posted
// to the window. The worker touches no window and no UI object.
#pragma once

#include "baselib/platform/MovieAudioSink.h"
#include "baselib/platform/WindowSystem.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zolib2::platform {

class MovieWindow {
public:
    // Posted to the window when playing ends, by stop() or at the end of the
    // movie: wParam = getId(), lParam = the new mode (Stopped).
    static constexpr unsigned NotifyMode = WM_USER + 200;
    enum Mode : int { Closed = 0, Stopped = 1, Playing = 2 };
    // How often update() wants to run while it waits for the worker.
    static constexpr std::uint32_t PollInterval = 5;

    explicit MovieWindow(WindowHandle window);
    ~MovieWindow();
    MovieWindow(const MovieWindow&) = delete;
    MovieWindow& operator=(const MovieWindow&) = delete;

    // Opens a native path holding an AVI or MPEG movie with a picture or a
    // sound stream that can be decoded; an open movie is closed first. Only
    // plain files and those container formats are read, so a movie cannot
    // make the reader fetch other files or addresses.
    bool open(const std::string& path);
    // Ends the worker, takes the picture away and frees the movie.
    void close();
    // Starts the worker; the movie's clock starts with its first picture.
    // False without a movie, or when it was played already.
    bool play();
    // Ends the worker; the last picture stays shown until close().
    void stop();

    // In the window's client coordinates. The size is the pictures' size
    // from the next play(); an open movie without one takes its own size.
    void setRect(int x, int y, int width, int height);
    // Left and top edges inside, right and bottom outside.
    bool contains(int x, int y) const;

    // Takes effect at the next play().
    void setAudioSink(std::shared_ptr<MovieAudioSink> sink);

    // UI thread, while playing: shows the newest picture that is due at
    // `now` and stops once the last picture and sound have had their time.
    // Returns in how many milliseconds it wants to run again.
    std::uint32_t update(std::uint32_t now);

    Mode getMode() const { return mode_; }
    bool isOpen() const { return mode_ != Closed; }
    // From play() until close().
    bool isShown() const { return shown_; }
    std::uintptr_t getId() const { return id_; }
    WindowHandle getWindow() const { return window_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    int getPicturesShown() const { return picturesShown_; }
    // The movie time of the picture shown last, -1 before the first.
    std::int64_t getShownTime() const { return shownTime_; }

private:
    class Movie;

    // Ends and joins the worker; silences the sound when `silence`.
    void endWorker(bool silence);

    WindowHandle window_;
    std::uintptr_t id_;
    std::unique_ptr<Movie> movie_;
    std::shared_ptr<MovieAudioSink> sink_;
    Mode mode_ = Closed;
    bool played_ = false;
    bool shown_ = false;
    bool coverSet_ = false;
    bool clockStarted_ = false;
    std::uint32_t clockStart_ = 0;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    int picturesShown_ = 0;
    std::int64_t shownTime_ = -1;
};

} // namespace zolib2::platform
