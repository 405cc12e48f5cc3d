#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kvindo::scanner {

// The resolutions a device offers, in dpi: a list of values, or a range.
struct ResolutionChoice {
    std::vector<double> values; // the list; empty for a range
    double min = 0;
    double max = 0;
    double step = 0;            // 0: any value in the range
    double current = 0;

    [[nodiscard]] bool isRange() const noexcept { return values.empty(); }
};

// The options of a device a person chooses before a scan, as the device
// names them. An option the device lacks is empty.
struct ScannerSettings {
    std::optional<ResolutionChoice> resolution;
    std::vector<std::string> modes;   // e.g. "Color", "Gray", "Lineart"
    std::string mode;
    std::vector<std::string> sources; // only filled when there are several
    std::string source;
};

// Gray or colour, as a person asks for it; devices name their modes in
// their own ways.
enum class ColourMode { Gray, Color };

// The device's own name for the mode among `modes`: SANE's standard name
// ("Gray", "Color") in any letter case first, else the first name that says
// gray (grey) or colour (color) and is not a line-art or halftone mode, such
// as "Grayscale" or "24bit Color". Nothing when no mode fits.
[[nodiscard]] std::optional<std::string> findMode(const std::vector<std::string>& modes, ColourMode wanted);

// The resolution to scan banknotes at: 300 dpi where offered, else the
// offered value nearest to 150-300 dpi (the highest one inside that band).
[[nodiscard]] double preferredResolution(const ResolutionChoice& choice);

// The text with its ASCII letters in lower case: SANE's option values are
// compared without regard to case.
[[nodiscard]] std::string asciiLower(std::string s);

} // namespace kvindo::scanner
