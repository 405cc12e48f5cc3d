/*
 * Tests runBatch, which loads and analyses a list of scans from a folder on a number of jobs. It
 * reports each file's result in list order and either scores the reading against the file's name
 * or renames the file after it. Each scan file holds its reading as text in place of an image.
 * loadText copies that text into a one-row gray image, and the analysis functions parse it back. A
 * test therefore sets each file's reading, its failure and its analysis delay. Runs are compared
 * through describe's text, the counts and the folder listing.
 */
#include "batch/BatchRun.h"
#include "tests/support/TempDir.h"

#include "batch/BatchFolder.h"
#include "batch/NoteFileName.h"
#include "batch/ReportPages.h"
#include "engine/BuiltinEtalon.h"
#include "engine/EngineError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kvindo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The fake scans: a file's text is the reading its analysis gives, "zone1
// zone2 denomination upsideDown resolution", then an optional delay of the
// analysis in milliseconds and anything else, to tell files apart. The text
// travels from loader to analysis in the image's pixels. "unreadable" fails
// to load, "no note" fails in the analysis.
std::string reading(const std::string& zone1, const std::string& zone2, int denomination, int upsideDown,
                    int resolution, int delayMs = 0, const std::string& tag = "")
{
    // The fields are separated by single spaces, and the tag comes last, so a stream read recovers
    // them in this order.
    std::ostringstream text;
    text << zone1 << ' ' << zone2 << ' ' << denomination << ' ' << upsideDown << ' ' << resolution << ' '
         << delayMs << ' ' << tag;
    return text.str();
}

const std::string R1 = reading("1111111", "1111111", 100, 0, 300); // "Note-300-1-1-0100-ХХ1111111"
const std::string R2 = reading("2222222", "2222220", 1000, 1, 200); // "Note-200-1-0-1000-ХХ2222222"
const std::string R3 = reading("#######", "#######", -1, 0, 300);   // "Note-300-1-1--0001-ХХ#######"
// Base1 and Base2 are the extension-less names that R1 and R2 rename to. The tests build suffixed
// names such as Base1 + "_0.bmp" from them.
const std::string Base1 = "Note-300-1-1-0100-ХХ1111111";
const std::string Base2 = "Note-200-1-0-1000-ХХ2222222";

// Throws for a missing file, an empty one or one reading "unreadable". The message, which starts
// with the path, becomes that file's error in the summary.
Image loadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error(file.string() + ": file not found");
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    if (text.empty() || text == "unreadable")
        throw std::runtime_error(file.string() + ": damaged BMP header");
    // The image is as wide as the text has bytes and one row high. memcpy puts the raw bytes,
    // multi-byte characters included, into row 0.
    Image scan = Image::gray(static_cast<int>(text.size()), 1);
    std::memcpy(scan.row(0), text.data(), text.size());
    return scan;
}

void analyseText(Image& scan, AnalisysResult& result)
{
    // Reads the text back from row 0, taking exactly width bytes.
    const std::string text(reinterpret_cast<const char*>(scan.row(0)), static_cast<std::size_t>(scan.width()));
    // "no note" and anything starting with "gave up " fail here as an EngineError. refineText
    // relies on this to model a faithful analysis that gives up.
    if (text == "no note" || text.starts_with("gave up "))
        throw EngineError(DivisionByZeroMessage);
    std::istringstream in(text);
    int upsideDown = 0;
    int delayMs = 0;
    in >> result.Zone1Number >> result.Zone2Number >> result.Denomination >> upsideDown >> result.Resolution
        >> delayMs;
    // UpsideDown is an 8-bit field. Streaming straight into it would read a character, not a
    // number, so the value goes through an int.
    result.UpsideDown = static_cast<std::uint8_t>(upsideDown);
    // Sleeping inside the analysis lets a test choose which files finish first.
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
}

// The refined analysis of the fake scans: the faithful readings as above,
// and the tag as the refined serial ("-": none, no front). On "gave up
// SERIAL" the faithful stages give up (analyseText throws) and the refined
// reading reads SERIAL all the same, as AnalyzeNoteRefined does.
void refineText(Image& scan, AnalisysResult& result, RefinedReading& refined)
{
    const std::string text(reinterpret_cast<const char*>(scan.row(0)), static_cast<std::size_t>(scan.width()));
    std::string serial;
    if (text.starts_with("gave up ")) {
        // The faithful fields are set to what a failed file shows, and the engine message is kept
        // as faithfulError. The serial is the text after the 8 characters of "gave up ".
        result = {"#######", "#######", -1, 0, 0};
        refined.faithfulError = DivisionByZeroMessage;
        serial = text.substr(8);
    } else {
        analyseText(scan, result);
        std::istringstream in(text);
        // Seven extractions take the seventh word: five reading fields, the delay, then the tag.
        for (int k = 0; k < 7; ++k)
            in >> serial;
    }
    // A "-" tag means the refined reading found no front and gives an empty serial.
    refined.front = serial != "-";
    refined.serial = refined.front ? serial : "";
    // Both zones read the serial; a note found anew is a 100 at 300 dpi.
    refined.zone1.number = refined.serial;
    refined.zone2.number = refined.serial;
    refined.denomination = refined.faithfulError.empty() ? result.Denomination : 100;
    refined.upsideDown = refined.faithfulError.empty() ? result.UpsideDown : 0;
    refined.resolution = 300;
    // Only a note that the faithful stages gave up on counts as relocated.
    refined.relocated = !refined.faithfulError.empty();
}

// Everything a run gives, one line per file, for comparisons.
std::string describe(const BatchSummary& summary)
{
    std::ostringstream text;
    for (const BatchFileResult& f : summary.files)
        text << f.name << " | " << f.result.Zone1Number << ' ' << f.result.Zone2Number << ' '
             << f.result.Denomination << ' ' << int(f.result.UpsideDown) << ' ' << f.result.Resolution << " | "
             << f.flags << ' ' << f.marks.zone1 << f.marks.zone2 << f.marks.denomination << " | " << f.error
             << " | " << f.renamedTo.value_or("-") << " | " << f.renameError << '\n';
    // The counts are appended after the file lines, so two runs compare equal only when their
    // totals agree as well.
    const BatchCounts& c = summary.counts;
    text << c.files << ' ' << c.zone1Or2 << ' ' << c.zone1 << ' ' << c.zone2 << ' ' << c.denomination;
    return text.str();
}

class BatchRunTest : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& text) { std::ofstream(m_folder / name) << text; }

    // A folder of files that finish out of order: the earlier ones analyse
    // slower. Names and readings agree in some, not in others; two fail.
    void writeMixedFolder()
    {
        // Empties the folder first, because a test calls this again after a renaming run has
        // changed the names in it.
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
            fs::remove_all(entry.path());
        // The delays fall from 12 ms down to 0 through the list, so early files finish after later
        // ones. In-order reporting is tested against completion order.
        write("Note-300-1-1-0100-АБ1111111.bmp", reading("1111111", "1111111", 100, 0, 300, 12));
        write("Note-200-1-0-1000-АБ2222222.bmp", reading("2222222", "2222220", 1000, 1, 200, 10));
        // A back side (the 0 after the resolution) read as all number signs and -1: nothing was
        // expected, so this file scores right.
        write("Note-300-0-1-0100-АБ1234567.bmp", reading("#######", "#######", -1, 0, 300, 8));
        // The name's face value 0050 differs from the 100 read, so only the zones score.
        write("Note-300-1-1-0050-ВГ7654321.bmp", reading("7654321", "7654321", 100, 0, 300, 6));
        write("scan01.bmp", reading("1111111", "1111111", 100, 0, 300, 4, "a"));
        write("scan02.bmp", "unreadable");
        write("scan03.bmp", reading("1111111", "1111111", 100, 0, 300, 0, "b"));
        write("scan04.bmp", "no note");
        write("scan05.bmp", R2);
        write("scan06.bmp", R3);
        write("scan07.bmp", R1);
        // The capital in "Scan08" checks that sorting ignores case among the scan names.
        write("Scan08.bmp", R1);
    }

    // Runs with the fake analysis and loader. progress and stop are optional.
    BatchSummary run(const std::vector<std::string>& names, const BatchOptions& options,
                     const BatchProgress& progress = {}, const std::atomic<bool>* stop = nullptr)
    {
        return runBatch(analyseText, m_folder, names, options, loadText, progress, stop);
    }

    test::TempDir m_dir;
    const fs::path m_folder = m_dir.path();
};

// Each job count runs on a freshly written folder. With 1 and 4 jobs, the per-file text, the
// report page and the folder left behind must all be identical.
TEST_F(BatchRunTest, ManyJobsGiveWhatOneJobGives)
{
    for (const bool rename : {false, true}) {
        SCOPED_TRACE(rename ? "renaming" : "scoring");
        std::vector<std::string> outcomes;
        std::vector<std::string> pages;
        std::vector<std::vector<std::string>> folders;
        for (const int jobs : {1, 4}) {
            writeMixedFolder();
            const BatchSummary summary = run(listBatchFiles(m_folder), {rename, jobs});
            outcomes.push_back(describe(summary));
            pages.push_back(batchReportPage("/opt/kvindo/kvindo-demo", summary.files, summary.counts));
            folders.push_back(listBatchFiles(m_folder));
        }
        EXPECT_EQ(outcomes[0], outcomes[1]);
        EXPECT_EQ(pages[0], pages[1]);
        EXPECT_EQ(folders[0], folders[1]);
    }
}

TEST_F(BatchRunTest, ScoresEachFileAgainstItsNameAndReportsInListOrder)
{
    writeMixedFolder();
    const std::vector<std::string> names = listBatchFiles(m_folder);
    std::vector<std::string> reported;
    // The callback sees done rise by one on each call and total equal to the list size. Names
    // arrive in list order even though later files finish first.
    const BatchSummary summary = run(names, {false, 4}, [&](int done, int total, const BatchFileResult& file) {
        EXPECT_EQ(done, static_cast<int>(reported.size()) + 1);
        EXPECT_EQ(total, static_cast<int>(names.size()));
        reported.push_back(file.name);
    });
    EXPECT_EQ(reported, names);
    ASSERT_EQ(summary.files.size(), names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
        const BatchFileResult& f = summary.files[k];
        SCOPED_TRACE(f.name);
        // A failed file scores 0. Any other file scores what ScoreFileName gives for its name and
        // reading.
        const int expected = f.error.empty() ? ScoreFileName(f.name, f.result.Zone1Number, f.result.Zone2Number,
                                                             f.result.Denomination)
                                             : 0;
        EXPECT_EQ(f.flags, expected);
        EXPECT_FALSE(f.renamedTo);
    }
    // Right in every field: the first three Note files; zone 1 and face
    // value: the 1000; zones only: the 0050 whose face value reads 100.
    EXPECT_EQ(summary.counts, (BatchCounts{.files = 12, .zone1Or2 = 4, .zone1 = 4, .zone2 = 3, .denomination = 3}));
}

TEST_F(BatchRunTest, AFileThatFailsStaysInTheRunWithNothingRead)
{
    write("a.bmp", R1);
    write("b.bmp", "unreadable");
    // A back side expects nothing read: without its own failure this file
    // would score in every field.
    write("Note-300-0-1-0100-АБ1234567.bmp", "no note");
    write("d.bmp", R2);
    for (const bool rename : {false, true}) {
        SCOPED_TRACE(rename ? "renaming" : "scoring");
        // The two good files frame the two failing ones. Both modes must keep a failed file in
        // place with nothing read and no marks.
        const BatchSummary summary = run({"a.bmp", "b.bmp", "Note-300-0-1-0100-АБ1234567.bmp", "d.bmp"}, {rename, 2});
        ASSERT_EQ(summary.files.size(), 4u);
        EXPECT_EQ(summary.files[1].error, (m_folder / "b.bmp").string() + ": damaged BMP header");
        EXPECT_EQ(summary.files[2].error,
                  (m_folder / "Note-300-0-1-0100-АБ1234567.bmp").string() + ": analysis failed: Division by zero");
        for (const std::size_t k : {1u, 2u}) {
            const BatchFileResult& f = summary.files[k];
            EXPECT_EQ(f.result.Zone1Number, "#######");
            EXPECT_EQ(f.result.Zone2Number, "#######");
            EXPECT_EQ(f.result.Denomination, -1);
            EXPECT_EQ(f.flags, 0);
            EXPECT_FALSE(f.marks.zone1 || f.marks.zone2 || f.marks.denomination);
            EXPECT_FALSE(f.renamedTo);
            EXPECT_TRUE(fs::exists(m_folder / f.name));
        }
        EXPECT_TRUE(summary.files[0].error.empty());
        EXPECT_TRUE(summary.files[3].error.empty());
        EXPECT_EQ(summary.counts.files, 4);
        // d.bmp reads R2 and is renamed only in a renaming run.
        EXPECT_EQ(summary.files[3].renamedTo.has_value(), rename);
    }
}

TEST_F(BatchRunTest, RenamesInListOrderAndTheNextRunSeesTheNewNames)
{
    write("A.bmp", R1 + "A");
    write("b.bmp", R2);
    write("bad.bmp", "unreadable");
    write("c.bmp", R1 + "c");
    write("nonote.bmp", "no note");
    write(Base1 + ".bmp", R1 + "N");
    const std::vector<std::string> names = listBatchFiles(m_folder);
    // The case-folded list order is A, b, bad, c, nonote, then the Note file. A.bmp reads R1, but
    // Base1.bmp already exists, so A.bmp takes Base1_0.bmp. c.bmp then finds that name taken as
    // well and takes Base1_0_0.bmp.
    const BatchSummary renaming = run(names, {true, 3});
    ASSERT_EQ(renaming.files.size(), 6u);
    // The last file already has its new name and keeps it; the others read
    // alike take the "_0" names.
    const std::vector<std::optional<std::string>> renamedTo = {
        Base1 + "_0.bmp", Base2 + ".bmp", std::nullopt, Base1 + "_0_0.bmp", std::nullopt, std::nullopt};
    const std::vector<std::optional<RenameStatus>> statuses = {
        RenameStatus::Renamed, RenameStatus::Renamed, std::nullopt, RenameStatus::Renamed, std::nullopt,
        RenameStatus::AlreadyNamed};
    for (std::size_t k = 0; k < names.size(); ++k) {
        SCOPED_TRACE(names[k]);
        EXPECT_EQ(renaming.files[k].renamedTo, renamedTo[k]);
        EXPECT_EQ(renaming.files[k].renameStatus, statuses[k]);
        // A renaming run scores nothing, so the counts hold only the number of files.
        EXPECT_EQ(renaming.files[k].flags, 0);
        EXPECT_TRUE(renaming.files[k].renameError.empty());
    }
    EXPECT_EQ(renaming.counts, (BatchCounts{.files = 6}));
    std::ifstream first(m_folder / (Base1 + "_0.bmp"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), R1 + "A");

    // Base2 (Note-200-...) sorts before Base1 (Note-300-...). The two failed files keep their
    // names and sort first.
    const std::vector<std::string> renamed = listBatchFiles(m_folder);
    EXPECT_EQ(renamed, (std::vector<std::string>{"bad.bmp", "nonote.bmp", Base2 + ".bmp", Base1 + ".bmp",
                                                 Base1 + "_0.bmp", Base1 + "_0_0.bmp"}));
    const BatchSummary scoring = run(renamed, {false, 3});
    // After renaming, every read file carries its own reading. Zone 1 and face value match in all
    // four read files, but zone 2 matches in only three, because R2 reads 2222220 for 2222222.
    EXPECT_EQ(scoring.counts, (BatchCounts{.files = 6, .zone1Or2 = 4, .zone1 = 4, .zone2 = 3, .denomination = 4}));

    // A second renaming run settles: every read file keeps its name.
    const BatchSummary again = run(renamed, {true, 3});
    // Every read file already bears the name its reading gives, so nothing moves and each one
    // reports AlreadyNamed.
    for (const BatchFileResult& f : again.files) {
        SCOPED_TRACE(f.name);
        EXPECT_FALSE(f.renamedTo);
        if (f.error.empty()) {
            EXPECT_EQ(f.renameStatus, RenameStatus::AlreadyNamed);
        }
    }
    EXPECT_EQ(listBatchFiles(m_folder), renamed);
}

TEST_F(BatchRunTest, AReadingWithAnUnreadDigitLeavesTheNameAlone)
{
    // The "*" marks a digit not read in zone 1. Such a reading gives the UnreadDigit status, no
    // rename and no error.
    write("a.bmp", reading("12*4567", "1234567", 100, 0, 300));
    write("b.bmp", R3);
    const BatchSummary summary = run({"a.bmp", "b.bmp"}, {true, 2});
    ASSERT_EQ(summary.files.size(), 2u);
    EXPECT_EQ(summary.files[0].renameStatus, RenameStatus::UnreadDigit);
    EXPECT_FALSE(summary.files[0].renamedTo);
    EXPECT_TRUE(summary.files[0].renameError.empty());
    // Nothing read at all gives number signs, which a name may hold.
    EXPECT_EQ(summary.files[1].renamedTo, "Note-300-1-1--0001-ХХ#######.bmp");
    EXPECT_EQ(listBatchFiles(m_folder), (std::vector<std::string>{"a.bmp", "Note-300-1-1--0001-ХХ#######.bmp"}));
}

TEST_F(BatchRunTest, NamesOutsideTheTemplateAreLeftUnscoredWhenAsked)
{
    writeMixedFolder();
    // Scored right in every field by the character positions alone.
    write("Note_300_1_1_0100_АБ1111111.bmp", R1);
    const std::vector<std::string> names = listBatchFiles(m_folder);
    const BatchSummary every = run(names, {false, 2});
    EXPECT_EQ(every.counts, (BatchCounts{.files = 13, .zone1Or2 = 5, .zone1 = 5, .zone2 = 4, .denomination = 4}));

    // Only names starting with "Note-" are scored. The nine not scored are the eight scan files
    // and the underscore name, so the counts match the mixed folder's counts alone.
    const BatchSummary templateOnly = run(names, {.jobs = 2, .scoreTemplateNamesOnly = true});
    EXPECT_EQ(templateOnly.counts,
              (BatchCounts{.files = 13, .zone1Or2 = 4, .zone1 = 4, .zone2 = 3, .denomination = 3, .notScored = 9}));
    // scored() gives 4 = 13 files − 9 not scored.
    EXPECT_EQ(templateOnly.counts.scored(), 4);
    for (const BatchFileResult& f : templateOnly.files) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.notScored, !f.name.starts_with("Note-"));
        if (f.notScored) {
            EXPECT_FALSE(f.flags || f.marks.zone1 || f.marks.zone2 || f.marks.denomination);
        }
    }
    // Renaming scores nothing either way.
    writeMixedFolder();
    // In a renaming run nothing is scored, so no file is counted as not scored either.
    EXPECT_EQ(run(listBatchFiles(m_folder), {.rename = true, .scoreTemplateNamesOnly = true}).counts.notScored, 0);
}

TEST_F(BatchRunTest, AtMostJobsPlusTwoFilesAreBetweenLoadingAndReporting)
{
    constexpr int Jobs = 2;
    constexpr int Window = Jobs + 2;
    std::vector<std::string> names;
    for (int k = 0; k < 20; ++k) {
        names.push_back("scan" + std::to_string(10 + k) + ".bmp");
        write(names.back(), R1);
    }
    std::atomic<int> started{0};
    std::atomic<int> inFlight{0};
    std::atomic<int> mostInFlight{0};
    // inFlight counts files from the start of their load until their progress report. The
    // compare-exchange loop raises mostInFlight to the highest value seen, and it retries when
    // another thread changed it in between.
    const ImageLoader load = [&](const fs::path& file) {
        ++started;
        const int now = ++inFlight;
        for (int most = mostInFlight; now > most && !mostInFlight.compare_exchange_weak(most, now);) {
        }
        // The first file holds back until the others have filled the window
        // and a while longer: without a window they would run through all.
        if (file.filename() == names.front()) {
            // The first file waits until Window loads have started, or 5 s have passed, then waits
            // 30 ms more. Reporting is held up behind it for that whole time.
            for (auto deadline = std::chrono::steady_clock::now() + 5s;
                 started < Window && std::chrono::steady_clock::now() < deadline;)
                std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(30ms);
        }
        return loadText(file);
    };
    // Progress runs once per file, so decrementing there closes each file's span.
    const BatchSummary summary = runBatch(analyseText, m_folder, names, {false, Jobs}, load,
                                          [&](int, int, const BatchFileResult&) { --inFlight; });
    EXPECT_EQ(summary.counts.files, 20);
    // Exactly 4 = Jobs + 2: the limit is reached and never passed.
    EXPECT_EQ(mostInFlight, Window);
}

TEST_F(BatchRunTest, TheStopFlagEndsTheRunAfterTheFilesAlreadyStarted)
{
    std::vector<std::string> names;
    for (int k = 0; k < 12; ++k) {
        names.push_back("scan" + std::to_string(10 + k) + ".bmp");
        write(names.back(), R1);
    }
    std::mutex mutex;
    std::vector<std::string> loaded;
    const ImageLoader load = [&](const fs::path& file) {
        const std::lock_guard lock(mutex);
        loaded.push_back(file.filename().string());
        return loadText(file);
    };
    // With the flag already set, nothing is loaded and nothing is reported.
    std::atomic<bool> stop{true};
    int reports = 0;
    const BatchProgress progress = [&](int done, int, const BatchFileResult&) {
        ++reports;
        // The flag is set from inside the third report.
        if (done == 3)
            stop = true;
    };
    BatchSummary summary = runBatch(analyseText, m_folder, names, {false, 2}, load, progress, &stop);
    EXPECT_TRUE(summary.files.empty());
    EXPECT_EQ(summary.counts, BatchCounts{});
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(reports, 0);

    stop = false;
    summary = runBatch(analyseText, m_folder, names, {false, 2}, load, progress, &stop);
    // Every file started before the stop is reported; the run's files are
    // the first of the list.
    const std::size_t count = summary.files.size();
    // The stop came while the third file was reported: the workers had
    // started at most the window from there on.
    EXPECT_GE(count, 3u);
    // At most 6 files: the two reported before the third, plus a window of Jobs + 2 = 4 from the
    // third on.
    EXPECT_LE(count, 2u + (2 + 2));
    EXPECT_EQ(reports, static_cast<int>(count));
    EXPECT_EQ(summary.counts.files, static_cast<int>(count));
    // Loads happen on several threads in any order, so the list is sorted first. It must equal the
    // first count names: no file past those reported was loaded.
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, std::vector<std::string>(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(count)));
    for (std::size_t k = 0; k < count; ++k)
        EXPECT_EQ(summary.files[k].name, names[k]);
}

TEST_F(BatchRunTest, AnExceptionFromProgressEndsTheRunAfterTheWorkersStop)
{
    std::vector<std::string> names;
    for (int k = 0; k < 20; ++k) {
        names.push_back("scan" + std::to_string(10 + k) + ".bmp");
        write(names.back(), R1);
    }
    std::atomic<int> loads{0};
    const ImageLoader load = [&](const fs::path& file) {
        ++loads;
        return loadText(file);
    };
    // The exception leaves runBatch once the workers are joined.
    const BatchProgress progress = [](int done, int, const BatchFileResult&) {
        if (done == 2)
            throw std::runtime_error("closed by the user");
    };
    EXPECT_THROW((void)runBatch(analyseText, m_folder, names, {false, 4}, load, progress), std::runtime_error);
    // The workers are joined: nothing loads any more. The second file threw,
    // so the files started are the first one and the window from the second.
    const int loadsAtReturn = loads;
    // If any worker were still running, loads would grow during this pause.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(loads, loadsAtReturn);
    // At most 7 = the first file plus a window of 4 + 2 from the second.
    EXPECT_LE(loadsAtReturn, 1 + (4 + 2));
}

TEST_F(BatchRunTest, TheRefinedSerialIsScoredBesideTheFaithfulReadings)
{
    // name, refined serial ("-": none), whether it agrees with the name
    const struct {
        std::string name;
        std::string text;
        bool serialRight;
    } files[] = {
        {"Note-300-1-1-0100-АБ1111111.bmp", reading("1111111", "1111111", 100, 0, 300, 6, "1111111"), true},
        {"Note-300-1-1-0100-АБ2222222.bmp", reading("2222222", "2222222", 100, 0, 300, 0, "22*2222"), false},
        {"Note-300-1-1-0100-АБ3333333.bmp", reading("3333333", "#######", 100, 0, 300, 4, "-"), false},
        {"Note-300-0-1-0100-АБ1234567.bmp", reading("#######", "#######", -1, 0, 300, 0, "-"), true},
        {"Note-300-0-1-0100-АБ7654321.bmp", reading("#######", "#######", -1, 0, 300, 2, "7654321"), false},
        // A back that cannot be analysed has nothing read, and is not right
        // for it.
        {"Note-300-0-1-0100-АБ0000000.bmp", "no note", false},
        // One the refined reading still reads: its serial is scored, its
        // faithful readings count as a failed file's.
        {"Note-300-0-1-0100-АБ5555555.bmp", "gave up -", true},
        {"Note-300-1-1-0100-АБ6666666.bmp", "gave up 6666666", true},
        {"scan01.bmp", reading("1111111", "1111111", 100, 0, 300, 0, "1111111"), false},
        {"scan02.bmp", "unreadable", false},
    };
    // Clears the folder and writes the files again, so that each run starts from the original
    // names.
    const auto writeFolder = [&] {
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
            fs::remove_all(entry.path());
        for (const auto& f : files)
            write(f.name, f.text);
    };
    writeFolder();
    const std::vector<std::string> names = listBatchFiles(m_folder);
    const BatchSummary faithful = run(names, {false, 3});
    // An analysis that also fills a RefinedReading gives each file a refined result next to its
    // faithful one.
    const BatchSummary refined = runBatch(refineText, m_folder, names, {false, 3}, loadText);
    // The faithful readings, marks and counts are those of a run without the
    // refined reading; the files the faithful stages gave up on have no
    // error there.
    const auto faithfulPart = [](const BatchSummary& summary) {
        std::ostringstream text;
        for (const BatchFileResult& f : summary.files)
            text << f.name << ' ' << f.result.Zone1Number << ' ' << f.result.Zone2Number << ' '
                 << f.result.Denomination << ' ' << f.flags << ' ' << f.marks.zone1 << f.marks.zone2
                 << f.marks.denomination << ' ' << (f.error.empty() && !faithfulGaveUp(f)) << '\n';
        const BatchCounts& c = summary.counts;
        text << c.files << ' ' << c.zone1Or2 << ' ' << c.zone1 << ' ' << c.zone2 << ' ' << c.denomination;
        return text.str();
    };
    EXPECT_EQ(faithfulPart(refined), faithfulPart(faithful));
    ASSERT_EQ(refined.files.size(), std::size(files));
    for (const BatchFileResult& f : refined.files) {
        SCOPED_TRACE(f.name);
        const auto expected
            = std::find_if(std::begin(files), std::end(files), [&](const auto& e) { return e.name == f.name; });
        ASSERT_NE(expected, std::end(files));
        ASSERT_TRUE(f.refined.has_value());
        EXPECT_EQ(f.marks.serial, expected->serialRight);
        if (!f.error.empty()) {
            EXPECT_EQ(f.refined->serial, "");
        }
        EXPECT_EQ(faithfulGaveUp(f), expected->text.starts_with("gave up"));
        EXPECT_EQ(f.error.empty(), expected->text != "no note" && expected->text != "unreadable") << f.error;
    }
    for (const BatchFileResult& f : faithful.files)
        EXPECT_FALSE(f.refined.has_value()) << f.name;
    // 4 serials are right: the 1111111 front, the back with "-", and the two "gave up" files.
    EXPECT_EQ(refined.counts.serial, 4);
    EXPECT_EQ(faithful.counts.serial, 0);
    // The engine's run refines when asked to.
    EXPECT_FALSE(runBatch(m_folder, {"scan02.bmp"}, {false, 1}, loadText).files.at(0).refined.has_value());
    EXPECT_TRUE(runBatch(m_folder, {"scan02.bmp"}, {.refine = true}, loadText).files.at(0).refined.has_value());

    // Renaming goes by the faithful readings alone and scores nothing.
    std::vector<std::vector<std::string>> renamedFolders;
    for (const bool refine : {false, true}) {
        writeFolder();
        const BatchSummary renaming = refine ? runBatch(refineText, m_folder, names, {true, 2}, loadText)
                                             : run(names, {true, 2});
        // The refined reading finds a note on each of the five fronts read.
        EXPECT_EQ(renaming.counts, (BatchCounts{.files = static_cast<int>(std::size(files)), .notes = refine ? 5 : 0}));
        renamedFolders.push_back(listBatchFiles(m_folder));
    }
    EXPECT_EQ(renamedFolders[0], renamedFolders[1]);
}

TEST_F(BatchRunTest, ByTheRefinedReadingZonesAreScoredAndFilesNamedByWhatItRead)
{
    const struct {
        std::string name;
        std::string text;
        int flags;           // scored by the refined zones
        std::string renamed; // the name a renaming run gives; "" where the file keeps its own
    } files[] = {
        // The refined reading corrects the faithful zone 2.
        {"Note-300-1-1-0100-АБ1111111.bmp", reading("1111111", "1111711", 100, 0, 300, 0, "1111111"), 7,
         "Note-300-1-1-0100-ХХ1111111.bmp"},
        // An unsure digit: scored as read, and the faithful zone 1 names it.
        {"Note-300-1-1-0100-АБ2222222.bmp", reading("2222222", "2222222", 100, 0, 300, 0, "22*2222"), 4,
         "Note-300-1-1-0100-ХХ2222222.bmp"},
        // Found anew where the faithful stages gave up: read, not failed.
        {"Note-300-1-1-0100-АБ6666666.bmp", "gave up 6666666", 7, "Note-300-1-1-0100-ХХ6666666.bmp"},
        {"Note-300-0-1-0100-АБ1234567.bmp", reading("#######", "#######", -1, 0, 300, 0, "-"), 7,
         "Note-300-1-1--0001-ХХ#######.bmp"},
    };
    std::vector<std::string> names;
    for (const auto& f : files) {
        write(f.name, f.text);
        names.push_back(f.name);
    }
    // Zones are scored by the refined reading, not by the faithful one.
    const BatchOptions scoring{.jobs = 2, .byRefinedReading = true};
    const BatchSummary summary = runBatch(refineText, m_folder, names, scoring, loadText);
    ASSERT_EQ(summary.files.size(), std::size(files));
    for (std::size_t k = 0; k < std::size(files); ++k) {
        SCOPED_TRACE(files[k].name);
        EXPECT_EQ(summary.files[k].flags, files[k].flags);
        EXPECT_TRUE(summary.files[k].error.empty());
    }
    // The readings here read no series: only the back's name agrees.
    EXPECT_EQ(summary.counts, (BatchCounts{.files = 4, .zone1Or2 = 3, .zone1 = 3, .zone2 = 3, .denomination = 4,
                                           .serial = 3, .series = 1, .notes = 3}));

    const BatchOptions renaming{.rename = true, .jobs = 2, .byRefinedReading = true};
    const BatchSummary renamed = runBatch(refineText, m_folder, names, renaming, loadText);
    for (std::size_t k = 0; k < std::size(files); ++k) {
        SCOPED_TRACE(files[k].name);
        EXPECT_EQ(renamed.files[k].renamedTo.value_or(""), files[k].renamed);
    }
}

// The page analysis of the fake scans: refineText's reading, and where the
// tag lists several serials ("1111111,2222222") a note for each.
void readPageText(Image& scan, AnalisysResult& result, RefinedPage& page)
{
    RefinedReading first;
    refineText(scan, result, first);
    std::istringstream serials(first.serial);
    for (std::string serial; std::getline(serials, serial, ',');) {
        // Each note copies the first reading and then takes its own serial in both zones.
        RefinedReading note = first;
        note.serial = note.zone1.number = note.zone2.number = serial;
        page.notes.push_back(note);
    }
}

TEST_F(BatchRunTest, AScanOfSeveralNotesIsCountedButNeitherScoredNorRenamed)
{
    write("Note-300-1-1-0100-АБ1111111.bmp", reading("1111111", "1111111", 100, 0, 300, 0, "1111111,2222222"));
    write("Note-300-1-1-0100-АБ3333333.bmp", reading("3333333", "3333333", 100, 0, 300, 0, "3333333"));
    write("empty.bmp", reading("#######", "#######", -1, 0, 300, 0, "-"));
    const std::vector<std::string> names = {"Note-300-1-1-0100-АБ1111111.bmp", "Note-300-1-1-0100-АБ3333333.bmp",
                                            "empty.bmp"};

    // The notes count is 3: two from the first page, one from the second, none from empty.bmp.
    const BatchSummary scoring = runBatch(readPageText, m_folder, names, {.jobs = 2}, loadText);
    ASSERT_EQ(scoring.files.size(), 3u);
    const BatchFileResult& two = scoring.files[0];
    EXPECT_TRUE(severalNotes(two));
    EXPECT_TRUE(two.notScored);
    EXPECT_FALSE(two.marks.zone1 || two.marks.serial);
    ASSERT_EQ(two.pageNotes.size(), 2u);
    EXPECT_EQ(two.pageNotes[1].serial, "2222222");
    // The file's refined result is its first note.
    EXPECT_EQ(two.refined->serial, "1111111");
    EXPECT_EQ(scoring.counts, (BatchCounts{.files = 3, .zone1Or2 = 1, .zone1 = 1, .zone2 = 1, .denomination = 1,
                                           .serial = 1, .notScored = 1, .notes = 3, .severalNotes = 1}));
    // scored() gives 2 = 3 files − 1 not scored.
    EXPECT_EQ(scoring.counts.scored(), 2);

    const BatchSummary renaming = runBatch(readPageText, m_folder, names, {.rename = true}, loadText);
    EXPECT_EQ(renaming.files[0].renameStatus, RenameStatus::SeveralNotes);
    EXPECT_FALSE(renaming.files[0].renamedTo);
    EXPECT_EQ(renaming.files[1].renameStatus, RenameStatus::Renamed);
    // empty.bmp, read as nothing, takes the name made of number signs. The two-note page keeps its
    // name, and the single note is renamed after its reading.
    EXPECT_EQ(listBatchFiles(m_folder),
              (std::vector<std::string>{"Note-300-1-1--0001-ХХ#######.bmp", "Note-300-1-1-0100-АБ1111111.bmp",
                                        "Note-300-1-1-0100-ХХ3333333.bmp"}));
}

TEST_F(BatchRunTest, AnEmptyListRunsNothing)
{
    int calls = 0;
    const ImageLoader load = [&](const fs::path& file) {
        ++calls;
        return loadText(file);
    };
    const BatchSummary summary
        = runBatch(analyseText, m_folder, {}, {false, 3}, load, [&](int, int, const BatchFileResult&) { ++calls; });
    EXPECT_TRUE(summary.files.empty());
    EXPECT_EQ(summary.counts, BatchCounts{});
    EXPECT_EQ(calls, 0);
}

TEST_F(BatchRunTest, TheEngineReadsNothingOnABlankImage)
{
    const ReferenceGlyphsLoaded glyphs;
    const ImageLoader load = [](const fs::path& file) {
        // empty.bmp loads as a null Image. Every other file loads as a 40x30 gray image.
        return file.filename() == "empty.bmp" ? Image() : Image::gray(40, 30);
    };
    const BatchSummary summary
        = runBatch(m_folder, {"Note-300-0-1-0100-АБ1234567.bmp", "plain.bmp", "empty.bmp"}, {false, 2}, load);
    ASSERT_EQ(summary.files.size(), 3u);
    for (const BatchFileResult& f : summary.files) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.result.Zone1Number, "#######");
        EXPECT_EQ(f.result.Zone2Number, "#######");
        EXPECT_EQ(f.result.Denomination, -1);
    }
    EXPECT_EQ(summary.files[0].error, "");
    // The back-side name expects nothing read, so the all-number-sign reading scores right in
    // every field. plain.bmp scores 0.
    EXPECT_EQ(summary.files[0].flags, Zone1Right | Zone2Right | DenominationRight);
    EXPECT_EQ(summary.files[1].error, "");
    EXPECT_EQ(summary.files[1].flags, 0);
    // The null image fails in the analysis. Only the path and the ": analysis failed: " prefix are
    // checked; the engine's message after them is not.
    EXPECT_EQ(summary.files[2].error.rfind((m_folder / "empty.bmp").string() + ": analysis failed: ", 0), 0u)
        << summary.files[2].error;
}

} // namespace
} // namespace kvindo
