#include "cli/ResultReport.h"

#include "cli/JsonText.h"
#include "engine/AnalyzeNote.h"
#include "engine/SupportedResolution.h"

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace kvindo::cli {

namespace {

// The statistics texts in the order the engine appends them.
constexpr std::array<std::string_view, 3> StatisticsKeys = {"note_size", "elapsed", "tilt"};
constexpr std::array<std::string_view, 3> StatisticsLabels = {"note size:    ", "elapsed:      ", "tilt:         "};

} // namespace

void analyzeImage(Image& source, bool display, FileReport& report)
{
    try {
        AnalisysResult result{};
        AnalyzeNote(source, display, display ? &report.statistics : nullptr, result);
        report.result = result;
    } catch (const std::exception& e) {
        report.error = std::string("analysis failed: ") + e.what();
    }
}

std::optional<std::string> resolutionWarning(const AnalisysResult& result)
{
    const std::int32_t dpi = result.Resolution;
    if (dpi <= 0 || (dpi >= LowestSupportedResolution && dpi <= HighestSupportedResolution))
        return std::nullopt;
    return "the scan's resolution of about " + std::to_string(dpi) + " dpi is outside "
        + std::to_string(LowestSupportedResolution) + "-" + std::to_string(HighestSupportedResolution)
        + " dpi: the reading may be wrong";
}

void writePlainReport(std::ostream& out, const FileReport& report)
{
    if (!report.result)
        return;
    const AnalisysResult& r = *report.result;
    out << report.file.string() << '\n';
    out << "  zone 1:       " << r.Zone1Number << '\n';
    out << "  zone 2:       " << r.Zone2Number << '\n';
    out << "  denomination: ";
    if (r.Denomination < 0)
        out << "not found\n";
    else
        out << r.Denomination << " roubles\n";
    out << "  upside down:  " << (r.UpsideDown != 0 ? "yes" : "no") << '\n';
    out << "  resolution:   " << r.Resolution << " dpi\n";
    if (const auto warning = resolutionWarning(r))
        out << "  warning:      " << *warning << '\n';
    for (std::size_t i = 0; i < report.statistics.size() && i < StatisticsLabels.size(); ++i)
        out << "  " << StatisticsLabels[i] << report.statistics[i] << (i == 2 ? " degrees\n" : "\n");
    if (report.marked)
        out << "  marked image: " << report.marked->string() << '\n';
    out << '\n';
}

void writeJsonMembers(std::ostream& out, const FileReport& report)
{
    out << "\"file\":" << jsonQuoted(report.file.string());
    if (report.result) {
        const AnalisysResult& r = *report.result;
        out << ",\"zone1\":" << jsonQuoted(r.Zone1Number) << ",\"zone2\":" << jsonQuoted(r.Zone2Number)
            << ",\"denomination\":" << r.Denomination << ",\"upside_down\":" << static_cast<int>(r.UpsideDown)
            << ",\"resolution\":" << r.Resolution;
        for (std::size_t i = 0; i < report.statistics.size() && i < StatisticsKeys.size(); ++i)
            out << ",\"" << StatisticsKeys[i] << "\":" << jsonQuoted(report.statistics[i]);
        if (const auto warning = resolutionWarning(r))
            out << ",\"warning\":" << jsonQuoted(*warning);
    }
    if (!report.error.empty())
        out << ",\"error\":" << jsonQuoted(report.error);
}

void writeJsonReport(std::ostream& out, const FileReport& report)
{
    out << '{';
    writeJsonMembers(out, report);
    out << "}\n";
}

bool printFileReport(std::ostream& out, std::ostream& err, const FileReport& report, bool json)
{
    if (json)
        writeJsonReport(out, report);
    else
        writePlainReport(out, report);
    out.flush();
    if (report.error.empty())
        return true;
    err << "kvindo: " << report.file.string() << ": " << report.error << '\n';
    return false;
}

} // namespace kvindo::cli
