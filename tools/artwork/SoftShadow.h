#pragma once

#include <QImage>
#include <QSizeF>

namespace kvindo::artwork {

// A blurred black rectangle of the given size with Spread pixels of soft
// edge on every side (ARGB32 premultiplied, full black at its middle), to be
// drawn under a card at an offset.
[[nodiscard]] QImage softShadow(QSizeF size, double spread);

} // namespace kvindo::artwork
