/*
 * Plays one movie at a time in a movie window laid over the main window, driven by timer runs and
 * by the main window's messages. play schedules the first run, and each run schedules the next
 * while the movie is still playing. Listeners are told of a stop only when the movie window's mode
 * message reaches handleWindowMessage, not by stop itself. After close the movie window is gone
 * for good, and the player cannot open another movie.
 */
#include "engine/stage/LightMoviePlayer.h"

#include "baselib/app/Window.h"
#include "baselib/loop/TemplateEventMessage.h"
#include "baselib/loop/TimerTaskScheduler.h"

#include <algorithm>

namespace qor {

using zolib2::platform::MovieWindow;

namespace {

bool isMouseMessage(unsigned message)
{
    // Relies on these message numbers being contiguous; the wheel message lies just above the
    // range and so is not included.
    return message >= zolib2::platform::WM_MOUSEMOVE && message <= zolib2::platform::WM_MBUTTONDBLCLK;
}

} // namespace

LightMoviePlayer::LightMoviePlayer(zolib2::Window* mainWindow, void* instance)
    : mainWindow_(mainWindow), instance_(instance),
      movieWindow_(std::make_unique<MovieWindow>(mainWindow->getHandle()))
{
    // The player hears the window's messages until its destructor, so the main window must outlive
    // it.
    mainWindow_->addListener(this);
}

LightMoviePlayer::~LightMoviePlayer()
{
    close();
    mainWindow_->removeListener(this);
}

bool LightMoviePlayer::open(const char* path)
{
    if (!movieWindow_)
        return false;
    // The flags are cleared before the new file is tried, so a failed open leaves the player
    // closed. A timer run still due finds playing_ false and does nothing.
    if (opened_) {
        closing_ = true;
        movieWindow_->close();
        closing_ = false;
        opened_ = false;
        playing_ = false;
    }
    if (!movieWindow_->open(path))
        return false;
    opened_ = true;
    return true;
}

bool LightMoviePlayer::play()
{
    if (!movieWindow_ || !opened_ || !movieWindow_->play())
        return false;
    playing_ = true;
    zolib2::TimerTaskScheduler::getInstance().scheduleOnce(this, 0);
    return true;
}

void LightMoviePlayer::stop()
{
    if (!movieWindow_ || !opened_)
        return;
    // Cleared and cancelled first, so that no run updates a movie that is being stopped. opened_
    // stays true, so play may follow again.
    playing_ = false;
    cancel();
    // Joins the worker; the stop comes back as a mode message.
    movieWindow_->stop();
}

// May be called twice, as by WM_DESTROY and then the destructor: the second time there is no movie
// window and nothing opened, so nothing happens.
void LightMoviePlayer::close()
{
    stop();
    if (opened_) {
        closing_ = true;
        movieWindow_->close();
        closing_ = false;
        opened_ = false;
    }
    movieWindow_.reset();
}

void LightMoviePlayer::setMovieRect(int x, int y, int width, int height)
{
    if (movieWindow_)
        movieWindow_->setRect(x, y, width, height);
}

void LightMoviePlayer::setAudioSink(std::shared_ptr<zolib2::platform::MovieAudioSink> sink)
{
    if (movieWindow_)
        movieWindow_->setAudioSink(std::move(sink));
}

void LightMoviePlayer::addListener(LightMovieListener* listener)
{
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void LightMoviePlayer::notifyStopped()
{
    zolib2::postTemplateEvent(listeners_, LightMovieEvent{0}, &LightMovieListener::movieStopped);
}

void LightMoviePlayer::run(std::uint32_t now)
{
    if (!movieWindow_ || !playing_)
        return;
    // The movie window decides how long to wait for the next run. If the update ended the movie,
    // no run is scheduled and the chain stops here.
    std::uint32_t delay = movieWindow_->update(now);
    if (movieWindow_->getMode() == MovieWindow::Playing)
        zolib2::TimerTaskScheduler::getInstance().scheduleOnce(this, delay);
}

zolib2::LRESULT LightMoviePlayer::handleWindowMessage(zolib2::WindowHandle, unsigned message,
                                                      zolib2::WPARAM wParam, zolib2::LPARAM lParam,
                                                      bool& handled)
{
    using namespace zolib2::platform;
    // The movie lies over the client area as a child window would: the
    // pointer's messages over it are its own, the keys and the wheel are not.
    const bool overMovie = isMouseMessage(message) && movieWindow_ && movieWindow_->isShown() &&
                           movieWindow_->contains(pointParamX(lParam), pointParamY(lParam));
    // A return inside the switch leaves `handled` as the caller set it; a break leads to the end,
    // where it becomes false.
    switch (message) {
    case WM_ACTIVATEAPP:
        // Swallows activation messages that arrive while the movie window is being closed.
        if (closing_)
            return 0;
        break;
    case WM_KEYDOWN:
    case WM_MOUSEWHEEL:
        // The key or wheel turn stops the movie but still counts as unhandled, unlike a click on
        // the movie.
        if (opened_)
            stop();
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (overMovie) {
            stop();
            return 0;
        }
        break;
    case MovieWindow::NotifyMode:
        // A mode message with another movie window's id is left unhandled.
        if (movieWindow_ && wParam == movieWindow_->getId()) {
            if (lParam == MovieWindow::Stopped) {
                playing_ = false;
                notifyStopped();
            }
            return 0;
        }
        break;
    case WM_DESTROY:
        close();
        break;
    default:
        // Other pointer messages over the movie end here, so nothing lying beneath it reacts to
        // them.
        if (overMovie)
            return 0;
        break;
    }
    handled = false;
    return 0;
}

} // namespace qor
