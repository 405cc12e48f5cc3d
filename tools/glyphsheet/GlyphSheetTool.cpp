/*
 * Runs the command-line tool. It parses an optional output folder and a font, draws the digit
 * sheet and the series letters' sheet from the same font file, writes each as a BMP and as raw
 * gray bytes, and prints the measured shares. Only the digit shares decide the exit code; the
 * letter shares are just printed. Failures thrown as standard exceptions while parsing, loading or
 * writing are reported together with the usage text.
 */
#include "tools/glyphsheet/GlyphSheetTool.h"

#include "engine/SeriesLetters.h"
#include "tools/glyphsheet/GlyphSheet.h"
#include "tools/glyphsheet/LetterSheet.h"
#include "tools/notegen/BmpWriter.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/GlyphFont.h"
#include "tools/notegen/GuiSession.h"
#include "tools/notegen/SerialFont.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

namespace kvindo::notegen {

namespace {

constexpr const char* Usage = "usage: kvindo-glyphsheet [OUTDIR] [--font FILE]\n"
                              "Draws the reference glyph sheet into OUTDIR/etalon.bmp (24-bit) and\n"
                              "OUTDIR/etalon.gray (raw gray bytes, row by row), and the series letters'\n"
                              "sheet into OUTDIR/letters.bmp and OUTDIR/letters.gray; OUTDIR defaults to\n"
                              "resources.\n";

} // namespace

// Forwards to the stream overload, so callers that pass their own streams can capture the output.
int runGlyphSheetTool(int argc, char** argv) { return runGlyphSheetTool(argc, argv, std::cout, std::cerr); }

int runGlyphSheetTool(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    std::filesystem::path outDir = "resources";
    std::filesystem::path fontFile = defaultDigitFont();
    try {
        bool dirGiven = false;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // Help wins as soon as it is seen, even after other arguments, and nothing is drawn.
            if (arg == "--help" || arg == "-h") {
                out << Usage;
                return 0;
            }
            if (arg == "--font") {
                // The font value is the next argument, which the loop then skips; a trailing
                // --font is an error.
                if (i + 1 >= argc)
                    throw std::runtime_error("--font needs a value");
                fontFile = resolveFont(argv[++i]);
            } else if (!arg.empty() && arg[0] == '-') {
                throw std::runtime_error("unknown option " + arg);
            } else if (!dirGiven) {
                outDir = arg;
                dirGiven = true;
            } else {
                throw std::runtime_error("more than one output folder given");
            }
        }

        // The session lives until the function returns, spanning every font load and drawing
        // below.
        const GuiSession session;
        const GlyphFont font(fontFile, "0123456789");
        const Image sheetImage = renderGlyphSheet(font);
        // The folder and its parents are created if missing; the files are written before the
        // shares are checked, so a failing run still leaves them on disk.
        std::filesystem::create_directories(outDir);
        writeBmp(sheetImage, outDir / "etalon.bmp");
        writeFileBytes(outDir / "etalon.gray", sheetGrayBytes(sheetImage));

        const auto shares = measureShares(sheetImage);
        out << "glyph sheet " << (outDir / "etalon.bmp").string() << " from " << font.name() << "\n";
        out << "digit  dark %  (expected)  light %  (expected)\n";
        // std::fixed with one decimal stays set on out for the rest of the run, so the letter
        // shares and the deviation print the same way.
        out << std::fixed << std::setprecision(1);
        for (std::size_t d = 0; d < 10; ++d)
            out << "  " << d << "    " << std::setw(5) << shares[d].dark << "   (" << std::setw(4)
                << sheet::ExpectedShares[d].dark << ")     " << std::setw(5) << shares[d].light << "   ("
                << std::setw(4) << sheet::ExpectedShares[d].light << ")\n";

        const SerialFont serialFont(fontFile);
        const Image letterImage = renderLetterSheet(serialFont);
        writeBmp(letterImage, outDir / "letters.bmp");
        writeFileBytes(outDir / "letters.gray", sheetGrayBytes(letterImage));
        out << "letter sheet " << (outDir / "letters.bmp").string() << ", dark %:";
        const std::vector<double> letterShares = letterDarkShares(letterImage);
        for (std::size_t i = 0; i < letterShares.size(); ++i)
            out << " " << SeriesLetters[i] << " " << letterShares[i];
        out << "\n";

        const double worst = worstShareError(shares);
        out << "largest deviation " << worst << " points (tolerance " << sheet::ShareTolerance << ")\n";
        // Only the digit sheet decides the result; a deviation of exactly 6.0 points still returns
        // 0.
        return worst <= sheet::ShareTolerance ? 0 : 1;
    } catch (const std::exception& e) {
        err << "kvindo-glyphsheet: " << e.what() << "\n" << Usage;
        // Exit code 2 keeps usage and file errors apart from a sheet that was drawn but misses its
        // tolerance.
        return 2;
    }
}

} // namespace kvindo::notegen
