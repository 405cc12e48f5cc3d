#pragma once

namespace kvindo::app {

// The program's title, the text of its taskbar button and message boxes.
inline constexpr const char* ApplicationTitle = "Kvindo Demo";
// The version shown in the title bar and the About box.
inline constexpr const char* VersionText = "0.97";

// Starts the desktop program: splash window, hidden progress window, and
// 100 ms after the splash shows, the main window. Arguments: an optional
// file or folder to open. Returns the exit status.
int runKvindoDemo(int argc, char** argv);

} // namespace kvindo::app
