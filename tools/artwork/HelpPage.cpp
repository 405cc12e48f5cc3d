/*
 * Holds the help page as UTF-8 source lines and produces it in the form the program embeds.
 * helpPageText joins the lines with CR LF, and helpPageBytes encodes that text to windows-1251,
 * the charset its META line declares. The encoding step is where a missing codec or a character
 * outside that code page is caught, and each becomes a std::runtime_error for the caller to prefix
 * with the file name.
 */
#include "tools/artwork/HelpPage.h"

#include <QStringEncoder>

#include <initializer_list>
#include <stdexcept>

namespace kvindo::artwork {

namespace {

// The page line by line; every character must exist in windows-1251.
constexpr std::initializer_list<const char*> PageLines = {
    R"(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN" "http://www.w3.org/TR/html4/loose.dtd">)",
    "<html>",
    "<head>",
    R"(<meta http-equiv="Content-Type" content="text/html; charset=windows-1251">)",
    "<title>Kvindo Demo Help</title>",
    "</head>",
    R"(<body background="/RT_RCDATA/bgimg">)",
    "",
    R"(<h2 align="center">Справка по Kvindo Demo.</h2>)",
    "<p>Kvindo Demo &mdash; демонстрационная программа распознавания номеров банкнот",
    "Российской Федерации.</p>",
    "",
    "<p><b>Функции программы:</b></p>",
    "<ul>",
    "<li>определение стороны купюры на изображении;</li>",
    "<li>распознавание номеров на изображении купюры, загруженном из файла;</li>",
    "<li>распознавание достоинства купюры на изображении, загруженном из файла;</li>",
    "<li>распознавание номеров на изображении купюры, полученном со сканера;</li>",
    "<li>распознавание достоинства купюры на изображении, полученном со сканера;</li>",
    "<li>пакетная обработка группы файлов изображений с подсчётом статистики: успешных",
    "распознаваний по каждой зоне, верного номера хотя бы в одной из зон и верного",
    "достоинства купюры (если имена файлов составлены по шаблону).</li>",
    "</ul>",
    "",
    "<p><b>Ограничения программы:</b></p>",
    "<ul>",
    "<li>не распознаются купюры достоинством более 500 рублей;</li>",
    "<li>не распознаётся серия купюры;</li>",
    "<li>не высокая скорость работы;</li>",
    "<li>результативность распознавания ниже 100%;</li>",
    "<li>обрабатываются файлы только формата .bmp;</li>",
    "<li>допустимые разрешения изображений от 150 до 300 dpi;</li>",
    "<li>купюра должна располагаться под углом не более 30&deg;;</li>",
    "<li>купюра должна располагаться приблизительно в центре изображения;</li>",
    "<li>фон должен быть близок к чёрному, а купюра достаточно контрастно выделяться на нём.</li>",
    "</ul>",
    "",
    "<p><b>Шаблон имени файла для пакетного анализа</b></p>",
    "<p>Программа может обработать все файлы выбранной папки. Чтобы сравнить",
    "результаты распознавания с истинными значениями, файлы должны быть названы",
    "по шаблону</p>",
    "<center><i>Note-dpi-s-o-vvvv-SSnnnnnnn.bmp,</i></center>",
    "<p>где</p>",
    "<dl>",
    "<dt><b>dpi</b></dt><dd>три цифры - разрешение сканирования (при сравнении не используется);</dd>",
    "<dt><b>s</b></dt><dd>сторона купюры на изображении. 1 - с номером, 0 -без номера;</dd>",
    "<dt><b>o</b></dt><dd>ориентация купюры. 1 - прямая, 0 - перевёрнутая;</dd>",
    "<dt><b>vvvv</b></dt><dd>4 цифры - достоинство купюры;</dd>",
    "<dt><b>SS</b></dt><dd>две буквы серии;</dd>",
    "<dt><b>nnnnnnn</b></dt><dd>7 цифр номера.</dd>",
    "</dl>",
    "<p>При пакетной обработке итоговые результаты выводятся на панель",
    "&laquo;Результаты&raquo;, а результаты по каждому файлу &mdash; на панель",
    "&laquo;Отчёт&raquo;.</p>",
    "",
    "<p><b>Прочее</b></p>",
    "<p>Зона 1 (красная зона) &mdash; номер в правой части купюры, зона 2 (синяя",
    "зона) &mdash; номер в её левой части; купюра при этом в нормальной",
    "ориентации.</p>",
    "<p>С флажком &laquo;Уточнённое чтение&raquo; номер читается ещё и уточнённым",
    "способом: купюра находится и на светлом фоне (скан с закрытой крышкой), а на",
    "одном скане читаются все купюры, сверху вниз и слева направо, каждая в своей",
    "таблице &laquo;Купюра k из n&raquo;.</p>",
    "</body>",
    "</html>",
};

} // namespace

QString helpPageText()
{
    // Each line is decoded as UTF-8, because that is how the Cyrillic literals are held in the
    // source.
    QString text;
    // Every line gets CR LF, including the last one and the empty ones, so the text always ends
    // with a line break and each empty entry becomes a blank line in the page.
    for (const char* line : PageLines)
        text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return text;
}

QByteArray helpPageBytes()
{
    // QStringEncoder looks the codec up by name; an unknown name yields an invalid encoder rather
    // than an exception, which is why validity is tested before any use.
    QStringEncoder encoder("windows-1251");
    if (!encoder.isValid())
        throw std::runtime_error("help page: Qt has no windows-1251 encoder (built without ICU?)");
    // The whole page is encoded in one call, so a single hasError check afterwards covers every
    // line.
    QByteArray bytes = encoder.encode(helpPageText());
    if (encoder.hasError())
        throw std::runtime_error("help page: a character has no windows-1251 code");
    // windows-1251 is a single-byte code page, so each character of the page, Cyrillic or ASCII,
    // becomes exactly one byte.
    return bytes;
}

} // namespace kvindo::artwork
