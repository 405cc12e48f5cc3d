#include "app/ResourceAddress.h"

#include <array>

namespace kvindo::app {

namespace {

struct EmbeddedResource {
    QStringView type;
    QStringView name;
    const char* path;
};

constexpr std::array<EmbeddedResource, 2> EmbeddedResources{{
    {u"RT_RCDATA", u"BGIMG", BackgroundStripeResource},
    {u"RT_HTML", u"HELPHTML", HelpPageResource},
}};

constexpr QStringView ResScheme = u"res";

// Everything after "res:" as plain text, with the percent-encoding undone:
// "//" + host + path, and "?" query and "#" fragment where the address has
// them, so that a program path holding "#" or "?" reads back whole.
QString addressText(const QUrl& address)
{
    const QByteArray encoded =
        address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveUserInfo | QUrl::RemovePort);
    QString text = QUrl::fromPercentEncoding(encoded);
    if (text.startsWith(u"//"))
        text.remove(0, 2);
    return text;
}

// The program path as it reads back from the pages' "res://" + path
// addresses: the same as the path itself unless the path holds characters
// that the address syntax decodes (a "%41" in a folder name reads "A").
QString programPathAsAddressed(const QString& programPath)
{
    return addressText(QUrl(ResScheme.toString() + QStringLiteral("://") + programPath));
}

} // namespace

QString resourcePathOf(const QUrl& address, const QString& programPath)
{
    if (!address.isValid() || address.scheme().compare(ResScheme, Qt::CaseInsensitive) != 0)
        return {};

    // prefix + "/" + type + "/" + name, prefix being the program path or
    // nothing at all (a reference relative to a "res:" page).
    const QString text = addressText(address);
    const qsizetype nameSlash = text.lastIndexOf(u'/');
    if (nameSlash <= 0)
        return {};
    const qsizetype typeSlash = text.lastIndexOf(u'/', nameSlash - 1);
    if (typeSlash < 0)
        return {};
    const QStringView prefix = QStringView(text).left(typeSlash);
    if (!prefix.isEmpty() && prefix != programPath && prefix != programPathAsAddressed(programPath))
        return {};

    const QStringView type = QStringView(text).mid(typeSlash + 1, nameSlash - typeSlash - 1);
    const QStringView name = QStringView(text).mid(nameSlash + 1);
    for (const EmbeddedResource& resource : EmbeddedResources) {
        if (type.compare(resource.type, Qt::CaseInsensitive) == 0
            && name.compare(resource.name, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(resource.path);
    }
    return {};
}

QUrl helpPageAddress(const QString& programPath)
{
    // The path is set as it is, not parsed, so that a program path holding
    // "%", "#" or "?" stays part of the path.
    QUrl address(ResScheme.toString() + QStringLiteral("://"));
    address.setPath(programPath + QStringLiteral("/RT_HTML/helphtml"), QUrl::DecodedMode);
    return address;
}

} // namespace kvindo::app
