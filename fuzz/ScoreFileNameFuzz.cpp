// File-name scoring on any bytes: the name, the two numbers read and the
// face value all come from the input.
#include "batch/NoteFileName.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Layout: 4 bytes of face value, then name, zone 1 and zone 2 separated
    // by zero bytes (missing parts are empty).
    std::int32_t denomination = -1;
    if (size >= sizeof denomination) {
        std::memcpy(&denomination, data, sizeof denomination);
        data += sizeof denomination;
        size -= sizeof denomination;
    }
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    std::string_view parts[3];
    std::size_t start = 0;
    for (std::string_view& part : parts) {
        if (start > all.size())
            break;
        const std::size_t end = std::min(all.find('\0', start), all.size());
        part = all.substr(start, end - start);
        start = end + 1;
    }
    const int score = kvindo::ScoreFileName(parts[0], parts[1], parts[2], denomination);
    if (score < 0 || score > (kvindo::Zone1Right | kvindo::Zone2Right | kvindo::DenominationRight))
        __builtin_trap();
    return 0;
}
