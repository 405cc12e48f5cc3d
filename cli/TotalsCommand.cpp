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

// The counts in the order batch writes them.
constexpr std::string_view Keys[] = {"files",  "zone1_or_2", "zone1",         "zone2",      "denomination",
                                     "serial", "notes",      "several_notes", "not_scored", "renamed",
                                     "already_named", "unread_digit"};

Kind kindOf(std::string_view key)
{
    if (key == "serial" || key == "notes" || key == "several_notes")
        return Kind::Refined;
    if (key == "not_scored")
        return Kind::Scoring;
    if (key == "renamed" || key == "already_named" || key == "unread_digit")
        return Kind::Renaming;
    return Kind::Always;
}

// Where a count of the key goes.
int& countOf(RunTotals& totals, std::string_view key)
{
    BatchCounts& c = totals.counts;
    if (key == "files")
        return c.files;
    if (key == "zone1_or_2")
        return c.zone1Or2;
    if (key == "zone1")
        return c.zone1;
    if (key == "zone2")
        return c.zone2;
    if (key == "denomination")
        return c.denomination;
    if (key == "serial")
        return c.serial;
    if (key == "notes")
        return c.notes;
    if (key == "several_notes")
        return c.severalNotes;
    if (key == "not_scored")
        return c.notScored;
    RenameCounts& r = *totals.renames;
    if (key == "renamed")
        return r.renamed;
    if (key == "already_named")
        return r.alreadyNamed;
    return r.unreadDigit;
}

// Reads the grammar of one totals line, JSON's whitespace allowed between
// tokens.
class TotalsParser {
public:
    explicit TotalsParser(std::string_view text) : m_text(text) {}

    void skipSpace()
    {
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
        while (m_at < m_text.size() && m_text[m_at] != '"')
            ++m_at;
        if (m_at == m_text.size())
            throw TotalsError("a count's name is not closed");
        return m_text.substr(first, m_at++ - first);
    }
    int count(std::string_view key)
    {
        skipSpace();
        int value = 0;
        const char* first = m_text.data() + m_at;
        const char* last = m_text.data() + m_text.size();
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
    if (!p.take('{') || !p.startsWith("\"totals\""))
        return std::nullopt;
    (void)p.key();
    p.expect(':', "after \"totals\"");
    p.expect('{', "to open the totals");
    std::vector<std::string_view> seen;
    RunTotals totals;
    RenameCounts renames;
    std::vector<std::pair<std::string_view, int>> values;
    if (!p.take('}')) {
        do {
            const std::string_view key = p.key();
            if (std::find(std::begin(Keys), std::end(Keys), key) == std::end(Keys))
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
    totals.refined = has("serial") || has("notes") || has("several_notes");
    if (has("renamed") || has("already_named") || has("unread_digit"))
        totals.renames.emplace();
    for (const std::string_view key : Keys) {
        const Kind kind = kindOf(key);
        const bool wanted = kind == Kind::Always || (kind == Kind::Refined && totals.refined)
            || (kind == Kind::Scoring && !totals.renames) || (kind == Kind::Renaming && totals.renames);
        if (wanted && !has(key))
            throw TotalsError("the totals miss \"" + std::string(key) + "\"");
        if (!wanted && has(key))
            throw TotalsError("\"" + std::string(key) + "\" does not go with the other counts");
    }
    for (const auto& [key, value] : values)
        countOf(totals, key) = value;
    return totals;
}

void RunTotals::add(const RunTotals& other)
{
    if (refined != other.refined)
        throw TotalsError("a run read with --faithful does not add up with one read the refined way");
    if (renames.has_value() != other.renames.has_value())
        throw TotalsError("a renaming run (--rename) does not add up with a scoring one");
    RunTotals that = other;
    for (const std::string_view key : Keys) {
        const Kind kind = kindOf(key);
        if ((kind == Kind::Refined && !refined) || (kind == Kind::Scoring && renames)
            || (kind == Kind::Renaming && !renames))
            continue;
        int& sum = countOf(*this, key);
        const int more = countOf(that, key);
        if (more > std::numeric_limits<int>::max() - sum)
            throw TotalsError("the sum of \"" + std::string(key) + "\" is too large");
        sum += more;
    }
}

int TotalsCommand::run(const CommandLine& line)
{
    std::optional<RunTotals> sum;
    for (const std::filesystem::path& file : line.totalsInputs) {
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
                m_err << "kvindo: " << name << ": line " << lineNumber << ": " << e.what() << '\n';
                return 1;
            }
        }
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
    if (line.json)
        writeJsonBatchTotals(m_out, sum->counts, sum->renames, sum->refined);
    else
        PlainBatchLines({}, sum->renames.has_value(), sum->refined).writeTotals(m_out, sum->counts, sum->renames);
    return 0;
}

} // namespace kvindo::cli
