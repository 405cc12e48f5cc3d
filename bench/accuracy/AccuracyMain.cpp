// kvindo-accuracy: reads a set of generated scans with the engine and prints
// how often each field comes out right, as Markdown.
#include "bench/accuracy/AccuracyRun.h"
#include "bench/accuracy/AccuracyTable.h"
#include "bench/accuracy/RefinedTable.h"
#include "engine/BuiltinEtalon.h"
#include "tools/notegen/CommandLine.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/GuiSession.h"
#ifdef KVINDO_WITH_OCR
#include "ocr/TesseractOpinion.h"
#endif

#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Printed alone for --help or -h, and printed after the error message when the arguments cannot be
// parsed.
constexpr const char* Usage =
    "usage: kvindo-accuracy [--folder DIR] [--failures] [--dump DIR] [--workers N]\n"
    "                       [--count N] [--notes N] [--seed S] [--dpi MIN-MAX] [--max-tilt DEG]\n"
    "                       [--back-share F] [--depths 8,24,32] [--font FILE|NAME|all]\n"
    "                       [--canvas note|a4-portrait|a4-landscape] [--background black|gray|white]\n"
    "                       [--wear LEVEL] [--faces FILE|NAME,...]\n"
    "Generates scans as kvindo-notegen does with the same options (default: 300 scans,\n"
    "seed 1, 150-300 dpi, tilt up to 30 degrees, a tenth backs, depths 8, 24 and 32,\n"
    "the note canvas), or reads DIR with its manifest.csv, analyses each with display\n"
    "mode off on N threads (default 2), scores it against its file name as the batch\n"
    "run does and prints the rates as Markdown; then reads each the refined way, with\n"
    "the matcher alone and with the second reader (Tesseract, where built and its data\n"
    "installed), and prints those rates and the added cost beside the faithful ones,\n"
    "by face, resolution, tilt, face value, canvas, backing and notes per scan. --notes 2\n"
    "or 3 lays that many notes on each scan, a whole-bed page, as kvindo-notegen does; such\n"
    "a scan is read for all its notes at once and each note matched to the reading at its\n"
    "place in reading order (a generated one: the reading that lies where it lies).\n"
    "--wear (0 to 1) wears the notes and scans as kvindo-notegen does and adds a table\n"
    "by the wear on the fronts' number fields (from a folder: its manifest's wear).\n"
    "--faces generates the set once\n"
    "per face given (repeated or a comma list), the same notes in each, for a table\n"
    "over faces. --failures also lists every failed scan with the stage it is put\n"
    "down to; --dump writes the mark regions and zones of every failed scan into DIR\n"
    "as PNG files.\n";

// The parsed command line: the run's options with the generator's settings, the failure listing
// switch and the faces as font paths.
struct Command {
    kvindo::accuracy::RunOptions run;
    bool failures = false;
    std::vector<std::filesystem::path> faces; // --faces: one set per face
};

// Splits at every comma and keeps empty items: "a,,b" gives a, an empty item and b. An empty text
// gives one empty item, and a trailing comma gives a trailing empty one.
std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> items;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return items;
        start = comma + 1;
    }
}

// Handles its own options here and hands every other one to the generator's parser. The checks
// that need both sides run after that parser, since --font is only known from its result.
Command parseCommand(const std::vector<std::string>& args)
{
    Command command;
    // The generator's options are parsed by the generator's own parser; the
    // output folder it insists on is never written.
    std::vector<std::string> generatorArgs{"unwritten"};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Returns the argument after the option and moves i past it, so the loop does not read the
        // value as an option. Throws when the option comes last.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw std::invalid_argument(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--folder") {
            command.run.folder = value();
        } else if (arg == "--dump") {
            command.run.dumpDir = value();
        } else if (arg == "--failures") {
            command.failures = true;
        } else if (arg == "--faces") {
            for (const std::string& face : splitList(value()))
                command.faces.push_back(kvindo::notegen::resolveFont(face));
        } else if (arg == "--workers") {
            const std::string& v = value();
            int workers = 0;
            const auto r = std::from_chars(v.data(), v.data() + v.size(), workers);
            // from_chars must use up the whole text and the number must lie in 1 to 64: "4x", "0"
            // and "65" are all refused.
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || workers < 1 || workers > 64)
                throw std::invalid_argument("--workers expects a number from 1 to 64, got '" + v + "'");
            command.run.workers = workers;
        } else if (arg == "--help" || arg == "-h" || arg == "--jobs" || arg == "--contact-sheet"
                   || (!arg.empty() && arg[0] != '-')) {
            // main answers --help and -h before parsing. --jobs and --contact-sheet are refused
            // here, as --workers sets the jobs. A bare word is refused because the generator's
            // folder is already the fixed "unwritten".
            throw std::invalid_argument("unknown argument " + arg);
        } else {
            // Every other argument is passed on together with the one after it, whatever that is,
            // so a generator option is read as taking one value. An empty argument also lands
            // here.
            generatorArgs.push_back(arg);
            if (i + 1 < args.size())
                generatorArgs.push_back(args[++i]);
        }
    }
    // The generator's parser sees "unwritten" as its output folder, followed by the passed
    // options; only its options are kept.
    command.run.generator = kvindo::notegen::parseNoteGenArguments(generatorArgs).options;
    command.run.generator.jobs = command.run.workers;
    if (!command.faces.empty() && !command.run.generator.fonts.empty())
        throw std::invalid_argument("--faces and --font do not go together: --faces names every face");
    if (!command.faces.empty() && !command.run.folder.empty())
        throw std::invalid_argument("--faces generates its sets; it does not go with --folder");
    return command;
}

// Opens the report with a line describing the scans. For a folder this is only its path, as the
// generator's settings play no part; otherwise it gives the generator's settings and then the
// faces or the font count.
void printSet(std::ostream& out, const Command& command)
{
    const auto& g = command.run.generator;
    if (!command.run.folder.empty()) {
        out << "Scans of " << command.run.folder.string() << " (manifest.csv).\n\n";
        return;
    }
    out << "Generated set: " << g.count << " scans";
    if (g.notes > 1)
        out << " of " << g.notes << " notes";
    out << ", seed " << g.seed << ", " << g.dpiMin << "–" << g.dpiMax
        << " dpi, tilt up to " << g.maxTilt << "°, back share " << g.backShare << ", depths";
    for (std::size_t i = 0; i < g.depths.size(); ++i)
        out << (i ? "," : " ") << g.depths[i];
    out << ", canvas";
    for (std::size_t i = 0; i < g.canvases.size(); ++i)
        out << (i ? "," : " ") << kvindo::notegen::canvasName(g.canvases[i]);
    out << ", backing";
    for (std::size_t i = 0; i < g.backgrounds.size(); ++i)
        out << (i ? "," : " ") << kvindo::notegen::backgroundName(g.backgrounds[i]);
    if (g.wear > 0.0)
        out << ", wear " << g.wear;
    // With --faces the generator's fonts are empty (parseCommand refuses --font beside --faces),
    // so the faces are listed by file stem instead and the sentence ends here.
    if (!command.faces.empty()) {
        out << ", once per face:";
        for (const auto& face : command.faces)
            out << ' ' << face.stem().string();
        out << " (`--font FACE` each).\n\n";
        return;
    }
    // When no fonts were given, the line names the glyph sheet's; otherwise it gives only how many
    // fonts were given.
    out << ", fonts: " << (g.fonts.empty() ? std::string("the glyph sheet's") : std::to_string(g.fonts.size()))
        << ". Same scans as `kvindo-notegen OUT` with these options.\n\n";
}

// The second reader for the refined reading, or null with the reason it is
// missing.
std::unique_ptr<kvindo::FieldOpinion> makeOpinion(std::string& missing)
{
#ifdef KVINDO_WITH_OCR
    // Even when built with the ocr layer, the reader is given up when available() is false, and
    // the message puts that down to missing English data.
    auto opinion = std::make_unique<kvindo::ocr::TesseractOpinion>();
    if (opinion->available())
        return opinion;
    missing = "Tesseract's data for English is not installed";
    return nullptr;
#else
    missing = "this kvindo-accuracy was built without the ocr layer (Tesseract's development files)";
    return nullptr;
#endif
}

// The outcomes of the run, one set per face with --faces.
std::vector<kvindo::accuracy::NoteOutcome> runAll(const Command& command)
{
    // Without --faces this is one run. With them there is one run per face, over a copy of the
    // options whose fonts are that face alone; the outcomes are joined in the order the faces were
    // given, and each run's progress is headed by the face's stem.
    if (command.faces.empty())
        return kvindo::accuracy::runAccuracy(command.run, std::cerr);
    std::vector<kvindo::accuracy::NoteOutcome> all;
    for (const auto& face : command.faces) {
        std::cerr << face.stem().string() << ":\n";
        kvindo::accuracy::RunOptions run = command.run;
        run.generator.fonts = {face};
        auto outcomes = kvindo::accuracy::runAccuracy(run, std::cerr);
        all.insert(all.end(), std::make_move_iterator(outcomes.begin()), std::make_move_iterator(outcomes.end()));
    }
    return all;
}

} // namespace

// Exits 0 after --help or a finished run, 2 on bad arguments (printing the usage) and 1 when the
// run throws.
int main(int argc, char** argv)
{
    Command command;
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        // --help is looked for before any parsing, so it wins even beside an argument that would
        // be refused.
        for (const auto& a : args)
            if (a == "--help" || a == "-h") {
                std::cout << Usage;
                return 0;
            }
        command = parseCommand(args);
    } catch (const std::exception& e) {
        std::cerr << "kvindo-accuracy: " << e.what() << "\n" << Usage;
        return 2;
    }
    try {
        // The session lives for the whole run, as runAccuracy needs a GuiSession on the calling
        // thread when it generates scans.
        const kvindo::notegen::GuiSession session;
        // Must come before runAll, because runAccuracy throws logic_error when the reference
        // glyphs are not loaded.
        kvindo::LoadReferenceGlyphs();
        std::string opinionMissing;
        // The reader is owned here and outlives runAll; the workers share it through the raw
        // pointer in the options. It stays null whenever the missing text is set.
        const std::unique_ptr<kvindo::FieldOpinion> opinion = makeOpinion(opinionMissing);
        command.run.opinion = opinion.get();
        const auto start = std::chrono::steady_clock::now();
        const auto outcomes = runAll(command);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // The Markdown report goes to stdout, while progress and the timing go to stderr, so
        // stdout alone holds the report.
        printSet(std::cout, command);
        kvindo::accuracy::printRates(std::cout, outcomes);
        kvindo::accuracy::printRefinedRates(std::cout, outcomes, opinionMissing);
        if (command.failures)
            kvindo::accuracy::printFailures(std::cout, outcomes);
        // The count is of notes, one outcome each, not of scans: a three-note scan counts three.
        std::fprintf(stderr, "%zu notes in %.1f s\n", outcomes.size(), took.count());
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "kvindo-accuracy: " << e.what() << "\n";
        return 1;
    }
}
