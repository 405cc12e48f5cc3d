// Analysis of a generated 300-dpi 24-bit scan with display mode off and on,
// against reading the same scan from its BMP file; and the refined reading
// with the engine's matcher alone, whose cost beyond the faithful analysis
// with display off should be at most that analysis's own. Then every note of
// a scan read the refined way (AnalyzeNotesRefined): on the note's own scan,
// and on a 300-dpi A4 page on a white lid with one, two and three notes,
// beside the single-note refined reading of the one-note page. Last, a worn
// note in a face other than the glyph sheet's (folds, grime, faded ink, dust,
// a JPEG round trip), read faithfully and the refined way.
#include "engine/AnalyzeNote.h"
#include "engine/BuiltinEtalon.h"
#include "engine/RefinedPage.h"
#include "engine/RefinedReading.h"
#include "io/ImageFile.h"
#include "tools/notegen/BmpWriter.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/GuiSession.h"
#include "tools/notegen/NotePage.h"
#include "tools/notegen/NoteStudio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using kvindo::Image;

// The scan, rendered once in main (the generator needs the GUI session),
// and its BMP file, removed at exit; the pages of one to three notes.
Image* generatedScan = nullptr;
Image* wornScan = nullptr;
std::filesystem::path scanFile;
std::vector<Image>* generatedPages = nullptr;

// A white-lid A4 page at 300 dpi with the first `notes` of three notes.
Image renderPage(int notes)
{
    using kvindo::notegen::PageNote;
    using kvindo::notegen::PointD;
    const kvindo::notegen::NoteStudio studio({kvindo::notegen::defaultDigitFont()});
    kvindo::notegen::PageRecipe recipe;
    recipe.dpi = 300;
    recipe.background = kvindo::notegen::Background::White;
    recipe.seed = 20261216;
    const std::u32string series = studio.fonts().front()->seriesLetters().substr(0, 2);
    const PageNote all[] = {
        {true, true, 1000, series, "4725308", 6.0, {}, PointD{105, 55}},
        {true, false, 100, series, "1930572", -12.0, {}, PointD{100, 150}},
        {true, true, 50, series, "6094283", 3.0, {}, PointD{108, 245}},
    };
    recipe.notes.assign(all, all + notes);
    return studio.renderPage(recipe).image;
}

Image renderScan(const std::filesystem::path& font = kvindo::notegen::defaultDigitFont(), double wear = 0.0)
{
    const kvindo::notegen::NoteStudio studio({font});
    kvindo::notegen::NoteRecipe recipe;
    recipe.dpi = 300;
    recipe.tilt = 8.0;
    recipe.denomination = 1000;
    recipe.serial = "4725308";
    recipe.series = studio.fonts().front()->seriesLetters().substr(0, 2);
    recipe.font = font;
    recipe.wear = wear;
    recipe.storage = kvindo::notegen::Storage::Rgb24;
    recipe.seed = 20240611;
    return studio.render(recipe).image;
}

void AnalyzeDisplayOff(benchmark::State& state, const Image& scan)
{
    Image source = scan;
    kvindo::AnalisysResult result{};
    for (auto _ : state) {
        kvindo::AnalyzeNote(source, false, nullptr, result);
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(result.Zone1Number + " " + std::to_string(result.Denomination));
}

void AnalyzeGeneratedDisplayOff(benchmark::State& state) { AnalyzeDisplayOff(state, *generatedScan); }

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

// The refined reading of one note on the scan, with the matcher alone.
void ReadNoteOf(benchmark::State& state, const Image& scan)
{
    Image source = scan;
    kvindo::AnalisysResult result{};
    kvindo::RefinedReading refined;
    for (auto _ : state) {
        kvindo::AnalyzeNoteRefined(source, false, nullptr, result, refined);
        benchmark::DoNotOptimize(refined);
    }
    state.SetLabel(refined.serial);
}

void AnalyzeGeneratedRefinedMatcherAlone(benchmark::State& state) { ReadNoteOf(state, *generatedScan); }

void ReadNotesOf(benchmark::State& state, const Image& scan)
{
    Image source = scan;
    kvindo::AnalisysResult result{};
    kvindo::RefinedPage page;
    for (auto _ : state) {
        kvindo::AnalyzeNotesRefined(source, false, nullptr, result, page);
        benchmark::DoNotOptimize(page);
    }
    std::string serials;
    for (const kvindo::RefinedReading& note : page.notes)
        serials += note.serial + " ";
    state.SetLabel(serials);
}

void AnalyzeGeneratedNotesRefined(benchmark::State& state) { ReadNotesOf(state, *generatedScan); }

void AnalyzePageNoteRefined(benchmark::State& state) { ReadNoteOf(state, (*generatedPages)[0]); }

void AnalyzePageNotesRefined(benchmark::State& state)
{
    ReadNotesOf(state, (*generatedPages)[static_cast<std::size_t>(state.range(0)) - 1]);
}

void AnalyzeWornDisplayOff(benchmark::State& state) { AnalyzeDisplayOff(state, *wornScan); }

void AnalyzeWornRefinedMatcherAlone(benchmark::State& state) { ReadNoteOf(state, *wornScan); }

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
BENCHMARK(AnalyzeGeneratedNotesRefined)->Unit(benchmark::kMillisecond);
BENCHMARK(AnalyzePageNoteRefined)->Unit(benchmark::kMillisecond);
BENCHMARK(AnalyzePageNotesRefined)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(AnalyzeWornDisplayOff)->Unit(benchmark::kMillisecond);
BENCHMARK(AnalyzeWornRefinedMatcherAlone)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const kvindo::notegen::GuiSession session;
    kvindo::LoadReferenceGlyphs();
    Image scan = renderScan();
    generatedScan = &scan;
    Image worn = renderScan(kvindo::notegen::resolveFont("C059-Bold"), 0.7);
    wornScan = &worn;
    std::vector<Image> pages;
    for (int notes = 1; notes <= 3; ++notes)
        pages.push_back(renderPage(notes));
    generatedPages = &pages;
    scanFile = std::filesystem::temp_directory_path()
        / ("kvindo-accuracy-bench-" + std::to_string(::getpid()) + ".bmp");
    kvindo::notegen::writeBmp(scan, scanFile, 300);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove(scanFile, ec);
    return 0;
}
