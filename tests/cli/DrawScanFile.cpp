// Writes a drawn scan, a light note-sized rectangle on a near-black canvas,
// to a BMP or PNG file: draw-scan OUT DPI TILT_DEGREES.
#include "DrawnScan.h"
#include "io/ImageFile.h"

#include <cstdlib>
#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " OUT DPI TILT_DEGREES\n";
        return 2;
    }
    try {
        const double dpi = std::stod(argv[2]);
        const double tilt = std::stod(argv[3]);
        kvindo::saveImage(kvindo::test::drawNoteScan(dpi, tilt).image, argv[1]);
    } catch (const std::exception& e) {
        std::cerr << argv[1] << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
