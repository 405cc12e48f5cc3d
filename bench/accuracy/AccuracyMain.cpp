// kvindo-accuracy: reads a set of generated scans with the engine and prints
// how often each field comes out right, as Markdown.
#include "bench/accuracy/AccuracyRun.h"
#include "bench/accuracy/AccuracyTable.h"
#include "engine/BuiltinEtalon.h"
#include "tools/notegen/CommandLine.h"
#include "tools/notegen/GuiSession.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const char* Usage =
    "usage: kvindo-accuracy [--folder DIR] [--failures] [--dump DIR] [--workers N]\n"
    "                       [--count N] [--seed S] [--dpi MIN-MAX] [--max-tilt DEG]\n"
    "                       [--back-share F] [--depths 8,24,32] [--font FILE|NAME|all]\n"
    "Generates scans as kvindo-notegen does with the same options (default: 300 scans,\n"
    "seed 1, 150-300 dpi, tilt up to 30 degrees, a tenth backs, depths 8, 24 and 32),\n"
    "or reads DIR with its manifest.csv, analyses each with display mode off on N\n"
    "threads (default 2), scores it against its file name as the batch run does and\n"
    "prints the rates as Markdown. --failures also lists every failed scan with the\n"
    "stage it is put down to; --dump writes the mark regions and zones of every\n"
    "failed scan into DIR as PNG files.\n";

struct Command {
    kvindo::accuracy::RunOptions run;
    bool failures = false;
};

Command parseCommand(const std::vector<std::string>& args)
{
    Command command;
    // The generator's options are parsed by the generator's own parser; the
    // output folder it insists on is never written.
    std::vector<std::string> generatorArgs{"unwritten"};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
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
        } else if (arg == "--workers") {
            const std::string& v = value();
            int workers = 0;
            const auto r = std::from_chars(v.data(), v.data() + v.size(), workers);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || workers < 1 || workers > 64)
                throw std::invalid_argument("--workers expects a number from 1 to 64, got '" + v + "'");
            command.run.workers = workers;
        } else if (arg == "--help" || arg == "-h" || arg == "--jobs" || arg == "--contact-sheet"
                   || (!arg.empty() && arg[0] != '-')) {
            throw std::invalid_argument("unknown argument " + arg);
        } else {
            generatorArgs.push_back(arg);
            if (i + 1 < args.size())
                generatorArgs.push_back(args[++i]);
        }
    }
    command.run.generator = kvindo::notegen::parseNoteGenArguments(generatorArgs).options;
    command.run.generator.jobs = command.run.workers;
    return command;
}

void printSet(std::ostream& out, const Command& command)
{
    const auto& g = command.run.generator;
    if (!command.run.folder.empty()) {
        out << "Scans of " << command.run.folder.string() << " (manifest.csv).\n\n";
        return;
    }
    out << "Generated set: " << g.count << " scans, seed " << g.seed << ", " << g.dpiMin << "–" << g.dpiMax
        << " dpi, tilt up to " << g.maxTilt << "°, back share " << g.backShare << ", depths";
    for (std::size_t i = 0; i < g.depths.size(); ++i)
        out << (i ? "," : " ") << g.depths[i];
    out << ", fonts: " << (g.fonts.empty() ? std::string("the glyph sheet's") : std::to_string(g.fonts.size()))
        << ". Same scans as `kvindo-notegen OUT` with these options.\n\n";
}

} // namespace

int main(int argc, char** argv)
{
    Command command;
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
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
        const kvindo::notegen::GuiSession session;
        kvindo::LoadReferenceGlyphs();
        const auto start = std::chrono::steady_clock::now();
        const auto outcomes = kvindo::accuracy::runAccuracy(command.run, std::cerr);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        printSet(std::cout, command);
        kvindo::accuracy::printRates(std::cout, outcomes);
        if (command.failures)
            kvindo::accuracy::printFailures(std::cout, outcomes);
        std::fprintf(stderr, "%zu scans in %.1f s\n", outcomes.size(), took.count());
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "kvindo-accuracy: " << e.what() << "\n";
        return 1;
    }
}
