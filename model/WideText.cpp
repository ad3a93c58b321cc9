#include "model/WideText.h"

#include <algorithm>

#include "model/SafeFile.h"

namespace mivo {

namespace {

// The four bytes at `at` as a code unit of the given order.
char32_t Unit(std::string_view head, std::size_t at, bool little_endian) {
    char32_t unit = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto byte = static_cast<unsigned char>(head[at + (little_endian ? 3 - i : i)]);
        unit = unit << 8 | byte;
    }
    return unit;
}

// The first units (two, or the one a four-byte file holds) are ASCII
// characters other than NUL in the given order.
bool AsciiUnits(std::string_view head, bool little_endian) {
    const std::size_t units = std::min<std::size_t>(head.size() / 4, 2);
    if (units == 0) return false;
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = Unit(head, i * 4, little_endian);
        if (unit == 0 || unit >= 0x80) return false;
    }
    return true;
}

}  // namespace

void RefuseUtf32(const std::string& path, std::string_view head) {
    bool utf32 = false;
    if (head.size() >= 4) {
        utf32 = Unit(head, 0, true) == 0xFEFF || Unit(head, 0, false) == 0xFEFF;
        utf32 = utf32 || AsciiUnits(head, true) || AsciiUnits(head, false);
    }
    if (utf32) throw EFileError(Format(SFileUtf32, path));
}

}  // namespace mivo
