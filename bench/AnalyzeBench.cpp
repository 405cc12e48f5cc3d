// Analysis of a 300-dpi scan with display mode off and on, and the loading
// of the same scan from a 24-bit BMP file. Analysis with display mode off
// should cost no more than a quarter of the loading.

#include "BenchScanFile.h"
#include "DrawnScan.h"
#include "engine/AnalyzeNote.h"
#include "engine/BuiltinEtalon.h"
#include "io/ImageFile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using kvindo::Image;

// A 300-dpi flatbed scan: a light 150 x 65 mm note (1772 x 768 pixels)
// tilted by 8 degrees on a near-black noisy canvas of about 2100 x 1130.
Image drawScan()
{
    kvindo::test::DrawnScanOptions options;
    options.marginXMm = 10;
    options.marginYMm = 5;
    options.seed = 20240611;
    return kvindo::test::drawNoteScan(300, 8, options).image;
}

const Image& scan()
{
    static const Image image = drawScan();
    return image;
}

// The scan as a 24-bit BMP file in the temporary folder, removed at exit.
const kvindo::bench::BenchScanFile& scanFile()
{
    static const kvindo::bench::BenchScanFile file("note", scan());
    return file;
}

void AnalyzeDisplayOff(benchmark::State& state)
{
    kvindo::LoadReferenceGlyphs();
    Image source = scan();
    kvindo::AnalisysResult result{};
    for (auto _ : state) {
        kvindo::AnalyzeNote(source, false, nullptr, result);
        benchmark::DoNotOptimize(result);
    }
    state.counters["resolution"] = result.Resolution;
}

void AnalyzeDisplayOn(benchmark::State& state)
{
    kvindo::LoadReferenceGlyphs();
    kvindo::AnalisysResult result{};
    for (auto _ : state) {
        // Display mode draws on the source, so every run starts from a copy.
        state.PauseTiming();
        Image source = scan();
        kvindo::StatisticsList statistics;
        state.ResumeTiming();
        kvindo::AnalyzeNote(source, true, &statistics, result);
        benchmark::DoNotOptimize(source.data());
    }
}

void LoadBmp24(benchmark::State& state)
{
    const std::filesystem::path& file = scanFile().path();
    for (auto _ : state) {
        Image image = kvindo::loadImage(file);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(
                                std::filesystem::file_size(file)));
}

} // namespace

BENCHMARK(AnalyzeDisplayOff)->Unit(benchmark::kMillisecond);
BENCHMARK(AnalyzeDisplayOn)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBmp24)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
