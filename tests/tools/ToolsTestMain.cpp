// The tools' tests draw with QPainter and load fonts, which needs a
// QGuiApplication for the whole run.
#include "tools/notegen/GuiSession.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const kvindo::notegen::GuiSession session;
    return RUN_ALL_TESTS();
}
