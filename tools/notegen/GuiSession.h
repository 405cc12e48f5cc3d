#pragma once

#include <memory>

class QGuiApplication;

namespace kvindo::notegen {

// Keeps a QGuiApplication alive for font loading and painting, without a
// display: unless QT_QPA_PLATFORM is set, the offscreen platform is chosen.
// When an application object exists already, it is used as it is.
class GuiSession {
public:
    GuiSession();
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

private:
    std::unique_ptr<QGuiApplication> m_app;
};

} // namespace kvindo::notegen
