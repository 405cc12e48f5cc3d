/*
 * Counts a run's files into BatchCounts: each file's ScoreFileName flags and refined serial and
 * series results become its marks, which raise the matching totals.
 */
#include "batch/BatchScore.h"

#include "batch/NoteFileName.h"

namespace kvindo {

FileMarks BatchCounts::add(int flags, bool serialRight, bool seriesRight) noexcept
{
    const FileMarks marks{(flags & Zone1Right) != 0, (flags & Zone2Right) != 0, (flags & DenominationRight) != 0,
                          serialRight, seriesRight};
    ++files;
    zone1 += marks.zone1 ? 1 : 0;
    zone2 += marks.zone2 ? 1 : 0;
    zone1Or2 += marks.zone1 || marks.zone2 ? 1 : 0;
    denomination += marks.denomination ? 1 : 0;
    serial += marks.serial ? 1 : 0;
    series += marks.series ? 1 : 0;
    return marks;
}

FileMarks BatchCounts::addNotScored() noexcept
{
    ++notScored;
    // Still counts it among files with every mark false, so scored() leaves it out.
    return add(0);
}

} // namespace kvindo
