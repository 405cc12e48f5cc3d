#pragma once

#include <stdexcept>

namespace kvindo {

// File content a decoder refuses. The message is the reason alone, e.g.
// "BMP with 64 bits per pixel is not supported"; the loader adds the file.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace kvindo
