#include "app/KvindoDemo.h"

#include "app/DemoArguments.h"
#include "app/FolderFilePanel.h"
#include "app/MessageBoxes.h"
#include "app/MoneyForm.h"
#include "app/ProgressForm.h"
#include "app/ScannerKit.h"
#include "app/ScreenPlacement.h"
#include "app/SplashForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include <cstdio>
#include <memory>

namespace kvindo::app {
namespace {

// Shows the folder or file named on the command line, or the home folder.
void showTarget(TMoneyForm& form, const QString& target)
{
    if (target.isEmpty()) {
        form.GroupBox1->showFolder(QDir::homePath());
        return;
    }
    const QFileInfo info(target);
    if (info.isDir()) {
        form.GroupBox1->showFolder(info.absoluteFilePath());
    } else if (info.exists()) {
        form.GroupBox1->showFile(info.absoluteFilePath());
    } else {
        form.GroupBox1->showFolder(QDir::homePath());
        showFailureBox(&form, failureMessage(QStringLiteral("%1: no such file or folder").arg(target)));
    }
}

// Prints the help or the version when that is all the arguments ask for;
// false otherwise (and for an error, which the application reports once it
// has taken its own options).
bool answeredWithoutDisplay(const DemoArguments& arguments)
{
    if (!arguments.error.isEmpty())
        return false;
    if (arguments.help)
        std::fputs(qPrintable(demoHelpText()), stdout);
    else if (arguments.version)
        std::printf("kvindo-demo %s\n", VersionText);
    return arguments.help || arguments.version;
}

} // namespace

int runKvindoDemo(int argc, char** argv)
{
    // --help and --version answer before the application object is made,
    // which needs a display.
    QStringList raw;
    for (int k = 1; k < argc; ++k)
        raw.append(QString::fromLocal8Bit(argv[k]));
    if (answeredWithoutDisplay(parseDemoArguments(raw)))
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kvindo-demo"));
    QApplication::setApplicationVersion(QString::fromLatin1(VersionText));
    QApplication::setDesktopFileName(QStringLiteral("kvindo-demo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/artwork/kvindo-demo.png")));
    // The program ends when the splash window, its main form, closes.
    QApplication::setQuitOnLastWindowClosed(false);

    const DemoArguments arguments = parseDemoArguments(QApplication::arguments().mid(1));
    if (!arguments.error.isEmpty()) {
        std::fprintf(stderr, "kvindo-demo: %s\nTry 'kvindo-demo --help' for more information.\n",
                     qPrintable(arguments.error));
        return 2;
    }
    if (answeredWithoutDisplay(arguments))
        return 0;

    TForm2 splash;
    centreOnScreen(&splash);
    TProgressForm progress;
    std::unique_ptr<TMoneyForm> form;

    QObject::connect(&splash, &TForm2::closed, &app, &QCoreApplication::quit);
    // SplashTimerProc: the main window is built, the splash hidden.
    QObject::connect(&splash, &TForm2::splashTimer, &app, [&] {
        if (form)
            return;
        form = std::make_unique<TMoneyForm>(&progress, QApplication::applicationFilePath());
        QObject::connect(form.get(), &TMoneyForm::exitRequested, &splash, &QWidget::close);
        form->scannerKit().setDeviceOptions(arguments.scannerOptions);
        centreOnScreen(form.get());
        splash.hide();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        form->show();
        form->activateWindow();
        showTarget(*form, arguments.target);
    });

    splash.show();
    return QApplication::exec();
}

} // namespace kvindo::app
