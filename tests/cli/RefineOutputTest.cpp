// kvindo analyze --refine: the refined fields in both outputs.
#include "CliRun.h"
#include "IoTestSupport.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kvindo::cli {
namespace {

namespace fs = std::filesystem;
using test::jsonLines;
using test::Outcome;
using test::runKvindo;
using test::TempDir;

#ifdef KVINDO_NOTEGEN
// Generates notes into the folder with the generator's options and returns
// the scans' names (empty when the generator failed).
std::vector<std::string> generateNotes(const TempDir& dir, const std::string& options)
{
    const std::string generate = std::string("QT_QPA_PLATFORM=offscreen '") + KVINDO_NOTEGEN + "' '"
        + dir.path().string() + "' " + options + " --jobs 1 > /dev/null";
    std::vector<std::string> names;
    if (std::system(generate.c_str()) != 0) {
        ADD_FAILURE() << generate;
        return names;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
        if (entry.path().extension() == ".bmp")
            names.push_back(entry.path().filename().string());
    return names;
}
#endif

TEST(RefineOutput, SerialAndRefinedZonesForFrontsNullForBacks)
{
#ifndef KVINDO_NOTEGEN
    GTEST_SKIP() << "kvindo-notegen is not built";
#else
    const TempDir dir;
    // Three scans in a face other than the glyph sheet's; the seed gives a
    // back among them.
    const std::vector<std::string> names
        = generateNotes(dir, "--count 3 --seed 11 --back-share 0.5 --font DejaVuSerif-Bold");
    ASSERT_EQ(names.size(), 3u);
    std::vector<std::string> args = {"analyze", "--refine", "--json"};
    for (const std::string& name : names)
        args.push_back((dir.path() / name).string());

    const Outcome json = runKvindo(args);
    EXPECT_EQ(json.status, 0) << json.err;
    const std::vector<QJsonObject> objects = jsonLines(json.out);
    ASSERT_EQ(objects.size(), 3u);
    int fronts = 0;
    int backs = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const QJsonObject& o = objects[i];
        SCOPED_TRACE(names[i]);
        // Note-dpi-s-o-vvvv-SSnnnnnnn.bmp: side 1 is a front; the serial
        // number is the name's last seven characters before ".bmp".
        const bool front = names[i].substr(names[i].find('-', 5) + 1, 1) == "1";
        const std::string truth = names[i].substr(names[i].size() - 11, 7);
        ASSERT_TRUE(o.contains("serial"));
        ASSERT_TRUE(o.contains("serial_confidence"));
        ASSERT_TRUE(o.contains("zone1_refined"));
        ASSERT_TRUE(o.contains("zone2_refined"));
        if (front) {
            ++fronts;
            EXPECT_EQ(o["serial"].toString().toStdString(), truth);
            EXPECT_EQ(o["zone1_refined"].toString().toStdString(), truth);
            EXPECT_GT(o["serial_confidence"].toDouble(), 0.9);
        } else {
            ++backs;
            EXPECT_TRUE(o["serial"].isNull());
            EXPECT_EQ(o["serial_confidence"].toDouble(), 0.0);
        }
    }
    EXPECT_GE(fronts, 1);
    EXPECT_GE(backs, 1);

    const Outcome plain = runKvindo({"analyze", "--refine", args.back()});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.out.find("  serial:       "), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("  zone 1 refined: "), std::string::npos) << plain.out;

    const Outcome faithful = runKvindo({"analyze", "--json", "--faithful", args.back()});
    EXPECT_FALSE(jsonLines(faithful.out).at(0).contains("serial"));
#endif
}

// A whole page on a closed lid with three notes: a line per note in
// reading order, each with its own serial, face value and place; the
// batch run counts the notes and leaves the file's name alone.
TEST(RefineOutput, APageOfThreeNotesGivesALinePerNote)
{
#ifndef KVINDO_NOTEGEN
    GTEST_SKIP() << "kvindo-notegen is not built";
#else
    const TempDir dir;
    const std::vector<std::string> names
        = generateNotes(dir, "--count 1 --notes 3 --seed 8 --back-share 0 --background white --font P052-Bold");
    ASSERT_EQ(names.size(), 1u);
    // manifest.csv: a row per note in reading order, the serial seventh,
    // the face value fifth.
    std::ifstream manifest(dir.path() / "manifest.csv");
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(manifest, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            fields.push_back(cell);
        rows.push_back(fields);
    }
    ASSERT_EQ(rows.size(), 4u);
    const std::string page = (dir.path() / names[0]).string();
    const Outcome json = runKvindo({"analyze", "--json", page});
    EXPECT_EQ(json.status, 0) << json.err;
    const std::vector<QJsonObject> objects = jsonLines(json.out);
    ASSERT_EQ(objects.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k + 1);
        const QJsonObject& o = objects[static_cast<std::size_t>(k)];
        EXPECT_EQ(o["file"].toString().toStdString(), page);
        EXPECT_EQ(o["note"].toInt(), k + 1);
        EXPECT_EQ(o["notes"].toInt(), 3);
        EXPECT_EQ(o["serial"].toString().toStdString(), rows[static_cast<std::size_t>(k) + 1][6]);
        EXPECT_EQ(std::to_string(o["denomination"].toInt()), rows[static_cast<std::size_t>(k) + 1][4]);
    }
    const Outcome plain = runKvindo({"analyze", page});
    EXPECT_NE(plain.out.find("  note 3 of 3\n"), std::string::npos) << plain.out;

    const Outcome renaming = runKvindo({"batch", "--rename", dir.path().string()});
    EXPECT_EQ(renaming.status, 0) << renaming.err;
    EXPECT_NE(renaming.out.find("not renamed: 3 notes"), std::string::npos) << renaming.out;
    EXPECT_NE(renaming.out.find("  notes:                    3\n"), std::string::npos) << renaming.out;
    EXPECT_TRUE(std::filesystem::exists(page));
#endif
}

// Every number in JSON is written in JSON's own notation under a locale
// with a decimal comma and digit grouping, for the C library's formatting
// and the C++ streams' alike.
TEST(RefineOutput, JsonStaysValidUnderADecimalCommaLocale)
{
#ifndef KVINDO_NOTEGEN
    GTEST_SKIP() << "kvindo-notegen is not built";
#else
    const TempDir dir;
    const std::vector<std::string> names = generateNotes(dir, "--count 1 --seed 4 --back-share 0");
    ASSERT_EQ(names.size(), 1u);
    const std::string& name = names.front();
    // Note-dpi-s-o-vvvv-...: the face value at characters 14 to 17.
    const int value = std::stoi(name.substr(13, 4));

    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    const std::locale savedCpp;
    int tried = 0;
    for (const char* locale : {"ru_RU.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        if (!std::setlocale(LC_ALL, locale))
            continue;
        ++tried;
        // Streams made from here on take the locale's grouping.
        std::locale::global(std::locale(locale));
        const Outcome analyze
            = runKvindo({"analyze", "--json", "--refine", "--display", (dir.path() / name).string()});
        const Outcome batch = runKvindo({"batch", "--json", "--refine", dir.path().string()});
        std::locale::global(savedCpp);
        std::setlocale(LC_ALL, savedC.c_str());

        EXPECT_EQ(analyze.status, 0) << analyze.err;
        EXPECT_EQ(batch.status, 0) << batch.err;
        const std::vector<QJsonObject> objects = jsonLines(analyze.out + batch.out);
        ASSERT_EQ(objects.size(), 3u);
        for (const QJsonObject& o : {objects[0], objects[1]}) {
            EXPECT_EQ(o["denomination"].toInt(), value);
            EXPECT_GT(o["serial_confidence"].toDouble(), 0.5);
        }
        EXPECT_TRUE(objects[0]["elapsed_ms"].isDouble());
        EXPECT_TRUE(objects[0]["elapsed"].toString().contains(','));
        EXPECT_EQ(objects[2]["totals"].toObject()["files"].toInt(), 1);
    }
    if (tried == 0)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
#endif
}

} // namespace
} // namespace kvindo::cli
