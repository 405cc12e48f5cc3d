#pragma once

#include <QString>
#include <QTextBrowser>
#include <QUrl>

namespace kvindo::app {

// The program's HTML view. It shows a page given whole (setPage) or the page
// at a "res:" address (navigate), and resolves the addresses of the
// program's embedded resources ("res://" + program path + "/RT_RCDATA/bgimg",
// relative "/RT_RCDATA/bgimg", "res://" + path + "/RT_HTML/helphtml"; type
// and name without regard to letter case). Colour attributes written without
// "#" (bgcolor=FFC4C4), which browsers read as hexadecimal, are shown in
// their colours. No context menu, no reload, and links are never followed
// inside the view.
class HtmlView : public QTextBrowser {
    Q_OBJECT
public:
    // programPath: the full path of the program's own executable file, the
    // one the pages' "res://" addresses name.
    explicit HtmlView(const QString& programPath, QWidget* parent = nullptr);

    // Shows the page text as the program built it.
    void setPage(const QString& html);
    // Shows the embedded page at a "res:" address; an address that names no
    // resource shows an empty page.
    void navigate(const QUrl& address);
    // The page text last given or navigated to, before display fixes.
    [[nodiscard]] const QString& pageText() const noexcept { return m_pageText; }

    [[nodiscard]] QVariant loadResource(int type, const QUrl& name) override;

public slots:
    // Does nothing: the pages are built by the program, there is nothing to
    // load again.
    void reload() override;

protected:
    // setSource() shows the page as navigate() does, without a history to go
    // back or forward in.
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void showPage(const QString& html, const QUrl& baseUrl);
    void placeBackgroundAtPageCorner();
    void openLink(const QUrl& link);

    QString m_programPath;
    QString m_pageText;
};

} // namespace kvindo::app
