// The scanner command: a scanner chosen, one note scanned, the gray scan
// shown and analysed, its results on the page and in the status line.
#include "app/MessageBoxes.h"
#include "app/MoneyForm.h"
#include "app/ScannerKit.h"
#include "app/StatusTexts.h"
#include "app/widgets/HtmlView.h"
#include "app/widgets/PictureView.h"
#include "batch/ReportPages.h"
#include "engine/AnalyzeNote.h"
#include "engine/GrayConversion.h"

#include <QCoreApplication>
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

    bool noResources = false;
    runCommand([&] {
        // The command's own bitmap: analysed and marked, while the view
        // keeps the unmarked gray copy.
        Image bitmap;
        try {
            bitmap = std::move(scan.image);
            ToGrayPalette(bitmap);
            m_picture = bitmap;
        } catch (const std::bad_alloc&) {
            // Analysing a half-made image would read garbage: the command
            // ends here, the previous picture and page kept.
            noResources = true;
            return;
        }
        m_previewed = {};
        showPicture();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

        StatisticsList statistics;
        const std::string depth = pixelDepthText(m_picture.format());
        AnalisysResult result{};
        AnalyzeNote(bitmap, true, &statistics, result);
        if (const auto line = imageStatusLine(m_picture.height(), m_picture.width(), depth, statistics))
            setStatus(QString::fromStdString(*line));
        acHTMLViewer1->setPage(QString::fromStdString(resultPageForScanner(m_programPath.toStdString(), result)));
    });
    if (noResources)
        m_failureReporter(noResourcesMessage());
}

} // namespace kvindo::app
