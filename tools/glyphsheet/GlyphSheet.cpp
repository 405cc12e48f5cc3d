/*
 * Draws the reference digit sheet in two stages. First comes coverage: figures are filled in white
 * at a supersampled scale and averaged down to a 0-to-1 value per sheet pixel. Then comes inking:
 * the coverage becomes uneven gray ink, is blurred, is clipped to the frame interiors and is
 * framed in black. renderGlyphSheet ties both stages to the fixed sheet layout, while
 * measureShares and worstShareError count dark and light pixels per digit box against the expected
 * shares. sheetGrayBytes flattens any sheet to one gray byte per pixel.
 */
#include "tools/glyphsheet/GlyphSheet.h"

#include "tools/notegen/GlyphFont.h"
#include "tools/notegen/ImageEffects.h"
#include "tools/notegen/Random.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace kvindo::notegen {

namespace {

// With FrameWidth 23 and boxes on rows 3 to 36, the interior is 21 columns by 34 rows; the
// one-pixel outline takes a column on each side.
constexpr int InteriorWidth = sheet::FrameWidth - 2;
constexpr int InteriorHeight = sheet::BoxBottom - sheet::BoxTop;

// The figure of digit d as the sheet draws it, before placing.
QPainterPath sheetFigure(const GlyphFont& font, int d, double pressShare)
{
    const char32_t c = static_cast<char32_t>(U'0' + d);
    // A share of 1 or more uses the font's full press figure; below that, the outline is grown by
    // that share of the press growth, 0.4 of it by default.
    if (pressShare >= 1.0)
        return font.pressFigure(c);
    return growVertically(font.outline(c), pressShare * font.pressGrowth());
}

// Coverage (0..1) of every sheet pixel by the ten digits, drawn Supersampling
// times larger and averaged down, which gives soft edges.
std::vector<float> digitCoverage(const GlyphFont& font, const GlyphSheetStyle& style)
{
    return sheetCoverage(sheet::Width, sheet::Height, style.supersampling, [&](QPainter& painter) {
        const QPainterPath zero = sheetFigure(font, 0, style.pressShare);
        const QRectF zeroBox = zero.boundingRect();
        // The 0's scales are worked out once so that the 1 can borrow them below.
        const double zeroScaleY = InteriorHeight / zeroBox.height();
        const double zeroScaleX = InteriorWidth * style.widthFill / zeroBox.width();

        for (int d = 0; d < 10; ++d) {
            const QPainterPath figure = sheetFigure(font, d, style.pressShare);
            const QRectF box = figure.boundingRect();
            // Every other digit is stretched on its own to span 34 rows and 0.88 of 21 columns,
            // about 18.5, so all of them share one height whatever the font's proportions.
            double sx = InteriorWidth * style.widthFill / box.width();
            double sy = InteriorHeight / box.height();
            // Subtracting box.top() * sy moves the scaled ink's top onto row 3, since the
            // transform scales before it translates.
            double top = sheet::BoxTop - box.top() * sy; // ink top on the box's first row
            if (d == 1) {
                // The 1 keeps the proportions and the baseline of the 0: a
                // little shorter.
                sx = zeroScaleX;
                sy = zeroScaleY;
                // Taking the 0's offset as well as its scale puts the 1 exactly where the 0 would
                // stand vertically.
                top = sheet::BoxTop - zeroBox.top() * sy;
            }
            // Digits are centred in their frames; the 1 stands at the left of
            // its frame, so that its box (the interior's left 16 columns)
            // holds all of it but the right end of its foot.
            const double interiorLeft = sheet::FrameLeft[static_cast<std::size_t>(d)] + 1;
            // For the 0, whose frame starts at column 3, the interior starts at 4, so a width of
            // 18.48 gives left = 4 + 1.26 = 5.26; the 1, framed at 34, starts at 35.5 by default.
            const double left = d == 1 ? interiorLeft + style.oneInset
                                       : interiorLeft + (InteriorWidth - box.width() * sx) / 2.0;
            QTransform t;
            // Translating by left - box.left() * sx lands the figure's leftmost ink exactly on
            // left.
            t.translate(left - box.left() * sx, top);
            t.scale(sx, sy);
            painter.fillPath(t.map(figure), Qt::white);
        }
    });
}

} // namespace

std::vector<float> sheetCoverage(int width, int height, int supersampling,
                                 const std::function<void(QPainter&)>& draw)
{
    // A supersampling below 1 is treated as 1, which gives a plain anti-aliased drawing.
    const int k = std::max(1, supersampling);
    QImage big(width * k, height * k, QImage::Format_Grayscale8);
    big.fill(0);
    {
        QPainter painter(&big);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Scaling the painter lets draw work in sheet pixels while it paints the big image.
        painter.scale(k, k);
        draw(painter);
    }
    // The painter's block has closed by here, so all drawing is finished before the pixels are
    // read.
    std::vector<float> coverage(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Each sheet pixel sums a k x k block; with k = 8 a fully white block sums 64 x 255 = 16320,
    // and norm maps that to 1.0.
    const double norm = 1.0 / (255.0 * k * k);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int j = 0; j < k; ++j) {
                const uchar* line = big.constScanLine(y * k + j) + x * k;
                for (int i = 0; i < k; ++i)
                    sum += line[i];
            }
            coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]
                = static_cast<float>(sum * norm);
        }
    return coverage;
}

Image inkSheet(const std::vector<float>& coverage, const SheetFrames& frames, const GlyphSheetStyle& style)
{
    const int width = frames.sheetWidth;
    const int height = frames.sheetHeight;
    // True only strictly inside an outline: for the frame at column 3 with width 23 that means
    // columns 4 to 24, on rows top + 1 to bottom - 1.
    const auto insideFrame = [&](int x, int y) {
        if (y <= frames.top || y >= frames.bottom)
            return false;
        return std::any_of(frames.lefts.begin(), frames.lefts.end(),
                           [&](int left) { return x > left && x < left + frames.frameWidth - 1; });
    };

    // Ink that is not quite even, as printed ink scans.
    Random random(style.seed);
    // The coverage must hold sheetWidth x sheetHeight values row by row, as sheetCoverage returns
    // them; plane takes its size and is read as that grid.
    std::vector<float> plane(coverage.size());
    for (std::size_t i = 0; i < plane.size(); ++i) {
        // One random draw per pixel, in row order; with the defaults each solid pixel gets an ink
        // gray up to 22 either side of 30.
        const double ink = style.inkLevel + style.inkSpread * (2.0 * random.uniform() - 1.0);
        // Coverage 0 stays paper at 255, coverage 1 becomes the ink gray, and partial coverage
        // lands in between: 0.5 with ink 30 gives 142.5.
        plane[i] = static_cast<float>(255.0 - coverage[i] * (255.0 - ink));
    }
    // The blur comes after the noise, so it softens both the edges and the grain.
    blurPlane(plane, width, height, style.softness);

    // Ink stays inside the frames; the paper around them is pure white.
    Image out(PixelFormat::Rgb24, width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = out.row(y);
        for (int x = 0; x < width; ++x) {
            // The blur can push ink past the interior; anything outside it is reset to white here.
            const double v = insideFrame(x, y)
                ? std::clamp(std::round(static_cast<double>(
                                 plane[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)])),
                             0.0, 255.0)
                : 255.0;
            row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = static_cast<std::uint8_t>(v);
        }
    }

    // The frames, drawn last so that soft ink edges never lighten them.
    for (const int left : frames.lefts) {
        // right is the outline's last column, left + 22 for the sheet's frames, and the outline
        // spans rows top to bottom inclusive.
        const int right = left + frames.frameWidth - 1;
        for (int x = left; x <= right; ++x) {
            out.setPixel(x, frames.top, Black);
            out.setPixel(x, frames.bottom, Black);
        }
        for (int y = frames.top; y <= frames.bottom; ++y) {
            out.setPixel(left, y, Black);
            out.setPixel(right, y, Black);
        }
    }
    return out;
}

Image renderGlyphSheet(const GlyphFont& font, const GlyphSheetStyle& style)
{
    // The frames come from the fixed sheet constants, so the result is 314 x 40 with ten frames.
    const SheetFrames frames{sheet::Width, sheet::Height, sheet::FrameWidth, sheet::FrameTop, sheet::FrameBottom,
                             std::vector<int>(sheet::FrameLeft.begin(), sheet::FrameLeft.end())};
    return inkSheet(digitCoverage(font, style), frames, style);
}

std::array<sheet::Shares, 10> measureShares(const Image& image)
{
    // Only the top-left 314 x 40 is read, so a larger image passes.
    if (image.width() < sheet::Width || image.height() < sheet::Height)
        throw std::invalid_argument("a glyph sheet is at least 314 x 40 pixels");
    std::array<sheet::Shares, 10> shares{};
    for (std::size_t d = 0; d < 10; ++d) {
        const sheet::Box box = sheet::Boxes[d];
        int dark = 0;
        int light = 0;
        for (int y = sheet::BoxTop; y < sheet::BoxBottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                const int g = GrayLevel(image.pixel(x, y));
                // Pixels from 100 to 180 count in neither share, so dark plus light can stay below
                // 100%.
                dark += g < 100 ? 1 : 0;
                light += g > 180 ? 1 : 0;
            }
        // Box areas differ: 21 x 34 = 714 pixels for most digits, 16 x 34 = 544 for the 1 and 20 x
        // 34 = 680 for the 4.
        const double area = static_cast<double>((box.right - box.left) * (sheet::BoxBottom - sheet::BoxTop));
        shares[d] = {100.0 * dark / area, 100.0 * light / area};
    }
    return shares;
}

double worstShareError(const std::array<sheet::Shares, 10>& shares)
{
    double worst = 0.0;
    for (std::size_t d = 0; d < 10; ++d) {
        // Dark and light errors are weighed alike; a perfect match returns 0.
        worst = std::max(worst, std::abs(shares[d].dark - sheet::ExpectedShares[d].dark));
        worst = std::max(worst, std::abs(shares[d].light - sheet::ExpectedShares[d].light));
    }
    return worst;
}

std::vector<std::uint8_t> sheetGrayBytes(const Image& image)
{
    std::vector<std::uint8_t> bytes;
    // The result holds exactly width x height bytes, one gray level per pixel.
    bytes.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            bytes.push_back(GrayLevel(image.pixelInside(x, y)));
    return bytes;
}

} // namespace kvindo::notegen
