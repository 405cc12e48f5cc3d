/*
 * Checks preferredResolution on choices given as a list or as a min/max/step range. The table
 * expects 300 when it is offered, else the highest value inside 150 to 300, else the offered value
 * nearest that band. The "any value" range with step 0 also gives 300.
 */
#include "scanner/ScannerOptions.h"

#include <gtest/gtest.h>

namespace kvindo::scanner {
namespace {

TEST(PreferredResolution, Picks300OrTheNearestTo150To300)
{
    struct Case {
        const char* what;
        ResolutionChoice choice;
        double expected;
    };
    const auto list = [](std::vector<double> v) { return ResolutionChoice{std::move(v), 0, 0, 0, 0}; };
    const auto range = [](double min, double max, double step) { return ResolutionChoice{{}, min, max, step, 0}; };
    // In "steps that miss 300", multiples of 7 give 294 and 301; 294 lies inside the band, so it
    // wins over 301 even though 301 is nearer.
    const std::vector<Case> cases = {
        {"list with 300", list({75, 150, 300, 600, 1200}), 300},
        {"highest inside the band", list({75, 100, 200, 250, 400}), 250},
        {"150 when the next is 600", list({75, 150, 600}), 150},
        {"only higher values", list({1200, 600}), 600},
        {"only lower values", list({50, 75, 100}), 100},
        {"nearer above than below", list({100, 320}), 320},
        {"range over 300", range(1, 1200, 1), 300},
        {"range below the band", range(50, 100, 1), 100},
        {"range above the band", range(400, 1200, 1), 400},
        {"steps that miss 300", range(0, 1200, 7), 294},
        {"any value", range(75, 4800, 0), 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(preferredResolution(c.choice), c.expected);
    }
}

} // namespace
} // namespace kvindo::scanner
