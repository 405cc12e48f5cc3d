// The scanner command: a scanner chosen, one note scanned, the gray scan
// shown and analysed, its results on the page and in the status line.
#include "app/MessageBoxes.h"
#include "app/MoneyForm.h"
#include "app/RefinedPictureMarks.h"
#include "app/ScannerKit.h"
#include "app/StatusTexts.h"
#include "app/widgets/HtmlView.h"
#include "app/widgets/PictureView.h"
#include "batch/ReportPages.h"
#include "engine/GrayConversion.h"

#include <QLabel>

#include <new>

namespace kvindo::app {

void TMoneyForm::GradBtn1Click()
{
    if (busy())
        return;
    const AtWork atWork(*this);
    setStatus(QString::fromUtf8(IdleStatus.data(), static_cast<qsizetype>(IdleStatus.size())));
    // The dialogs wait for the person: no hourglass over them. Cancelling
    // either leaves the picture and the page as they were.
    if (!m_scanner->selectImageSource(this))
        return;
    scanner::ScanResult scan = m_scanner->acquireNativeImage(this);
    if (scan.outcome == scanner::ScanOutcome::OutOfMemory) {
        m_failureReporter(noResourcesMessage());
        return;
    }
    if (!scan.scanned())
        return;

    // The analysis gets a bitmap of its own to mark, while the view keeps
    // the unmarked gray copy.
    bool noResources = false;
    std::optional<Image> bitmap;
    runCommand([&] {
        try {
            Image gray = std::move(scan.image);
            ToGrayPalette(gray);
            m_picture = gray;
            bitmap = std::move(gray);
        } catch (const std::bad_alloc&) {
            // Analysing a half-made image would read garbage: the command
            // ends here, the previous picture and page kept.
            noResources = true;
        }
    });
    if (noResources)
        m_failureReporter(noResourcesMessage());
    if (!bitmap)
        return;
    m_previewed = {};
    showPicture();
    startAnalysis([bitmap = std::move(*bitmap), reader = refinedReader()]() mutable {
        return analyseScan(std::move(bitmap), reader);
    }, [this](NoteAnalysis& analysis) { showScannerAnalysis(analysis); });
}

void TMoneyForm::showScannerAnalysis(const NoteAnalysis& analysis)
{
    // A scan that could not be analysed keeps the page of the last one.
    if (!analysis.error.empty())
        return;
    const std::string path = m_programPath.toStdString();
    if (analysis.refined)
        showPicture(pagePictureMarks(analysis.notes));
    if (const auto line = analysisStatusLine(analysis))
        setStatus(QString::fromStdString(*line));
    acHTMLViewer1->setPage(QString::fromStdString(analysis.refined
                                                      ? resultPageForScanner(path, analysis.result, analysis.notes)
                                                      : resultPageForScanner(path, analysis.result)));
}

} // namespace kvindo::app
