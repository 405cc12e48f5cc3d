// The main window on a scan of several notes with "Уточнённое чтение" on:
// the file command shows a table and a numbered outline per note and counts
// the notes in the status line; unchecked, the scan reads as it always did.
#include "FormCommands.h"
#include "GeneratedScans.h"

#include "app/MoneyForm.h"
#include "app/ProgressForm.h"
#include "app/RefinedPictureMarks.h"
#include "app/widgets/HtmlView.h"
#include "app/widgets/PictureView.h"
#include "engine/GrayConversion.h"
#include "io/ImageFile.h"

#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace kvindo::app {
namespace {

// Two fronts of their own face values and serials, as the same scanner
// reads them: the 500 of readableNoteRecipe and a 1000.
std::vector<notegen::NoteRecipe> twoNotes()
{
    notegen::NoteRecipe first = test::readableNoteRecipe();
    first.dpi = 200;
    first.tilt = -8.0;
    notegen::NoteRecipe second = first;
    second.denomination = 1000;
    second.serial = "7315086";
    second.tilt = 6.0;
    second.seed = 11;
    return {first, second};
}

class MoneyFormSeveralNotesTest : public ::testing::Test {
protected:
    MoneyFormSeveralNotesTest() : form(&progress, QStringLiteral("/opt/kvindo/kvindo-demo"))
    {
        form.setFailureReporter([this](const QString& message) { failures << message; });
        form.setSecondReader([] { return nullptr; });
        form.resize(1100, 800);
        form.show();
        test::selectFile(form, file);
    }

    void readFile(bool refined)
    {
        form.cbRefine->setChecked(refined);
        test::runFileCommand(form);
    }

    test::TempDir folder;
    const std::filesystem::path file = test::writeNotesPage(folder.path(), "two.bmp", twoNotes());
    TProgressForm progress;
    TMoneyForm form;
    QStringList failures;
};

TEST_F(MoneyFormSeveralNotesTest, EachNoteHasItsTableAndItsNumberedOutlineAndTheStatusLineCountsThem)
{
    readFile(true);
    ASSERT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();

    // The tables in reading order, each with its own note's serial and face
    // value.
    const QString page = form.acHTMLViewer1->pageText();
    const qsizetype first = page.indexOf("<p align=center>Купюра 1 из 2</p><table");
    const qsizetype second = page.indexOf("<p align=center>Купюра 2 из 2</p><table");
    ASSERT_GE(first, 0) << page.toStdString();
    ASSERT_GT(second, first) << page.toStdString();
    EXPECT_FALSE(page.contains("Купюра 3")) << page.toStdString();
    const QString firstTable = page.mid(first, second - first);
    const QString secondTable = page.mid(second);
    EXPECT_TRUE(firstTable.contains("Номер</td><td><nobr>АБ 5062397 (")) << firstTable.toStdString();
    EXPECT_TRUE(firstTable.contains("Достоинство</td><td>500</td>")) << firstTable.toStdString();
    EXPECT_TRUE(secondTable.contains("Номер</td><td><nobr>АБ 7315086 (")) << secondTable.toStdString();
    EXPECT_TRUE(secondTable.contains("Достоинство</td><td>1000</td>")) << secondTable.toStdString();

    // One outline per note, numbered from the top; each front's two fields.
    QList<PictureMark> numbered;
    int fields = 0;
    for (const PictureMark& mark : form.Image1->marks()) {
        if (!mark.label.isEmpty())
            numbered << mark;
        fields += mark.colour == RefinedFieldColour;
    }
    ASSERT_EQ(numbered.size(), 2);
    EXPECT_EQ(numbered[0].label, "1");
    EXPECT_EQ(numbered[1].label, "2");
    EXPECT_LT(numbered[0].outline.boundingRect().bottom(), numbered[1].outline.boundingRect().top());
    EXPECT_EQ(fields, 4);
    // Under them the scan in gray, without the faithful stages' marks, made
    // for one note where there are two.
    EXPECT_TRUE(form.picture() == GrayCopy(loadImage(file)));

    const QString status = form.acLabel3->text();
    EXPECT_TRUE(status.contains("  |  Купюр на скане: 2  |  Время обработки: ")) << status.toStdString();
    EXPECT_FALSE(status.contains("Банкнота")) << status.toStdString();
}

TEST_F(MoneyFormSeveralNotesTest, UncheckedTheScanReadsTheFaithfulWayAsBefore)
{
    readFile(false);
    const QString page = form.acHTMLViewer1->pageText();
    EXPECT_FALSE(page.contains("Купюра")) << page.toStdString();
    EXPECT_FALSE(page.contains("Номер")) << page.toStdString();
    EXPECT_TRUE(form.Image1->marks().isEmpty());
    EXPECT_FALSE(form.acLabel3->text().contains("Купюр")) << form.acLabel3->text().toStdString();
}

} // namespace
} // namespace kvindo::app
