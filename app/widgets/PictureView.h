#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace kvindo::app {

// Shows one picture centred on the view's background: at its own size when
// it fits, scaled down smoothly with its aspect ratio kept when it does not
// (so it follows the window and the splitters).
class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    void clear();
    [[nodiscard]] const QImage& picture() const noexcept { return m_picture; }
    // Where the picture is drawn now, in the view's coordinates.
    [[nodiscard]] QRect pictureRect() const;
    // A line shown in place of a picture (a preview that could not be read).
    void setNotice(const QString& text);
    [[nodiscard]] const QString& notice() const noexcept { return m_notice; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    QString m_notice;
    // The picture scaled for the current view size, kept so that repaints
    // at the same size only copy it.
    QPixmap m_scaled;
};

} // namespace kvindo::app
