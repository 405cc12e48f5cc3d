#include "cli/JsonText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include <QJsonDocument>
#include <QJsonObject>

namespace kvindo::cli {
namespace {

TEST(JsonQuoted, EscapesWhatJsonRequiresAndRepairsBrokenUtf8)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "\"\""},
        {"scan 01.bmp", "\"scan 01.bmp\""},
        {"a\"b\\c/d", "\"a\\\"b\\\\c/d\""},
        {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {std::string("nul\0byte", 8), "\"nul\\u0000byte\""},
        // Valid UTF-8 passes unchanged: two, three and four-byte forms.
        {"00,012 сек €𝄞", "\"00,012 сек €𝄞\""},
        // A stray continuation byte, a lone lead byte, a cut-off sequence,
        // an overlong slash, an encoded surrogate and a code point past
        // U+10FFFF each become U+FFFD per byte.
        {"a\x80z", "\"a\uFFFDz\""},
        {"a\xC3", "\"a\uFFFD\""},
        {"\xE2\x82", "\"\uFFFD\uFFFD\""},
        {"\xC0\xAF", "\"\uFFFD\uFFFD\""},
        {"\xED\xA0\x80", "\"\uFFFD\uFFFD\uFFFD\""},
        {"\xF4\x90\x80\x80", "\"\uFFFD\uFFFD\uFFFD\uFFFD\""},
    };
    for (const auto& [text, quoted] : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(jsonQuoted(text), quoted);
    }
}

TEST(JsonQuoted, EveryByteStringGivesJsonThatParsesBack)
{
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    const std::string document = "{\"v\":" + jsonQuoted(all) + "}";
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(QByteArray::fromStdString(document), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QString value = parsed.object().value("v").toString();
    // The 128 ASCII characters come back as they were.
    EXPECT_EQ(value.left(128).toStdString(), all.substr(0, 128));
}

TEST(JsonNumbers, UseAPointAndNoGroupingWhateverTheLocale)
{
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const bool commaLocale = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") != nullptr;
    EXPECT_EQ(jsonDecimal(0.9994, 3), "0.999");
    EXPECT_EQ(jsonDecimal(1.0, 3), "1.000");
    EXPECT_EQ(jsonDecimal(std::nan(""), 3), "null");
    EXPECT_EQ(jsonInteger(-1), "-1");
    EXPECT_EQ(jsonInteger(1000000), "1000000");
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!commaLocale)
        GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
}

} // namespace
} // namespace kvindo::cli
