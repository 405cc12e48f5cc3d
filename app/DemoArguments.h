#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

namespace kvindo::app {

// What the command line of kvindo-demo asks for:
//   kvindo-demo [--scanner-option NAME=VALUE]... [FILE|FOLDER]
//   kvindo-demo --help | --version
struct DemoArguments {
    bool help = false;
    bool version = false;
    // The file or folder to show; empty for the home folder.
    QString target;
    // Scanner options by their SANE names, set whenever the scanner command
    // opens a device, in the order given.
    std::vector<std::pair<std::string, std::string>> scannerOptions;
    // Why the command line cannot be run; empty when it can.
    QString error;
};

// Reads the arguments after the program name. Qt's own options (-platform,
// -style, ...) are taken out by QApplication before.
[[nodiscard]] DemoArguments parseDemoArguments(const QStringList& arguments);

[[nodiscard]] QString demoHelpText();

} // namespace kvindo::app
