#pragma once

#include <stdexcept>
#include <string>

namespace kvindo {

// The engine's own failure: arithmetic faults that would otherwise become a
// signal, undefined behaviour or a NaN carried into a result.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* DivisionByZeroMessage = "Division by zero";
inline constexpr const char* InvalidFloatMessage = "Invalid floating point operation";

} // namespace kvindo
