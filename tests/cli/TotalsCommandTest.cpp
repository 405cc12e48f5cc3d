/*
 * Checks the totals line that the batch run writes. Each kind of run is written with
 * writeJsonBatchTotals and read back with parseTotalsLine, and the counts, the refined flag and
 * whether renames are present must survive. A line that is not a totals line gives an empty
 * optional. A line that starts as totals but is malformed throws TotalsError, and its message must
 * name the cause. RunTotals::add sums runs of one kind and refuses mixed kinds or a sum past int's
 * range.
 */
#include "cli/TotalsCommand.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

namespace kvindo::cli {
namespace {

// Renders the totals as the batch run does, for use as parser input.
std::string jsonTotals(const RunTotals& totals)
{
    std::ostringstream out;
    writeJsonBatchTotals(out, totals.counts, totals.renames, totals.refined);
    std::string line = out.str();
    // Drops the writer's last character, the line ending, so the string is the bare line that
    // parseTotalsLine is given.
    line.pop_back();
    return line;
}

TEST(TotalsLine, ReadsWhatBatchWritesOfEveryKindOfRun)
{
    RunTotals refinedScoring;
    refinedScoring.refined = true;
    // Every count is non-zero and distinct, so a field read into the wrong slot breaks the
    // equality check.
    refinedScoring.counts = {.files = 9, .zone1Or2 = 8, .zone1 = 7, .zone2 = 6, .denomination = 5, .serial = 4,
                             .notScored = 3, .notes = 11, .severalNotes = 1};
    RunTotals faithfulRenaming;
    // A renaming run with refined left false. Its renames must come back present and its counts
    // unchanged.
    faithfulRenaming.counts = {.files = 5, .zone1Or2 = 0};
    faithfulRenaming.renames = RenameCounts{.renamed = 3, .alreadyNamed = 1, .unreadDigit = 1};
    for (const RunTotals& totals : {refinedScoring, faithfulRenaming}) {
        const std::string line = jsonTotals(totals);
        SCOPED_TRACE(line);
        const std::optional<RunTotals> read = parseTotalsLine(line);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->counts, totals.counts);
        EXPECT_EQ(read->refined, totals.refined);
        // Stops before dereferencing renames when one side has them and the other does not.
        ASSERT_EQ(read->renames.has_value(), totals.renames.has_value());
        if (totals.renames) {
            EXPECT_EQ(read->renames->renamed, totals.renames->renamed);
        }
    }
    // JSON's spaces between the tokens are taken; a file's record is not a
    // totals line.
    EXPECT_TRUE(parseTotalsLine(
                    R"( { "totals" : { "files" : 1 , "zone1_or_2":1,"zone1":1,"zone2":1,"denomination":1,"not_scored":0 } } )")
                    .has_value());
    // A per-file record is not malformed totals: it yields no value instead of throwing.
    EXPECT_FALSE(parseTotalsLine(R"({"file":"a.bmp","zone1":"1234567"})").has_value());
    EXPECT_FALSE(parseTotalsLine("").has_value());
}

TEST(TotalsLine, RefusesAMalformedLineSayingWhy)
{
    const std::string counts = R"("files":1,"zone1_or_2":1,"zone1":1,"zone2":1,"denomination":1)";
    // Each line opens as a totals object, so the parser must throw rather than return empty. The
    // reason is matched as a substring of what(). 99999999999 is larger than int's maximum of
    // 2147483647, so it is refused like -1 and the string "1".
    const std::pair<std::string, std::string> cases[] = {
        {R"({"totals":{"files":1}})", "the totals miss \"zone1_or_2\""},
        {R"({"totals":{)" + counts + R"(,"not_scored":0,"bogus":1}})", "\"bogus\" is not a count kvindo batch writes"},
        {R"({"totals":{)" + counts + R"(,"files":2,"not_scored":0}})", "\"files\" is given twice"},
        {R"({"totals":{)" + counts + R"(,"not_scored":-1}})", "\"not_scored\" is not a count"},
        {R"({"totals":{)" + counts + R"(,"not_scored":99999999999}})", "\"not_scored\" is not a count"},
        {R"({"totals":{)" + counts + R"(,"not_scored":"1"}})", "\"not_scored\" is not a count"},
        {R"({"totals":{)" + counts + R"(,"not_scored":0,"renamed":1}})", "does not go with the other counts"},
        {R"({"totals":{)" + counts + R"(,"not_scored":0}}, 1)", "more follows the totals"},
        {R"({"totals":{)" + counts + R"(,"not_scored":0})", "expected '}' at the end of the line"},
        {R"({"totals":[1]})", "expected '{' to open the totals"},
    };
    // A line that parses without throwing counts as a failure, because every case here is
    // malformed.
    for (const auto& [line, reason] : cases) {
        SCOPED_TRACE(line);
        try {
            (void)parseTotalsLine(line);
            ADD_FAILURE() << "accepted";
        } catch (const TotalsError& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
}

TEST(TotalsLine, AddsUpRunsOfOneKindOnly)
{
    // A refined scoring run with no renames. A copy of it added to itself doubles each count.
    RunTotals a;
    a.refined = true;
    a.counts = {.files = 2, .zone1Or2 = 2, .zone1 = 1, .zone2 = 2, .denomination = 2, .serial = 1, .notes = 2};
    RunTotals b = a;
    b.add(a);
    EXPECT_EQ(b.counts.files, 4);
    EXPECT_EQ(b.counts.serial, 2);
    EXPECT_EQ(b.counts.notes, 4);

    RunTotals faithful = a;
    faithful.refined = false;
    // A faithful run cannot join a refined one, even with equal counts.
    EXPECT_THROW(b.add(faithful), TotalsError);
    RunTotals renaming = a;
    renaming.renames.emplace();
    // An empty renames record is enough to make the run a renaming run, which cannot join a
    // scoring run.
    EXPECT_THROW(b.add(renaming), TotalsError);
    RunTotals huge = a;
    huge.counts.files = std::numeric_limits<int>::max();
    // b already has 4 files, so adding int's maximum would overflow; add must throw instead.
    EXPECT_THROW(b.add(huge), TotalsError);
}

} // namespace
} // namespace kvindo::cli
