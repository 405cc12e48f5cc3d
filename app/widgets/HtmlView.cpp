#include "app/widgets/HtmlView.h"

#include "app/LegacyHtml.h"
#include "app/ResourceAddress.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTextFrame>

namespace kvindo::app {

namespace {

// The embedded pages are the resources of type RT_HTML; the others are
// pictures a page shows.
bool isPageResource(const QString& resourcePath)
{
    return resourcePath.startsWith(u":/RT_HTML/");
}

QByteArray resourceBytes(const QString& resourcePath)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

HtmlView::HtmlView(const QString& programPath, QWidget* parent)
    : QTextBrowser(parent)
    , m_programPath(programPath)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HtmlView::openLink);
}

void HtmlView::setPage(const QString& html)
{
    m_pageText = html;
    // Relative references in a page the program built are taken as relative
    // to the program's own address: "RT_RCDATA/bgimg" and "/RT_RCDATA/bgimg"
    // both name the background stripe.
    QUrl base(QStringLiteral("res://"));
    base.setPath(m_programPath + u'/', QUrl::DecodedMode);
    showPage(withBrowserColours(html), base);
}

void HtmlView::navigate(const QUrl& address)
{
    const QString resourcePath = resourcePathOf(address, m_programPath);
    const QByteArray bytes = isPageResource(resourcePath) ? resourceBytes(resourcePath) : QByteArray();
    if (bytes.isEmpty()) {
        m_pageText.clear();
        showPage({}, {});
        return;
    }
    m_pageText = decodePage(bytes);
    // The page's own address is its base: its "/RT_RCDATA/bgimg" arrives as
    // "res:///RT_RCDATA/bgimg".
    showPage(withBrowserColours(m_pageText), address);
}

QVariant HtmlView::loadResource(int type, const QUrl& name)
{
    const QString resourcePath = resourcePathOf(name, m_programPath);
    if (resourcePath.isEmpty()) // another program's "res:" address finds no file there either
        return QTextBrowser::loadResource(type, name);

    const QByteArray bytes = resourceBytes(resourcePath);
    if (bytes.isEmpty())
        return {};
    switch (type) {
    case QTextDocument::ImageResource: {
        const QImage image = QImage::fromData(bytes);
        return image.isNull() ? QVariant() : QVariant(image);
    }
    case QTextDocument::HtmlResource:
        return isPageResource(resourcePath) ? QVariant(withBrowserColours(decodePage(bytes)))
                                            : QVariant();
    default:
        return bytes;
    }
}

void HtmlView::reload()
{
}

void HtmlView::doSetSource(const QUrl& name, QTextDocument::ResourceType /*type*/)
{
    navigate(document()->baseUrl().resolved(name));
}

void HtmlView::contextMenuEvent(QContextMenuEvent* event)
{
    // Taken here so that neither the view's standard menu nor a parent's
    // menu shows.
    event->accept();
}

void HtmlView::showPage(const QString& html, const QUrl& baseUrl)
{
    // The base has to be in place before the page is parsed: the body's
    // background picture is loaded while parsing.
    document()->setBaseUrl(baseUrl);
    if (html.isEmpty())
        clear();
    else
        setHtml(html);
    placeBackgroundAtPageCorner();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void HtmlView::placeBackgroundAtPageCorner()
{
    // Qt tiles the body's background picture from inside the page margin; a
    // browser tiles it from the page's corner. Taking the margin as padding
    // instead keeps the text where it is and moves the tiles to the corner.
    QTextFrame* root = document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    const qreal margin = document()->documentMargin();
    format.setMargin(0);
    format.setPadding(margin);
    root->setFrameFormat(format);
}

void HtmlView::openLink(const QUrl& link)
{
    // Links never change the page; a web address opens in the browser.
    const QString scheme = link.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        QDesktopServices::openUrl(link);
}

} // namespace kvindo::app
