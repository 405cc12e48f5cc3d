#include "io/ImagePlugins.h"

#include <QImageReader>

namespace kvindo {

void loadImagePluginsOnThisThread()
{
    // Listing the readable formats asks every plug-in for its capabilities,
    // which creates each plug-in object here.
    (void)QImageReader::supportedImageFormats();
}

} // namespace kvindo
