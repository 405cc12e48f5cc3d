/*
 * Overlays a refined reading on a copy of the faithful record for display, and derives the rename
 * base from that same overlay, so the shown readings and the name agree.
 */
#include "batch/ShownReadings.h"

#include "batch/SafeRename.h"

namespace kvindo {

namespace {

constexpr const char* NothingRead = "#######";

std::string shownZone(const RefinedZone& zone) { return zone.number.empty() ? NothingRead : zone.number; }

} // namespace

AnalisysResult refinedView(const AnalisysResult& faithful, const RefinedReading& refined)
{
    AnalisysResult view = faithful;
    view.Zone1Number = shownZone(refined.zone1);
    view.Zone2Number = shownZone(refined.zone2);
    if (refined.front) {
        view.Denomination = refined.denomination;
        view.UpsideDown = refined.upsideDown;
        // The faithful resolution stays unless the refined reading relocated the note or the
        // faithful stages reported an error.
        if (refined.relocated || !refined.faithfulError.empty())
            view.Resolution = refined.resolution;
    }
    return view;
}

std::string shownSerial(const RefinedReading& refined)
{
    return refined.serial.empty() ? NothingRead : refined.serial;
}

std::string refinedBaseName(const AnalisysResult& faithful, const RefinedReading& refined)
{
    AnalisysResult named = refinedView(faithful, refined);
    // A serial such as "12*4567" is not sure, so the faithful zone 1 names the file instead.
    const bool sure = !refined.serial.empty() && refined.serial.find('*') == std::string::npos;
    named.Zone1Number = sure ? refined.serial : faithful.Zone1Number;
    // The series read where both its letters are; "ХХ" where one is '*'.
    const bool seriesRead = !refined.series.empty() && refined.series.find('*') == std::string::npos;
    return seriesRead ? newBaseName(named, refined.series) : newBaseName(named);
}

} // namespace kvindo
