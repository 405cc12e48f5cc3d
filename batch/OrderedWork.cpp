/*
 * Picks the worker thread count for a run.
 */
#include "batch/OrderedWork.h"

namespace kvindo {

std::size_t workerCount(int jobs)
{
    if (jobs > 0)
        return static_cast<std::size_t>(jobs);
    // hardware_concurrency may report 0, so at least one worker is kept.
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace kvindo
