/*
 * Turns the notegen command line into a NoteGenCommand and runs it. parseNoteGenArguments walks
 * the arguments once, letting each option pull its value through a lambda that advances the index.
 * It fills GeneratorOptions over their defaults, and validate then checks the whole set.
 * runNoteGen maps parse failures to exit status 2 with the usage text, runs generateNotes under a
 * GuiSession and maps generation failures to 1.
 */
#include "tools/notegen/CommandLine.h"

#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/GuiSession.h"
#include "tools/notegen/NoteGenerator.h"

#include <charconv>
#include <chrono>
#include <iomanip>
#include <optional>
#include <ostream>
#include <stdexcept>

namespace kvindo::notegen {

namespace {

template <typename T>
T parseNumber(const std::string& option, const std::string& text)
{
    T value{};
    // The whole text must be consumed, so '12x' is refused rather than read as 12.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
        throw std::invalid_argument(option + " expects a number, got '" + text + "'");
    return value;
}

// Empty items are kept: 'a,,b' gives a, an empty item and b, and an empty text gives one empty
// item, which the parsers then refuse.
std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return items;
        start = comma + 1;
    }
}

// Adds the choices a comma list names to those an option gave before; the
// first time the option comes, they replace the default. Throws with the
// choices it expects on an unknown name.
template <typename T, typename Parse>
void takeChoices(std::vector<T>& choices, bool& given, const std::string& list, Parse parse, const std::string& option,
                 const char* expected)
{
    // The given flag lives across calls, so '--canvas note --canvas a4-portrait' yields both
    // choices, while a single '--canvas a4-landscape' drops the default.
    if (!given)
        choices.clear();
    given = true;
    for (const auto& name : splitList(list)) {
        const std::optional<T> choice = parse(name);
        if (!choice)
            throw std::invalid_argument(option + " expects " + expected + ", got '" + name + "'");
        choices.push_back(*choice);
    }
}

} // namespace

NoteGenCommand parseNoteGenArguments(const std::vector<std::string>& args)
{
    NoteGenCommand command;
    GeneratorOptions& o = command.options;
    bool outDirGiven = false;
    bool canvasGiven = false;
    bool backgroundGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as this option's value by advancing i, so the loop skips it; an
        // option at the end with no value throws.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw std::invalid_argument(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            command.help = true;
        } else if (arg == "--count") {
            o.count = parseNumber<int>(arg, value());
        } else if (arg == "--notes") {
            o.notes = parseNumber<int>(arg, value());
        } else if (arg == "--seed") {
            o.seed = parseNumber<std::uint64_t>(arg, value());
        } else if (arg == "--dpi") {
            const std::string& v = value();
            // The range is split at the first dash. A single number sets both minimum and maximum,
            // so '--dpi 200' fixes the resolution.
            const std::size_t dash = v.find('-');
            o.dpiMin = parseNumber<int>(arg, v.substr(0, dash));
            o.dpiMax = dash == std::string::npos ? o.dpiMin : parseNumber<int>(arg, v.substr(dash + 1));
        } else if (arg == "--max-tilt") {
            o.maxTilt = parseNumber<double>(arg, value());
        } else if (arg == "--back-share") {
            o.backShare = parseNumber<double>(arg, value());
        } else if (arg == "--depths") {
            // Unlike --font, a later --depths replaces the earlier list instead of adding to it.
            o.depths.clear();
            for (const auto& d : splitList(value()))
                o.depths.push_back(parseNumber<int>(arg, d));
        } else if (arg == "--font") {
            for (const auto& f : splitList(value())) {
                if (f == "all")
                    o.fonts.insert(o.fonts.end(), boldSerifFonts().begin(), boldSerifFonts().end());
                else
                    o.fonts.push_back(resolveFont(f));
            }
        } else if (arg == "--canvas") {
            takeChoices(o.canvases, canvasGiven, value(), parseCanvas, arg, "note, a4-portrait or a4-landscape");
        } else if (arg == "--background") {
            takeChoices(o.backgrounds, backgroundGiven, value(), parseBackground, arg, "black, gray or white");
        } else if (arg == "--wear") {
            o.wear = parseNumber<double>(arg, value());
        } else if (arg == "--contact-sheet") {
            o.contactSheet = value();
        } else if (arg == "--jobs") {
            o.jobs = parseNumber<int>(arg, value());
        } else if (!arg.empty() && arg[0] == '-') {
            throw std::invalid_argument("unknown option " + arg);
        } else if (!outDirGiven) {
            o.outDir = arg;
            outDirGiven = true;
        } else {
            throw std::invalid_argument("more than one output folder given: " + arg);
        }
    }
    // Validation is skipped with --help, so help is still printed beside otherwise bad options.
    if (!command.help)
        validate(o);
    return command;
}

int runNoteGen(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    NoteGenCommand command;
    try {
        command = parseNoteGenArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        err << "kvindo-notegen: " << e.what() << "\n" << NoteGenUsage;
        return 2;
    }
    if (command.help) {
        out << NoteGenUsage;
        return 0;
    }
    try {
        // The session is constructed before generating and lives for the whole of generateNotes.
        const GuiSession session;
        const auto start = std::chrono::steady_clock::now();
        const auto rows = generateNotes(command.options, &out);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        const int notes = command.options.notes;
        // The manifest has one row per note, so rows divided by notes gives the page count: 300
        // rows with --notes 3 report 100 scans.
        out << "wrote " << rows.size() / static_cast<std::size_t>(notes) << " scans";
        if (notes > 1)
            out << " of " << notes << " notes";
        out << " and manifest.csv to " << command.options.outDir.string() << " in " << std::fixed
            << std::setprecision(1) << took.count() << " s\n";
        if (!command.options.contactSheet.empty())
            out << "contact sheet " << command.options.contactSheet.string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << "kvindo-notegen: " << e.what() << "\n";
        return 1;
    }
}

} // namespace kvindo::notegen
