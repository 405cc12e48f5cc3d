/*
 * Drives the tool. The command line leads to writeArtwork, which creates the folder, builds one
 * NoteStudio shared by the splash and the icon, then paints, encodes and writes each picture and
 * lastly the help page. Every picture goes through writeImage, so a failure names its target file;
 * the first failure stops the run, and runArtworkTool turns it into exit status 1.
 */
#include "tools/artwork/ArtworkTool.h"

#include "tools/artwork/AppIcon.h"
#include "tools/artwork/ArtworkFile.h"
#include "tools/artwork/BackgroundStrip.h"
#include "tools/artwork/GlassBall.h"
#include "tools/artwork/HelpPage.h"
#include "tools/artwork/SplashScene.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/GuiSession.h"
#include "tools/notegen/NoteStudio.h"

#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kvindo::artwork {

namespace {

// Quality of the splash: the notes' fine lines need it.
constexpr int SplashQuality = 92;
// The strip stays near 700 bytes and within a few levels of its colours.
constexpr int BackgroundQuality = 90;

void writeImage(const std::filesystem::path& folder, std::string_view name, const QImage& image,
                const ImageEncoding& encoding)
{
    // The path is built once and also handed to encodeImage, so that an encoding error can name
    // the file.
    const std::filesystem::path file = folder / name;
    writeFileBytes(file, encodeImage(image, encoding, file));
}

} // namespace

std::string smallIconFile(int size) { return "kvindo-demo-" + std::to_string(size) + ".png"; }

void writeArtwork(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        throw std::runtime_error(folder.string() + ": cannot create the folder: " + ec.message());

    const notegen::NoteStudio studio({notegen::defaultDigitFont()});
    writeImage(folder, SplashFile, paintSplash(studio), {"jpeg", SplashQuality, false});
    writeImage(folder, GrayBallFile, paintGlassBallStrip(BallTint::Gray), {"png"});
    writeImage(folder, BlueBallFile, paintGlassBallStrip(BallTint::Blue), {"png"});
    // The icon is painted once at IconSize and kept, so each small size is a smooth downscale of
    // the same 256-pixel picture; for example, 256 to 32 is a factor of 8.
    const QImage icon = paintAppIcon(studio);
    writeImage(folder, IconFile, icon, {"png"});
    for (const int size : SmallIconSizes)
        writeImage(folder, smallIconFile(size), icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                   {"png"});
    writeImage(folder, BackgroundFile, paintBackgroundStrip(), {"jpeg", BackgroundQuality, true});
    const std::filesystem::path help = folder / HelpFile;
    QByteArray page;
    // helpPageBytes throws without a file name, so its error is rethrown with the help file's path
    // in front.
    try {
        page = helpPageBytes();
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(help.string() + ": " + e.what());
    }
    writeFileBytes(help, page);
}

int runArtworkTool(int argc, char** argv)
{
    // An argument starting with '-' is taken as an option rather than a folder, so it also gets
    // the usage text and status 2.
    if (argc != 2 || std::string_view(argv[1]).starts_with('-')) {
        std::cerr << "usage: kvindo-artwork FOLDER\n"
                     "Draws the desktop program's pictures and help page into FOLDER\n"
                     "(normally resources/app).\n";
        return 2;
    }
    try {
        const notegen::GuiSession session;
        writeArtwork(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "kvindo-artwork: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace kvindo::artwork
