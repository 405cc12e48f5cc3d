/*
 * Tests parseNoteGenArguments. Each option must land in its GeneratorOptions field, and defaults
 * must apply when options are absent. The font shorthand must map to the catalogue lists, and
 * every bad argument list must throw with a message. parse keeps only the options of the result,
 * so it is used only for valid input.
 */
#include "tools/notegen/CommandLine.h"

#include "tools/notegen/FontCatalogue.h"

#include <gtest/gtest.h>

namespace kvindo::notegen {
namespace {

GeneratorOptions parse(std::vector<std::string> args) { return parseNoteGenArguments(args).options; }

TEST(CommandLineTest, ReadsEveryOption)
{
    // The first plain argument is the output folder. --dpi "160-250" splits into a minimum and a
    // maximum, and the list options take comma-separated values.
    const auto o = parse({"out", "--count", "24", "--seed", "7", "--dpi", "160-250", "--max-tilt", "12.5",
                          "--back-share", "0.25", "--depths", "8,32", "--font", "C059-Bold,P052-Bold",
                          "--canvas", "a4-landscape,note", "--canvas", "a4-portrait", "--contact-sheet", "sheet.png",
                          "--jobs", "3", "--background", "white,gray", "--notes", "2", "--wear", "0.65"});
    EXPECT_EQ(o.outDir, "out");
    EXPECT_EQ(o.count, 24);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.dpiMin, 160);
    EXPECT_EQ(o.dpiMax, 250);
    EXPECT_DOUBLE_EQ(o.maxTilt, 12.5);
    EXPECT_DOUBLE_EQ(o.backShare, 0.25);
    EXPECT_EQ(o.depths, (std::vector<int>{8, 32}));
    // Only the first font stem is checked; the size check guards the index.
    ASSERT_EQ(o.fonts.size(), 2u);
    EXPECT_EQ(o.fonts[0].stem(), "C059-Bold");
    // A repeated --canvas appends to the list rather than replacing it, keeping the order given.
    EXPECT_EQ(o.canvases, (std::vector<Canvas>{Canvas::A4Landscape, Canvas::Note, Canvas::A4Portrait}));
    EXPECT_EQ(o.backgrounds, (std::vector<Background>{Background::White, Background::Gray}));
    EXPECT_EQ(o.contactSheet, "sheet.png");
    EXPECT_EQ(o.jobs, 3);
    EXPECT_EQ(o.notes, 2);
    EXPECT_DOUBLE_EQ(o.wear, 0.65);
}

TEST(CommandLineTest, DefaultsAndShortForms)
{
    // A single --dpi value sets both bounds, and "all" selects boldSerifFonts().
    const auto o = parse({"out", "--dpi", "200", "--font", "all"});
    EXPECT_EQ(o.count, 300);
    EXPECT_EQ(o.notes, 1);
    EXPECT_EQ(o.seed, 1u);
    EXPECT_EQ(o.dpiMin, 200);
    EXPECT_EQ(o.dpiMax, 200);
    EXPECT_EQ(o.fonts, boldSerifFonts());
    EXPECT_EQ(o.canvases, std::vector<Canvas>{Canvas::Note});
    EXPECT_EQ(o.backgrounds, std::vector<Background>{Background::Black});
    EXPECT_EQ(o.wear, 0.0);
    // Naming exactly these two fonts yields a list equal to moreBoldSerifFonts().
    EXPECT_EQ(parse({"out", "--font", "NimbusRoman-Bold,URWBookman-Demi"}).fonts, moreBoldSerifFonts());
    // --help alone is accepted without an output folder.
    EXPECT_TRUE(parseNoteGenArguments({"--help"}).help);
}

TEST(CommandLineTest, ExplainsBadArguments)
{
    // Every one of these lists must be refused with an exception; each trailing note gives the
    // reason.
    const std::vector<std::vector<std::string>> cases = {
        {},                                   // no folder
        {"out", "--count"},                   // missing value
        {"out", "--count", "many"},           // not a number
        {"out", "--count", "12x"},            // trailing junk
        {"out", "--dpi", "150-"},             // half a range
        {"out", "--depths", "8,16"},          // unsupported depth
        {"out", "--font", "NoSuchFont"},      // unknown font
        {"out", "--canvas", "a5"},            // unknown canvas
        {"out", "--canvas", "note,"},         // empty canvas name
        {"out", "--background", "blue"},      // unknown background
        {"out", "--notes", "4"},              // more notes than a page holds
        {"out", "--notes", "0"},              // no note
        {"out", "--wear", "1.5"},             // beyond full wear
        {"out", "--wear", "-0.1"},            // below none
        {"out", "--wear", "worn"},            // not a number
        {"out", "--wear", "nan"},             // no level
        {"out", "--colour"},                  // unknown option
        {"out", "again"},                     // two folders
    };
    for (const auto& args : cases) {
        try {
            (void)parseNoteGenArguments(args);
            // Reached only if parsing returned instead of throwing.
            ADD_FAILURE() << "accepted: " << ::testing::PrintToString(args);
        } catch (const std::exception& e) {
            // The message must be longer than 8 characters, so an empty or bare message fails.
            EXPECT_GT(std::string(e.what()).size(), 8u);
            // The message names the option it is about.
            if (args.size() > 1 && args[1] == "--wear") {
                EXPECT_NE(std::string(e.what()).find("--wear"), std::string::npos) << e.what();
            }
        }
    }
}

} // namespace
} // namespace kvindo::notegen
