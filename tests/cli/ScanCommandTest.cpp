// `kvindo scan` in process, on SANE's virtual scanners: pnm:0 scans the
// picture file its filename option names, test:0 draws a picture of the
// size its resolution and area give.
#include "CliRun.h"
#include "DrawnScan.h"
#include "engine/GrayConversion.h"
#include "io/ImageFile.h"
#include "tests/scanner/VirtualScanners.h"
#include "tests/support/PnmFile.h"

#include <gtest/gtest.h>

#include <QJsonObject>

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

// A drawn note with a colour cast, so that mixed-up channels show.
Image tintedNote()
{
    // Scales green by 7/8 and blue by 3/4, e.g. (200, 200, 200) becomes (200, 175, 150), so
    // swapped channels in a saved file would change its pixels.
    Image image = test::drawNoteScan(150, 4).image;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Colour c = image.pixel(x, y);
            image.setPixel(x, y, makeColour(redOf(c), greenOf(c) * 7 / 8, blueOf(c) * 3 / 4));
        }
    return image;
}

// Takes the record by value and drops `file`, since the scan names the device where analyze names
// the path.
QJsonObject withoutFile(QJsonObject record)
{
    record.remove("file");
    return record;
}

TEST(ScanCommand, SaveKeepsTheScannedPixelsThatReadAsTheKeptFile)
{
    KVINDO_REQUIRE_DEVICE("pnm:0");
    const TempDir dir;
    const Image colour = tintedNote();
    const Image gray = GrayCopy(colour);
    kvindo::test::writePnm(dir.file("note.ppm"), colour, true);
    kvindo::test::writePnm(dir.file("note.pgm"), gray, false);
    // `image` is a reference; `colour` and `gray` outlive the case array.
    struct Case {
        const char* picture;
        const Image& image;
        const char* kept;
    };
    // Colour and gray pictures are each kept as PNG and BMP, one with an upper-case name and
    // extension.
    const Case cases[] = {
        {"note.ppm", colour, "kept.png"},
        {"note.ppm", colour, "kept.bmp"},
        {"note.pgm", gray, "kept-gray.png"},
        {"note.pgm", gray, "KEPT-GRAY.BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " -> " + c.kept);
        const fs::path kept = dir.file(c.kept);
        const Outcome scan = runKvindo({"scan", "--device", "pnm:0", "--option",
                                        "filename=" + dir.file(c.picture).string(), "--save", kept.string(), "--json"});
        EXPECT_EQ(scan.status, 0) << scan.err;
        EXPECT_EQ(scan.err, "");
        // An empty difference means the kept file holds exactly the scanned pixels.
        EXPECT_EQ(test::imageDifference(loadImage(kept), c.image), "");

        const Outcome analyze = runKvindo({"analyze", "--json", kept.string()});
        const std::vector<QJsonObject> scanned = jsonLines(scan.out);
        const std::vector<QJsonObject> analysed = jsonLines(analyze.out);
        ASSERT_EQ(scanned.size(), 1u);
        ASSERT_EQ(analysed.size(), 1u);
        EXPECT_EQ(scanned[0]["file"].toString(), "pnm:0");
        // Scanning and analysing the kept file must give the same readings apart from `file`.
        EXPECT_EQ(withoutFile(scanned[0]), withoutFile(analysed[0]));
    }
}

TEST(ScanCommand, ResolutionModeAndOptionsShapeTheScan)
{
    KVINDO_REQUIRE_DEVICE("test:0");
    const TempDir dir;
    // 10 x 8 mm: 39 x 31 pixels at 100 dpi, 118 x 94 at the 300 dpi chosen
    // by default.
    const std::vector<std::string> area = {"--option", "tl-x=0", "--option", "tl-y=0",
                                           "--option", "br-x=10", "--option", "br-y=8"};
    struct Case {
        std::vector<std::string> args;
        bool gray;
        int width;
        int height;
    };
    // Sizes are rounded down: at 100 dpi, 10 mm is 39.4 pixels and 8 mm is 31.5, giving 39 x 31.
    // At 50 dpi they give 19.7 and 15.7, hence 19 x 15.
    const std::vector<Case> cases = {
        {{"--mode", "gray", "--resolution", "100"}, true, 39, 31},
        {{"--mode", "COLOR", "--resolution", "100"}, false, 39, 31},
        {{"--mode", "colour"}, false, 118, 94},
        // 16-bit samples make an 8-bit image.
        {{"--mode", "gray", "--option", "depth=16", "--resolution=100"}, true, 39, 31},
        // The options come last, whatever their place on the line.
        {{"--option", "mode=Color", "--mode", "gray", "--option", "resolution=50", "--resolution", "100"}, false, 19, 15},
        // Without --mode the device keeps its own (gray for test:0).
        {{}, true, 118, 94},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const fs::path kept = dir.file("kept.png");
        std::vector<std::string> args = {"scan", "--device", "test:0", "--save", kept.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), area.begin(), area.end());
        const Outcome scan = runKvindo(args);
        // A test picture has no note on it; what matters is the image.
        ASSERT_TRUE(fs::exists(kept)) << scan.err;
        const Image image = loadImage(kept);
        EXPECT_EQ(image.isGray(), c.gray);
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
        // The plain report starts with the device name as its file line.
        EXPECT_TRUE(scan.out.starts_with("test:0\n")) << scan.out;
        fs::remove(kept);
    }
}

TEST(ScanCommand, FailuresNameTheDeviceAndTheReason)
{
    KVINDO_REQUIRE_DEVICE("test:0");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--mode", "gray", "--option", "mode=Lineart"},
         "kvindo: test:0: option \"mode\": bad value \"Lineart\" (allowed: Gray, Color)\n"},
        {{"--resolution", "5000"}, "kvindo: test:0: 5000 dpi is not offered (1 to 1200 dpi)\n"},
        {{"--option", "three-pass=true"}, "kvindo: test:0: option \"three-pass\" is not active now\n"},
    };
    for (const auto& [options, error] : cases) {
        SCOPED_TRACE(testing::PrintToString(options));
        std::vector<std::string> args = {"scan", "--device", "test:0", "--json"};
        args.insert(args.end(), options.begin(), options.end());
        const Outcome scan = runKvindo(args);
        // Each failure ends with status 1 and a single stderr line naming the device and the
        // reason.
        EXPECT_EQ(scan.status, 1);
        EXPECT_EQ(scan.err, error);
        const std::vector<QJsonObject> records = jsonLines(scan.out);
        ASSERT_EQ(records.size(), 1u);
        // `QJsonObject::keys()` returns the keys sorted, so the record holds exactly `error` and
        // `file`.
        EXPECT_EQ(records[0].keys(), (QStringList{"error", "file"}));
        EXPECT_EQ(records[0]["file"].toString(), "test:0");
    }
}

TEST(ScanCommand, ResolutionOutsideTheRangeIsWarnedAbout)
{
    KVINDO_REQUIRE_DEVICE("pnm:0");
    const TempDir dir;
    const std::string warning
        = "the scan's resolution of about 100 dpi is outside 150-300 dpi: the reading may be wrong";
    for (const int dpi : {100, 200}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        const fs::path picture = dir.file(std::to_string(dpi) + ".ppm");
        kvindo::test::writePnm(picture, test::drawNoteScan(dpi, 4).image, true);
        const std::vector<std::string> args = {"scan", "--device", "pnm:0", "--option", "filename=" + picture.string()};
        const Outcome plain = runKvindo(args);
        EXPECT_EQ(plain.status, 0) << plain.err;
        // The plain warning line must appear for the 100 dpi picture only.
        EXPECT_EQ(contains(plain.out, "\n  warning:      " + warning + "\n"), dpi == 100) << plain.out;

        std::vector<std::string> jsonArgs = args;
        jsonArgs.push_back("--json");
        const Outcome json = runKvindo(jsonArgs);
        EXPECT_EQ(json.status, 0) << json.err;
        const std::vector<QJsonObject> records = jsonLines(json.out);
        ASSERT_EQ(records.size(), 1u);
        // `toString()` on a missing key gives an empty string, so the 200 dpi record passes with
        // no `warning`.
        EXPECT_EQ(records[0]["warning"].toString().toStdString(), dpi == 100 ? warning : "");
    }
}

TEST(ScanCommand, ProgressShowsOnlyWhenAsked)
{
    KVINDO_REQUIRE_DEVICE("pnm:0");
    const TempDir dir;
    kvindo::test::writePnm(dir.file("note.ppm"), tintedNote(), true);
    const std::vector<std::string> args = {"scan", "--device", "pnm:0", "--option",
                                           "filename=" + dir.file("note.ppm").string()};
    const Outcome quiet = runKvindo(args);
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    // Without the progress flag nothing is written to stderr.
    EXPECT_EQ(quiet.err, "");

    const Outcome shown = runKvindo(args, true);
    EXPECT_EQ(shown.status, 0) << shown.err;
    // Asking for progress changes only stderr; the report on stdout is the same.
    EXPECT_EQ(shown.out, quiet.out);
    // Redrawn in place with the kilobytes read, and erased at the end.
    EXPECT_TRUE(contains(shown.err, "\r\033[K[")) << shown.err;
    EXPECT_TRUE(contains(shown.err, " KB/s")) << shown.err;
    // The progress line must end erased, leaving the terminal line blank.
    EXPECT_TRUE(shown.err.ends_with("\r\033[K")) << shown.err;
}

} // namespace
} // namespace kvindo::cli
