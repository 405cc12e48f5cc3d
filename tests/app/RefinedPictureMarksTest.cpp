// What the picture shows of the notes read on a scan: one note as it always
// was, several each outlined and numbered in reading order.
#include "app/RefinedPictureMarks.h"

#include <gtest/gtest.h>

namespace kvindo::app {
namespace {

// A note placed at (left, top), two pixels a millimetre, lying straight:
// 300 by 130 pixels.
RefinedReading noteAt(double left, double top, bool front, bool cut = false)
{
    RefinedReading note;
    note.front = front;
    note.cut = cut;
    note.placement = {{left, top}, {2, 0}, {0, 2}};
    if (front) {
        note.serial = "5062397";
        note.zone1.number = note.serial;
        note.zone2.number = note.serial;
        note.denomination = 500;
    }
    return note;
}

TEST(PagePictureMarks, EveryNoteOfSeveralIsOutlinedAndNumberedInReadingOrder)
{
    // A front, a back, and a note running off the scan's edge.
    const std::vector<RefinedReading> notes{noteAt(10, 10, true), noteAt(10, 200, false),
                                            noteAt(10, 400, false, true)};
    const QList<PictureMark> marks = pagePictureMarks(notes);

    QList<PictureMark> numbered;
    QList<PictureMark> fields;
    for (const PictureMark& mark : marks) {
        if (!mark.label.isEmpty())
            numbered << mark;
        if (mark.colour == RefinedFieldColour)
            fields << mark;
    }
    ASSERT_EQ(numbered.size(), 3);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(numbered[k].label, QString::number(k + 1));
        EXPECT_EQ(numbered[k].outline.boundingRect(), QRectF(10, notes[k].placement.origin.y, 300, 130));
        EXPECT_EQ(numbered[k].dashed, k == 2) << "only the cut note dashed";
        EXPECT_FALSE(numbered[k].filled);
    }
    // Only the front has number fields, and they lie on it.
    ASSERT_EQ(fields.size(), 2);
    for (const PictureMark& field : fields)
        EXPECT_TRUE(numbered[0].outline.boundingRect().contains(field.outline.boundingRect()));
}

TEST(PagePictureMarks, OneNoteIsMarkedAsItAlwaysWasAndNoNoteNotAtAll)
{
    RefinedReading alone = noteAt(10, 10, true);
    alone.relocated = true;
    const QList<PictureMark> page = pagePictureMarks({alone});
    const QList<PictureMark> single = refinedPictureMarks(alone);
    ASSERT_EQ(page.size(), single.size());
    for (qsizetype k = 0; k < page.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(page[k].outline, single[k].outline);
        EXPECT_EQ(page[k].colour, single[k].colour);
        EXPECT_TRUE(page[k].label.isEmpty());
    }
    EXPECT_TRUE(pagePictureMarks({}).isEmpty());
    EXPECT_TRUE(pagePictureMarks({noteAt(10, 10, false)}).isEmpty()) << "a lone back, as before";
}

} // namespace
} // namespace kvindo::app
