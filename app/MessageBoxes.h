#pragma once

#include <QString>

class QWidget;

namespace kvindo::app {

// The text of a failure that gives none of its own.
inline constexpr const char* UnknownFailureText = "Неизвестная ошибка";

// The message of a failed command as the error box shows it: the failure's
// own text with a final "." added when it has none.
[[nodiscard]] QString failureMessage(const QString& text);

// The box of the scanner command when the scanned image cannot be held in
// memory.
[[nodiscard]] QString noResourcesMessage();

// The error box of a failed command: the message, the title "Kvindo Demo",
// the error icon and one OK button; waits until it is closed.
void showFailureBox(QWidget* parent, const QString& message);

// The About box's five lines: title, version, an empty line and two
// contact addresses.
[[nodiscard]] QString aboutText();

// The About box: caption "About", the information icon, one OK button.
void showAboutBox(QWidget* parent);

} // namespace kvindo::app
