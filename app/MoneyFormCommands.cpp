// The main window's commands: preview, file command, help, About, minimise
// and exit. The scanner command is in MoneyFormScanner.cpp, the batch command
// in MoneyFormBatch.cpp.
#include "app/FolderFilePanel.h"
#include "app/KvindoDemo.h"
#include "app/MessageBoxes.h"
#include "app/MoneyForm.h"
#include "app/RefinedPictureMarks.h"
#include "app/ResourceAddress.h"
#include "app/StatusTexts.h"
#include "app/WaitCursor.h"
#include "app/widgets/CollapsibleSplitter.h"
#include "app/widgets/HtmlView.h"
#include "app/widgets/PictureView.h"
#include "batch/ReportPages.h"
#include "io/ImageFile.h"
#include "io/ImagePlugins.h"
#include "io/QImageConversion.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>

#include <exception>
#include <filesystem>
#include <optional>

namespace kvindo::app {
namespace {

QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

std::filesystem::path toPath(const QString& path)
{
    return std::filesystem::path(path.toStdString());
}

} // namespace

bool TMoneyForm::busy() const
{
    return m_atWork > 0 || batchRunning();
}

void TMoneyForm::runCommand(const std::function<void()>& command)
{
    std::optional<QString> failure;
    {
        const WaitCursor wait;
        try {
            command();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            failure = QString::fromUtf8(UnknownFailureText);
        }
    }
    // The box comes after the hourglass is gone.
    if (failure)
        reportFailure(*failure);
}

void TMoneyForm::reportFailure(const QString& message)
{
    m_failureReporter(failureMessage(message));
}

void TMoneyForm::setStatus(const QString& text)
{
    acLabel3->setText(text);
    // Painted now: the work that follows blocks the event loop.
    acLabel3->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMoneyForm::showPicture(const QList<PictureMark>& marks)
{
    Image1->setPicture(toQImage(m_picture), marks);
}

void TMoneyForm::loadPicture(const QString& path)
{
    // Assigned only once read: a file that fails leaves the picture as it was.
    m_picture = loadImage(toPath(path));
    showPicture();
}

void TMoneyForm::ShellListView1Click()
{
    ShellListView1Change();
}

void TMoneyForm::ShellListView1Change()
{
    const std::optional<SelectedFile> file = GroupBox1->selectedFile();
    if (!file)
        return;
    // A click follows the selection change it caused: the file read for the
    // one need not be read again for the other.
    const QFileInfo info(file->path);
    if (file->path == m_previewed.path && info.lastModified() == m_previewed.modified
        && info.size() == m_previewed.size)
        return;
    m_previewed = {file->path, info.lastModified(), info.size()};
    try {
        loadPicture(file->path);
    } catch (const std::exception& e) {
        // A preview that cannot be read says why in the view; the file
        // command reports it as a failure.
        m_picture = Image();
        Image1->setNotice(QString::fromUtf8(e.what()));
    }
}

void TMoneyForm::ShellListView1DblClick()
{
    GradBtn2Click();
}

void TMoneyForm::GradBtn2Click()
{
    const std::optional<SelectedFile> file = GroupBox1->selectedFile();
    if (!file || busy())
        return;
    const AtWork atWork(*this);
    m_previewed = {};
    setCommandsEnabled(false);
    setStatus(fromUtf8(fileInProgressStatus(file->displayName.toStdString())));
    // Read afresh on the worker (the preview may be stale), with the image
    // plug-ins already on this thread.
    loadImagePluginsOnThisThread();
    startAnalysis([path = toPath(file->path), reader = refinedReader()] { return analyseFile(path, reader); },
                  [this, name = QFileInfo(file->path).fileName()](NoteAnalysis& analysis) {
                      showFileAnalysis(name, analysis);
                  });
}

void TMoneyForm::showFileAnalysis(const QString& fileName, NoteAnalysis& analysis)
{
    // A file that could not be read leaves the picture, the page and the
    // status line as they were; one that could not be analysed shows as
    // read.
    if (!analysis.scan)
        return;
    m_picture = std::move(*analysis.scan);
    if (!analysis.error.empty()) {
        showPicture();
        return;
    }
    const std::string path = m_programPath.toStdString();
    const std::string name = fileName.toStdString();
    showPicture(pagePictureMarks(analysis.notes));
    acHTMLViewer1->setPage(fromUtf8(analysis.refined ? resultPageForFile(path, name, analysis.result, analysis.notes)
                                                     : resultPageForFile(path, name, analysis.result)));
    if (const auto line = analysisStatusLine(analysis))
        setStatus(fromUtf8(*line));
}

void TMoneyForm::HelpClick()
{
    acHTMLViewer2->navigate(helpPageAddress(m_programPath));
    cxSplitter3->expand();
    cxGroupBox2->setTitle(QStringLiteral("Справка"));
}

void TMoneyForm::JetButton3Click()
{
    showAboutBox(this);
}

void TMoneyForm::JetButton1Click()
{
    showMinimized();
}

void TMoneyForm::ExitClick()
{
    close();
}

} // namespace kvindo::app
