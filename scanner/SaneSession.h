#pragma once

namespace kvindo::scanner {

// Keeps the SANE library initialised while at least one session exists.
// The first session of the process calls sane_init, the last one to go calls
// sane_exit; sessions may be made and dropped on any thread.
class SaneSession {
public:
    // Throws ScannerError when sane_init fails.
    SaneSession();
    ~SaneSession();

    SaneSession(const SaneSession&);
    SaneSession& operator=(const SaneSession&) = default; // both hold one reference each

    // Number of live sessions; for tests.
    [[nodiscard]] static int liveSessions();
};

} // namespace kvindo::scanner
