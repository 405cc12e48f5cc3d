#include "tools/notegen/GuiSession.h"

#include <QGuiApplication>

namespace kvindo::notegen {

namespace {

// QGuiApplication keeps references to its argument count and vector.
int g_argc = 1;
char g_programName[] = "kvindo-notegen";
char* g_argv[] = {g_programName, nullptr};

} // namespace

GuiSession::GuiSession()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    m_app = std::make_unique<QGuiApplication>(g_argc, g_argv);
}

GuiSession::~GuiSession() = default;

} // namespace kvindo::notegen
