// Analysis of a generated 300-dpi 24-bit scan with display mode off and on,
// against reading the same scan from its BMP file; and the refined reading
// with the engine's matcher alone, whose cost beyond the faithful analysis
// with display off should be at most that analysis's own.
#include "engine/AnalyzeNote.h"
#include "engine/BuiltinEtalon.h"
#include "engine/RefinedReading.h"
#include "io/ImageFile.h"
#include "tools/notegen/BmpWriter.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/GuiSession.h"
#include "tools/notegen/NoteStudio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using kvindo::Image;

// The scan, rendered once in main (the generator needs the GUI session),
// and its BMP file, removed at exit.
Image* generatedScan = nullptr;
std::filesystem::path scanFile;

Image renderScan()
{
    const kvindo::notegen::NoteStudio studio({kvindo::notegen::defaultDigitFont()});
    kvindo::notegen::NoteRecipe recipe;
    recipe.dpi = 300;
    recipe.tilt = 8.0;
    recipe.denomination = 1000;
    recipe.serial = "4725308";
    recipe.series = studio.fonts().front()->seriesLetters().substr(0, 2);
    recipe.font = kvindo::notegen::defaultDigitFont();
    recipe.storage = kvindo::notegen::Storage::Rgb24;
    recipe.seed = 20240611;
    return studio.render(recipe).image;
}

void AnalyzeGeneratedDisplayOff(benchmark::State& state)
{
    Image source = *generatedScan;
    kvindo::AnalisysResult result{};
    for (auto _ : state) {
        kvindo::AnalyzeNote(source, false, nullptr, result);
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(result.Zone1Number + " " + std::to_string(result.Denomination));
}

void AnalyzeGeneratedDisplayOn(benchmark::State& state)
{
    kvindo::AnalisysResult result{};
    for (auto _ : state) {
        // Display mode draws on the source, so every run starts from a copy.
        state.PauseTiming();
        Image source = *generatedScan;
        kvindo::StatisticsList statistics;
        state.ResumeTiming();
        kvindo::AnalyzeNote(source, true, &statistics, result);
        benchmark::DoNotOptimize(source.data());
    }
}

void AnalyzeGeneratedRefinedMatcherAlone(benchmark::State& state)
{
    Image source = *generatedScan;
    kvindo::AnalisysResult result{};
    kvindo::RefinedReading refined;
    for (auto _ : state) {
        kvindo::AnalyzeNoteRefined(source, false, nullptr, result, refined);
        benchmark::DoNotOptimize(refined);
    }
    state.SetLabel(refined.serial);
}

void LoadGeneratedBmp24(benchmark::State& state)
{
    for (auto _ : state) {
        Image image = kvindo::loadImage(scanFile);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations())
                            * static_cast<std::int64_t>(std::filesystem::file_size(scanFile)));
}

} // namespace

BENCHMARK(AnalyzeGeneratedDisplayOff)->Unit(benchmark::kMillisecond);
BENCHMARK(AnalyzeGeneratedDisplayOn)->Unit(benchmark::kMillisecond);
BENCHMARK(AnalyzeGeneratedRefinedMatcherAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadGeneratedBmp24)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const kvindo::notegen::GuiSession session;
    kvindo::LoadReferenceGlyphs();
    Image scan = renderScan();
    generatedScan = &scan;
    scanFile = std::filesystem::temp_directory_path()
        / ("kvindo-accuracy-bench-" + std::to_string(::getpid()) + ".bmp");
    kvindo::notegen::writeBmp(scan, scanFile, 300);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove(scanFile, ec);
    return 0;
}
