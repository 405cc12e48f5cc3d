#pragma once

#include "app/widgets/PictureView.h"
#include "engine/RefinedReading.h"

#include <QColor>
#include <QList>

namespace kvindo::app {

// The colours of the refined reading's marks over the picture: the number
// fields it read, a digit it is not sure of (the warning colour), and a
// note it found anew.
inline const QColor RefinedFieldColour{0, 200, 255};
inline const QColor UnsureDigitColour{255, 120, 0};
inline const QColor FoundAnewColour{255, 0, 255};

// What the picture shows of a refined reading: both number fields outlined,
// each digit read '*' outlined and filled in the warning colour over them,
// and, where the note was found anew, its outline. Nothing without a front.
[[nodiscard]] QList<PictureMark> refinedPictureMarks(const RefinedReading& reading);

} // namespace kvindo::app
