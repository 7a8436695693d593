// Movie playback: a 640x480 MPEG-1 clip with sound decoded, converted and
// presented as fast as the worker gives pictures (the clock moves one frame
// per picture shown), against `ffmpeg -benchmark` decoding the same file to
// nothing, with and without the conversion to 24-bit BGR.
#include "baselib/platform/MovieWindow.h"
#include "baselib/platform/WindowSystem.h"
#include "tools/movie/ClipWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace zolib2::platform;

constexpr int Width = 640;
constexpr int Height = 480;
constexpr int Frames = 250;

// Written once, removed at exit.
struct Clip {
    Clip() : path((std::filesystem::temp_directory_path() / "velto-bench-clip.mpg").string())
    {
        velto::tools::ClipSpec shape;
        shape.width = Width;
        shape.height = Height;
        shape.frames = Frames;
        // Throwing here leaves the static in clipPath() unconstructed, so ~Clip never runs for it
        // and the next call tries to write the clip again.
        if (!velto::tools::writeClip(path, shape))
            throw std::runtime_error("cannot write the clip");
    }
    ~Clip()
    {
        // The error_code overload reports failure instead of throwing, which would end the program
        // from inside a destructor.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    std::string path;
};

const std::string& clipPath()
{
    static const Clip clip;
    return clip.path;
}

WindowHandle benchWindow()
{
    static WindowHandle window = [] {
        // The last argument 0 keeps a driver already set in the environment; the dummy one is only
        // the default. It has to be set before the window is created.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        registerWindowClass(WindowClass{0, &defWindowProc, "MovieBench"});
        CreateWindowParams params;
        params.className = "MovieBench";
        params.width = Width;
        params.height = Height;
        WindowHandle w = createWindow(params);
        showWindow(w, SW_SHOW);
        return w;
    }();
    return window;
}

void BM_MovieWindowDecodeAndPresent(benchmark::State& state)
{
    const std::string& path = clipPath();
    WindowHandle window = benchWindow();
    std::int64_t pictures = 0;
    for (auto _ : state) {
        // A fresh MovieWindow each time, so opening the clip and tearing the player down are timed
        // along with playback.
        MovieWindow movie(window);
        if (!movie.open(path) || !movie.play()) {
            state.SkipWithError("cannot play the clip");
            return;
        }
        std::uint32_t now = 0;
        int shown = 0;
        // The clock is simulated: it gains 40 ms only after an update that raised the shown count,
        // so a slow decoder never falls behind it. Were each of the 250 frames shown by its own
        // update, now would end at 10000.
        while (movie.getMode() == MovieWindow::Playing) {
            movie.update(now);
            if (movie.getPicturesShown() > shown) {
                shown = movie.getPicturesShown();
                now += 40;
            } else {
                std::this_thread::yield();
            }
        }
        pictures += shown;
    }
    state.SetItemsProcessed(pictures);
}
// Wall time, because CPU time would by default cover the main thread alone and miss the decoding
// worker.
BENCHMARK(BM_MovieWindowDecodeAndPresent)->Unit(benchmark::kMillisecond)->UseRealTime();

// Times ffmpeg by its own -benchmark report, which leaves out its start-up.
void runFfmpeg(benchmark::State& state, const std::string& output)
{
    // The report goes to stderr, hence 2>&1 for popen to read it. Options in output follow -i, so
    // they apply to the null output and not to the input.
    const std::string command = "ffmpeg -nostdin -hide_banner -nostats -benchmark -i '" + clipPath() + "' " +
                                output + " -f null - 2>&1";
    double userSeconds = 0;
    for (auto _ : state) {
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string report;
        char buffer[4096];
        for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            report.append(buffer, n);
        const std::size_t at = report.find("rtime=");
        // pclose comes before the check of at, so an opened pipe is closed even when the report
        // lacks its time.
        if (!pipe || ::pclose(pipe) != 0 || at == std::string::npos) {
            state.SkipWithError("ffmpeg is not there");
            return;
        }
        // Both keys are 6 characters long, and strtod stops at the unit: "rtime=0.512s" gives
        // 0.512 seconds.
        state.SetIterationTime(std::strtod(report.c_str() + at + 6, nullptr));
        const std::size_t user = report.find("utime=");
        if (user != std::string::npos)
            userSeconds += std::strtod(report.c_str() + user + 6, nullptr);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * Frames);
    // kAvgIterations divides the sum, so the counter shows CPU seconds per run.
    state.counters["ffmpeg_cpu_s"] = benchmark::Counter(userSeconds, benchmark::Counter::kAvgIterations);
}

void BM_FfmpegDecodeToNull(benchmark::State& state)
{
    runFfmpeg(state, "");
}
BENCHMARK(BM_FfmpegDecodeToNull)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_FfmpegDecodeToBgr24Null(benchmark::State& state)
{
    runFfmpeg(state, "-pix_fmt bgr24");
}
BENCHMARK(BM_FfmpegDecodeToBgr24Null)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
