#pragma once

#include <QPainterPath>
#include <QRawFont>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace kvindo::notegen {

// The share of a figure's height that a numbering press gives its thin
// horizontal strokes. Serif figures have hairline horizontals; printed by a
// press they come out heavier, so that no figure falls apart into two runs of
// dark columns.
inline constexpr double PressStrokeShare = 0.15;

// One font file and the figure outlines drawn from it.
//
// The outlines are made once, when the font is loaded, so that rendering
// threads only read finished paths. Coordinates are those of the font at a
// pixel size of 1000: x to the right, y downwards, the baseline at y = 0.
class GlyphFont {
public:
    // Loads the font file and makes the outlines of the given characters
    // (UTF-8). Throws std::runtime_error naming the file when it cannot be
    // read or lacks one of the characters.
    GlyphFont(const std::filesystem::path& file, std::string_view characters);

    // The file's name without folder and extension, e.g. "LiberationSerif-Bold".
    [[nodiscard]] const std::string& name() const noexcept { return m_name; }
    [[nodiscard]] const std::filesystem::path& file() const noexcept { return m_file; }

    [[nodiscard]] bool has(char32_t c) const { return m_press.contains(c); }

    // The plain outline of a character.
    [[nodiscard]] const QPainterPath& outline(char32_t c) const;

    // The outline as a numbering press prints it: grown vertically by
    // pressGrowth(), which brings the thin horizontals of the "0" to
    // PressStrokeShare of its height.
    [[nodiscard]] const QPainterPath& pressFigure(char32_t c) const;

    [[nodiscard]] double pressGrowth() const noexcept { return m_growth; }

    // Outline of a text set on one line from x = 0, advancing by the font's
    // own advances (no kerning); characters the font lacks are skipped.
    [[nodiscard]] QPainterPath textPath(std::u32string_view text) const;

private:
    std::filesystem::path m_file;
    std::string m_name;
    QRawFont m_raw;
    double m_growth = 0.0;
    std::map<char32_t, QPainterPath> m_plain;
    std::map<char32_t, QPainterPath> m_press;
};

// The path with its bounding box worked out. QPainterPath fills that cache
// in on first use, a write into data its copies share; a path that several
// rendering threads read must be settled before they start.
[[nodiscard]] QPainterPath settled(QPainterPath path);

// Grows a filled outline vertically: every point within Amount / 2 above or
// below the outline is added, nothing sideways. Thickens horizontal strokes by
// Amount and leaves vertical stems as wide as they were.
[[nodiscard]] QPainterPath growVertically(const QPainterPath& outline, double amount);

// Thickness of the topmost dark run in the middle column of a filled outline,
// measured by drawing it; the thin top stroke of a "0".
[[nodiscard]] double topStrokeThickness(const QPainterPath& outline);

// Decodes UTF-8 text into code points; malformed bytes become U+FFFD.
[[nodiscard]] std::u32string decodeUtf8(std::string_view text);
[[nodiscard]] std::string encodeUtf8(std::u32string_view text);

} // namespace kvindo::notegen
