#include "app/SplashForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QPainter>
#include <QVBoxLayout>

namespace kvindo::app {
namespace {

// The splash picture, centred at its natural size and cut at the edges.
class SplashPicture : public QWidget {
public:
    SplashPicture() : m_picture(QStringLiteral(":/artwork/splash.jpg")) { setFixedSize(596, 441); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        const QPoint topLeft((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2);
        painter.drawImage(topLeft, m_picture);
    }

private:
    QImage m_picture;
};

} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Splash Form"));
    setFixedSize(600, 445);
    setCursor(Qt::WaitCursor);

    auto* panel = new QFrame;
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(2, 2, 2, 2);
    inner->addWidget(new SplashPicture);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);

    m_timer.setSingleShot(true);
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &TForm2::splashTimer);
}

void TForm2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first showing starts the timer; the splash is shown once. (Without
    // a window manager a window is never activated, so the showing counts.)
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TForm2::FormActivate()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_timer.start();
}

void TForm2::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closed();
}

} // namespace kvindo::app
