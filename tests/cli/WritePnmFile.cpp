// Writes an image file as the PPM (colour) or PGM (gray) picture file that
// SANE's pnm device scans: write-pnm IMAGE OUT.ppm|OUT.pgm. A colour image
// becomes gray for a PGM as the engine makes it gray.
#include "engine/GrayConversion.h"
#include "io/ImageFile.h"
#include "tests/support/PnmFile.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " IMAGE OUT.ppm|OUT.pgm\n";
        return 2;
    }
    try {
        const kvindo::Image image = kvindo::loadImage(argv[1]);
        const bool colour = std::filesystem::path(argv[2]).extension() != ".pgm";
        kvindo::test::writePnm(argv[2], colour || image.isGray() ? image : kvindo::GrayCopy(image), colour);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
