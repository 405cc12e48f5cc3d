/*
 * Reads and writes a SANE device's options by name as text, and gathers its resolution, mode and
 * source options into a ScannerSettings. Options are found by walking SANE's descriptors from
 * index 1 until none is returned. option and setOption convert between text and the descriptor's
 * type (bool, int, fixed or string). setOption checks a value against the descriptor's range, word
 * list or string list before sending it. settings reads current values through option, and
 * choosePreferredResolution chains settings, preferredResolution and setOption, so each resolution
 * read or write goes through the same checks.
 */
#include "scanner/ScannerDevice.h"
#include "scanner/ScannerError.h"
#include "scanner/ScannerOptions.h"

#include "engine/SupportedResolution.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace kvindo::scanner {

namespace {

// Scans at the top of the band the analysis is made for, or as near it as
// the device allows.
constexpr double PreferredDpi = HighestSupportedResolution;
// The lower edge of the band; distanceToBand and the step-up in preferredResolution measure
// against it.
constexpr double LowestDpi = LowestSupportedResolution;

// Gives 0 for any value inside [LowestDpi, PreferredDpi], otherwise the distance to the nearer
// edge; for example, a value 50 dpi below LowestDpi gives 50.
double distanceToBand(double v)
{
    return v < LowestDpi ? LowestDpi - v : v > PreferredDpi ? v - PreferredDpi : 0;
}

// SANE_TYPE_FIXED words hold fixed-point numbers that SANE_UNFIX turns into doubles; SANE_TYPE_INT
// words are plain integers.
double toDouble(SANE_Value_Type type, SANE_Word w)
{
    return type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : static_cast<double>(w);
}

// from_chars has to consume the whole text, so "300x", " 300", "+300" and "" give nothing, and so
// do infinities and NaN. It ignores the locale, so the decimal point is always '.'.
std::optional<double> parseNumber(const std::string& text)
{
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// SANE ends a string list with a null pointer. Any other constraint gives an empty list, which
// setOption takes to mean any string is allowed.
std::vector<std::string> stringList(const SANE_Option_Descriptor* d)
{
    std::vector<std::string> result;
    if (d && d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
        for (const SANE_String_Const* s = d->constraint.string_list; s && *s; ++s)
            result.emplace_back(*s);
    return result;
}

} // namespace

double preferredResolution(const ResolutionChoice& choice)
{
    if (choice.isRange()) {
        // std::clamp needs min <= max. It pulls the band's top into the device's range.
        double v = std::clamp(PreferredDpi, choice.min, choice.max);
        if (choice.step > 0) {
            // Round down onto the device's steps; step up again if that left the range.
            v = choice.min + std::floor((v - choice.min) / choice.step) * choice.step;
            // Steps back up only when the rounded value fell below the band and one more step
            // still fits under max.
            if (v < LowestDpi && v + choice.step <= choice.max)
                v += choice.step;
        }
        return v;
    }
    // A non-range choice has at least one value, so front() is valid.
    double best = choice.values.front();
    for (double v : choice.values) {
        const double d = distanceToBand(v), bestD = distanceToBand(best);
        // A nearer value wins. Among values inside the band (distance 0) the higher wins. Among
        // equally distant values outside the band, the first in the list is kept.
        if (d < bestD || (d == bestD && d == 0 && v > best))
            best = v;
    }
    return best;
}

// SANE's option 0 is the option count, so the search starts at 1 and ends at the first index with
// no descriptor. Group entries are headings with no value and are skipped. Returns -1 when the
// name is not found.
int ScannerDevice::findOption(const std::string& optionName) const
{
    const auto handle = static_cast<SANE_Handle>(m_handle);
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
        if (!d)
            return -1;
        if (d->name && optionName == d->name && d->type != SANE_TYPE_GROUP)
            return i;
    }
}

std::string ScannerDevice::unknownOption(const std::string& optionName) const
{
    // The names a person can set now, so that a misspelt one can be put right.
    const auto handle = static_cast<SANE_Handle>(m_handle);
    std::string names;
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
        if (!d)
            break;
        // Only options that are named, active and settable are listed, since only those can be
        // passed to setOption now.
        if (d->name && *d->name && d->type != SANE_TYPE_GROUP && SANE_OPTION_IS_ACTIVE(d->cap)
            && SANE_OPTION_IS_SETTABLE(d->cap))
            names += (names.empty() ? "" : ", ") + std::string(d->name);
    }
    return m_name + ": no option \"" + optionName + "\"" + (names.empty() ? "" : " (the device's options: " + names + ")");
}

std::string ScannerDevice::option(const std::string& optionName) const
{
    const auto handle = static_cast<SANE_Handle>(m_handle);
    const int index = findOption(optionName);
    const SANE_Option_Descriptor* d = index < 0 ? nullptr : sane_get_option_descriptor(handle, index);
    if (!d)
        throw ScannerError(unknownOption(optionName));
    if (!SANE_OPTION_IS_ACTIVE(d->cap) || d->type == SANE_TYPE_BUTTON)
        throw ScannerError(m_name + ": option \"" + optionName + "\" has no value now");
    // At least one word, plus one extra zero byte, so a string value stays terminated even if the
    // device fills all d->size bytes.
    std::vector<char> value(static_cast<std::size_t>(std::max<SANE_Int>(d->size, sizeof(SANE_Word))) + 1, 0);
    const SANE_Status status = sane_control_option(handle, index, SANE_ACTION_GET_VALUE, value.data(), nullptr);
    if (status != SANE_STATUS_GOOD)
        throw ScannerError(failure(status) + " (option \"" + optionName + "\")");
    if (d->type == SANE_TYPE_STRING)
        return std::string(value.data());
    SANE_Word w;
    // The char buffer may not be aligned for SANE_Word, so the first word is copied out. For a
    // list option only its first element is returned.
    std::memcpy(&w, value.data(), sizeof w);
    if (d->type == SANE_TYPE_BOOL)
        return w ? "true" : "false";
    if (d->type == SANE_TYPE_INT)
        return std::to_string(w);
    char text[32];
    // A fixed value becomes its shortest decimal text. If to_chars fails, the result is an empty
    // string.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, SANE_UNFIX(w));
    return std::string(text, ec == std::errc() ? end : text);
}

// Parses the text into the descriptor's type and checks it against the constraint before
// SANE_ACTION_SET_VALUE; any failure throws ScannerError.
void ScannerDevice::setOption(const std::string& optionName, const std::string& value)
{
    const auto handle = static_cast<SANE_Handle>(m_handle);
    const int index = findOption(optionName);
    const SANE_Option_Descriptor* d = index < 0 ? nullptr : sane_get_option_descriptor(handle, index);
    if (!d)
        throw ScannerError(unknownOption(optionName));
    const std::string named = m_name + ": option \"" + optionName + "\"";
    if (!SANE_OPTION_IS_ACTIVE(d->cap))
        throw ScannerError(named + " is not active now");
    if (!SANE_OPTION_IS_SETTABLE(d->cap))
        throw ScannerError(named + " cannot be set");
    const auto badValue = [&](const std::string& why) {
        return ScannerError(named + ": bad value \"" + value + "\" (" + why + ")");
    };

    std::vector<char> buffer;
    SANE_Word word = 0;
    // Bool, int and fixed values are sent from word. A string points data at buffer, and a button
    // sets it to null.
    void* data = &word;
    switch (d->type) {
    case SANE_TYPE_BOOL: {
        // Accepts true/yes/on/1 and false/no/off/0 in any letter case.
        const std::string v = asciiLower(value);
        if (v == "true" || v == "yes" || v == "on" || v == "1")
            word = SANE_TRUE;
        else if (v == "false" || v == "no" || v == "off" || v == "0")
            word = SANE_FALSE;
        else
            throw badValue("expected true or false");
        break;
    }
    case SANE_TYPE_INT:
    case SANE_TYPE_FIXED: {
        // Only single-word options are accepted. A list option's size is a multiple of the word
        // size.
        if (d->size != static_cast<SANE_Int>(sizeof(SANE_Word)))
            throw badValue("the option takes a list of numbers");
        const std::optional<double> v = parseNumber(value);
        if (!v)
            throw badValue("expected a number");
        if (d->type == SANE_TYPE_INT) {
            // Rejects fractions and magnitudes beyond SANE_Word before the cast, which could
            // otherwise overflow.
            if (*v != std::floor(*v) || std::abs(*v) > std::numeric_limits<SANE_Word>::max())
                throw badValue("expected a whole number");
            word = static_cast<SANE_Word>(*v);
        } else {
            // SANE_Fixed keeps 16 integer bits with a sign, so SANE_FIX of 32768 or more would not
            // fit.
            if (std::abs(*v) >= 32768)
                throw badValue("out of range");
            word = SANE_FIX(*v);
        }
        // Compared in word units, so for a fixed option both sides are fixed-point. The range's
        // quant is not checked here.
        if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
            const SANE_Range* r = d->constraint.range;
            if (word < r->min || word > r->max)
                throw badValue("allowed: " + std::to_string(toDouble(d->type, r->min)) + " to "
                               + std::to_string(toDouble(d->type, r->max)));
        } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            const SANE_Word* list = d->constraint.word_list;
            // The first word of a SANE word list is its count; for {3, 75, 150, 300} the search
            // covers 75, 150 and 300.
            if (std::find(list + 1, list + 1 + list[0], word) == list + 1 + list[0])
                throw badValue("not one of the values the device offers");
        }
        break;
    }
    case SANE_TYPE_STRING: {
        const std::vector<std::string> allowed = stringList(d);
        // The match is exact, letter case included.
        if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), value) == allowed.end()) {
            std::string list;
            for (const std::string& s : allowed)
                list += (list.empty() ? "" : ", ") + s;
            throw badValue("allowed: " + list);
        }
        // d->size includes the terminating zero, so a size of 8 admits at most 7 characters.
        if (d->size <= 0 || value.size() >= static_cast<std::size_t>(d->size))
            throw badValue("too long");
        // The zero fill terminates the string inside the buffer.
        buffer.assign(static_cast<std::size_t>(d->size), 0);
        std::memcpy(buffer.data(), value.data(), value.size());
        data = buffer.data();
        break;
    }
    case SANE_TYPE_BUTTON:
        // A button is pressed, not given a value.
        data = nullptr;
        break;
    default:
        throw ScannerError(named + " cannot be set");
    }
    SANE_Int info = 0;
    const SANE_Status status = sane_control_option(handle, index, SANE_ACTION_SET_VALUE, data, &info);
    if (status != SANE_STATUS_GOOD)
        throw ScannerError(failure(status) + " (option \"" + optionName + "\" = \"" + value + "\")");
}

// The resolution is filled only for an active int or fixed option with a list or a positive max.
// The mode is filled for any active string option. The sources are filled only when more than one
// is offered.
ScannerSettings ScannerDevice::settings() const
{
    const auto handle = static_cast<SANE_Handle>(m_handle);
    ScannerSettings result;
    // Returns null both for a missing option and for one that is inactive now.
    const auto active = [&](const char* name) -> const SANE_Option_Descriptor* {
        const int index = findOption(name);
        const SANE_Option_Descriptor* d = index < 0 ? nullptr : sane_get_option_descriptor(handle, index);
        return d && SANE_OPTION_IS_ACTIVE(d->cap) ? d : nullptr;
    };

    if (const SANE_Option_Descriptor* d = active(SANE_NAME_SCAN_RESOLUTION);
        d && (d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED)) {
        ResolutionChoice choice;
        if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            const SANE_Word* list = d->constraint.word_list;
            // list[0] is the count, so the values are list[1] to list[list[0]].
            for (SANE_Word i = 1; i <= list[0]; ++i)
                choice.values.push_back(toDouble(d->type, list[i]));
        } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
            choice.min = toDouble(d->type, d->constraint.range->min);
            choice.max = toDouble(d->type, d->constraint.range->max);
            choice.step = toDouble(d->type, d->constraint.range->quant);
        }
        // An option with no list and no range leaves both empty, and resolution stays unset.
        if (!choice.values.empty() || choice.max > 0) {
            // The current value is read back as text. If it does not parse, current becomes 0.
            const std::optional<double> current = parseNumber(option(SANE_NAME_SCAN_RESOLUTION));
            choice.current = current.value_or(0);
            result.resolution = choice;
        }
    }
    if (const SANE_Option_Descriptor* d = active(SANE_NAME_SCAN_MODE); d && d->type == SANE_TYPE_STRING) {
        result.modes = stringList(d);
        result.mode = option(SANE_NAME_SCAN_MODE);
    }
    if (const SANE_Option_Descriptor* d = active(SANE_NAME_SCAN_SOURCE); d && d->type == SANE_TYPE_STRING) {
        std::vector<std::string> sources = stringList(d);
        // A single source offers no choice, so sources and source stay empty.
        if (sources.size() > 1) {
            result.sources = std::move(sources);
            result.source = option(SANE_NAME_SCAN_SOURCE);
        }
    }
    return result;
}

// Returns 0 without touching the device when it has no resolution setting. Otherwise it sets the
// chosen dpi and returns it; setOption may still throw.
double ScannerDevice::choosePreferredResolution()
{
    const ScannerSettings now = settings();
    if (!now.resolution)
        return 0;
    const double dpi = preferredResolution(*now.resolution);
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, dpi);
    // to_chars writes '.' whatever the locale, matching what parseNumber reads in setOption.
    setOption(SANE_NAME_SCAN_RESOLUTION, std::string(text, ec == std::errc() ? end : text));
    return dpi;
}

std::string asciiLower(std::string s)
{
    // The cast to unsigned char keeps bytes above 127 in the range std::tolower accepts.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace kvindo::scanner
