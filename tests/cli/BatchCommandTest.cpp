// `kvindo batch` in process on a small folder of drawn scans. A drawn scan
// carries no face-value mark, so the engine reads "#######", "#######" and
// -1: right for a name coding the side without numbers (side 0), wrong for
// a name coding the front.
#include "CliRun.h"
#include "IoTestSupport.h"
#include "batch/Windows1251.h"
#include "cli/CliApp.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <unistd.h>

namespace kvindo::cli {
namespace {

namespace fs = std::filesystem;
using test::contains;
using test::jsonLines;
using test::Outcome;
using test::runKvindo;

const std::string Back = "Note-150-0-1-0010-АБ1234567.bmp";
const std::string Front = "Note-150-1-1-0100-АБ7654321.bmp";
const std::string Corrupt = "bad.bmp";

// The tests on this fixture look at the faithful columns (--faithful); the
// refined serial's column is tested on generated notes, which have one.
// A folder of two drawn scans and a file that is no image, all listed in
// the order bad.bmp, Back, Front; beside them a text file and a subfolder
// with a scan, which the run leaves out.
class BatchFolder : public testing::Test {
protected:
    void SetUp() override { m_folder = makeFolder("scans"); }

    [[nodiscard]] fs::path makeFolder(const std::string& name) const
    {
        test::writeScan(m_dir, name + "/" + Back, 150, 4);
        test::writeScan(m_dir, name + "/" + Front, 150, -4);
        test::writeScan(m_dir, name + "/sub/" + Back);
        test::writeBytes(m_dir.file(name) / Corrupt, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
        test::writeBytes(m_dir.file(name) / "notes.txt", {'x'});
        return m_dir.file(name);
    }

    [[nodiscard]] std::string folder() const { return m_folder.string(); }
    [[nodiscard]] std::string scan(const std::string& name) const { return (m_folder / name).string(); }

    test::TempDir m_dir;
    fs::path m_folder;
};

TEST_F(BatchFolder, PrintsALinePerScanInListOrderThenTheTotals)
{
    const Outcome run = runKvindo({"batch", "--faithful", folder()});
    EXPECT_EQ(run.status, 1); // bad.bmp failed
    // bad.bmp's name codes nothing: it is not scored, and the shares are
    // of the two scans whose names are.
    EXPECT_EQ(run.out,
              "bad.bmp                          #######  #######    -1  not scored  failed\n"
              "Note-150-0-1-0010-АБ1234567.bmp  #######  #######    -1  zone1 yes  zone2 yes  value yes\n"
              "Note-150-1-1-0100-АБ7654321.bmp  #######  #######    -1  zone1 no   zone2 no   value no\n"
              "\n"
              "totals\n"
              "  files:                    3\n"
              "  not scored:               1  (names outside Note-dpi-s-o-vvvv-SSnnnnnnn)\n"
              "  right in zone 1 and/or 2: 1  (50.0 %)\n"
              "  right in zone 1:          1  (50.0 %)\n"
              "  right in zone 2:          1  (50.0 %)\n"
              "  right face value:         1  (50.0 %)\n");
    EXPECT_TRUE(run.err.starts_with("kvindo: " + scan(Corrupt) + ": not an image")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;

    // Any number of jobs gives the same output.
    for (const std::string jobs : {"1", "2", "3"}) {
        SCOPED_TRACE(jobs);
        EXPECT_EQ(runKvindo({"batch", "--faithful", "--jobs", jobs, folder()}).out, run.out);
    }
}

TEST_F(BatchFolder, JsonHasTheKeysOfAnalyzeAndTheMarks)
{
    const Outcome run = runKvindo({"batch", "--json", "--faithful", folder()});
    EXPECT_EQ(run.status, 1);
    const std::vector<QJsonObject> objects = jsonLines(run.out);
    ASSERT_EQ(objects.size(), 4u);

    const QStringList marks = {"denomination_right", "zone1_right", "zone2_right"};
    EXPECT_EQ(objects[0].keys(),
              QStringList({"denomination_right", "error", "file", "scored", "zone1_right", "zone2_right"}));
    EXPECT_EQ(objects[0]["file"].toString().toStdString(), scan(Corrupt));
    EXPECT_FALSE(objects[0]["scored"].toBool(true));
    EXPECT_TRUE(objects[0]["error"].toString().startsWith("not an image"));
    for (const int i : {1, 2}) {
        SCOPED_TRACE(i);
        const QJsonObject& o = objects[i];
        EXPECT_EQ(o.keys(), QStringList({"denomination", "denomination_right", "file", "resolution", "scored",
                                         "upside_down", "zone1", "zone1_right", "zone2", "zone2_right"}));
        EXPECT_TRUE(o["scored"].toBool(false));
        EXPECT_EQ(o["file"].toString().toStdString(), scan(i == 1 ? Back : Front));
        EXPECT_EQ(o["zone1"].toString(), "#######");
        EXPECT_EQ(o["denomination"].toInt(), -1);
        EXPECT_EQ(o["resolution"].toInt(), 150);
        for (const QString& mark : marks) {
            ASSERT_TRUE(o[mark].isBool()) << mark.toStdString();
            EXPECT_EQ(o[mark].toBool(), i == 1) << mark.toStdString();
        }
    }
    const QJsonObject totals = objects[3]["totals"].toObject();
    EXPECT_EQ(objects[3].keys(), QStringList({"totals"}));
    EXPECT_EQ(totals.keys(), QStringList({"denomination", "files", "not_scored", "zone1", "zone1_or_2", "zone2"}));
    EXPECT_EQ(totals["files"].toInt(), 3);
    EXPECT_EQ(totals["not_scored"].toInt(), 1);
    for (const char* key : {"zone1_or_2", "zone1", "zone2", "denomination"})
        EXPECT_EQ(totals[key].toInt(), 1) << key;
}

TEST_F(BatchFolder, RenamingNamesEachNewFileAndLeavesTheFailedOne)
{
    // Both scans read alike, so the second one takes the "_0" name.
    const std::string base = "Note-150-1-1--0001-ХХ#######";
    // The report is to take the name the first scan gets: the scan keeps it.
    const std::string report = scan(base + ".bmp");
    const Outcome plain = runKvindo({"batch", "--rename", "--faithful", "--report", report, folder()});
    EXPECT_EQ(plain.status, 1);
    EXPECT_TRUE(contains(plain.err, "kvindo: " + report + ": not written: a scan of the run now has this name\n"))
        << plain.err;
    const test::Bytes renamedScan = test::readBytes(report);
    ASSERT_GE(renamedScan.size(), 2u);
    EXPECT_EQ(renamedScan[0], 'B');
    EXPECT_EQ(renamedScan[1], 'M');
    EXPECT_EQ(plain.out,
              "bad.bmp                          #######  #######    -1  failed\n"
              "Note-150-0-1-0010-АБ1234567.bmp  #######  #######    -1  -> " + base + ".bmp\n"
              "Note-150-1-1-0100-АБ7654321.bmp  #######  #######    -1  -> " + base + "_0.bmp\n"
              "\n"
              "totals\n"
              "  files:                    3\n"
              "  renamed:                  2\n"); // nothing is scored while renaming
    for (const std::string& name : {Corrupt, base + ".bmp", base + "_0.bmp"})
        EXPECT_TRUE(fs::is_regular_file(m_folder / name)) << name;
    EXPECT_FALSE(fs::exists(m_folder / Back));
    EXPECT_FALSE(fs::exists(m_folder / Front));

    const fs::path other = makeFolder("other");
    const Outcome json = runKvindo({"batch", "--rename", "--faithful", "--json", "--jobs=2", other.string()});
    EXPECT_EQ(json.status, 1);
    const std::vector<QJsonObject> objects = jsonLines(json.out);
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_FALSE(objects[0].contains("renamed_to"));
    EXPECT_FALSE(objects[0].contains("rename")); // not read, so not renamed
    EXPECT_EQ(objects[1]["renamed_to"].toString().toStdString(), (other / (base + ".bmp")).string());
    EXPECT_EQ(objects[2]["renamed_to"].toString().toStdString(), (other / (base + "_0.bmp")).string());
    EXPECT_EQ(objects[1]["rename"].toString(), "renamed");
    EXPECT_FALSE(objects[1]["zone1_right"].toBool()); // nothing is scored while renaming
    EXPECT_FALSE(objects[1].contains("scored"));
    EXPECT_EQ(objects[3]["totals"].toObject()["renamed"].toInt(), 2);

    // A second run finds every read scan under its new name and leaves it.
    const Outcome again = runKvindo({"batch", "--rename", "--faithful", other.string()});
    EXPECT_TRUE(contains(again.out, base + ".bmp    #######  #######    -1  already named\n")) << again.out;
    EXPECT_TRUE(contains(again.out, base + "_0.bmp  #######  #######    -1  already named\n")) << again.out;
    EXPECT_TRUE(contains(again.out, "  renamed:                  0\n  already named:            2\n")) << again.out;
    for (const std::string& name : {Corrupt, base + ".bmp", base + "_0.bmp"})
        EXPECT_TRUE(fs::is_regular_file(other / name)) << name;
}

// "Всего банкнот" in windows-1251.
const test::Bytes TotalFilesCp1251 = {0xC2, 0xF1, 0xE5, 0xE3, 0xEE, ' ', 0xE1, 0xE0, 0xED, 0xEA, 0xED, 0xEE, 0xF2};

bool holds(const test::Bytes& bytes, const std::string& part)
{
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// Whether the bytes of a page hold the text, in windows-1251.
bool holdsText(const test::Bytes& bytes, std::string_view utf8)
{
    const std::string text = toWindows1251(utf8);
    const test::Bytes part(text.begin(), text.end());
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

TEST_F(BatchFolder, PagesAreWrittenInWindows1251)
{
    const fs::path report = m_dir.file("report.html");
    const fs::path totals = m_dir.file("totals.html");
    const Outcome run = runKvindo({"batch", "--report", report.string(), "--totals", totals.string(), folder()});
    EXPECT_EQ(run.status, 1);
    for (const fs::path& page : {report, totals}) {
        SCOPED_TRACE(page.string());
        const test::Bytes bytes = test::readBytes(page);
        EXPECT_TRUE(holds(bytes, "charset=windows-1251"));
        // The page stands alone: its background is in it, and it names no
        // path of the program.
        EXPECT_TRUE(holds(bytes, "<body background=\"data:image/jpeg;base64,/9j/"));
        EXPECT_FALSE(holds(bytes, "res:"));
        EXPECT_NE(std::search(bytes.begin(), bytes.end(), TotalFilesCp1251.begin(), TotalFilesCp1251.end()),
                  bytes.end());
        EXPECT_FALSE(holds(bytes, "Всего")); // no UTF-8 left
    }
    const test::Bytes reportBytes = test::readBytes(report);
    for (const std::string& name : {Corrupt, std::string("Note-150-0-1-0010-")})
        EXPECT_TRUE(holds(reportBytes, name)) << name;
    EXPECT_FALSE(holds(test::readBytes(totals), "Note-150-"));
}

TEST_F(BatchFolder, PagesShowTheReadingsOfTheRun)
{
    // The refined run's pages give the serial; a faithful run's keep to the
    // faithful readings.
    for (const bool refined : {true, false}) {
        SCOPED_TRACE(refined ? "refined" : "faithful");
        const fs::path report = m_dir.file(refined ? "refined.html" : "faithful.html");
        const fs::path totals = m_dir.file(refined ? "refined-totals.html" : "faithful-totals.html");
        std::vector<std::string> args{"batch", "--report", report.string(), "--totals", totals.string(), folder()};
        if (!refined)
            args.insert(args.begin() + 1, "--faithful");
        const Outcome run = runKvindo(args);
        EXPECT_EQ(holdsText(test::readBytes(report), ">Номер<"), refined);
        EXPECT_EQ(holdsText(test::readBytes(totals), "Верно номер"), refined);
    }
}

TEST_F(BatchFolder, APageIsNeverWrittenOverAScan)
{
    const test::Bytes before = test::readBytes(m_folder / Back);
    fs::create_hard_link(m_folder / Back, m_dir.file("link.html"));
    const std::vector<std::string> cases[] = {
        {"batch", "--report", scan(Back), folder()},
        {"batch", "--totals", (m_folder / "." / Corrupt).string(), folder()},
        {"batch", "--report", m_dir.file("link.html").string(), folder()}, // another name of the same file
        {"batch", "--report", m_dir.file("p.html").string(), "--totals", m_dir.file("./p.html").string(), folder()},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const Outcome run = runKvindo(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, ""); // refused before the run
        EXPECT_TRUE(run.err.starts_with("kvindo: --")) << run.err;
    }
    EXPECT_EQ(test::readBytes(m_folder / Back), before);
    EXPECT_FALSE(fs::exists(m_dir.file("p.html")));
}

TEST_F(BatchFolder, PagesThatCannotBeWrittenAreRefusedBeforeTheRun)
{
    test::writeBytes(m_dir.file("plain"), {'x'});
    fs::create_directory(m_dir.file("folder.html"));
    const auto quoted = [](const fs::path& path) {
        std::string text = "\"";
        text += path.string();
        text += '"';
        return text;
    };
    const struct {
        fs::path page;
        std::string reason;
    } cases[] = {
        {m_dir.file("no-such-folder/report.html"), "the folder " + quoted(m_dir.file("no-such-folder")) + " does not exist"},
        {m_dir.file("plain/report.html"), quoted(m_dir.file("plain")) + " is not a folder"},
        {m_dir.file("folder.html"), "it is a folder"},
    };
    for (const auto& c : cases) {
        for (const char* option : {"--report", "--totals"}) {
            SCOPED_TRACE(c.page.string() + " " + option);
            const Outcome run = runKvindo({"batch", option, c.page.string(), folder()});
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, ""); // nothing analysed
            EXPECT_EQ(run.err, "kvindo: " + c.page.string() + ": cannot write the page: " + c.reason + "\n");
        }
    }
    if (::geteuid() != 0) { // permissions do not stop the superuser
        const fs::path locked = m_dir.file("locked");
        fs::create_directory(locked);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        const Outcome run = runKvindo({"batch", "--report", (locked / "r.html").string(), folder()});
        EXPECT_EQ(run.err, "kvindo: " + (locked / "r.html").string() + ": cannot write the page: Permission denied\n");
        fs::permissions(locked, fs::perms::owner_all);
    }
}

TEST_F(BatchFolder, OutputThatCannotBeWrittenFailsTheRun)
{
    const Outcome page = runKvindo({"batch", "--totals", "/dev/full", folder()});
    EXPECT_EQ(page.status, 1);
    EXPECT_TRUE(contains(page.out, "\ntotals\n")) << page.out; // the run itself went through
    EXPECT_TRUE(contains(page.err, "kvindo: /dev/full: cannot write the page: No space left on device\n"))
        << page.err;

    // A standard output that takes nothing.
    struct Refusing : std::streambuf {
        int overflow(int) override { return traits_type::eof(); }
    } refusing;
    std::ostream out(&refusing);
    std::ostringstream err;
    fs::remove(m_folder / Corrupt);
    EXPECT_EQ(CliApp(out, err).run(std::vector<std::string>{"batch", folder()}), 1);
    EXPECT_EQ(err.str(), "kvindo: standard output: write failed\n");
}

TEST_F(BatchFolder, AFolderThatCannotBeListedIsNamed)
{
    for (const fs::path& path : {m_dir.file("absent"), m_folder / Back}) {
        SCOPED_TRACE(path.string());
        const Outcome run = runKvindo({"batch", path.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("kvindo: " + path.string() + ": cannot list the folder: ")) << run.err;
    }
}

TEST_F(BatchFolder, TheProgressBarIsRedrawnInPlaceAndClearedBeforeTheTotals)
{
    EXPECT_FALSE(contains(runKvindo({"batch", folder()}).err, "\r")); // only where asked for
    const Outcome run = runKvindo({"batch", folder()}, true);
    EXPECT_TRUE(contains(run.err, "\r\033[K[....................]  0/3")) << run.err;
    EXPECT_TRUE(contains(run.err, "\r\033[K[####################]  3/3  ")) << run.err;
    EXPECT_TRUE(run.err.ends_with("left\r\033[K")) << run.err;
    // The failure message is written on a cleared line.
    EXPECT_TRUE(contains(run.err, "\r\033[Kkvindo: " + scan(Corrupt))) << run.err;
}

} // namespace
} // namespace kvindo::cli
