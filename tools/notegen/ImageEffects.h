#pragma once

#include "engine/Image.h"

#include <vector>

namespace kvindo::notegen {

// A normalised Gaussian kernel of radius ceil(3 sigma) (at least 1 tap).
[[nodiscard]] std::vector<double> gaussianKernel(double sigma);

// Blurs a plane of floats (row by row, Width x Height) with a separable
// Gaussian; the border pixels are repeated outwards.
void blurPlane(std::vector<float>& plane, int width, int height, double sigma);

// Blurs a 24-bit image in place with a separable Gaussian in 16-bit fixed
// point; the border pixels are repeated outwards.
void blurRgb24(Image& image, double sigma);

// Encodes a 24-bit image as JPEG at the given quality (0 to 100) and decodes
// it back in place, as a scan saved as JPEG on its way shows it. Throws
// std::runtime_error when Qt cannot.
void roundTripJpeg(Image& image, int quality);

} // namespace kvindo::notegen
