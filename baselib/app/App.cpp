/*
 * Takes the application from window creation to the last pending message, and converts between a
 * command line and its arguments. run() hands control to the subclass's mainLoop, which can call
 * drainMessages or pumpMessagesUntil; both end in the same loop, where WM_QUIT sets the quit flag
 * and the exit code. The parser and the builder follow two-byte characters by the same lead-byte
 * rule, so that what one writes the other can split again.
 */
#include "baselib/app/App.h"

#include "baselib/platform/Clock.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace zolib2 {
namespace {

// First bytes of two-byte code page 932 characters. The second byte may equal a backslash, as in
// 0x83 0x5C, so the byte after a lead byte must not be read as syntax.
bool isLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

} // namespace

App* App::instance_ = nullptr;

App::App(void* instance, const char* cmdLine, int nCmdShow, const char* appName)
    : appName_(appName), hInstance_(instance), cmdLine_(cmdLine), nCmdShow_(nCmdShow)
{
    instance_ = this;
    args_ = parseCommandLine(cmdLine_);
}

App::App(void* instance, std::vector<std::string> args, int nCmdShow, const char* appName)
    : appName_(appName), hInstance_(instance), cmdLine_(nullptr), nCmdShow_(nCmdShow), args_(std::move(args))
{
    instance_ = this;
}

App::~App()
{
    // The frame's listener chain holds a raw pointer to this App, so the frame goes while the
    // App's members still exist.
    frame_.reset();
    if (instance_ == this)
        instance_ = nullptr;
}

LRESULT App::handleWindowMessage(WindowHandle window, unsigned message, WPARAM, LPARAM, bool& handled)
{
    handled = false;
    if (message == platform::WM_DESTROY)
        onFrameDestroyed(window);
    return 0;
}

bool App::run()
{
    frame_ = createFrame();
    if (!frame_)
        return false;
    // Added before the window is created, so that the App also hears the messages sent during
    // creation.
    frame_->addListener(this);
    if (!frame_->create(hInstance_))
        return false;
    if (!initialize())
        return false;
    frame_->show(nCmdShow_);
    mainLoop();
    frame_->destroy();
    return drainMessages();
}

bool App::processPendingMessages()
{
    platform::WindowMessage message;
    // Peeks without removing first: WM_QUIT stays in the queue, and a later call reports it again.
    while (platform::peekMessage(&message, false)) {
        if (message.message == platform::WM_QUIT) {
            quit_ = true;
            exitCode_ = static_cast<int>(message.wParam);
            return false;
        }
        platform::peekMessage(&message, true);
        platform::translateMessage(message);
        platform::dispatchMessage(message);
    }
    return true;
}

bool App::drainMessages()
{
    return processPendingMessages();
}

bool App::pumpMessagesUntil(int waitMs)
{
    const std::uint32_t start = platform::currentTimeMillis();
    platform::WindowMessage message;
    while (!platform::peekMessage(&message, false)) {
        // The unsigned arithmetic wraps, so a clock overflow does no harm: start 0xFFFFFFF0 and a
        // wait of 32 give the deadline 0x10, and at 0xFFFFFFF8 the signed difference is 24.
        auto remaining = static_cast<std::int32_t>(start + static_cast<std::uint32_t>(waitMs) -
                                                   platform::currentTimeMillis());
        if (remaining < 0)
            return true;
        platform::sleepMillis(static_cast<std::uint32_t>(std::min<std::int32_t>(remaining, 10)));
    }
    return processPendingMessages();
}

std::vector<std::string> App::parseCommandLine(const char* cmdLine)
{
    std::vector<std::string> args;
    if (!cmdLine)
        return args;
    std::string token;
    bool inQuotes = false;
    int pending = 0;      // backslashes just read
    int separatorRun = 1; // separators just read; 1 skips leading ones
    bool trail = false;   // the previous byte was a lead byte
    for (const char* p = cmdLine; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        bool backslash = !trail && c == '\\';
        bool quote = !trail && c == '"';
        bool separator = !trail && !inQuotes && (c == ' ' || c == '\t');
        if (separator) {
            // Only the first separator of a run ends an argument; in "a", two blanks, "b", the
            // second blank adds nothing.
            if (separatorRun == 0) {
                token.append(static_cast<size_t>(pending), '\\');
                args.push_back(token);
                token.clear();
            }
        } else if (quote) {
            // Before a quote, each pair of backslashes gives one. Three and a quote give a
            // backslash and a literal quote; two and a quote give a backslash and switch the
            // quoting.
            token.append(static_cast<size_t>(pending / 2), '\\');
            if (pending % 2)
                token += '"';
            else
                inQuotes = !inQuotes;
        } else if (!backslash) {
            // Backslashes not followed by a quote stand for themselves, so C:\dir keeps its one.
            token.append(static_cast<size_t>(pending), '\\');
            token += static_cast<char>(c);
        }
        // A second byte may itself lie in the lead range, so it never starts another pair.
        if (trail)
            trail = false;
        else
            trail = isLeadByte(c);
        pending = backslash ? pending + 1 : 0;
        separatorRun = separator ? separatorRun + 1 : 0;
    }
    token.append(static_cast<size_t>(pending), '\\');
    // A quote opened at the very end still yields an empty argument.
    if (!token.empty() || inQuotes)
        args.push_back(token);
    return args;
}

std::string App::buildCommandLine(const std::vector<std::string>& args)
{
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty())
            line += ' ';
        line += '"';
        int pending = 0;
        bool trail = false;
        for (char ch : arg) {
            const auto c = static_cast<unsigned char>(ch);
            if (!trail && c == '\\') {
                // Held back, because the next character decides whether the backslashes are
                // doubled or copied as they are.
                ++pending;
            } else if (!trail && c == '"') {
                // 2n + 1 backslashes before a quote give n and a literal quote.
                line.append(static_cast<size_t>(pending * 2 + 1), '\\');
                line += '"';
                pending = 0;
            } else {
                line.append(static_cast<size_t>(pending), '\\');
                line += ch;
                pending = 0;
            }
            trail = trail ? false : isLeadByte(c);
        }
        // Before the closing quote, backslashes are doubled.
        line.append(static_cast<size_t>(pending * 2), '\\');
        line += '"';
    }
    // A closed empty pair at the very end would be lost: a separator keeps it.
    if (!args.empty() && args.back().empty())
        line += ' ';
    return line;
}

} // namespace zolib2
