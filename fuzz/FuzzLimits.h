#pragma once

#include "engine/Image.h"
#include "io/BmpDecoder.h"
#include "io/BmpHeader.h"
#include "io/DecodeError.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kvindo::fuzz {

// True when the headers announce a picture of more than the given number of
// pixels. Large pictures are legal up to the loader's own limit, but every
// run on them allocates, clears and scans megabytes, which slows the search
// to a crawl without reaching new code: the size checks they pass through
// are reached by smaller sizes too.
inline bool announcesMoreThan(const std::uint8_t* data, std::size_t size, std::int64_t pixels)
{
    const auto header = parseBmpHeader(std::span<const std::uint8_t>(data, size));
    return header && header->width * header->height > pixels;
}

// The picture of a fuzz input for the targets that analyse it: empty when
// it announces more than `pixels` pixels or the decoder refuses it.
inline std::optional<Image> decodedPicture(const std::uint8_t* data, std::size_t size, std::int64_t pixels)
{
    if (announcesMoreThan(data, size, pixels))
        return std::nullopt;
    try {
        return decodeBmp({data, size});
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

} // namespace kvindo::fuzz
