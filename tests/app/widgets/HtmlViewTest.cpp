// The program's HTML view: its pages look as a browser shows them, its
// "res:" addresses lead to the embedded resources, and nothing the user does
// in it changes the page.
#include "app/widgets/HtmlView.h"

#include "app/ResourceAddress.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTest>
#include <QTextTable>

#include <gtest/gtest.h>

#include <cstdlib>

namespace kvindo::app {
namespace {

// A program path with a space and Cyrillic letters, as the pages write it.
const QString ProgramPath = QString::fromUtf8("/home/Пётр/my build/app/kvindo-demo");

// A result page as the program writes it. The stripe is the body background through a "res:"
// address holding the program path, and three cells have their own background colours.
QString resultPage()
{
    return QStringLiteral("<body background=\"res://") + ProgramPath
        + QString::fromUtf8(
            "/RT_RCDATA/bgimg\"><META http-equiv=Content-Type content=\"text/html; charset=windows-1251\">"
            "<p align=center><b>Результат анализа файла Note-300-1-1-0100-АБ1234567.bmp</b></p>"
            "<table align=center><tr align=center><td width=130 bgcolor=FFC4C4>&nbsp;Красная зона (1)</td>"
            "<td width=60>1234567</td></tr><tr align=center><td bgcolor=AAD2FF>&nbsp;Синяя зона (2)</td>"
            "<td>1234567</td></tr><tr align=center><td bgcolor=C0FFC0>&nbsp;Достоинство</td><td>100</td>"
            "</tr></table>");
}

// Compares each channel within the tolerance; describe prints a colour for failure messages.
bool near(QColor actual, QColor expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

std::string describe(QColor colour)
{
    return QStringLiteral("(%1,%2,%3)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).toStdString();
}

// Collects the warnings Qt prints while it lives.
class WarningCatcher {
public:
    // Empties the shared list first, so a test sees only the warnings raised while this catcher
    // lives. Keeps the previous handler to put back on destruction.
    WarningCatcher()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&WarningCatcher::handle);
    }
    ~WarningCatcher() { qInstallMessageHandler(m_previous); }
    WarningCatcher(const WarningCatcher&) = delete;
    WarningCatcher& operator=(const WarningCatcher&) = delete;

    [[nodiscard]] static const QStringList& messages() { return s_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Debug and info output is not counted; warning, critical and fatal messages are.
        if (type != QtDebugMsg && type != QtInfoMsg)
            s_messages << message;
    }

    // Static because qInstallMessageHandler takes a plain function pointer, which has no catcher
    // object to write to.
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

class HtmlViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts from a shown 388 by 185 view, exposed before any grab.
        m_view.resize(388, 185);
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    }

    // Grabs the viewport only, so image coordinates are the viewport's.
    [[nodiscard]] QImage grab() { return m_view.viewport()->grab().toImage(); }

    // A point of the page's background below all its text.
    [[nodiscard]] int backgroundRow()
    {
        const int height = m_view.viewport()->height();
        // The sampled row, 4 pixels above the bottom, must lie below the text, with at least 8
        // pixels of background under the document.
        EXPECT_LT(m_view.document()->size().height(), height - 8) << "the page fills the view";
        return height - 4;
    }

    // Whether the page shows the background stripe, tiled across and down
    // from the page's corner as a browser places it, or the plain page.
    void expectStripe(bool shown)
    {
        QImage stripe(QString::fromLatin1(BackgroundStripeResource));
        ASSERT_FALSE(stripe.isNull());
        const QImage image = grab();
        const int width = stripe.width();
        // The plain page is the palette's Base colour.
        const QColor plain = m_view.palette().color(QPalette::Base);
        const int y = backgroundRow();
        bool differsFromPlain = false;
        // Both ends of the first tile and the start of the second, where the
        // view is wide enough to show it.
        for (const int x : {1, width / 2, width - 2, width + 1, width + width / 4}) {
            // Samples past the view's right edge are skipped.
            if (x >= image.width())
                continue;
            SCOPED_TRACE(x);
            // Reads the tile pixel for the same point, wrapped in both directions. With a
            // 100-pixel-wide stripe, samples at 1, 50, 98, 101 and 125 read tile columns 1, 50,
            // 98, 1 and 25.
            const QColor tile = stripe.pixelColor(x % width, y % stripe.height());
            differsFromPlain = differsFromPlain || !near(tile, plain, 20);
            const QColor expected = shown ? tile : plain;
            EXPECT_TRUE(near(image.pixelColor(x, y), expected, 2))
                << describe(image.pixelColor(x, y)) << " instead of " << describe(expected);
        }
        // Guards against sampled stripe pixels that all look like the plain page, which would let
        // both outcomes pass.
        EXPECT_TRUE(differsFromPlain) << "the samples cannot tell the stripe from the plain page";
    }

    [[nodiscard]] QTextTable* firstTable()
    {
        // Takes the first table among the root frame's direct children; nested frames are not
        // searched.
        for (QTextFrame* frame : m_view.document()->rootFrame()->childFrames()) {
            if (auto* table = qobject_cast<QTextTable*>(frame))
                return table;
        }
        return nullptr;
    }

    // Where on the view the text of a table cell begins.
    [[nodiscard]] QPoint cellTextStart(QTextTable* table, int row, int column)
    {
        const QRect cursor = m_view.cursorRect(table->cellAt(row, column).firstCursorPosition());
        // One pixel right of the cursor's left edge, at its vertical middle, lands on the cell's
        // first character.
        return {cursor.left() + 1, cursor.center().y()};
    }

    HtmlView m_view{ProgramPath};
};

TEST_F(HtmlViewTest, ResultPageShowsItsCellColoursOnTheStripe)
{
    m_view.setPage(resultPage());
    // pageText must give back exactly the string that was set.
    EXPECT_EQ(m_view.pageText(), resultPage());

    QTextTable* table = firstTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows(), 3);
    const QImage image = grab();
    struct Cell {
        int row;
        QColor colour;
    };
    // Each coloured cell's text starts with a no-break space: its first
    // pixels show the cell's colour.
    for (const Cell& cell : {Cell{0, QColor(255, 196, 196)}, Cell{1, QColor(170, 210, 255)},
                             Cell{2, QColor(192, 255, 192)}}) {
        SCOPED_TRACE(cell.row);
        const QPoint at = cellTextStart(table, cell.row, 0);
        ASSERT_TRUE(image.rect().contains(at));
        EXPECT_TRUE(near(image.pixelColor(at), cell.colour, 2)) << describe(image.pixelColor(at));
    }
    expectStripe(true);
}

TEST_F(HtmlViewTest, BackgroundAddressesOfThisProgramShowTheStripe)
{
    struct Case {
        QString background;
        bool shown;
    };
    // Accepted: the program's own path as written, and the same path percent-encoded with type and
    // name in other letter case. Also accepted: the bare resource path with or without a leading
    // slash. Rejected: another program's path and an unknown name.
    const Case cases[] = {
        {QStringLiteral("res://") + ProgramPath + QStringLiteral("/RT_RCDATA/bgimg"), true},
        {QStringLiteral("res://") + QString::fromLatin1(QUrl::toPercentEncoding(ProgramPath, "/"))
             + QStringLiteral("/rt_rcdata/BGIMG"),
         true},
        {QStringLiteral("/RT_RCDATA/bgimg"), true},
        {QStringLiteral("RT_RCDATA/bgimg"), true},
        {QStringLiteral("res:///usr/local/bin/kvindo-demo/RT_RCDATA/bgimg"), false},
        {QStringLiteral("res://") + ProgramPath + QStringLiteral("/RT_RCDATA/nothing"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background.toStdString());
        const WarningCatcher warnings;
        m_view.setPage(QStringLiteral("<body background=\"%1\"><p>x</p></body>").arg(c.background));
        expectStripe(c.shown);
        // Loading must print no warning, even for an address it rejects.
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join(u'\n').toStdString();
    }
}

TEST_F(HtmlViewTest, HelpAddressShowsTheHelpPageOnTheStripe)
{
    QFile file(QString::fromLatin1(HelpPageResource));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The help resource is decoded as windows-1251. Its trimmed title is what the view must report
    // after navigating.
    const QString help = QStringDecoder("windows-1251").decode(file.readAll());
    const QString title = QRegularExpression(QStringLiteral("<title>(.*)</title>"),
                                             QRegularExpression::CaseInsensitiveOption)
                              .match(help)
                              .captured(1)
                              .trimmed();
    ASSERT_FALSE(title.isEmpty());

    const WarningCatcher warnings;
    m_view.navigate(helpPageAddress(ProgramPath));
    // Tall enough that the stripe shows below the whole page.
    m_view.resize(388, static_cast<int>(m_view.document()->size().height()) + 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_view.documentTitle(), title);
    // After navigating, pageText is the whole decoded help file.
    EXPECT_EQ(m_view.pageText(), help);
    expectStripe(true);
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join(u'\n').toStdString();
}

TEST_F(HtmlViewTest, LoadsEachResourceOnlyAsWhatItIs)
{
    const QUrl stripe(QStringLiteral("res://") + ProgramPath + QStringLiteral("/RT_RCDATA/BGIMG"));
    const QUrl help = helpPageAddress(ProgramPath);

    const QVariant image = m_view.loadResource(QTextDocument::ImageResource, stripe);
    ASSERT_EQ(image.typeId(), QMetaType::QImage);
    EXPECT_EQ(image.value<QImage>().size(), QImage(QString::fromLatin1(BackgroundStripeResource)).size());
    const QVariant page = m_view.loadResource(QTextDocument::HtmlResource, help);
    ASSERT_EQ(page.typeId(), QMetaType::QString);
    EXPECT_TRUE(page.toString().contains(QStringLiteral("<title>"), Qt::CaseInsensitive));

    // Each resource loads only as its own kind: the help page is no image, and the stripe is no
    // HTML. Another program's path gives nothing.
    EXPECT_FALSE(m_view.loadResource(QTextDocument::ImageResource, help).isValid());
    EXPECT_FALSE(m_view.loadResource(QTextDocument::HtmlResource, stripe).isValid());
    EXPECT_FALSE(m_view.loadResource(QTextDocument::ImageResource,
                                     QUrl(QStringLiteral("res:///usr/local/bin/kvindo-demo/RT_RCDATA/bgimg")))
                     .isValid());
}

TEST_F(HtmlViewTest, AddressOfNoPageShowsAnEmptyPage)
{
    // Covers another program's help, an unknown page, the stripe image as a page, a web address
    // and an empty address.
    for (const QUrl& address : {QUrl(QStringLiteral("res:///usr/local/bin/kvindo-demo/RT_HTML/helphtml")),
                                QUrl(QStringLiteral("res://") + ProgramPath + QStringLiteral("/RT_HTML/other")),
                                QUrl(QStringLiteral("res://") + ProgramPath + QStringLiteral("/RT_RCDATA/bgimg")),
                                QUrl(QStringLiteral("http://example.com/")), QUrl()}) {
        SCOPED_TRACE(address.toString().toStdString());
        // The result page is set first, so an empty document proves that navigate cleared it,
        // background stripe included.
        m_view.setPage(resultPage());
        const WarningCatcher warnings;
        m_view.navigate(address);
        EXPECT_TRUE(m_view.document()->isEmpty());
        EXPECT_TRUE(m_view.pageText().isEmpty());
        EXPECT_TRUE(m_view.documentTitle().isEmpty());
        expectStripe(false);
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join(u'\n').toStdString();
    }
}

TEST_F(HtmlViewTest, ClickedLinkLeavesThePage)
{
    const QString page = QStringLiteral("<p><a href=\"%1\">Help</a> <a href=\"#end\">End</a></p><a name=end></a>")
                             .arg(helpPageAddress(ProgramPath).toString());
    m_view.setPage(page);
    const QString shown = m_view.document()->toHtml();
    QSignalSpy clicks(&m_view, &QTextBrowser::anchorClicked);

    // Positions 2 and 7 fall inside "Help" and "End". The first links to the help page, the second
    // to an anchor on this page.
    for (const int position : {2, 7}) {
        SCOPED_TRACE(position);
        QTextCursor cursor(m_view.document());
        cursor.setPosition(position);
        const QPoint at = m_view.cursorRect(cursor).center();
        QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {}, at);
    }
    ASSERT_EQ(clicks.count(), 2); // the clicks did reach the links
    EXPECT_EQ(m_view.pageText(), page);
    // Neither link changes the page that was set or the shown document, and no title appears.
    EXPECT_EQ(m_view.document()->toHtml(), shown);
    EXPECT_TRUE(m_view.documentTitle().isEmpty());
}

TEST_F(HtmlViewTest, ReloadAndHistoryKeysLeaveThePage)
{
    // The help page shown first would be what reload, "home" or "back" bring.
    m_view.setSource(helpPageAddress(ProgramPath));
    ASSERT_FALSE(m_view.documentTitle().isEmpty());
    // setPage then replaces what is shown with the result page, which has no title.
    m_view.setPage(resultPage());
    const QString shown = m_view.document()->toPlainText();

    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Reload keys, history keys with Alt, the dedicated Back and Forward keys, and Backspace.
    for (const Key& key : {Key{"F5", Qt::Key_F5, {}}, Key{"Ctrl+R", Qt::Key_R, Qt::ControlModifier},
                           Key{"Refresh", Qt::Key_Refresh, {}}, Key{"Alt+Left", Qt::Key_Left, Qt::AltModifier},
                           Key{"Alt+Right", Qt::Key_Right, Qt::AltModifier},
                           Key{"Alt+Up", Qt::Key_Up, Qt::AltModifier}, Key{"Back", Qt::Key_Back, {}},
                           Key{"Forward", Qt::Key_Forward, {}}, Key{"Backspace", Qt::Key_Backspace, {}}}) {
        SCOPED_TRACE(key.name);
        QTest::keyClick(&m_view, key.key, key.modifiers);
        EXPECT_EQ(m_view.document()->toPlainText(), shown);
        EXPECT_TRUE(m_view.documentTitle().isEmpty());
    }
    // The slots themselves must leave the page too, not only their keys.
    m_view.reload();
    m_view.backward();
    m_view.home();
    EXPECT_EQ(m_view.document()->toPlainText(), shown);
    EXPECT_EQ(m_view.pageText(), resultPage());
}

TEST_F(HtmlViewTest, ShowsNoContextMenu)
{
    // A parent that would show a menu of its own if the view passed the
    // request on.
    class Parent : public QWidget {
    public:
        int requests = 0;

    protected:
        // Counts each context-menu request that reaches the parent.
        void contextMenuEvent(QContextMenuEvent*) override { ++requests; }
    };
    Parent parent;
    // The view is the parent's child, so a request it passed on would reach the counter.
    HtmlView view(ProgramPath, &parent);
    view.setPage(resultPage());
    parent.resize(388, 185);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    const QPoint at(20, 20);
    // A mouse context-menu request sent straight to the viewport, with the global position that
    // the point maps to.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
    QWidget* popup = QApplication::activePopupWidget();
    EXPECT_EQ(popup, nullptr);
    // Closes a stray popup so it does not outlast the test.
    if (popup)
        popup->close();
    // The view must neither show a menu nor pass the request on to its parent.
    EXPECT_EQ(parent.requests, 0);
}

} // namespace
} // namespace kvindo::app
