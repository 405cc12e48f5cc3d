/*
 * Parses the arguments after the program name in one pass. The first error stops the pass, with
 * error set and the remaining arguments unread. Options are recognised only before "--"; after it
 * every argument, even one starting with "-", is taken as the target. demoHelpText holds the usage
 * text that --help prints.
 */
#include "app/DemoArguments.h"

namespace kvindo::app {

DemoArguments parseDemoArguments(const QStringList& arguments)
{
    DemoArguments parsed;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!optionsEnded && argument == QLatin1String("--")) {
            // The "--" itself is dropped, not taken as a target.
            optionsEnded = true;
        } else if (!optionsEnded && (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
            parsed.help = true;
        } else if (!optionsEnded && argument == QLatin1String("--version")) {
            parsed.version = true;
        } else if (!optionsEnded && (argument == QLatin1String("--scanner-option")
                                     || argument.startsWith(QLatin1String("--scanner-option=")))) {
            QString option;
            // Takes both "--scanner-option=NAME=VALUE" and "--scanner-option NAME=VALUE". section
            // from the first "=" keeps the rest, so "--scanner-option=mode=Color" gives
            // "mode=Color". With no following argument the option stays empty and is reported
            // below.
            if (argument.contains(u'='))
                option = argument.section(u'=', 1);
            else if (i + 1 < arguments.size())
                option = arguments[++i];
            const qsizetype equals = option.indexOf(u'=');
            // -1 means there is no "=", and 0 means an empty name as in "=x". The value may be
            // empty: "mode=" gives ("mode", "").
            if (equals <= 0) {
                parsed.error = QStringLiteral("--scanner-option needs NAME=VALUE");
                return parsed;
            }
            parsed.scannerOptions.emplace_back(option.left(equals).toStdString(),
                                               option.mid(equals + 1).toStdString());
        } else if (!optionsEnded && argument.startsWith(u'-') && argument.size() > 1) {
            parsed.error = QStringLiteral("unknown option '%1'").arg(argument);
            return parsed;
        } else if (parsed.target.isEmpty()) {
            parsed.target = argument;
        } else {
            // Only one positional argument is accepted; a second one is an error even when it
            // follows "--".
            parsed.error = QStringLiteral("one file or folder at most, not also '%1'").arg(argument);
            return parsed;
        }
    }
    return parsed;
}

QString demoHelpText()
{
    return QStringLiteral(
        "Usage: kvindo-demo [--scanner-option NAME=VALUE]... [FILE|FOLDER]\n"
        "Reads the serial numbers and the face value of rouble banknotes from scans.\n"
        "\n"
        "  FILE         a BMP scan: its folder is shown, the scan selected and previewed;\n"
        "               press Enter to analyse it\n"
        "  FOLDER       the folder to show (default: your home folder)\n"
        "  --scanner-option NAME=VALUE\n"
        "               set the scanner's option NAME (as SANE names it) to VALUE\n"
        "               whenever \"Обработать скан\" opens a scanner; may be repeated\n"
        "  --help       show this help and exit\n"
        "  --version    show the version and exit\n");
}

} // namespace kvindo::app
