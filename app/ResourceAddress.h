#pragma once

#include <QString>
#include <QUrl>

namespace kvindo::app {

// The embedded resources the pages name, as Qt resource paths.
inline constexpr const char* BackgroundStripeResource = ":/RT_RCDATA/BGIMG";
inline constexpr const char* HelpPageResource = ":/RT_HTML/HELPHTML";

// The Qt resource path of a "res:" address: "res://" + the program's path +
// "/" + type + "/" + name, or "res:///" + type + "/" + name (a reference
// relative to a "res:" page). Type and name are compared without regard to
// letter case. An empty string for any other address, and for a "res:"
// address that names another file than the program or no resource.
[[nodiscard]] QString resourcePathOf(const QUrl& address, const QString& programPath);

// "res://" + the program's path + "/RT_HTML/helphtml".
[[nodiscard]] QUrl helpPageAddress(const QString& programPath);

} // namespace kvindo::app
