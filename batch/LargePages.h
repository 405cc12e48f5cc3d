#pragma once

#include "engine/BufferPool.h"

namespace kvindo {

// Memory for the buffers of a run's pools, mapped from the system and
// marked for transparent huge pages where the kernel offers them: a scan's
// planes of tens of megabytes are then faulted in two megabytes at a time
// rather than four kilobytes, which makes a worker's first scans, and its
// first larger ones, several times cheaper to start. Where huge pages are
// off, this is plain mapped memory, as the C library gives for such sizes.
// The source keeps no state and lasts the program's life.
[[nodiscard]] PageSource& largePages() noexcept;

} // namespace kvindo
