// The refined reading's own matcher: digit cells, shapes, decisions.

#include "engine/BuiltinEtalon.h"
#include "engine/DigitDecision.h"
#include "engine/GlyphVariants.h"
#include "engine/NumberFieldReader.h"
#include "engine/ReferenceGlyphs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kvindo {
namespace {

constexpr double Pitch = 32.5; // 2.712 mm at 12 px per mm

// Ink of a number field (0 ink, 255 paper): two letter-like blocks, a wide
// space, then the digits drawn from the built-in sheet at `scale`, each at
// its place on a grid of `pitch` (plus `drift` pixels more per digit).
Image drawField(const std::string& digits, double scale = 1.27, double pitch = Pitch, double drift = 0)
{
    const Image sheet = BuiltinEtalonSheet();
    Image field = Image::gray(420, 100);
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x)
            field.row(y)[x] = 255;
    for (int letter = 0; letter < 2; ++letter)
        for (int y = 30; y < 73; ++y)
            for (int x = 10 + letter * 34; x < 34 + letter * 34; x += (y < 36 || y > 66) ? 1 : 20)
                for (int w = 0; w < 5 && x + w < 34 + letter * 34; ++w)
                    field.row(y)[x + w] = 0;
    const int glyphRows = ReferenceGlyphs::GlyphBottom - ReferenceGlyphs::GlyphTop;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        const GlyphBox box = StandardGlyphBoxes[static_cast<std::size_t>(digits[k] - '0')];
        const double left = 110 + k * pitch + drift * k * (k + 1) / 2;
        const int boxWidth = box.Right - box.Left;
        for (int y = 0; y < static_cast<int>(glyphRows * scale); ++y)
            for (int x = 0; x < static_cast<int>(boxWidth * scale); ++x) {
                const int sx = box.Left + static_cast<int>(x / scale);
                const int sy = ReferenceGlyphs::GlyphTop + static_cast<int>(y / scale);
                if (greenOf(sheet.pixel(sx, sy)) < 128)
                    field.row(30 + y)[static_cast<int>(left) + x] = 0;
            }
    }
    return field;
}

InkField inkOf(Image ink)
{
    InkField field;
    field.levels = ink;
    field.ink = std::move(ink);
    field.threshold = 128;
    return field;
}

TEST(RefinedDigits, ReadsTheNumberAfterTheLetters)
{
    const struct {
        const char* name;
        std::string digits;
        double scale;
        double pitch;
        double drift;
    } cases[] = {
        {"plain", "5062397", 1.27, Pitch, 0},
        {"first digit 1, narrow", "1234567", 1.27, Pitch, 0},
        {"all ones", "1111111", 1.27, Pitch, 0},
        {"small and close", "9081726", 1.0, 27, 0},
        {"pitch drifting by a pixel more each digit", "4815162", 1.27, Pitch - 2, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldReading reading =
            readNumberField(inkOf(drawField(c.digits, c.scale, c.pitch, c.drift)), DigitClassifier::builtin(), c.pitch);
        ASSERT_TRUE(reading.found) << reading.failure;
        EXPECT_EQ(reading.digits, c.digits);
        for (const DigitScores& s : reading.scores)
            EXPECT_GT(s.margin(), 0);
    }
}

TEST(RefinedDigits, FindsNoNumberWhereThereIsNone)
{
    Image lines = Image::gray(420, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 420; ++x)
            lines.row(y)[x] = (x % 30 < 3) ? 0 : 255; // full-height rules: a back's pattern
    const struct {
        const char* name;
        Image ink;
    } cases[] = {
        {"blank", drawField("")},
        {"only four digits", drawField("1234")},
        {"ruled lines", lines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DigitCells cells = findDigitCells(c.ink, Pitch);
        EXPECT_FALSE(cells.found);
        EXPECT_FALSE(cells.failure.empty());
    }
}

TEST(RefinedDigits, TouchingDigitsAreSplitAtThePitch)
{
    // Digits drawn wider than their pitch leaves room for touch pairwise.
    const FieldReading reading =
        readNumberField(inkOf(drawField("0880880", 1.45, 27)), DigitClassifier::builtin(), 27);
    ASSERT_TRUE(reading.found) << reading.failure;
    EXPECT_EQ(reading.digits.size(), 7U);
}

// The sheet's own digits drawn further from the references than any of
// them (thinner, bolder, narrower, wider, more slanted): nearly all read
// right, and a wrong one is almost never sure.
TEST(RefinedDigits, SheetDigitsBeyondTheReferences)
{
    const Image sheet = BuiltinEtalonSheet();
    int right = 0;
    int sureWrong = 0;
    int total = 0;
    for (int digit = 0; digit < 10; ++digit)
        for (const double threshold : {50.0, 220.0})
            for (const double widthScale : {0.7, 1.4})
                for (const double shear : {-0.2, 0.2})
                    for (const int growth : {1, 6}) {
                        const GlyphShape shape =
                            glyphShape(drawGlyphVariant(sheet, digit, {threshold, widthScale, shear, growth}));
                        const DigitScores scores = DigitClassifier::builtin().classify(shape);
                        const int best = scores.best();
                        ++total;
                        right += best == digit ? 1 : 0;
                        if (best != digit && matcherSure(oddsOfScores(scores)))
                            ++sureWrong;
                    }
    EXPECT_GE(right, total * 95 / 100) << right << " of " << total;
    EXPECT_LE(sureWrong, 1) << "of " << total;
}

// A blot in a digit's place matches no digit well: it gives '*' with low
// confidence, never a confident digit.
TEST(RefinedDigits, ABlotIsNoConfidentDigit)
{
    InkMask blot{20, 40, std::vector<std::uint8_t>(800, 1)};
    const DigitOdds odds = oddsOfScores(DigitClassifier::builtin().classify(glyphShape(blot)));
    const DigitDecision decision = decideDigit(odds, {});
    EXPECT_EQ(decision.digit, '*');
    EXPECT_LT(decision.confidence, AcceptOdds);
}

DigitOdds sureOf(int digit, double odds)
{
    DigitOdds result;
    result.fill((1 - odds) / 9);
    result[static_cast<std::size_t>(digit)] = odds;
    return result;
}

TEST(RefinedDigits, DecisionsOfOneDigit)
{
    const auto tornBetween = [](int a, int b) {
        DigitOdds torn = evenOdds();
        torn[static_cast<std::size_t>(a)] = torn[static_cast<std::size_t>(b)] = 0.4;
        return combineCorrelated(torn, evenOdds());
    };
    const DigitOdds torn = tornBetween(3, 8);
    // An open figure against the closed one it becomes when its openings
    // fill, and against another digit.
    DigitOdds nineOrZero{};
    nineOrZero[9] = 0.85;
    nineOrZero[0] = 0.15;
    DigitOdds nineOrFour{};
    nineOrFour[9] = 0.85;
    nineOrFour[4] = 0.15;
    DigitOdds threeOrEight{};
    threeOrEight[3] = 0.55;
    threeOrEight[8] = 0.45;
    DigitOdds eightOrThree{};
    eightOrThree[8] = 0.9;
    eightOrThree[3] = 0.1;
    const struct {
        const char* name;
        DigitOdds matcher;
        std::vector<int> second;
        std::vector<DigitOdds> readings; // the zones' own, where they matter
        char digit;
    } cases[] = {
        {"matcher sure, alone", sureOf(4, 0.995), {}, {}, '4'},
        {"matcher unsure, alone", sureOf(4, 0.8), {}, {}, '*'},
        {"second reader agrees", sureOf(4, 0.8), {4, 4}, {}, '4'},
        {"second reader names a digit the matcher finds plausible", tornBetween(4, 7), {7, 7}, {}, '7'},
        {"open figure contested only by its closed one, alone", nineOrZero, {}, {}, '9'},
        {"open figure contested by another digit, alone", nineOrFour, {}, {}, '*'},
        {"open figure contested by another digit in one zone", nineOrZero, {}, {nineOrZero, tornBetween(2, 9)}, '*'},
        {"closed digit with its open figure in sight, alone", sureOf(8, 0.99), {}, {sureOf(8, 0.99), eightOrThree}, '*'},
        {"closed digit in doubt, second reader agrees", eightOrThree, {8, 8}, {eightOrThree}, '*'},
        {"closed digit in doubt, second reader reads the open figure", eightOrThree, {3, 3}, {eightOrThree}, '3'},
        {"second reader reads closed what the matcher surely reads open", sureOf(3, 0.99), {8, 8}, {}, '3'},
        {"second reader reads closed what the matcher barely reads open", threeOrEight, {8, 8}, {}, '*'},
        {"second reader names a digit the matcher rules out", sureOf(4, 0.99), {7, 7}, {}, '*'},
        {"second readings split, one agreeing with a sure matcher", sureOf(4, 0.99), {4, 9}, {}, '4'},
        {"second readings split, one agreeing with an unsure matcher", sureOf(4, 0.8), {4, 9}, {}, '*'},
        {"second readings agree against an unsure matcher", sureOf(4, 0.9), {7, 7}, {}, '7'},
        {"second readings split, matcher unsure", torn, {3, 8}, {}, '*'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DigitDecision d = decideDigit(c.matcher, c.second, c.readings);
        EXPECT_EQ(d.digit, c.digit);
        EXPECT_GE(d.confidence, 0);
        EXPECT_LE(d.confidence, 1);
    }
    // Agreement of an independent reader makes a digit surer than either.
    EXPECT_GT(decideDigit(sureOf(4, 0.8), {4}).confidence, 0.8);
}

// The doubt about a closed digit is the most odds any one reading gives to
// the figures that close into it.
TEST(RefinedDigits, ClosingDoubt)
{
    DigitOdds threeOrEight{};
    threeOrEight[8] = 0.7;
    threeOrEight[3] = 0.2;
    threeOrEight[5] = 0.1;
    EXPECT_NEAR(closingDoubt(8, {sureOf(8, 1.0), threeOrEight}), 0.3, 1e-9);
    EXPECT_NEAR(closingDoubt(6, {threeOrEight}), 0.1, 1e-9) << "a 5 closes into a 6";
    EXPECT_EQ(closingDoubt(4, {threeOrEight}), 0) << "nothing closes into a 4";
    EXPECT_FALSE(closesInto(8, 3)) << "closing is one way";
}

// The two zones carry the same number: a digit unreadable in one and clear
// in the other is the clear one; where they disagree the stronger wins, and
// a tie gives '*'.
TEST(RefinedDigits, TheTwoZonesCombined)
{
    EXPECT_EQ(decideDigit(combineCorrelated(evenOdds(), sureOf(6, 0.9999)), {}).digit, '6');
    EXPECT_EQ(decideDigit(combineCorrelated(sureOf(5, 0.6), sureOf(6, 0.99999)), {}).digit, '6');
    // Two zones that each rule out the other's digit: the leading one is
    // no surer than its own zone made it.
    DigitOdds nine{};
    nine[9] = 0.92;
    nine[8] = 0.08;
    DigitOdds twoOrEight{};
    twoOrEight[2] = 0.5;
    twoOrEight[8] = 0.3;
    twoOrEight[9] = 0.2;
    const DigitOdds contested = combineCorrelated(nine, twoOrEight);
    EXPECT_LE(contested[9], 0.92 + 1e-12);
    EXPECT_EQ(decideDigit(contested, {}).digit, '*');
    const DigitDecision tie = decideDigit(combineCorrelated(sureOf(5, 0.99), sureOf(6, 0.99)), {});
    EXPECT_EQ(tie.digit, '*');
    EXPECT_LT(tie.confidence, 0.6);
}

// A fold or a stain across a digit of one zone leaves it unsure there; a
// closed figure the other zone reads sure, its counters seen, settles the
// place alone, and the damaged zone's open figures raise no doubt. Nothing
// else settles alone.
TEST(RefinedDigits, AClosedFigureSettledByOneZoneWhereTheOtherIsDamaged)
{
    DigitOdds damaged{}; // an 8 under a fold: a 6 or a 3 in sight
    damaged[6] = 0.5;
    damaged[8] = 0.3;
    damaged[3] = 0.2;
    const ZoneDigit eight{true, sureOf(8, 0.999), true};
    const ZoneDigit unsure{true, damaged, false};
    const struct {
        const char* what;
        ZoneDigit a;
        ZoneDigit b;
        int settling;
    } cases[] = {
        {"an 8 with its counters, the other zone damaged", eight, unsure, 0},
        {"the same, zones swapped", unsure, eight, 1},
        {"a 6 with its counter", {true, sureOf(6, 0.995), true}, unsure, 0},
        {"an 8 whose counters were not seen", {true, sureOf(8, 0.999), false}, unsure, -1},
        {"an 8 not sure enough", {true, sureOf(8, 0.9), true}, unsure, -1},
        {"a 0: counters do not tell it from a 6 or a 9", {true, sureOf(0, 0.999), true}, unsure, -1},
        {"an open figure", {true, sureOf(9, 0.999), true}, unsure, -1},
        {"the other zone sure of another digit", eight, {true, sureOf(3, 0.99), false}, -1},
        {"the other zone without a number", eight, {false, evenOdds(), false}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(settlingZone(c.a, c.b), c.settling);
    }
    // Settled, the place is the 8; with the damaged zone's doubt, '*'.
    const DigitOdds both = combineCorrelated(eight.odds, damaged);
    EXPECT_EQ(decideDigit(both, {}, {eight.odds}).digit, '8');
    EXPECT_EQ(decideDigit(both, {}, {eight.odds, damaged}).digit, '*');
}

// Two zones each sure of a different digit: the combination would take the
// surer one, as surely as it reads; neither is taken. A zone short of sure,
// or without a number, leaves the combination to decide.
TEST(RefinedDigits, TwoZonesSureOfDifferentDigitsAreSureApart)
{
    const ZoneDigit misplaced{true, sureOf(1, 0.99999), false}; // a zone's digits taken one place off
    DigitOdds fourOrOne{}; // the right zone, a 1 its runner-up
    fourOrOne.fill(0.001 / 8);
    fourOrOne[4] = 0.985;
    fourOrOne[1] = 0.014;
    const ZoneDigit right{true, fourOrOne, false};
    EXPECT_EQ(decideDigit(combineCorrelated(misplaced.odds, right.odds), {}).digit, '1');
    EXPECT_TRUE(sureApart(misplaced, right));
    EXPECT_TRUE(sureApart(right, misplaced));
    EXPECT_FALSE(sureApart(misplaced, {true, sureOf(1, 0.99), false})) << "agreeing";
    EXPECT_FALSE(sureApart(misplaced, {true, sureOf(4, 0.9), false})) << "the other unsure";
    EXPECT_FALSE(sureApart(misplaced, {false, evenOdds(), false})) << "the other without a number";
}

} // namespace
} // namespace kvindo
