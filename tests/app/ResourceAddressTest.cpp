// The "res:" addresses the pages use for the program's embedded resources.
#include "app/ResourceAddress.h"

#include <gtest/gtest.h>

namespace kvindo::app {
namespace {

const char* const InstalledProgram = "/usr/local/bin/kvindo-demo";
const char* const ProgramInUserFolder = "/home/Пётр/my build/app/kvindo-demo";

TEST(ResourceAddressTest, ResolvesOnlyTheProgramsOwnResources)
{
    struct Case {
        const char* address;
        const char* programPath;
        const char* expected; // "" for no resource
    };
    const Case cases[] = {
        {"res:///usr/local/bin/kvindo-demo/RT_RCDATA/bgimg", InstalledProgram, BackgroundStripeResource},
        {"res:///usr/local/bin/kvindo-demo/rt_rcdata/BGIMG", InstalledProgram, BackgroundStripeResource},
        {"RES:///usr/local/bin/kvindo-demo/Rt_Html/HelpHtml", InstalledProgram, HelpPageResource},
        {"res:///usr/local/bin/kvindo-demo/RT_HTML/helphtml", InstalledProgram, HelpPageResource},
        // Relative to a "res:" page, as the help page names its background.
        {"res:///RT_RCDATA/bgimg", InstalledProgram, BackgroundStripeResource},
        {"res:/RT_RCDATA/bgimg", InstalledProgram, BackgroundStripeResource},
        // Another program, or ours spelled differently: file names keep case.
        {"res:///usr/local/bin/other-demo/RT_RCDATA/bgimg", InstalledProgram, ""},
        {"res:///usr/local/bin/KVINDO-DEMO/RT_RCDATA/bgimg", InstalledProgram, ""},
        {"res:///usr/local/bin/kvindo-demo/extra/RT_RCDATA/bgimg", InstalledProgram, ""},
        {"res:///usr/local/RT_RCDATA/bgimg", InstalledProgram, ""},
        // No such resource, or type and name swapped between the two.
        {"res:///usr/local/bin/kvindo-demo/RT_RCDATA/splash", InstalledProgram, ""},
        {"res:///usr/local/bin/kvindo-demo/RT_HTML/bgimg", InstalledProgram, ""},
        {"res:///usr/local/bin/kvindo-demo/RT_RCDATA/bgimg.jpg", InstalledProgram, ""},
        {"res:///usr/local/bin/kvindo-demo/RT_RCDATA/bgimg?v=2", InstalledProgram, ""},
        {"res:///usr/local/bin/kvindo-demo/bgimg", InstalledProgram, ""},
        {"res:///bgimg", InstalledProgram, ""},
        {"res://RT_RCDATA/bgimg", InstalledProgram, ""},
        // Other schemes never name an embedded resource.
        {"http://example.com/usr/local/bin/kvindo-demo/RT_RCDATA/bgimg", InstalledProgram, ""},
        {"http:///RT_RCDATA/bgimg", InstalledProgram, ""},
        {"file:///usr/local/bin/kvindo-demo/RT_RCDATA/bgimg", InstalledProgram, ""},
        {"qrc:///RT_RCDATA/BGIMG", InstalledProgram, ""},
        {"/RT_RCDATA/bgimg", InstalledProgram, ""},
        {"", InstalledProgram, ""},
        // A path with a space and Cyrillic letters: as the pages concatenate
        // it, and percent-encoded as a browser would send it.
        {"res:///home/Пётр/my build/app/kvindo-demo/RT_RCDATA/bgimg", ProgramInUserFolder,
         BackgroundStripeResource},
        {"res:///home/%D0%9F%D1%91%D1%82%D1%80/my%20build/app/kvindo-demo/RT_HTML/helphtml",
         ProgramInUserFolder, HelpPageResource},
        {"res:///home/Пётр/my%20build/app/kvindo-demo/rt_html/HELPHTML", ProgramInUserFolder,
         HelpPageResource},
        {"res:///home/Петр/my build/app/kvindo-demo/RT_RCDATA/bgimg", ProgramInUserFolder, ""},
        // Characters the address syntax gives a meaning of their own.
        {"res:///opt/100%/kvindo-demo/RT_RCDATA/bgimg", "/opt/100%/kvindo-demo", BackgroundStripeResource},
        {"res:///opt/a%41b/kvindo-demo/RT_RCDATA/bgimg", "/opt/a%41b/kvindo-demo", BackgroundStripeResource},
        {"res:///opt/#1/kvindo-demo/RT_RCDATA/bgimg", "/opt/#1/kvindo-demo", BackgroundStripeResource},
        {"res:///opt/#1/kvindo-demo/RT_RCDATA/bgimg", "/opt/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(resourcePathOf(QUrl(QString::fromUtf8(c.address)), QString::fromUtf8(c.programPath)),
                  QString::fromLatin1(c.expected));
    }
}

TEST(ResourceAddressTest, HelpPageAddressLeadsBackToTheHelpPage)
{
    for (const char* path : {InstalledProgram, ProgramInUserFolder, "/opt/100%/kvindo-demo",
                             "/opt/a%41b/kvindo-demo", "/opt/#1/kvindo-demo", "/opt/what?/kvindo-demo"}) {
        SCOPED_TRACE(path);
        const QString programPath = QString::fromUtf8(path);
        EXPECT_EQ(resourcePathOf(helpPageAddress(programPath), programPath), HelpPageResource);
        EXPECT_EQ(resourcePathOf(helpPageAddress(programPath), QStringLiteral("/usr/bin/other-demo")),
                  QString());
    }
}

TEST(ResourceAddressTest, HelpPageAddressIsTheAddressThePagesWrite)
{
    // The same address a page gets by writing "res://" + path + "/RT_HTML/helphtml".
    for (const char* path : {InstalledProgram, ProgramInUserFolder}) {
        SCOPED_TRACE(path);
        const QString programPath = QString::fromUtf8(path);
        const QUrl written(QStringLiteral("res://") + programPath + QStringLiteral("/RT_HTML/helphtml"));
        EXPECT_EQ(helpPageAddress(programPath), written);
        EXPECT_EQ(helpPageAddress(programPath).toString(),
                  QStringLiteral("res://") + programPath + QStringLiteral("/RT_HTML/helphtml"));
    }
}

} // namespace
} // namespace kvindo::app
