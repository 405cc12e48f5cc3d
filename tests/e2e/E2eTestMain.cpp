// The end-to-end tests generate their scans with QPainter and load fonts,
// which needs a QGuiApplication for the whole run; the engine needs its
// reference glyphs.
#include "engine/BuiltinEtalon.h"
#include "tools/notegen/GuiSession.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const kvindo::notegen::GuiSession session;
    kvindo::LoadReferenceGlyphs();
    return RUN_ALL_TESTS();
}
