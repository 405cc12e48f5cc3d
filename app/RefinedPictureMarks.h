#pragma once

#include "app/widgets/PictureView.h"
#include "engine/RefinedReading.h"

#include <QColor>
#include <QList>

#include <vector>

namespace kvindo::app {

// The colours of the refined reading's marks over the picture: the number
// fields it read, a digit it is not sure of (the warning colour), and a
// note it found anew (on a scan of several, every note it found).
inline const QColor RefinedFieldColour{0, 200, 255};
inline const QColor UnsureDigitColour{255, 120, 0};
inline const QColor FoundAnewColour{255, 0, 255};

// What the picture shows of a refined reading: both number fields outlined,
// each digit read '*' outlined and filled in the warning colour over them,
// and, where the note was found anew, its outline. Nothing without a front.
[[nodiscard]] QList<PictureMark> refinedPictureMarks(const RefinedReading& reading);

// What the picture shows of every note read on a scan, in reading order.
// With one note, refinedPictureMarks of it; with none, nothing. With
// several, each note outlined and labelled with its number, 1 for the
// first: a note cut off by the scan's edge with a dashed line; each front
// with its fields and unsure digits as refinedPictureMarks gives them.
[[nodiscard]] QList<PictureMark> pagePictureMarks(const std::vector<RefinedReading>& notes);

} // namespace kvindo::app
