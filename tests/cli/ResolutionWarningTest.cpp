// Readings of a scan whose estimated resolution lies outside 150-300 dpi
// carry a warning in every output that prints a file's readings.
#include "CliRun.h"
#include "IoTestSupport.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kvindo::cli {
namespace {

namespace fs = std::filesystem;
using test::contains;
using test::jsonLines;
using test::Outcome;
using test::runKvindo;
using test::TempDir;

std::string warningAt(int dpi)
{
    return "the scan's resolution of about " + std::to_string(dpi)
        + " dpi is outside 150-300 dpi: the reading may be wrong";
}

// A drawn note has no face-value mark, so it reads like the back of a note:
// no numbers, yet its size gives a resolution, and outside the range that
// reading is as doubtful as any other.
TEST(ResolutionWarning, ComesWithDrawnNotesJustOutsideTheRangeOnly)
{
    const TempDir dir;
    const int resolutions[] = {100, 140, 150, 300, 310};
    for (const int dpi : resolutions) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        const bool outside = dpi < 150 || dpi > 300;
        const fs::path scan = test::writeScan(dir, std::to_string(dpi) + ".bmp", dpi, 3);

        const Outcome plain = runKvindo({"analyze", "--faithful", scan.string()});
        EXPECT_EQ(plain.status, 0) << plain.err; // a warning is not a failure
        EXPECT_EQ(plain.err, "");
        const std::string resolutionLine = "  resolution:   " + std::to_string(dpi) + " dpi\n";
        const std::string expected = outside ? resolutionLine + "  warning:      " + warningAt(dpi) + "\n\n"
                                             : resolutionLine + "\n";
        EXPECT_TRUE(plain.out.ends_with(expected)) << plain.out;

        const Outcome json = runKvindo({"analyze", "--json", "--display", scan.string()});
        EXPECT_EQ(json.status, 0) << json.err;
        const std::vector<QJsonObject> objects = jsonLines(json.out);
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0]["resolution"].toInt(), dpi);
        EXPECT_EQ(objects[0]["warning"].toString().toStdString(), outside ? warningAt(dpi) : "");
    }
}

TEST(ResolutionWarning, BatchRecordsCarryItAsAnalyzeDoes)
{
    const TempDir dir;
    test::writeScan(dir, "Note-100-0-1-0010-АБ1234567.bmp", 100, 3);
    test::writeScan(dir, "Note-200-0-1-0010-АБ1234567.bmp", 200, 3);
    const Outcome batch = runKvindo({"batch", "--json", dir.path().string()});
    EXPECT_EQ(batch.status, 0) << batch.err;
    const std::vector<QJsonObject> objects = jsonLines(batch.out);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]["warning"].toString().toStdString(), warningAt(100));
    EXPECT_TRUE(objects[0]["denomination_right"].toBool());
    EXPECT_FALSE(objects[1].contains("warning"));
}

// Fronts drawn by the note generator: at 100 dpi every one is warned about,
// whatever it reads (most lose their face-value mark, some read wrong
// digits), at 200 dpi none is.
TEST(ResolutionWarning, ComesWithGeneratedFrontsAt100DpiNotAt200)
{
#ifndef KVINDO_NOTEGEN
    GTEST_SKIP() << "kvindo-notegen is not built";
#else
    const TempDir dir;
    for (const int dpi : {100, 200}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        const fs::path folder = dir.file(std::to_string(dpi));
        const std::string generate = std::string("QT_QPA_PLATFORM=offscreen '") + KVINDO_NOTEGEN + "' '"
            + folder.string() + "' --count 4 --seed 3 --back-share 0 --jobs 1 --dpi " + std::to_string(dpi) + "-"
            + std::to_string(dpi) + " > /dev/null";
        ASSERT_EQ(std::system(generate.c_str()), 0) << generate;

        std::vector<std::string> args = {"analyze", "--json"};
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".bmp")
                args.push_back(entry.path().string());
        ASSERT_EQ(args.size(), 6u);
        const Outcome run = runKvindo(args);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::vector<QJsonObject> objects = jsonLines(run.out);
        ASSERT_EQ(objects.size(), 4u);
        for (const QJsonObject& o : objects) {
            SCOPED_TRACE(o["file"].toString().toStdString());
            const int estimated = o["resolution"].toInt();
            if (dpi == 100) {
                EXPECT_LT(estimated, 150);
                EXPECT_EQ(o["warning"].toString().toStdString(), warningAt(estimated));
            } else {
                EXPECT_GE(estimated, 150);
                EXPECT_LE(estimated, 300);
                EXPECT_FALSE(o.contains("warning"));
            }
        }
    }
#endif
}

} // namespace
} // namespace kvindo::cli
