#pragma once

namespace kvindo::app {

// The choices kvindo-demo keeps from one run to the next, in the user's
// settings of organisation "Kvindo", application "kvindo-demo" (on Linux
// ~/.config/Kvindo/kvindo-demo.conf).

// "Уточнённое чтение": the commands show the refined reading. On until the
// person turns it off.
[[nodiscard]] bool refinedReadingSetting();
void keepRefinedReadingSetting(bool on);

} // namespace kvindo::app
