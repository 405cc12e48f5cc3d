#pragma once

#include "engine/FieldOpinion.h"

#include <memory>

namespace kvindo::cli {

// The second reader the refined reading consults: the OCR library's, where
// this kvindo was built with it; null otherwise. Where the OCR data is
// missing the reader says it is unavailable and the refined reading goes
// on with the engine's matcher alone.
[[nodiscard]] std::unique_ptr<FieldOpinion> makeSecondOpinion();

} // namespace kvindo::cli
