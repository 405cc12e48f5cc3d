#pragma once

#include "engine/FieldOpinion.h"

#include <functional>
#include <memory>
#include <mutex>

namespace kvindo::app {

// The window's second reader for the refined reading, made once, when a
// command first needs it: loading it takes a while, so it is made on the
// worker thread of that command, never on the window's. By default it is
// the OCR library's reader where kvindo-demo was built with it, and none
// otherwise (the refined reading then goes by the engine's matcher alone).
class SecondReader {
public:
    using Maker = std::function<std::unique_ptr<FieldOpinion>()>;

    SecondReader();
    // A reader of the caller's making, made on first need as the default.
    explicit SecondReader(Maker make);
    ~SecondReader();

    SecondReader(const SecondReader&) = delete;
    SecondReader& operator=(const SecondReader&) = delete;

    // The reader, made on the first call; null when there is none. Safe
    // from any thread; the reader itself allows calls from several threads.
    [[nodiscard]] const FieldOpinion* opinion() const;

private:
    Maker m_make;
    mutable std::once_flag m_made;
    mutable std::unique_ptr<FieldOpinion> m_opinion;
};

} // namespace kvindo::app
