#include "app/UiFonts.h"

#include <QStringList>

namespace kvindo::app {

QFont uiFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setPointSize(8);
    return font;
}

QFont scriptButtonFont()
{
    QFont font;
    // Z003 is URW's chancery script; the others stand in where it is missing.
    font.setFamilies({QStringLiteral("Z003"), QStringLiteral("URW Chancery L"), QStringLiteral("DejaVu Serif")});
    font.setItalic(true);
    font.setPixelSize(15);
    return font;
}

QFont symbolButtonFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setBold(true);
    font.setPixelSize(13);
    return font;
}

} // namespace kvindo::app
