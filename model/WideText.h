// Text files in a wide encoding. The readers here take UTF-8 (or an 8-bit
// code); a file saved as UTF-32 would come out as garbage or as a message
// about stray bytes, so it is named for what it is.
#pragma once

#include <string>
#include <string_view>

namespace mivo {

inline constexpr const char* SFileUtf32 =
    "Cannot read file \"%s\": the file is UTF-32 text and must be saved as UTF-8.";

// Raises EFileError SFileUtf32 when `head`, the first bytes of the file at
// `path`, is UTF-32 text: a byte-order mark of either order, or characters
// of the ASCII range in four-byte units. Checked before UTF-16, whose
// little-endian mark begins the UTF-32 one.
void RefuseUtf32(const std::string& path, std::string_view head);

}  // namespace mivo
