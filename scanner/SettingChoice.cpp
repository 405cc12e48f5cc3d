// Settings a person asks for by meaning (gray or colour, a resolution in
// dpi), set in the terms the device offers.
#include "scanner/ScannerDevice.h"
#include "scanner/ScannerError.h"
#include "scanner/ScannerOptions.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace kvindo::scanner {

namespace {

// A plain substring search that is case-sensitive, so callers pass text already run through
// asciiLower.
bool containsAny(const std::string& text, std::initializer_list<std::string_view> words)
{
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return text.find(w) != std::string::npos; });
}

// Shortest text that reads back to the same double, with '.' as the decimal point: 150.0 gives
// "150". If to_chars fails, it gives an empty string.
std::string number(double v)
{
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return std::string(text, ec == std::errc() ? end : text);
}

std::string joined(const std::vector<std::string>& items)
{
    std::string list;
    for (const std::string& s : items)
        list += (list.empty() ? "" : ", ") + s;
    return list;
}

// What the device offers, for messages: "75, 150, 300 dpi", "1 to 1200 dpi".
std::string offered(const ResolutionChoice& choice)
{
    if (!choice.isRange()) {
        std::vector<std::string> values;
        for (double v : choice.values)
            values.push_back(number(v));
        return joined(values) + " dpi";
    }
    std::string text = number(choice.min) + " to " + number(choice.max) + " dpi";
    // A step of 1 adds nothing to "1 to 1200 dpi", so it is left out.
    if (choice.step > 0 && choice.step != 1)
        text += " in steps of " + number(choice.step);
    return text;
}

// A list needs an exact match. A range needs min <= dpi <= max and, when step > 0, a whole number
// of steps from min: with min 50 and step 25, 150 is 4 steps and offered, while 160 is 4.4 and is
// not.
bool offers(const ResolutionChoice& choice, double dpi)
{
    if (!choice.isRange())
        return std::find(choice.values.begin(), choice.values.end(), dpi) != choice.values.end();
    if (dpi < choice.min || dpi > choice.max)
        return false;
    if (choice.step <= 0)
        return true;
    const double steps = (dpi - choice.min) / choice.step;
    // The 1e-6 tolerance absorbs rounding in the division of fixed-point values.
    return std::abs(steps - std::round(steps)) < 1e-6;
}

} // namespace

// The first pass accepts only the standard name, so "Color" wins over an earlier "24bit Color".
// The second pass takes the first fitting mode in list order.
std::optional<std::string> findMode(const std::vector<std::string>& modes, ColourMode wanted)
{
    const std::string standard = asciiLower(wanted == ColourMode::Gray ? SANE_VALUE_SCAN_MODE_GRAY : SANE_VALUE_SCAN_MODE_COLOR);
    for (const std::string& mode : modes)
        if (asciiLower(mode) == standard)
            return mode;
    // Backends that name modes their own way still say what they are;
    // colour line art and halftone are one bit per pixel, not a scan to read.
    for (const std::string& mode : modes) {
        const std::string name = asciiLower(mode);
        const bool fits = wanted == ColourMode::Gray ? containsAny(name, {"gray", "grey"})
                                                     : containsAny(name, {"color", "colour"});
        if (fits && !containsAny(name, {"lineart", "line art", "halftone"}))
            return mode;
    }
    return std::nullopt;
}

// Checks against what the device offers first, so a refused dpi is reported with the offered
// values rather than as a bare SANE failure.
void ScannerDevice::setResolution(double dpi)
{
    const ScannerSettings now = settings();
    if (!now.resolution)
        throw ScannerError(m_name + ": the device has no resolution setting");
    if (!offers(*now.resolution, dpi))
        throw ScannerError(m_name + ": " + number(dpi) + " dpi is not offered (" + offered(*now.resolution) + ")");
    setOption(SANE_NAME_SCAN_RESOLUTION, number(dpi));
}

// Returns the device's own name for the mode that was set, which can differ from the standard one.
std::string ScannerDevice::chooseMode(ColourMode wanted)
{
    const ScannerSettings now = settings();
    if (now.modes.empty())
        throw ScannerError(m_name + ": the device has no scan mode setting");
    const char* what = wanted == ColourMode::Gray ? "gray" : "colour";
    const std::optional<std::string> mode = findMode(now.modes, wanted);
    if (!mode)
        throw ScannerError(m_name + ": no " + what + " mode (the device offers " + joined(now.modes) + ")");
    setOption(SANE_NAME_SCAN_MODE, *mode);
    return *mode;
}

} // namespace kvindo::scanner
