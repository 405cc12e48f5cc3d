#pragma once

#include "app/widgets/Pie3D.h"

#include <QWidget>

#include <vector>

namespace kvindo::app {

// The progress window of a batch run: frameless, always on top, 399 x 253,
// cut to an ellipse, showing files done against files left as a two-slice
// 3-D pie (navy for the files left, yellow for the files done) over a
// radial gradient between RGB (72, 72, 72) and silver. Created hidden;
// centres itself on its screen each time it is shown; takes no input; the
// hourglass cursor over it.
class TProgressForm : public QWidget {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget* parent = nullptr);

    // Shows done of total files (no pie when total is 0) and lets the event
    // loop run once so that the windows repaint. Negative counts count as 0
    // and done is held to total.
    void SetProgress(int done, int total);

    [[nodiscard]] int done() const noexcept { return m_done; }
    [[nodiscard]] int total() const noexcept { return m_total; }

    // Where the pie lies in the window.
    [[nodiscard]] PieLayout pieLayout() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] QRectF pieArea() const;
    void paintBackground(QPainter& painter) const;

    int m_done = 0;
    int m_total = 0;
    std::vector<PieSlice> m_slices;
};

} // namespace kvindo::app
