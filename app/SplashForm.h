#pragma once

#include <QTimer>
#include <QWidget>

namespace kvindo::app {

// The splash window: frameless, 600 x 445, its picture centred at natural
// size (so its edges are cut off), the hourglass over it. It is the
// program's main form: closing it ends the program. 100 ms after it first
// shows, its timer fires once (splashTimer), and the main window is built.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

signals:
    void splashTimer();
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();

    QTimer m_timer;
    bool m_activated = false;
};

} // namespace kvindo::app
