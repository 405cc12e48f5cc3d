#pragma once

#include "engine/FieldOpinion.h"

#include <memory>

namespace kvindo::cli {

// The second reader the refined reading consults: the OCR library's, where
// this kvindo was built with it; null otherwise. Where the OCR data is
// missing the reader says it is unavailable and the refined reading goes
// on with the engine's matcher alone.
[[nodiscard]] std::unique_ptr<FieldOpinion> makeSecondOpinion();

// The same reader, loaded on a thread of its own: the run's first scans go
// on while it loads, and the first of them that consults it waits for it.
// Null where makeSecondOpinion gives null.
[[nodiscard]] std::unique_ptr<FieldOpinion> loadSecondOpinionAside();

} // namespace kvindo::cli
