/*
 * Supplies both sides of a movie comparison: a clip written to disk, and the bytes an ffmpeg
 * process decodes from it. channelDistance() measures how far two colours lie apart, and
 * runUntil() drives a step while another thread works. The sink gathers sound under a lock, so one
 * thread can write while another asks for the record.
 */
#include "tests/support/MovieFixtures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace velto::test {

std::string writeClipFile(const TempDir& dir, const std::string& name, const tools::ClipSpec& shape)
{
    std::string path = dir.file(name);
    std::string error;
    if (!tools::writeClip(path, shape, &error))
        throw std::runtime_error("cannot write the clip " + path + ": " + error);
    return path;
}

std::optional<std::vector<std::uint8_t>> ffmpegDecode(const std::string& input,
                                                      const std::vector<std::string>& args)
{
    auto quote = [](const std::string& s) {
        std::string q = "'";
        // Inside single quotes the shell takes everything literally except the quote itself, so
        // each one closes, escapes and reopens: it's becomes 'it'\''s'.
        for (char c : s)
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    std::string command = "ffmpeg -nostdin -v error -i " + quote(input);
    for (const std::string& a : args)
        command += " " + quote(a);
    command += " - 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    std::uint8_t buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.insert(out.end(), buffer, buffer + n);
    // The exit status is known only after pclose(), so output already read is dropped when the
    // command failed.
    if (::pclose(pipe) != 0 || out.empty())
        return std::nullopt;
    return out;
}

int channelDistance(std::uint32_t a, std::uint32_t b)
{
    // The channels are compared one by one: 0x102030 against 0x112833 differs by 3, 8 and 1,
    // giving 8.
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d,
                     std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

bool runUntil(const std::function<bool()>& done, const std::function<void()>& step)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The condition is tested before the time limit, so a result that is already there succeeds
    // without a single step.
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        step();
        std::this_thread::yield();
    }
    return true;
}

void RecordingAudioSink::start(int sampleRate, int channels)
{
    std::lock_guard<std::mutex> hold(lock_);
    record_.sampleRate = sampleRate;
    record_.channels = channels;
    ++record_.starts;
}

void RecordingAudioSink::write(const std::int16_t* samples, std::size_t frames)
{
    std::lock_guard<std::mutex> hold(lock_);
    // A frame holds one sample per channel, so 100 stereo frames append 200 values. The channel
    // count comes from start(), which must run first.
    record_.samples.insert(record_.samples.end(), samples,
                           samples + frames * static_cast<std::size_t>(record_.channels));
}

void RecordingAudioSink::finish()
{
    std::lock_guard<std::mutex> hold(lock_);
    ++record_.finishes;
}

void RecordingAudioSink::stop()
{
    std::lock_guard<std::mutex> hold(lock_);
    ++record_.stops;
}

RecordingAudioSink::Record RecordingAudioSink::record() const
{
    // Returns a copy made under the lock, so later writes do not change what the caller holds.
    std::lock_guard<std::mutex> hold(lock_);
    return record_;
}

} // namespace velto::test
