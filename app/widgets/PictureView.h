#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPolygonF>
#include <QString>
#include <QWidget>

namespace kvindo::app {

// An outline drawn over a picture, its corners in the picture's pixels:
// drawn with a line of the same width at any scale, dashed where asked,
// and, when filled, with a see-through fill of its colour inside. A label
// (a note's number, say) is drawn at the same size at any scale in a dark
// box framed in the outline's colour, just inside the outline's corner
// nearest the picture's top left, kept on the picture: white on dark with a
// coloured frame, it reads on a light picture and on a dark one alike.
struct PictureMark {
    QPolygonF outline;
    QColor colour;
    bool filled = false;
    bool dashed = false;
    QString label{};
};

// Shows one picture centred on the view's background: at its own size when
// it fits, scaled down smoothly with its aspect ratio kept when it does not
// (so it follows the window and the splitters), with its marks over it.
class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    // A picture and the marks drawn over it; a new picture drops the
    // previous one's marks.
    void setPicture(const QImage& picture, QList<PictureMark> marks = {});
    void clear();
    [[nodiscard]] const QImage& picture() const noexcept { return m_picture; }
    [[nodiscard]] const QList<PictureMark>& marks() const noexcept { return m_marks; }
    // Where the picture is drawn now, in the view's coordinates.
    [[nodiscard]] QRect pictureRect() const;
    // A line shown in place of a picture (a preview that could not be read).
    void setNotice(const QString& text);
    [[nodiscard]] const QString& notice() const noexcept { return m_notice; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintMarks(QPainter& painter, const QRect& target) const;
    void paintLabel(QPainter& painter, const QRect& target, const PictureMark& mark) const;

    QImage m_picture;
    QList<PictureMark> m_marks;
    QString m_notice;
    // The picture scaled for the current view size, kept so that repaints
    // at the same size only copy it.
    QPixmap m_scaled;
};

} // namespace kvindo::app
