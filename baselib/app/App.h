// The base of the program's application object: keeps the start
// parameters and the split command line, owns the main frame, runs the life
// cycle (create, initialise, show, main loop, destroy, drain) and pumps the
// window messages for the main loop.
#pragma once

#include "baselib/app/MainFrame.h"
#include "baselib/app/Win32WindowListener.h"

#include <memory>
#include <string>
#include <vector>

namespace zolib2 {

class App : public Win32WindowListener {
public:
    // The command line is without the program name; it is split at once.
    // appName and cmdLine are kept as given, not copied.
    App(void* instance, const char* cmdLine, int nCmdShow, const char* appName);
    // For a process entry that receives its arguments already split (as on
    // Linux): they are kept as given, never split again, since UTF-8 text
    // read by the code page 932 rules can hide a quote or a blank.
    App(void* instance, std::vector<std::string> args, int nCmdShow, const char* appName);
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Calls onFrameDestroyed on WM_DESTROY; never handles a message.
    LRESULT handleWindowMessage(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam,
                                bool& handled) override;

    // False without a message when the window cannot be made or initialize
    // fails; otherwise the result of the last drainMessages.
    bool run();

    // Processes pending window messages; false at WM_QUIT, which stays
    // pending, true once nothing is pending.
    bool drainMessages();
    // Waits in slices of at most 10 ms until a message is pending or waitMs
    // have passed, then processes the pending ones as drainMessages does.
    bool pumpMessagesUntil(int waitMs);

    // The last constructed application object, or null.
    static App* getInstance() { return instance_; }

    void* getInstanceHandle() const { return hInstance_; }
    MainFrame* getFrame() const { return frame_.get(); }
    const char* getAppName() const { return appName_; }
    const std::vector<std::string>& getArgs() const { return args_; }
    bool isQuit() const { return quit_; }
    int getExitCode() const { return exitCode_; }

    // Splits a command line by the usual Windows rules, aware of code page
    // 932 two-byte characters.
    static std::vector<std::string> parseCommandLine(const char* cmdLine);
    // The inverse for code page 932 arguments: quotes each one so that
    // parseCommandLine gives it back.
    static std::string buildCommandLine(const std::vector<std::string>& args);

protected:
    virtual std::unique_ptr<MainFrame> createFrame() = 0;
    virtual void mainLoop() = 0;
    virtual bool initialize() { return true; }
    virtual void onFrameDestroyed(WindowHandle) {}

private:
    bool processPendingMessages();

    static App* instance_;

    const char* appName_;
    void* hInstance_;
    const char* cmdLine_; // null when the arguments came split
    int nCmdShow_;
    std::vector<std::string> args_;
    std::unique_ptr<MainFrame> frame_;
    bool quit_ = false;
    int exitCode_ = 0;
};

} // namespace zolib2
