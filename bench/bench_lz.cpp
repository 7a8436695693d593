// LZ decoding of picture data against the alternatives a user would pick:
// zlib inflate of the same pixels and a plain memcpy, printed as ratios at the
// end of the run; and loading a compressed 800x600 picture from an archive.
// Besides the compressor's stream, the same pixels are decoded from the two
// costliest streams the format can hold: all literals, and all shortest
// (2-byte) matches, with literal pairs only where no pair recurs in reach.
#include "baselib/image/IarArchive.h"
#include "baselib/image/LzDecompress.h"
#include "baselib/image/ZpgArchive.h"
#include "tools/archives/IarWriter.h"
#include "tools/archives/LzEncoder.h"
#include "tools/archives/SamplePictures.h"
#include "tools/archives/ZpgWriter.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Width = 800, Height = 600;

// An 800x600 24-bit picture: the sample bands and gradients with a little
// noise, as scanned or painted backgrounds have.
const std::vector<std::uint8_t>& pixels()
{
    static const std::vector<std::uint8_t> p = [] {
        std::vector<std::uint8_t> b = velto::tools::sampleBitmap(Width, Height, 3, Width * 3);
        std::mt19937 rng(1);
        for (std::size_t i = 0; i < b.size(); i += 7)
            b[i] = static_cast<std::uint8_t>(b[i] + rng() % 3);
        return b;
    }();
    return p;
}

const std::vector<std::uint8_t>& lzStream()
{
    static const std::vector<std::uint8_t> s = velto::tools::lzCompress(pixels());
    return s;
}

const std::vector<std::uint8_t>& lzLiteralsStream()
{
    static const std::vector<std::uint8_t> s = velto::tools::lzLiteralsOnly(pixels());
    return s;
}

const std::vector<std::uint8_t>& lzShortestMatchesStream()
{
    static const std::vector<std::uint8_t> s = velto::tools::lzPairsOnly(pixels());
    return s;
}

const std::vector<std::uint8_t>& zlibStream()
{
    static const std::vector<std::uint8_t> s = [] {
        uLongf size = compressBound(static_cast<uLong>(pixels().size()));
        std::vector<std::uint8_t> out(size);
        compress2(out.data(), &size, pixels().data(), static_cast<uLong>(pixels().size()),
                  Z_BEST_COMPRESSION);
        out.resize(size);
        return out;
    }();
    return s;
}

void lzDecode(benchmark::State& state, const std::vector<std::uint8_t>& in)
{
    std::vector<std::uint8_t> out(pixels().size());
    bool ok = true;
    for (auto _ : state) {
        ok = zolib2::lzDecompress(in.data(), static_cast<std::uint32_t>(in.size()), out.data(),
                                  static_cast<std::uint32_t>(out.size()));
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    if (!ok || out != pixels())
        state.SkipWithError("decoded pixels differ");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
    state.counters["ratio"] = double(pixels().size()) / double(in.size());
}

void BM_LzDecode(benchmark::State& state)
{
    lzDecode(state, lzStream());
}

void BM_LzDecodeAllLiterals(benchmark::State& state)
{
    lzDecode(state, lzLiteralsStream());
}

void BM_LzDecodeShortestMatches(benchmark::State& state)
{
    lzDecode(state, lzShortestMatchesStream());
}

void BM_ZlibInflate(benchmark::State& state)
{
    const auto& in = zlibStream();
    std::vector<std::uint8_t> out(pixels().size());
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        int rc = uncompress(out.data(), &size, in.data(), static_cast<uLong>(in.size()));
        benchmark::DoNotOptimize(rc);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
    state.counters["ratio"] = double(pixels().size()) / double(in.size());
}

void BM_Memcpy(benchmark::State& state)
{
    const auto& in = pixels();
    std::vector<std::uint8_t> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

std::string archivePath(const char* suffix)
{
    return "/tmp/bench_lz." + std::to_string(::getpid()) + suffix;
}

void BM_LoadIar800x600(benchmark::State& state)
{
    velto::tools::IarPicture p;
    p.flags = 0x1C;
    p.compression = 1;
    p.width = Width;
    p.height = Height;
    p.pitch = Width * 3;
    p.pixels = pixels();
    velto::tools::IarWriter w;
    w.add(p);
    std::string path = archivePath(".iar");
    velto::tools::writeBytes(path, w.build());
    for (auto _ : state) {
        auto image = zolib2::loadIarImage(path.c_str(), 0);
        if (!image)
            state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(image.get());
    }
    std::remove(path.c_str());
}

void BM_LoadZpg800x600(benchmark::State& state)
{
    velto::tools::ZpgPicture p;
    p.compressed = true;
    p.width = Width;
    p.height = Height;
    p.pitch = Width * 3;
    p.pixels = pixels();
    velto::tools::ZpgWriter w;
    w.add(p);
    std::string path = archivePath(".zpg");
    velto::tools::writeBytes(path, w.build());
    for (auto _ : state) {
        auto image = zolib2::loadZpgImage(path.c_str(), 0);
        if (!image)
            state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(image.get());
    }
    std::remove(path.c_str());
}

BENCHMARK(BM_LzDecode);
BENCHMARK(BM_LzDecodeAllLiterals);
BENCHMARK(BM_LzDecodeShortestMatches);
BENCHMARK(BM_ZlibInflate);
BENCHMARK(BM_Memcpy);
BENCHMARK(BM_LoadIar800x600);
BENCHMARK(BM_LoadZpg800x600);

// The console report, remembering each benchmark's CPU time per iteration
// (the median when repeated): on a busy machine it moves less than the wall
// clock does.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so the report can be filtered.
    RatioReporter() : ConsoleReporter(::isatty(1) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Iteration && !medians.count(name))
                times[name] = run.GetAdjustedCPUTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times[name] = run.GetAdjustedCPUTime();
                medians[name] = true;
            }
        }
    }
    std::map<std::string, double> times;
    std::map<std::string, bool> medians;
};

} // namespace

int main(int argc, char** argv)
{
    // The ratios compare runs made one after another: by default each is
    // repeated, in shuffled order, and the medians compared, so a change of
    // load on a shared machine weighs on both sides. Flags given override.
    std::vector<char*> args{argv[0]};
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_display_aggregates_only=true";
    std::string minTime = "--benchmark_min_time=0.2";
    for (std::string* flag : {&repetitions, &interleave, &aggregates, &minTime})
        args.push_back(flag->data());
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& t = reporter.times;
    if (!t.count("BM_ZlibInflate"))
        return 0;
    std::printf("\n800x600 24-bit picture: zlib %zu bytes, raw %zu bytes\n", zlibStream().size(),
                pixels().size());
    const struct {
        const char* benchmark;
        const char* label;
        std::size_t size;
    } streams[] = {
        {"BM_LzDecode", "LZ (compressor)    ", lzStream().size()},
        {"BM_LzDecodeAllLiterals", "LZ (all literals)  ", lzLiteralsStream().size()},
        {"BM_LzDecodeShortestMatches", "LZ (2-byte matches)", lzShortestMatchesStream().size()},
    };
    for (const auto& s : streams) {
        if (!t.count(s.benchmark))
            continue;
        std::printf("%s %7zu bytes: time / zlib inflate %.2f", s.label, s.size,
                    t[s.benchmark] / t["BM_ZlibInflate"]);
        if (t.count("BM_Memcpy"))
            std::printf(", / memcpy %.1f", t[s.benchmark] / t["BM_Memcpy"]);
        std::printf("\n");
    }
    return 0;
}
