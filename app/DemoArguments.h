#pragma once

#include <QString>
#include <QStringList>

namespace kvindo::app {

// What the command line of kvindo-demo asks for:
//   kvindo-demo [FILE|FOLDER]    open the program on a scan or a folder
//   kvindo-demo --help | --version
struct DemoArguments {
    bool help = false;
    bool version = false;
    // The file or folder to show; empty for the home folder.
    QString target;
    // Why the command line cannot be run; empty when it can.
    QString error;
};

// Reads the arguments after the program name. Qt's own options (-platform,
// -style, ...) are taken out by QApplication before.
[[nodiscard]] DemoArguments parseDemoArguments(const QStringList& arguments);

[[nodiscard]] QString demoHelpText();

} // namespace kvindo::app
