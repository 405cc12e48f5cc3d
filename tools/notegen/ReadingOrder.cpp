#include "tools/notegen/ReadingOrder.h"

#include "engine/ReadingOrder.h"
#include "tools/notegen/NoteLayout.h"

namespace kvindo::notegen {

std::vector<std::size_t> readingOrder(const std::vector<NoteTruth>& truths)
{
    // Each note as the engine's frame of it: from its top-left corner as it
    // lies, a millimetre along its top and its left edge.
    std::vector<NoteFrame> frames;
    frames.reserve(truths.size());
    for (const NoteTruth& t : truths) {
        const auto& c = t.corners;
        frames.push_back({{c[0].x, c[0].y},
                          {(c[3].x - c[0].x) / layout::NoteWidth, (c[3].y - c[0].y) / layout::NoteWidth},
                          {(c[1].x - c[0].x) / layout::NoteHeight, (c[1].y - c[0].y) / layout::NoteHeight}});
    }
    return kvindo::readingOrder(frames);
}

} // namespace kvindo::notegen
