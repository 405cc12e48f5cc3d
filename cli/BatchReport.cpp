/*
 * Formats what a batch run reports about each file and about its totals, either as aligned plain
 * lines or as one JSON object per line, and writes each file's error lines. PlainBatchLines
 * measures the name column once, in its constructor, from every name of the run. That way each
 * file's line, written as soon as the file is done, lines up with all the others. RenameCounts is
 * filled one file at a time through add and is then handed to the totals writers. The helpers
 * strip the file name that the batch core's messages may start with, so a path is printed only
 * once per error line.
 */
#include "cli/BatchReport.h"

#include "batch/SafeRename.h"
#include "batch/ShownReadings.h"
#include "cli/JsonText.h"
#include "cli/ResultReport.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace kvindo::cli {

namespace {

// Names longer than this are written whole and push their line's columns
// to the right, rather than widening the name column of every line.
constexpr std::size_t NameColumnLimit = 60;
// Zone readings are seven characters; the face value at most four.
constexpr std::size_t ZoneWidth = 7;
constexpr std::size_t ValueWidth = 4;
// How the batch core may word a failed rename before its reason.
constexpr std::string_view RenameFailed = "cannot rename: ";

// Characters as a terminal shows them: UTF-8 continuation bytes take no
// column of their own.
std::size_t displayWidth(std::string_view text)
{
    // Counts every byte that is not of the form 10xxxxxx, so a two-byte Cyrillic letter counts
    // once: "АБ" is four bytes but two columns.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void padRight(std::string& line, std::string_view text, std::size_t width)
{
    line += text;
    // The std::min keeps the unsigned subtraction from wrapping when the text is wider than the
    // column: a width of 7 and a 9-column text gives 7 - 7 = 0 spaces, so the text simply
    // overflows.
    line.append(width - std::min(width, displayWidth(text)), ' ');
}

void padLeft(std::string& line, std::string_view text, std::size_t width)
{
    line.append(width - std::min(width, displayWidth(text)), ' ');
    line += text;
}

std::string_view withoutTrailingSpaces(std::string_view line)
{
    // Lines can end in padding or in the " no " mark, so the spaces are trimmed before a line is
    // written.
    while (line.ends_with(' '))
        line.remove_suffix(1);
    return line;
}

std::string percent(int count, int files)
{
    // Rounds to the nearest tenth of a percent using only integers; adding files / 2 rounds halves
    // up. For count 2 of 3 files: (2000 + 1) / 3 = 667, giving "66.7 %". The caller must pass
    // files > 0.
    const long long tenths = (static_cast<long long>(count) * 1000 + files / 2) / files;
    return std::to_string(tenths / 10) + '.' + std::to_string(tenths % 10) + " %";
}

bool failed(const BatchFileResult& file) { return !file.error.empty(); }

// The message without the "PATH: " or "NAME: " naming the file that the
// batch core's messages may start with.
std::string_view withoutFileName(const std::filesystem::path& folder, const std::string& name,
                                 std::string_view message)
{
    // The full folder path is tried before the bare name, and at most one prefix is removed:
    // folder "scans", name "a.bmp" and message "scans/a.bmp: bad header" give "bad header".
    for (const std::string& prefix : {(folder / name).string() + ": ", name + ": "})
        if (message.starts_with(prefix))
            return message.substr(prefix.size());
    return message;
}

const char* jsonBool(bool value) { return value ? "true" : "false"; }

std::string_view renameStatusKey(RenameStatus status)
{
    // Failed, and any value not listed here, fall through to "failed".
    switch (status) {
    case RenameStatus::Renamed: return "renamed";
    case RenameStatus::AlreadyNamed: return "already_named";
    case RenameStatus::UnreadDigit: return "unread_digit";
    case RenameStatus::SeveralNotes: return "several_notes";
    case RenameStatus::Failed: break;
    }
    return "failed";
}

} // namespace

void RenameCounts::add(const BatchFileResult& file) noexcept
{
    // A file without a rename status adds nothing, and Failed has no counter of its own, so failed
    // renames appear in no total.
    if (!file.renameStatus)
        return;
    switch (*file.renameStatus) {
    case RenameStatus::Renamed: ++renamed; break;
    case RenameStatus::AlreadyNamed: ++alreadyNamed; break;
    case RenameStatus::UnreadDigit: ++unreadDigit; break;
    case RenameStatus::SeveralNotes: ++severalNotes; break;
    case RenameStatus::Failed: break;
    }
}

PlainBatchLines::PlainBatchLines(const std::vector<std::string>& names, bool renaming, bool refined)
    : m_renaming(renaming), m_refined(refined)
{
    // Names wider than the limit do not widen the column; if every name is wider, the width stays
    // 0 and each name is written whole.
    for (const std::string& name : names)
        if (const std::size_t width = displayWidth(name); width <= NameColumnLimit)
            m_nameWidth = std::max(m_nameWidth, width);
}

void PlainBatchLines::writeFile(std::ostream& out, const BatchFileResult& file) const
{
    const AnalisysResult& r = file.result;
    // Marks are shown only in a scoring run and only for a name that fits the template.
    const bool scored = !m_renaming && !file.notScored;
    std::string line;
    padRight(line, file.name, m_nameWidth);
    // The refined serial comes first, as the reading a person goes by; its
    // mark where the run scores the file.
    if (file.refined) {
        line += "  serial ";
        padRight(line, file.refined->serial.empty() ? "none" : file.refined->serial, ZoneWidth);
        // " no " carries a trailing space so that it is as wide as " yes" and the columns after it
        // stay aligned.
        if (scored)
            line += file.marks.serial ? " yes" : " no ";
    }
    // The faithful readings of a scan of several notes stand for none of
    // them: the notes' serials follow its line instead.
    line += "  ";
    padRight(line, r.Zone1Number, ZoneWidth);
    line += "  ";
    padRight(line, r.Zone2Number, ZoneWidth);
    line += "  ";
    // The face value is right-aligned in four columns, so 100 becomes " 100".
    padLeft(line, std::to_string(r.Denomination), ValueWidth);
    if (m_renaming) {
        if (file.renamedTo)
            line += "  -> " + *file.renamedTo;
        else if (file.renameStatus == RenameStatus::AlreadyNamed)
            line += "  already named";
        else if (file.renameStatus == RenameStatus::UnreadDigit)
            line += "  not renamed: digit not read";
        else if (file.renameStatus == RenameStatus::SeveralNotes)
            line += "  not renamed: " + std::to_string(file.pageNotes.size()) + " notes";
        else if (!failed(file) && !faithfulGaveUp(file))
            line += "  not renamed";
    } else if (severalNotes(file)) {
        line += "  not scored: " + std::to_string(file.pageNotes.size()) + " notes";
    } else if (file.notScored) {
        line += "  not scored";
    } else {
        const std::array<std::pair<std::string_view, bool>, 3> marks = {
            {{"zone1", file.marks.zone1}, {"zone2", file.marks.zone2}, {"value", file.marks.denomination}}};
        for (const auto& [label, right] : marks) {
            line += "  ";
            line += label;
            line += right ? " yes" : " no ";
        }
    }
    if (failed(file))
        line += "  failed";
    else if (faithfulGaveUp(file))
        line += "  faithful reading gave up";
    out << withoutTrailingSpaces(line) << '\n';
    if (severalNotes(file))
        for (std::size_t k = 0; k < file.pageNotes.size(); ++k) {
            const RefinedReading& note = file.pageNotes[k];
            std::string noteLine = "  note " + std::to_string(k + 1) + " of " + std::to_string(file.pageNotes.size())
                + ":  serial ";
            padRight(noteLine, note.cut ? "cut" : note.serial.empty() ? "none" : note.serial, ZoneWidth);
            if (note.denomination >= 0)
                noteLine += "  " + std::to_string(note.denomination);
            out << withoutTrailingSpaces(noteLine) << '\n';
        }
}

void PlainBatchLines::writeTotals(std::ostream& out, const BatchCounts& counts,
                                  const std::optional<RenameCounts>& renames) const
{
    std::vector<std::pair<std::string_view, int>> right;
    // The refined counts go first, matching the order of each file's line.
    if (m_refined)
        right.insert(right.end(), {{"right serial (refined):", counts.serial}, {"right series (refined):", counts.series}});
    right.insert(right.end(), {{"right in zone 1 and/or 2:", counts.zone1Or2},
                               {"right in zone 1:", counts.zone1},
                               {"right in zone 2:", counts.zone2},
                               {"right face value:", counts.denomination}});
    constexpr std::size_t LabelWidth = 26;
    std::string text = "\ntotals\n";
    const auto addLine = [&](std::string_view label, int count) {
        text += "  ";
        padRight(text, label, LabelWidth);
        text += std::to_string(count);
    };
    addLine("files:", counts.files);
    text += '\n';
    if (m_refined) {
        addLine("notes:", counts.notes);
        text += '\n';
    }
    // In a renaming run these files appear instead under "kept, several notes".
    if (counts.severalNotes > 0 && !renames) {
        addLine("files of several notes:", counts.severalNotes);
        text += "  (not scored)\n";
    }
    // notScored includes the files of several notes, so the difference counts only names outside
    // the template: notScored 5 with severalNotes 2 prints 3.
    if (counts.notScored > counts.severalNotes) {
        addLine("not scored:", counts.notScored - counts.severalNotes);
        text += "  (names outside Note-dpi-s-o-vvvv-SSnnnnnnn)\n";
    }
    // A renaming run scores nothing: no right readings to count.
    if (renames)
        right.clear();
    for (const auto& [label, count] : right) {
        addLine(label, count);
        // The share is skipped when nothing was scored, which also keeps percent from dividing by
        // zero.
        if (counts.scored() > 0)
            text += "  (" + percent(count, counts.scored()) + ")";
        text += '\n';
    }
    if (renames) {
        addLine("renamed:", renames->renamed);
        text += '\n';
        const std::pair<std::string_view, int> kept[] = {{"already named:", renames->alreadyNamed},
                                                         {"kept, digit not read:", renames->unreadDigit},
                                                         {"kept, several notes:", renames->severalNotes}};
        for (const auto& [label, count] : kept) {
            if (count > 0) {
                addLine(label, count);
                text += '\n';
            }
        }
    }
    out << text;
}

void writeJsonBatchFile(std::ostream& out, const std::filesystem::path& folder, const BatchFileResult& file,
                        bool renaming)
{
    FileReport report;
    report.file = folder / file.name;
    if (failed(file))
        report.error = failureReason(folder, file);
    else
        report.result = file.result;
    report.refined = file.refined;
    report.pageNotes = file.pageNotes;
    // note is 1 whenever the scan yielded page notes, because the faithful result stands for its
    // first note; otherwise it is 0.
    report.note = file.pageNotes.empty() ? 0 : 1;
    out << '{';
    writeJsonMembers(out, report);
    // The three marks are written for every file, including failed files and files in renaming
    // runs.
    out << ",\"zone1_right\":" << jsonBool(file.marks.zone1) << ",\"zone2_right\":" << jsonBool(file.marks.zone2)
        << ",\"denomination_right\":" << jsonBool(file.marks.denomination);
    if (file.refined)
        out << ",\"serial_right\":" << jsonBool(file.marks.serial) << ",\"series_right\":" << jsonBool(file.marks.series);
    if (!renaming)
        out << ",\"scored\":" << jsonBool(!file.notScored);
    if (severalNotes(file)) {
        out << ",\"note_serials\":[";
        for (std::size_t k = 0; k < file.pageNotes.size(); ++k)
            out << (k > 0 ? "," : "")
                << (file.pageNotes[k].serial.empty() ? std::string("null") : jsonQuoted(file.pageNotes[k].serial));
        out << ']';
    }
    if (file.renameStatus)
        out << ",\"rename\":\"" << renameStatusKey(*file.renameStatus) << '"';
    if (file.renamedTo)
        out << ",\"renamed_to\":" << jsonQuoted((folder / *file.renamedTo).string());
    out << "}\n";
}

void writeJsonBatchTotals(std::ostream& out, const BatchCounts& counts, const std::optional<RenameCounts>& renames,
                          bool refined)
{
    out << "{\"totals\":{\"files\":" << jsonInteger(counts.files) << ",\"zone1_or_2\":" << jsonInteger(counts.zone1Or2)
        << ",\"zone1\":" << jsonInteger(counts.zone1) << ",\"zone2\":" << jsonInteger(counts.zone2)
        << ",\"denomination\":" << jsonInteger(counts.denomination);
    if (refined)
        out << ",\"serial\":" << jsonInteger(counts.serial) << ",\"series\":" << jsonInteger(counts.series)
            << ",\"notes\":" << jsonInteger(counts.notes)
            << ",\"several_notes\":" << jsonInteger(counts.severalNotes);
    // In renaming runs not_scored is left out; several_notes is written only by refined runs.
    if (renames)
        out << ",\"renamed\":" << jsonInteger(renames->renamed) << ",\"already_named\":"
            << jsonInteger(renames->alreadyNamed) << ",\"unread_digit\":" << jsonInteger(renames->unreadDigit);
    else
        out << ",\"not_scored\":" << jsonInteger(counts.notScored);
    out << "}}\n";
}

void writeBatchFileErrors(std::ostream& err, const std::filesystem::path& folder, const BatchFileResult& file)
{
    const std::string path = (folder / file.name).string();
    if (failed(file))
        err << "kvindo: " << path << ": " << failureReason(folder, file) << '\n';
    if (!file.renameError.empty()) {
        // Both the file name and the "cannot rename: " wording are removed, because the line
        // written below already names the file and says "cannot rename to".
        std::string_view reason = withoutFileName(folder, file.name, file.renameError);
        if (reason.starts_with(RenameFailed))
            reason.remove_prefix(RenameFailed.size());
        // The target name is rebuilt from the reading the rename actually used, so the message
        // names the file the run tried to create.
        const std::string base = file.byRefinedReading && file.refined ? refinedBaseName(file.result, *file.refined)
                                                                       : newBaseName(file.result);
        err << "kvindo: " << path << ": cannot rename to " << base << ".bmp: " << reason << '\n';
    }
}

std::string failureReason(const std::filesystem::path& folder, const BatchFileResult& file)
{
    // Copied into a string because withoutFileName returns a view into file.error.
    return std::string(withoutFileName(folder, file.name, file.error));
}

} // namespace kvindo::cli
