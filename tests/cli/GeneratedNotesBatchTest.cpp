// `kvindo batch` on generated notes counts what `kvindo analyze --json`
// gives for the same files, scored against their names.
#include "CliRun.h"
#include "IoTestSupport.h"
#include "batch/NoteFileName.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kvindo::cli {
namespace {

namespace fs = std::filesystem;

struct Counts {
    int files = 0;
    int zone1Or2 = 0;
    int zone1 = 0;
    int zone2 = 0;
    int denomination = 0;
    bool operator==(const Counts&) const = default;
};

// Keeps only the last component of the record's `file` path. Analyze is given full paths and batch
// a folder, so records from both runs match on this key.
std::string name(const QJsonObject& o) { return fs::path(o["file"].toString().toStdString()).filename().string(); }

TEST(BatchOnGeneratedNotes, CountsAgreeWithAnalyzeScoredAgainstTheNames)
{
#ifndef KVINDO_NOTEGEN
    GTEST_SKIP() << "kvindo-notegen is not built";
#else
    const test::TempDir dir;
    // Runs the generator on Qt's offscreen platform so no display is needed. The fixed seed gives
    // the same 12 scans each run, with resolutions drawn from 150-220 dpi, and its output is
    // discarded.
    const std::string generate = std::string("QT_QPA_PLATFORM=offscreen '") + KVINDO_NOTEGEN + "' '"
        + dir.path().string() + "' --count 12 --seed 5 --dpi 150-220 > /dev/null";
    ASSERT_EQ(std::system(generate.c_str()), 0) << generate;

    std::vector<std::string> analyzeArgs = {"analyze", "--json"};
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
        if (entry.path().extension() == ".bmp")
            analyzeArgs.push_back(entry.path().string());
    // 14 is the two command words plus one path for each of the 12 generated scans. A different
    // count means the generator wrote other files or fewer of them.
    ASSERT_EQ(analyzeArgs.size(), 14u);
    const test::Outcome analyze = test::runKvindo(analyzeArgs);
    ASSERT_EQ(analyze.status, 0) << analyze.err;
    Counts expected;
    std::map<std::string, int> flagsByName;
    for (const QJsonObject& o : test::jsonLines(analyze.out)) {
        // `ScoreFileName` compares the readings with the truth written in the file's name and
        // returns bit flags. Each set flag adds one to its count below.
        const int flags = ScoreFileName(name(o), o["zone1"].toString().toStdString(),
                                        o["zone2"].toString().toStdString(), o["denomination"].toInt());
        flagsByName[name(o)] = flags;
        ++expected.files;
        // A file counts once here when either zone is right. For example, flags holding only
        // `Zone2Right` add 1 here and to `zone2`, and 0 to `zone1`.
        expected.zone1Or2 += (flags & (Zone1Right | Zone2Right)) != 0;
        expected.zone1 += (flags & Zone1Right) != 0;
        expected.zone2 += (flags & Zone2Right) != 0;
        expected.denomination += (flags & DenominationRight) != 0;
    }

    const test::Outcome batch = test::runKvindo({"batch", "--json", dir.path().string()});
    ASSERT_EQ(batch.status, 0) << batch.err;
    const std::vector<QJsonObject> objects = test::jsonLines(batch.out);
    // 13 is one record per scan plus a trailing totals record. The loop's `i + 1 < size` keeps
    // that last record out of the per-file checks.
    ASSERT_EQ(objects.size(), 13u);
    for (std::size_t i = 0; i + 1 < objects.size(); ++i) {
        const QJsonObject& o = objects[i];
        SCOPED_TRACE(name(o));
        // The `contains` check comes first because `operator[]` on a missing name would insert a
        // zero entry and compare against all-false flags.
        ASSERT_TRUE(flagsByName.contains(name(o)));
        const int flags = flagsByName[name(o)];
        EXPECT_EQ(o["zone1_right"].toBool(), (flags & Zone1Right) != 0);
        EXPECT_EQ(o["zone2_right"].toBool(), (flags & Zone2Right) != 0);
        EXPECT_EQ(o["denomination_right"].toBool(), (flags & DenominationRight) != 0);
    }
    const QJsonObject totals = objects.back()["totals"].toObject();
    const Counts counted{totals["files"].toInt(), totals["zone1_or_2"].toInt(), totals["zone1"].toInt(),
                         totals["zone2"].toInt(), totals["denomination"].toInt()};
    // The totals batch reports must equal the counts rebuilt from analyze's readings scored
    // against the names.
    EXPECT_EQ(counted, expected);
#endif
}

// batch --refine on a back and fronts in a face other than the glyph
// sheet's: each record has the refined members analyze --refine gives for
// the file and whether the serial agrees with the name, the totals count
// the right ones, and without --refine nothing of it shows.
TEST(BatchOnGeneratedNotes, RefineScoresTheSerialAnalyzeRefineReads)
{
#ifndef KVINDO_NOTEGEN
    GTEST_SKIP() << "kvindo-notegen is not built";
#else
    const test::TempDir dir;
    // `--back-share 0.5` lets backs appear among the three scans. The serif face differs from the
    // one the readings were taught on.
    const std::string generate = std::string("QT_QPA_PLATFORM=offscreen '") + KVINDO_NOTEGEN + "' '"
        + dir.path().string() + "' --count 3 --seed 11 --back-share 0.5 --jobs 1 --font DejaVuSerif-Bold > /dev/null";
    ASSERT_EQ(std::system(generate.c_str()), 0) << generate;
    std::vector<std::string> analyzeArgs = {"analyze", "--refine", "--json"};
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
        if (entry.path().extension() == ".bmp")
            analyzeArgs.push_back(entry.path().string());
    // 6 is the three command words plus the three scans.
    ASSERT_EQ(analyzeArgs.size(), 6u);
    const test::Outcome analyze = test::runKvindo(analyzeArgs);
    ASSERT_EQ(analyze.status, 0) << analyze.err;
    std::map<std::string, QJsonObject> analyzed;
    for (const QJsonObject& o : test::jsonLines(analyze.out))
        analyzed[name(o)] = o;

    // With two jobs the records need not come in file order, so each record is matched to
    // analyze's by name, not by position.
    const test::Outcome batch = test::runKvindo({"batch", "--refine", "--json", "--jobs", "2", dir.path().string()});
    ASSERT_EQ(batch.status, 0) << batch.err;
    const std::vector<QJsonObject> objects = test::jsonLines(batch.out);
    // 4 is three file records plus the totals record.
    ASSERT_EQ(objects.size(), 4u);
    int right = 0;
    int backs = 0;
    for (std::size_t i = 0; i + 1 < objects.size(); ++i) {
        const QJsonObject& o = objects[i];
        SCOPED_TRACE(name(o));
        ASSERT_TRUE(analyzed.contains(name(o)));
        for (const char* key : {"serial", "serial_confidence", "zone1_refined", "zone2_refined"})
            EXPECT_EQ(o[key], analyzed[name(o)][key]) << key;
        // A back's null serial becomes the empty string before it is checked against the name.
        const std::string serial = o["serial"].isNull() ? "" : o["serial"].toString().toStdString();
        ASSERT_TRUE(o["serial_right"].isBool());
        EXPECT_EQ(o["serial_right"].toBool(), serialMatchesName(name(o), serial));
        // The refined reading reads these notes right: the front's number,
        // no serial on the back.
        EXPECT_TRUE(o["serial_right"].toBool());
        right += o["serial_right"].toBool() ? 1 : 0;
        backs += o["serial"].isNull() ? 1 : 0;
    }
    // Needs at least one back among the records, so the seed must keep producing one.
    EXPECT_GE(backs, 1);
    // The totals' `serial` count must equal the number of records marked right.
    EXPECT_EQ(objects.back()["totals"].toObject()["serial"].toInt(), right);

    const test::Outcome plain = test::runKvindo({"batch", "--refine", dir.path().string()});
    EXPECT_EQ(plain.status, 0) << plain.err;
    // The plain table must show a back's row and a totals line with the same count of right
    // serials.
    EXPECT_TRUE(test::contains(plain.out, "  serial none    yes  #######  #######    -1  ")) << plain.out;
    EXPECT_TRUE(test::contains(plain.out, "\n  right serial (refined):   " + std::to_string(right) + "  (")) << plain.out;

    const test::Outcome faithful = test::runKvindo({"batch", "--json", "--faithful", dir.path().string()});
    // With `--faithful` no serial field appears anywhere in the JSON.
    EXPECT_FALSE(test::contains(faithful.out, "serial")) << faithful.out;
#endif
}

} // namespace
} // namespace kvindo::cli
