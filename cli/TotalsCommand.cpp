/*
 * Adds up the totals lines that kvindo batch --json writes. The Counts table names each key, the
 * kind of run that writes it, and the member that holds it; the parser, the kind check and the
 * summing all walk that table. parseTotalsLine reads one line with TotalsParser and infers the
 * run's kind from the keys present. It then demands exactly the keys of that kind. run reads each
 * input line by line, adds every totals line found into one sum, and prints it as batch prints its
 * totals.
 */
#include "cli/TotalsCommand.h"

#include "cli/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace kvindo::cli {

namespace {

// What a run counts only in one of its kinds.
enum class Kind { Always, Refined, Scoring, Renaming };

// A count of the totals line: its key, the kind of run that writes it, and
// where it goes.
struct Count {
    std::string_view key;
    Kind kind;
    // Exactly one of the two members is set. Renaming counts leave counted null, which is how
    // valueOf tells that they live in RunTotals::renames.
    int BatchCounts::*counted = nullptr;
    int RenameCounts::*renamed = nullptr;
};

// The counts in the order batch writes them.
constexpr Count Counts[] = {
    {"files", Kind::Always, &BatchCounts::files},
    {"zone1_or_2", Kind::Always, &BatchCounts::zone1Or2},
    {"zone1", Kind::Always, &BatchCounts::zone1},
    {"zone2", Kind::Always, &BatchCounts::zone2},
    {"denomination", Kind::Always, &BatchCounts::denomination},
    {"serial", Kind::Refined, &BatchCounts::serial},
    {"series", Kind::Refined, &BatchCounts::series},
    {"notes", Kind::Refined, &BatchCounts::notes},
    {"several_notes", Kind::Refined, &BatchCounts::severalNotes},
    {"not_scored", Kind::Scoring, &BatchCounts::notScored},
    {"renamed", Kind::Renaming, nullptr, &RenameCounts::renamed},
    {"already_named", Kind::Renaming, nullptr, &RenameCounts::alreadyNamed},
    {"unread_digit", Kind::Renaming, nullptr, &RenameCounts::unreadDigit},
};

// A linear search of the table; null for a key batch does not write.
const Count* countNamed(std::string_view key)
{
    for (const Count& count : Counts)
        if (count.key == key)
            return &count;
    return nullptr;
}

// Whether a run of the kind of `totals` writes the count.
bool writes(const RunTotals& totals, const Count& count)
{
    // A scoring count is written by every run that does not rename, and an Always count by every
    // run. A renaming run writes renamed but never not_scored.
    switch (count.kind) {
    case Kind::Refined:
        return totals.refined;
    case Kind::Scoring:
        return !totals.renames;
    case Kind::Renaming:
        return totals.renames.has_value();
    default:
        return true;
    }
}

// The count in the totals; a renaming count only where the run renamed.
int& valueOf(RunTotals& totals, const Count& count)
{
    // Renaming counts dereference renames. Callers only pass counts that writes() accepts, and
    // writes() accepts those only when renames is set.
    return count.counted != nullptr ? totals.counts.*count.counted : *totals.renames.*count.renamed;
}

// Reads the grammar of one totals line, JSON's whitespace allowed between
// tokens.
class TotalsParser {
public:
    explicit TotalsParser(std::string_view text) : m_text(text) {}

    void skipSpace()
    {
        // Newlines are already removed by getline; the '\r' skip lets lines from CRLF files parse.
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\r'))
            ++m_at;
    }
    bool take(char c)
    {
        skipSpace();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    void expect(char c, const char* where)
    {
        if (!take(c))
            throw TotalsError(std::string("expected '") + c + "' " + where);
    }
    // A key: a string of small letters, digits and '_'.
    std::string_view key()
    {
        expect('"', "before a count's name");
        const std::size_t first = m_at;
        // Everything up to the next quote is taken as the key; an unknown key is rejected later
        // through countNamed.
        while (m_at < m_text.size() && m_text[m_at] != '"')
            ++m_at;
        if (m_at == m_text.size())
            throw TotalsError("a count's name is not closed");
        // The view points into the caller's line, so it is valid only while that text lives;
        // m_at++ steps past the closing quote.
        return m_text.substr(first, m_at++ - first);
    }
    int count(std::string_view key)
    {
        skipSpace();
        int value = 0;
        const char* first = m_text.data() + m_at;
        const char* last = m_text.data() + m_text.size();
        // from_chars accepts a leading '-' for int, so a minus sign is refused separately. A value
        // above INT_MAX gives result_out_of_range. For "12}" the value is 12 and the parse stops
        // at '}'.
        const auto [stop, error] = std::from_chars(first, last, value);
        if (first == last || *first == '-' || error != std::errc{})
            throw TotalsError("\"" + std::string(key) + "\" is not a count (a whole number from 0 to "
                              + std::to_string(std::numeric_limits<int>::max()) + ")");
        m_at += static_cast<std::size_t>(stop - first);
        return value;
    }
    bool atEnd()
    {
        skipSpace();
        return m_at == m_text.size();
    }
    [[nodiscard]] bool startsWith(std::string_view prefix)
    {
        skipSpace();
        return m_text.substr(m_at).starts_with(prefix);
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

std::optional<RunTotals> parseTotalsLine(std::string_view line)
{
    TotalsParser p(line);
    // A line that does not open with {"totals" is a file's record and gives nothing, without an
    // error. From here on, any malformation throws. startsWith does not consume, so the key is
    // read again below.
    if (!p.take('{') || !p.startsWith("\"totals\""))
        return std::nullopt;
    (void)p.key();
    p.expect(':', "after \"totals\"");
    p.expect('{', "to open the totals");
    // Values are collected first and assigned later, because the run's kind is known only after
    // all keys are seen. Assigning a renaming count needs renames emplaced.
    std::vector<std::string_view> seen;
    RunTotals totals;
    RenameCounts renames;
    std::vector<std::pair<std::string_view, int>> values;
    // An empty {} passes the grammar but fails below, because "files" is missing.
    if (!p.take('}')) {
        do {
            const std::string_view key = p.key();
            if (countNamed(key) == nullptr)
                throw TotalsError("\"" + std::string(key) + "\" is not a count kvindo batch writes");
            if (std::find(seen.begin(), seen.end(), key) != seen.end())
                throw TotalsError("\"" + std::string(key) + "\" is given twice");
            seen.push_back(key);
            p.expect(':', "after a count's name");
            values.emplace_back(key, p.count(key));
        } while (p.take(','));
        p.expect('}', "to close the totals");
    }
    p.expect('}', "at the end of the line");
    if (!p.atEnd())
        throw TotalsError("more follows the totals on their line");

    const auto has = [&](std::string_view key) { return std::find(seen.begin(), seen.end(), key) != seen.end(); };
    // The kind is inferred from its marker keys; the loop below then demands the rest of that
    // kind's keys, such as "series".
    totals.refined = has("serial") || has("notes") || has("several_notes");
    if (has("renamed") || has("already_named") || has("unread_digit"))
        totals.renames.emplace();
    // A faithful scoring run must give the five Always keys and not_scored. A "renamed" key there
    // throws "does not go with the other counts".
    for (const Count& count : Counts) {
        const bool wanted = writes(totals, count);
        if (wanted && !has(count.key))
            throw TotalsError("the totals miss \"" + std::string(count.key) + "\"");
        if (!wanted && has(count.key))
            throw TotalsError("\"" + std::string(count.key) + "\" does not go with the other counts");
    }
    for (const auto& [key, value] : values)
        valueOf(totals, *countNamed(key)) = value;
    return totals;
}

void RunTotals::add(const RunTotals& other)
{
    // Matching kinds give both runs the same set of counts, so valueOf on `that` finds renames
    // wherever it finds it on this.
    if (refined != other.refined)
        throw TotalsError("a run read with --faithful does not add up with one read the refined way");
    if (renames.has_value() != other.renames.has_value())
        throw TotalsError("a renaming run (--rename) does not add up with a scoring one");
    // A copy, because valueOf takes a non-const reference.
    RunTotals that = other;
    for (const Count& count : Counts) {
        if (!writes(*this, count))
            continue;
        int& sum = valueOf(*this, count);
        const int more = valueOf(that, count);
        // The overflow check comes before adding: with sum at INT_MAX - 1 and more at 2, 2 > 1
        // throws.
        if (more > std::numeric_limits<int>::max() - sum)
            throw TotalsError("the sum of \"" + std::string(count.key) + "\" is too large");
        sum += more;
    }
}

int TotalsCommand::run(const CommandLine& line)
{
    std::optional<RunTotals> sum;
    for (const std::filesystem::path& file : line.totalsInputs) {
        // "-" stands for standard input, read through m_in.
        const bool standardInput = file == "-";
        const std::string name = standardInput ? std::string("standard input") : file.string();
        std::ifstream opened;
        if (!standardInput) {
            std::error_code error;
            if (std::filesystem::is_directory(file, error)) {
                m_err << "kvindo: " << name << ": is a folder, not the output of kvindo batch --json\n";
                return 1;
            }
            opened.open(file, std::ios::binary);
            if (!opened) {
                m_err << "kvindo: " << name << ": cannot read the file: " << std::strerror(errno) << '\n';
                return 1;
            }
        }
        std::istream& in = standardInput ? m_in : opened;
        std::string text;
        int lineNumber = 0;
        bool found = false;
        // Every line is read and non-totals lines are skipped, so an input holding two totals
        // lines adds both.
        while (std::getline(in, text)) {
            ++lineNumber;
            try {
                if (const std::optional<RunTotals> totals = parseTotalsLine(text)) {
                    found = true;
                    if (sum)
                        sum->add(*totals);
                    else
                        sum = totals;
                }
            } catch (const TotalsError& e) {
                // The first bad line ends the run with its 1-based number, and nothing is printed
                // on out.
                m_err << "kvindo: " << name << ": line " << lineNumber << ": " << e.what() << '\n';
                return 1;
            }
        }
        // bad() tells a read failure apart from the ordinary end of the input that stops getline.
        if (in.bad()) {
            m_err << "kvindo: " << name << ": cannot read the file: read error\n";
            return 1;
        }
        if (!found) {
            m_err << "kvindo: " << name
                  << ": holds no totals line {\"totals\":{...}}: not the whole output of kvindo batch --json\n";
            return 1;
        }
    }
    // Printing waits until every input was read and added, so any failure leaves the output empty;
    // the form follows --json.
    if (line.json)
        writeJsonBatchTotals(m_out, sum->counts, sum->renames, sum->refined);
    else
        PlainBatchLines({}, sum->renames.has_value(), sum->refined).writeTotals(m_out, sum->counts, sum->renames);
    return 0;
}

} // namespace kvindo::cli
