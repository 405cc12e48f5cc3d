#pragma once

#include "batch/BatchScore.h"
#include "cli/BatchReport.h"

#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>

namespace kvindo::cli {

struct CommandLine;

// The totals of one kvindo batch --json run, as its last line gives them.
struct RunTotals {
    BatchCounts counts;
    std::optional<RenameCounts> renames; // renaming runs
    bool refined = false;                // runs that read serials the refined way

    // Adds another run's totals; throws TotalsError when that run was of
    // another kind (renaming or scoring, refined or faithful) or a sum
    // overflows.
    void add(const RunTotals& other);
};

// A totals line that cannot be read, or runs that cannot be added up; the
// message says why.
class TotalsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The totals of a line {"totals":{...}} as kvindo batch --json writes it
// last; nothing for a line of another kind (a file's record). Throws
// TotalsError for a totals line that is malformed, misses a count or holds
// one that batch does not write.
[[nodiscard]] std::optional<RunTotals> parseTotalsLine(std::string_view line);

// `kvindo totals [--json] FILE...`: adds up the totals of several kvindo
// batch --json outputs (shards of one run made anywhere) and prints them
// as kvindo batch prints its totals.
class TotalsCommand {
public:
    TotalsCommand(std::ostream& out, std::ostream& err, std::istream& in) : m_out(out), m_err(err), m_in(in) {}

    // 0 when every output was read and added up; 1, with nothing printed,
    // when one could not be read, holds no totals or does not add up.
    [[nodiscard]] int run(const CommandLine& line);

private:
    std::ostream& m_out;
    std::ostream& m_err;
    std::istream& m_in;
};

} // namespace kvindo::cli
