/*
 * Supplies the whole help page as one fixed string. CliApp prints it with status 0 for a leading
 * --help or -h. It does the same when parseCommandLine returns a default CommandLine for -h or
 * --help found among a command's options before "--". Nothing in the page is computed from the
 * parser's constants. So its figures, such as --jobs 1 to 256, each command's options and exit
 * statuses 0, 1 and 2, must be edited by hand to match CommandLine and CliApp::run.
 */
#include "cli/HelpText.h"

namespace kvindo::cli {

// Builds a new string on each call. The literal is a raw string with an empty delimiter, so its
// quotes and backslashes, such as those in "cut":true, need no escapes. The characters ) followed
// by " must never appear in added text, or the literal would end there.
std::string helpText()
{
    // The page ends in a newline just before the closing delimiter, so the printed text ends with
    // a line break. The usage forms follow the parser: scan --list is shown with --json only, and
    // -0 appears only beside --files-from. --refine is described as still taken, matching the loop
    // that skips it. The analyze, batch and scan option blocks match what takeAnalyzeOption,
    // takeBatchOption and takeScanOption accept. --faithful, --files-from and -0 are described
    // where they are shared.
    return R"(Usage: kvindo analyze [--json] [--faithful] [--display] [--marked OUT] [--jobs N] IMAGE...
  or:  kvindo analyze [OPTION]... --files-from LIST [-0]
  or:  kvindo batch [--rename] [--jobs N] [--json] [--faithful] [--all-images] [--report FILE] [--totals FILE] FOLDER
  or:  kvindo batch [OPTION]... --files-from LIST [-0]
  or:  kvindo totals [--json] OUTPUT...
  or:  kvindo scan [--device NAME] [--resolution DPI] [--mode gray|color] [--option NAME=VALUE]... [--save FILE] [--json] [--faithful]
  or:  kvindo scan --list [--json]
  or:  kvindo --help | --version

Reads the two serial numbers, the face value, the orientation and the scan
resolution of a Russian rouble banknote from a flatbed scan: one note,
roughly centred, tilted by at most 30 degrees, on a near-black background,
scanned at 150 to 300 dpi. BMP, PNG, JPEG and TIFF files are read.
The refined reading also reads scans made with the lid closed (a white or
gray background) and every note of a scan that holds several, in reading
order: top to bottom, then left to right.

Besides the faithful readings of both zones, the serial number is read the
refined way, which reads more notes right and marks a digit it is not sure
of "*" rather than guess: the serial (the number both zones agree on), its
confidence (0 to 1), the series (the two Cyrillic letters before the
digits, an unsure one "*") with its confidence, and each zone's refined
reading. Where the OCR data is
installed it is consulted on the unsure digits. Where the faithful stages
cannot place the note (a whole page scanned, say), the refined reading
finds it itself and says why the faithful reading gave up.
  --faithful    the faithful readings alone, as before the refined reading
                came (--refine, which asked for it then, is still taken)

analyze reads the IMAGEs given:
  --json        print one JSON object per line and image, with the keys
                file, zone1, zone2, denomination, upside_down, resolution,
                and with --display or --marked also note_size, elapsed,
                elapsed_ms and tilt, and warning when the resolution lies
                outside 150 to 300 dpi; then the refined reading's serial,
                serial_confidence, series, series_confidence,
                zone1_refined and zone2_refined (null where no number was
                read) and faithful_error where the
                faithful stages gave up; an image that failed gives file
                and error. With the refined reading the keys note (from 1)
                and notes (how many the scan holds) follow file, and a scan
                of several notes gives a line for each, whose zone1, zone2,
                denomination, upside_down and resolution are the note's
                own refined readings; a note that runs off the scan has
                "cut":true and is not read. A scan with no note found
                gives one line with note null and notes 0. The plain
                output gives a block per note headed "note k of n"
  --display     analyse in display mode: also report the note size, the
                elapsed time and the tilt
  --marked OUT  analyse in display mode and write each image with the note
                outline and the regions used drawn on it. With one IMAGE,
                OUT is the file to write (.bmp or .png). With several
                IMAGEs, or when OUT is an existing folder or ends in "/",
                OUT is a folder, created if missing, that receives
                STEM.marked.png for each IMAGE (STEM-2.marked.png and so on
                when two images share a stem). A marked image that would
                replace one of the IMAGEs is not written; that IMAGE counts
                as failed
  --jobs N      analyse N images at once (1 to 256; default one per core);
                the output keeps the order of the IMAGEs

analyze and batch read the files listed in LIST in place of the IMAGEs or
the FOLDER's files:
  --files-from LIST  the paths, one a line ("-": the standard input); a
                listed file that is missing or unreadable is reported and
                the run goes on. batch scores each file by its own name and
                renames it in its own folder
  -0, --null    the paths in LIST end in NUL bytes instead (find -print0),
                for names that hold line breaks

batch reads every .bmp file of FOLDER (any letter case, not in subfolders)
in name order and scores the readings against the values coded in the file
names (Note-dpi-s-o-vvvv-SSnnnnnnn.bmp). It prints one line per file: the
name, the refined serial and whether it is the name's number ("serial
4725318 yes"; a back's is right when none is read), zone 1, zone 2, the
face value and whether each of the three agrees with the name ("zone1
yes"), then the totals. A name outside the template is "not scored", counted apart and
left out of the shares, as is a scan of several notes ("not scored: 2
notes"), whose notes' serials follow its line. A scan the faithful reading gives up on but the
refined one reads does not fail: its line ends in "faithful reading gave
up" and its faithful readings score as a failed file's. The pages and the
new names in renaming mode are the faithful ones.
  --all-images  read the PNG, JPEG and TIFF files of FOLDER too (without
                it the error output says how many were skipped)
  --rename      rename each file after its readings instead of scoring it:
                Note-dpi-1-o-vvvv-ХХnnnnnnn.bmp (two Cyrillic Kha letters
                in the place of the series), with "_0" added while the name
                is taken, never replacing a file; the line then ends in
                "-> NEWNAME". A file already so named keeps its name
                ("already named"), as does one with a digit not read
                ("not renamed: digit not read") and a scan of several
                notes ("not renamed: 2 notes")
  --jobs N      analyse N files at once (1 to 256; default one per core)
  --json        print one JSON object per line and file, with the keys of
                analyze --json and zone1_right, zone2_right,
                denomination_right, serial_right, series_right (true or
                false; the series against the name's two letters), scored
                (scoring) or rename (renaming), renamed_to when the file
                was renamed, note_serials for a scan of several notes;
                then {"totals":{"files":..,"zone1_or_2":..,"zone1":..,
                "zone2":..,"denomination":..,"serial":..,"series":..,"notes":..,
                "several_notes":..,"not_scored":..}}
  --report FILE write the report page (every file's readings and marks,
                then the totals) as HTML in windows-1251, its background
                picture in it
  --totals FILE write the totals page as HTML in windows-1251
A page that would replace one of FOLDER's scans, or that cannot be written,
is refused before the run. A file that fails is named on the error output
and stays in the lines and the totals.
On a terminal, the error output shows a progress bar.

totals adds up the totals of several outputs of kvindo batch --json (runs
over parts of one list of files, made on this machine or others; "-" reads
the standard input) and prints them as batch prints its totals, with --json
as the {"totals":{...}} line. The runs must be of one kind: all refined or
all --faithful, all scoring or all renaming. An output without a totals
line (a run that did not finish) or with a malformed one is refused, and
nothing is printed.

scan takes one image from a scanner (through SANE) and prints what analyze
prints for a file, the device's name standing for the file name.
  --list        list the scanners found, one per line: name, vendor,
                model, type (with --json one object per scanner, [] for
                none); none found is a failure
  --device NAME the scanner to use, by its name in the list (default: the
                first one found)
  --resolution DPI  scan at DPI (default: 300 where offered, else the
                nearest offered value in 150 to 300)
  --mode gray|color  scan in the device's gray or colour mode (default:
                the device's current mode)
  --option NAME=VALUE  set any other device option by its SANE name
                (e.g. brightness=10; a wrong name or value is refused with
                what the device offers); may be repeated, applies in the
                order given, after the above
  --save FILE   keep the scanned image as FILE (.bmp or .png)
  --json        print the result as one JSON object, as analyze --json
Ctrl-C stops a scan; on a terminal, the error output shows its progress.

  --            treat every later argument as an image file or folder
  -h, --help    show this help and exit
  --version     show the version and exit

Zone 1 is the red number on the right of the note, zone 2 the blue one on
its left. "#######" means the number was not read (no face-value mark
found), "*" a digit that could not be read, denomination -1 no mark found.
When the estimated resolution lies outside 150 to 300 dpi, a warning line
says that the reading may be wrong.

Exit status: 0 when every file (or the scan) was analysed (and renamed) and
all output written, 1 when a file or the scan failed, a folder or a list
could not be read, totals could not be added up or an output could not be
written, 2 when the command line is wrong.
)";
}

} // namespace kvindo::cli
