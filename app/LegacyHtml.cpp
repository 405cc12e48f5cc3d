/*
 * Rewrites legacy HTML so that colour attributes written as six bare hex digits get a "#" and
 * quotes. It scans the text once and copies everything else unchanged; comments, declarations,
 * processing instructions and end tags are copied through without a look inside. decodePage turns
 * a page's bytes into text, taking the encoding from a byte order mark, else from a META charset
 * declaration, else UTF-8.
 */
#include "app/LegacyHtml.h"

#include <QStringDecoder>

#include <array>
#include <cctype>

namespace kvindo::app {

namespace {

// Attribute names are matched here in any letter case.
constexpr std::array<QStringView, 7> ColourAttributes{
    u"bgcolor", u"color", u"text", u"link", u"vlink", u"alink", u"bordercolor"};

bool isColourAttribute(QStringView name)
{
    for (const QStringView attribute : ColourAttributes) {
        if (name.compare(attribute, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// "ff0000" qualifies, but "#ff0000" (seven characters) and "red" do not.
bool isSixHexDigits(QStringView value)
{
    if (value.size() != 6)
        return false;
    for (const QChar c : value) {
        if (!isHexDigit(c))
            return false;
    }
    return true;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isTagSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Copies the start or end tag at html[start] (a "<" followed by a letter)
// to out, colour values rewritten, and returns the index after it.
qsizetype copyTag(const QString& html, qsizetype start, QString& out)
{
    // copied marks how much of html has been written to out. Unchanged stretches are copied only
    // when a value is rewritten and at the tag's end.
    const qsizetype size = html.size();
    qsizetype copied = start;
    qsizetype at = start + 1;
    // Skips the tag's name.
    while (at < size && !isTagSpace(html[at]) && html[at] != u'>' && html[at] != u'/')
        ++at;

    while (at < size) {
        // Slashes are skipped like spaces, so self-closing tags such as "<br/>" parse the same.
        while (at < size && (isTagSpace(html[at]) || html[at] == u'/'))
            ++at;
        if (at >= size || html[at] == u'>')
            break;

        const qsizetype nameStart = at;
        // Stops at "=" unless it is the name's first character, so a stray "=" cannot produce an
        // empty name.
        while (at < size && !isTagSpace(html[at]) && html[at] != u'>' && html[at] != u'/'
               && (html[at] != u'=' || at == nameStart))
            ++at;
        const QStringView name = QStringView(html).mid(nameStart, at - nameStart);

        qsizetype afterName = at;
        while (afterName < size && isTagSpace(html[afterName]))
            ++afterName;
        if (afterName >= size || html[afterName] != u'=')
            continue; // an attribute without a value
        at = afterName + 1;
        while (at < size && isTagSpace(html[at]))
            ++at;

        // The value: quoted up to the same quote, or up to a space or ">".
        const qsizetype valueStart = at;
        QStringView value;
        // A quoted value is trimmed, and an unclosed quote runs to the end of the text.
        if (at < size && (html[at] == u'"' || html[at] == u'\'')) {
            const QChar quote = html[at];
            const qsizetype close = html.indexOf(quote, at + 1);
            const qsizetype valueEnd = close < 0 ? size : close;
            value = QStringView(html).mid(at + 1, valueEnd - at - 1).trimmed();
            at = close < 0 ? size : close + 1;
        } else {
            while (at < size && !isTagSpace(html[at]) && html[at] != u'>')
                ++at;
            value = QStringView(html).mid(valueStart, at - valueStart);
        }

        // "<body bgcolor=ff0000>" becomes "<body bgcolor=\"#ff0000\">". The whole value from
        // valueStart, quotes included, is replaced, so "color=' 00ff00 '" becomes
        // "color=\"#00ff00\"".
        if (isColourAttribute(name) && isSixHexDigits(value)) {
            out += QStringView(html).mid(copied, valueStart - copied);
            out += u"\"#";
            out += value;
            out += u'"';
            copied = at;
        }
    }

    // The ">" is included when found; an unclosed tag is copied to the end of the text.
    const qsizetype end = at < size ? at + 1 : size;
    out += QStringView(html).mid(copied, end - copied);
    return end;
}

// Copies from html[start] up to and including the end marker, or to the end.
qsizetype copyThrough(const QString& html, qsizetype start, QStringView endMarker, QString& out)
{
    const qsizetype found = html.indexOf(endMarker, start);
    // When the marker is missing, the rest of the text is copied.
    const qsizetype end = found < 0 ? html.size() : found + endMarker.size();
    out += QStringView(html).mid(start, end - start);
    return end;
}

// The charset a META tag of the page declares, as written ("windows-1251"),
// or an empty array.
QByteArray declaredCharset(const QByteArray& bytes)
{
    // Searches a lowered copy, which has the same length and offsets, but returns the name from
    // the original bytes.
    const QByteArray lower = bytes.toLower();
    for (qsizetype meta = lower.indexOf("<meta"); meta >= 0; meta = lower.indexOf("<meta", meta + 5)) {
        const qsizetype tagEnd = lower.indexOf('>', meta);
        const qsizetype end = tagEnd < 0 ? lower.size() : tagEnd;
        // "charset" counts only before this tag's ">". The first META that gives a non-empty name
        // wins, so <meta charset="utf-8"> returns "utf-8".
        const qsizetype charset = lower.indexOf("charset", meta);
        if (charset < 0 || charset >= end)
            continue;
        qsizetype at = charset + 7;
        while (at < end && (lower[at] == ' ' || lower[at] == '\t' || lower[at] == '\r' || lower[at] == '\n'))
            ++at;
        if (at >= end || lower[at] != '=')
            continue;
        ++at;
        while (at < end && (lower[at] == ' ' || lower[at] == '"' || lower[at] == '\''))
            ++at;
        const qsizetype nameStart = at;
        while (at < end
               && (std::isalnum(static_cast<unsigned char>(lower[at])) || lower[at] == '-'
                   || lower[at] == '_' || lower[at] == '.' || lower[at] == ':'))
            ++at;
        if (at > nameStart)
            return bytes.mid(nameStart, at - nameStart);
    }
    return {};
}

} // namespace

QString withBrowserColours(const QString& html)
{
    QString out;
    // Leaves a sixteenth extra for the "#" and quotes that rewrites add.
    out.reserve(html.size() + html.size() / 16);
    qsizetype at = 0;
    while (at < html.size()) {
        const qsizetype open = html.indexOf(u'<', at);
        if (open < 0) {
            out += QStringView(html).mid(at);
            break;
        }
        out += QStringView(html).mid(at, open - at);

        const QStringView rest = QStringView(html).mid(open);
        // Comments run to "-->"; declarations and processing instructions run to the first ">".
        if (rest.startsWith(u"<!--"))
            at = copyThrough(html, open, u"-->", out);
        else if (rest.startsWith(u"<!") || rest.startsWith(u"<?"))
            at = copyThrough(html, open, u">", out);
        else if (rest.size() > 1 && isAsciiLetter(rest[1]))
            at = copyTag(html, open, out);
        else if (rest.size() > 2 && rest[1] == u'/' && isAsciiLetter(rest[2]))
            at = copyThrough(html, open, u">", out);
        else {
            out += u'<'; // a "<" in the text, not a tag
            at = open + 1;
        }
    }
    return out;
}

QString decodePage(const QByteArray& bytes)
{
    // A byte order mark decides over what the page declares; the decoder
    // drops the mark.
    if (const auto bom = QStringConverter::encodingForData(bytes))
        return QStringDecoder(*bom).decode(bytes);
    const QByteArray charset = declaredCharset(bytes);
    if (!charset.isEmpty()) {
        // The converter by name reaches the system's code pages (through
        // ICU); QStringConverter's own list has only the Unicode forms.
        QStringDecoder decoder(charset.constData());
        // A name the system does not know gives an invalid decoder, and the page is then read as
        // UTF-8.
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    // Used when there is no byte order mark and no usable declared charset.
    return QString::fromUtf8(bytes);
}

} // namespace kvindo::app
