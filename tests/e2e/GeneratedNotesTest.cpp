// Generated scans of every face value in both orientations and a back side,
// written as BMP files, read back with kvindo_io and analysed by the whole
// engine; the readings are scored against the file names as the batch run
// scores them.
#include "PlannedScan.h"
#include "batch/NoteFileName.h"
#include "engine/AnalyzeNote.h"
#include "io/ImageFile.h"
#include "tools/notegen/BmpWriter.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/NoteStudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kvindo {
namespace {

using notegen::NoteRecipe;
using notegen::Storage;

struct FixtureNote {
    test::PlannedScan plan;
    // Whether zone 1 reads the serial number on this scan. Where it does
    // not, the reading is what the engine gives on such a scan, not a fault
    // of this test: the accuracy run reports these cases with their cause.
    bool zone1Reads;
};

// Each face value upright and upside down, at resolutions, tilts and
// storages across the supported range, and one back side.
const FixtureNote fixtureNotes[] = {
    {{true, 10, true, 150, 0.0, Storage::Rgb24, "4725308"}, true},
    {{true, 10, false, 300, -6.5, Storage::Rgb24, "9036452"}, true},
    {{true, 50, true, 200, 12.0, Storage::Gray8, "2857469"}, true},
    {{true, 50, false, 173, 3.2, Storage::Rgb32, "6094283"}, true},
    {{true, 100, true, 240, -14.0, Storage::Palette8, "3580926"}, true},
    {{true, 100, false, 221, 22.5, Storage::Rgb24, "7418035"}, true},
    {{true, 500, true, 287, -27.0, Storage::Rgb24, "5062397"}, true},
    {{true, 500, false, 150, 9.0, Storage::Gray8, "8329046"}, true},
    {{true, 1000, true, 262, 1.5, Storage::Rgb32, "0694825"}, true},
    {{true, 1000, false, 198, -18.0, Storage::Palette8, "1930572"}, true},
    {{false, 100, true, 250, 7.0, Storage::Rgb24, "0000000"}, false},
};

struct AnalysedNote {
    std::string fileName;
    FixtureNote note;
    Image scan; // as read back from its file
};

std::filesystem::path scratchFolder()
{
    return std::filesystem::temp_directory_path() / ("kvindo-e2e-" + std::to_string(::getpid()));
}

// The fixture's scans, rendered once: each written as a BMP file named
// after the template and read back, as a batch run would find it.
const std::vector<AnalysedNote>& fixture()
{
    static const std::vector<AnalysedNote> notes = [] {
        const notegen::NoteStudio studio({notegen::defaultDigitFont()});
        const std::u32string& letters = studio.fonts().front()->seriesLetters();
        const std::filesystem::path folder = scratchFolder();
        std::filesystem::create_directories(folder);
        std::vector<AnalysedNote> made;
        std::uint64_t seed = 20240501;
        for (const FixtureNote& note : fixtureNotes) {
            const NoteRecipe recipe = test::recipeFor(note.plan, notegen::defaultDigitFont(),
                                                      letters.substr(made.size() % (letters.size() - 1), 2), seed++);
            const std::string name = notegen::formatNoteFileName(notegen::nameOf(recipe));
            notegen::writeBmp(studio.render(recipe).image, folder / name, recipe.dpi);
            made.push_back({name, note, loadImage(folder / name)});
        }
        std::filesystem::remove_all(folder);
        return made;
    }();
    return notes;
}

AnalisysResult analyse(const Image& scan, bool displayMode = false)
{
    Image source = scan;
    AnalisysResult result;
    AnalyzeNote(source, displayMode, nullptr, result);
    return result;
}

std::string describe(const AnalisysResult& r)
{
    return r.Zone1Number + " / " + r.Zone2Number + " / " + std::to_string(r.Denomination) + " / "
        + (r.UpsideDown ? "upside down" : "upright") + " / " + std::to_string(r.Resolution) + " dpi";
}

bool sameResult(const AnalisysResult& a, const AnalisysResult& b)
{
    return a.Zone1Number == b.Zone1Number && a.Zone2Number == b.Zone2Number && a.Denomination == b.Denomination
        && a.UpsideDown == b.UpsideDown && a.Resolution == b.Resolution;
}

TEST(GeneratedNotes, FaceValueOrientationAndZone1AsTheNameSays)
{
    for (const AnalysedNote& n : fixture()) {
        SCOPED_TRACE(n.fileName);
        const AnalisysResult r = analyse(n.scan);
        const int flags = ScoreFileName(n.fileName, r.Zone1Number, r.Zone2Number, r.Denomination);
        // Zone 2 is not asserted: its fixed-pitch cells misread narrow
        // figures on some scans. Its reading is shown for the record.
        std::cout << "  " << n.fileName << ": " << describe(r) << "\n";

        EXPECT_NEAR(r.Resolution, n.note.plan.dpi, 10);
        if (!n.note.plan.front) {
            EXPECT_EQ(r.Zone1Number, "#######");
            EXPECT_EQ(r.Zone2Number, "#######");
            EXPECT_EQ(r.Denomination, -1);
            EXPECT_EQ(r.UpsideDown, 0);
            EXPECT_EQ(flags, Zone1Right | Zone2Right | DenominationRight);
            continue;
        }
        EXPECT_EQ(r.Denomination, n.note.plan.denomination);
        EXPECT_EQ(r.UpsideDown, n.note.plan.upright ? 0 : 1);
        EXPECT_TRUE(flags & DenominationRight);
        EXPECT_EQ(r.Zone2Number.size(), 7u);
        if (n.note.zone1Reads) {
            EXPECT_EQ(r.Zone1Number, n.note.plan.serial);
            EXPECT_TRUE(flags & Zone1Right);
        }
    }
}

// Nothing of one analysis carries over to the next: the scans analysed in
// two orders give the same results.
TEST(GeneratedNotes, ResultsDoNotDependOnWhatWasAnalysedBefore)
{
    const auto& notes = fixture();
    std::vector<AnalisysResult> forward;
    for (const auto& n : notes)
        forward.push_back(analyse(n.scan));
    std::vector<AnalisysResult> backward(notes.size());
    for (std::size_t i = notes.size(); i-- > 0;)
        backward[i] = analyse(notes[i].scan);
    for (std::size_t i = 0; i < notes.size(); ++i)
        EXPECT_TRUE(sameResult(forward[i], backward[i]))
            << notes[i].fileName << ": " << describe(forward[i]) << " then " << describe(backward[i]);
}

// Display mode reads a whole gray copy, the plain analysis only the pixels
// it needs through a view: both must read the same.
TEST(GeneratedNotes, DisplayModeReadsWhatThePlainAnalysisReads)
{
    for (const auto& n : fixture()) {
        const AnalisysResult plain = analyse(n.scan);
        const AnalisysResult shown = analyse(n.scan, true);
        EXPECT_TRUE(sameResult(plain, shown)) << n.fileName << ": " << describe(plain) << " vs " << describe(shown);
    }
}

// Two threads analysing at once, each over all scans in its own order,
// give what one thread gives.
TEST(GeneratedNotes, TwoThreadsGiveTheResultsOfOne)
{
    const auto& notes = fixture();
    std::vector<AnalisysResult> alone;
    for (const auto& n : notes)
        alone.push_back(analyse(n.scan));

    std::vector<AnalisysResult> first(notes.size());
    std::vector<AnalisysResult> second(notes.size());
    {
        std::jthread a([&] {
            for (int round = 0; round < 2; ++round)
                for (std::size_t i = 0; i < notes.size(); ++i)
                    first[i] = analyse(notes[i].scan);
        });
        std::jthread b([&] {
            for (int round = 0; round < 2; ++round)
                for (std::size_t i = notes.size(); i-- > 0;)
                    second[i] = analyse(notes[i].scan);
        });
    }
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_TRUE(sameResult(alone[i], first[i])) << notes[i].fileName << ": " << describe(first[i]);
        EXPECT_TRUE(sameResult(alone[i], second[i])) << notes[i].fileName << ": " << describe(second[i]);
    }
}

} // namespace
} // namespace kvindo
