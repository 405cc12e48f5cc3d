/*
 * Tests the command-line program end to end, in process. Each case calls runKvindo with an
 * argument list, then checks the exit status, the captured standard output and error text, and any
 * files written. A status of 0 means success. A status of 2 means a usage error, with nothing on
 * standard output. A status of 1 means some image failed or a marked image was refused, while the
 * other images were still reported. Scans are drawn into a fresh TempDir by writeScan, and JSON
 * output is read back with jsonLines, one object per line.
 */
#include "cli/CliApp.h"

#include "CliRun.h"
#include "IoTestSupport.h"
#include "io/ImageFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kvindo::cli {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::contains;
using test::jsonLines;
using test::Outcome;
using test::runKvindo;
using test::writeScan;

TEST(CliApp, HelpAndVersionGoToStandardOutput)
{
    // The version text goes to standard output with an empty error stream, so it can be captured
    // by a pipe.
    const Outcome version = runKvindo({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kvindo 0.97\n");
    EXPECT_EQ(version.err, "");
    // The top-level --help and a command's own -h must both print the same usage text, which opens
    // with both forms of analyze.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"analyze", "-h"}}) {
        const Outcome help = runKvindo(args);
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.out.starts_with(
            "Usage: kvindo analyze [--json] [--faithful] [--display] [--marked OUT] [--jobs N] IMAGE...\n"
            "  or:  kvindo analyze [OPTION]... --files-from LIST [-0]\n"));
        EXPECT_EQ(help.err, "");
    }
}

TEST(CliApp, UsageErrorsExitWithTwoAndSayWhy)
{
    TempDir dir;
    const fs::path scan = writeScan(dir, "a.bmp");
    // The cases are: no command, a command with no images, an unknown option, and --marked with
    // one image. With one image, OUT names the marked file itself, so its extension must be .bmp
    // or .png and .jpg is refused.
    const std::vector<std::string> cases[] = {
        {},
        {"analyze"},
        {"analyze", "--bogus", scan.string()},
        {"analyze", "--marked", dir.file("marked.jpg").string(), scan.string()}, // one image: OUT must be .bmp/.png
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome run = runKvindo(args);
        // Every usage error gives status 2 and empty standard output. The message is prefixed with
        // the program name and points to the help.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("kvindo: ")) << run.err;
        EXPECT_TRUE(contains(run.err, "kvindo --help")) << run.err;
    }
    // The refused --marked case is rejected before any file is made.
    EXPECT_FALSE(fs::exists(dir.file("marked.jpg")));
}

TEST(CliApp, AFailingFileIsNamedAndTheOthersAreStillAnalysed)
{
    TempDir dir;
    const fs::path good = writeScan(dir, "good.bmp");
    const fs::path missing = dir.file("missing.bmp");
    const fs::path text = dir.file("text.png");
    // text.png has an image extension but text content, so it must be reported as not an image
    // rather than as not found.
    test::writeBytes(text, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    // good is listed twice. A repeated path is analysed each time rather than merged, which gives
    // two report blocks.
    const std::vector<std::string> files = {missing.string(), good.string(), text.string(), good.string()};

    std::vector<std::string> plainArgs = {"analyze"};
    plainArgs.insert(plainArgs.end(), files.begin(), files.end());
    const Outcome plain = runKvindo(plainArgs);
    // Status 1 marks that some file failed, yet the good files are still printed.
    EXPECT_EQ(plain.status, 1);
    EXPECT_TRUE(contains(plain.err, "kvindo: " + missing.string() + ": file not found")) << plain.err;
    EXPECT_TRUE(contains(plain.err, "kvindo: " + text.string() + ": not an image")) << plain.err;
    // Two readable blocks, one per good file, with no statistics outside display mode.
    const std::string block = good.string() + "\n  zone 1:       ";
    // find and rfind return different positions only when the block occurs at least twice, once
    // for each listing of good.
    EXPECT_NE(plain.out.find(block), plain.out.rfind(block)) << plain.out;
    EXPECT_TRUE(contains(plain.out, "  resolution:   150 dpi\n")) << plain.out;
    // Tilt is a statistic, and statistics appear only in display mode, so a plain run must not
    // show it.
    EXPECT_FALSE(contains(plain.out, "tilt:")) << plain.out;
    EXPECT_FALSE(contains(plain.out, missing.string())) << plain.out;

    std::vector<std::string> jsonArgs = {"analyze", "--json"};
    jsonArgs.insert(jsonArgs.end(), files.begin(), files.end());
    const Outcome json = runKvindo(jsonArgs);
    EXPECT_EQ(json.status, 1);
    // JSON mode writes one line per input, failures included, in input order: missing, good, text,
    // good gives 4 objects.
    const std::vector<QJsonObject> objects = jsonLines(json.out);
    ASSERT_EQ(objects.size(), 4u);
    // QJsonObject::keys() comes back sorted, which is why every expected key list here is
    // alphabetical.
    EXPECT_EQ(objects[0].keys(), (QStringList{"error", "file"}));
    EXPECT_EQ(objects[0]["error"].toString(), "file not found");
    // The refined reading is made by default; --faithful gives the faithful
    // readings alone.
    EXPECT_EQ(objects[1].keys(), (QStringList{"denomination", "file", "note", "notes", "resolution", "serial",
                                              "serial_confidence", "series", "series_confidence", "upside_down",
                                              "zone1", "zone1_refined", "zone2", "zone2_refined"}));
    EXPECT_EQ(objects[1]["file"].toString().toStdString(), good.string());
    EXPECT_EQ(objects[1]["resolution"].toInt(), 150);
    EXPECT_EQ(objects[2].keys(), (QStringList{"error", "file"}));
    // In JSON mode a failing file is also named on standard error, besides its error object.
    EXPECT_TRUE(contains(json.err, text.string())) << json.err;
    // --faithful is appended after the file names, which also shows that options may follow the
    // images.
    jsonArgs.push_back("--faithful");
    const std::vector<QJsonObject> faithful = jsonLines(runKvindo(jsonArgs).out);
    ASSERT_EQ(faithful.size(), 4u);
    // With --faithful, the refined zones and the serial, series and note keys are all absent.
    EXPECT_EQ(faithful[1].keys(),
              (QStringList{"denomination", "file", "resolution", "upside_down", "zone1", "zone2"}));
}

TEST(CliApp, JsonOnADrawnNoteReportsResolutionAndTilt)
{
    TempDir dir;
    // Odd characters in the name must still give one valid JSON line.
    const fs::path scan = writeScan(dir, "note \"10\"\tdeg.bmp", 300, 10);
    const Outcome run = runKvindo({"analyze", "--json", "--display", scan.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // Exactly one newline means the tab in the name was escaped rather than breaking the line.
    ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
    const std::vector<QJsonObject> objects = jsonLines(run.out);
    ASSERT_EQ(objects.size(), 1u);
    const QJsonObject& o = objects[0];
    EXPECT_EQ(o["file"].toString().toStdString(), scan.string());
    EXPECT_EQ(o["resolution"].toInt(), 300);
    EXPECT_TRUE(o["note_size"].isString());
    EXPECT_TRUE(o["elapsed"].isString());
    // The tilt text uses the locale's decimal separator.
    const double tilt = o["tilt"].toString().replace(',', '.').toDouble();
    // The measured tilt may differ from the drawn 10 degrees by up to 0.3.
    EXPECT_NEAR(tilt, 10.0, 0.3) << o["tilt"].toString().toStdString();
}

TEST(CliApp, MarkedWritesOneFileOrAFolderOfDistinctNames)
{
    TempDir dir;
    // Two inputs share the file name scan.bmp in different folders and have opposite tilts, so
    // folder output must tell them apart.
    const fs::path a = writeScan(dir, "one/scan.bmp", 150, 3);
    const fs::path b = writeScan(dir, "two/scan.bmp", 150, -3);
    const auto before = test::readBytes(a);

    const fs::path single = dir.file("single.bmp");
    // With a single image, --marked names the output file itself.
    const Outcome one = runKvindo({"analyze", "--marked", single.string(), a.string()});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_TRUE(contains(one.out, "  tilt:         ")) << one.out; // --marked makes statistics
    EXPECT_TRUE(contains(one.out, "  marked image: " + single.string() + "\n")) << one.out;
    // The marked copy is written as 24-bit RGB at the input's width, whatever the input's own
    // format was.
    const Image marked = loadImage(single);
    EXPECT_EQ(marked.format(), PixelFormat::Rgb24);
    EXPECT_EQ(marked.width(), loadImage(a).width());
    EXPECT_EQ(test::readBytes(a), before); // the input file is left alone

    const fs::path folder = dir.file("out/marked");
    // With two images, --marked names a folder that is made with its parents. Each copy is named
    // stem.marked.png, and a repeated stem gets -2.
    const Outcome two = runKvindo({"analyze", "--json", "--marked", folder.string(), a.string(), b.string()});
    EXPECT_EQ(two.status, 0) << two.err;
    EXPECT_TRUE(fs::is_regular_file(folder / "scan.marked.png"));
    EXPECT_TRUE(fs::is_regular_file(folder / "scan-2.marked.png"));
    // --marked turns statistics on in JSON output too, so every object carries tilt.
    for (const QJsonObject& o : jsonLines(two.out))
        EXPECT_TRUE(o.contains("tilt"));

    // A folder that cannot be made stops the run before any analysis.
    test::writeBytes(dir.file("plain-file"), {'x'});
    // plain-file is a regular file, so plain-file/sub cannot be made. The run then ends with
    // status 1 and prints no reading at all.
    const Outcome blocked = runKvindo({"analyze", "--marked", dir.file("plain-file/sub").string(), a.string(), b.string()});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_EQ(blocked.out, "");
    EXPECT_TRUE(contains(blocked.err, "plain-file/sub")) << blocked.err;
}

TEST(CliApp, SeveralJobsReportAndNameAsOneJobDoes)
{
    TempDir dir;
    const fs::path a = writeScan(dir, "one/scan.bmp", 150, 3);
    const fs::path b = writeScan(dir, "two/scan.bmp", 300, -3);
    const fs::path missing = dir.file("missing.bmp");
    // The timings differ from run to run; everything else must not.
    const auto run = [&](const std::string& jobs, const fs::path& folder) {
        Outcome outcome = runKvindo({"analyze", "--json", "--jobs", jobs, "--marked", folder.string(), b.string(),
                                     missing.string(), a.string(), b.string()});
        std::vector<QJsonObject> objects = jsonLines(outcome.out);
        for (QJsonObject& o : objects) {
            o.remove("elapsed");
            o.remove("elapsed_ms");
        }
        return std::pair{outcome, objects};
    };
    const auto [one, oneObjects] = run("1", dir.file("by-one"));
    const auto [three, threeObjects] = run("3", dir.file("by-three"));
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(three.status, 1);
    // Equal error text and equal objects show that reports come in input order, whatever the
    // number of jobs.
    EXPECT_EQ(three.err, one.err);
    ASSERT_EQ(threeObjects.size(), 4u);
    EXPECT_EQ(threeObjects, oneObjects);
    // b, a and b all have the stem scan, so their copies are scan, scan-2 and scan-3. Equal bytes
    // across the two runs show that names follow input position, not finishing order.
    for (const char* name : {"scan.marked.png", "scan-2.marked.png", "scan-3.marked.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(test::readBytes(dir.file("by-three") / name), test::readBytes(dir.file("by-one") / name));
    }
}

TEST(CliApp, MarkedImageIsNeverWrittenOverAnImageOfTheRun)
{
    TempDir dir;
    const fs::path scan = writeScan(dir, "scan.bmp");
    const fs::path hardLink = dir.file("hard.bmp");
    const fs::path softLink = dir.file("soft.bmp");
    // The hard and symbolic links are other paths to the same file, which a check on names alone
    // would not catch.
    fs::create_hard_link(scan, hardLink);
    fs::create_symlink(scan, softLink);
    // A second image that lies where the folder puts the first one's marked
    // copy (the loader goes by content, not by extension).
    const fs::path folder = dir.file("out");
    const fs::path inTheWay = folder / "scan.marked.png";
    const fs::path inTheWayBefore = writeScan(dir, "other.bmp", 150, -3);
    fs::create_directories(folder);
    // A BMP is copied under a .png name inside the output folder, so it is an input image sitting
    // exactly where scan's marked copy would go.
    fs::copy_file(inTheWayBefore, inTheWay);
    const auto scanBytes = test::readBytes(scan);
    const auto inTheWayBytes = test::readBytes(inTheWay);

    struct Case {
        const char* what;
        std::vector<std::string> args;
        fs::path target;
    };
    // In each case the first argument after --marked is the output and the rest are inputs. target
    // is the path the marked copy would take, and in every case it reaches an input image.
    const std::vector<Case> cases = {
        {"the same name", {scan.string(), scan.string()}, scan},
        {"another spelling", {(dir.path() / "." / "scan.bmp").string(), scan.string()}, dir.path() / "." / "scan.bmp"},
        {"a hard link", {hardLink.string(), scan.string()}, hardLink},
        {"a symbolic link", {softLink.string(), scan.string()}, softLink},
        {"another image's name in the folder", {folder.string(), scan.string(), inTheWay.string()}, inTheWay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"analyze", "--marked"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = runKvindo(args);
        // A refused marked image gives status 1, while the image's readings are still printed.
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(contains(run.err, "kvindo: " + scan.string() + ": marked image not written: "
                                          + c.target.string() + " is one of the input images\n"))
            << run.err;
        // The readings are still reported, without a marked image.
        EXPECT_TRUE(run.out.starts_with(scan.string() + "\n  zone 1:       ")) << run.out;
        EXPECT_FALSE(contains(run.out, "marked image: " + c.target.string() + "\n")) << run.out;
        EXPECT_EQ(test::readBytes(scan), scanBytes);
        EXPECT_EQ(test::readBytes(inTheWay), inTheWayBytes);
    }
    // The run went on: the image in the way got its own marked copy.
    EXPECT_TRUE(fs::is_regular_file(folder / "scan.marked.marked.png"));

    // In JSON, the refusal goes into that image's error key, next to its readings such as
    // resolution.
    const Outcome json = runKvindo({"analyze", "--json", "--marked", hardLink.string(), scan.string()});
    EXPECT_EQ(json.status, 1);
    const std::vector<QJsonObject> objects = jsonLines(json.out);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]["resolution"].toInt(), 150);
    EXPECT_EQ(objects[0]["error"].toString().toStdString(),
              "marked image not written: " + hardLink.string() + " is one of the input images");
    EXPECT_EQ(test::readBytes(scan), scanBytes);
}

} // namespace
} // namespace kvindo::cli
