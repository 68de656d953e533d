/*
 * Shortens a long quoted value without splitting a UTF-8 character.
 */
#include "core/quoted_value.hpp"

namespace lessora {

std::string quoted_value(std::string_view text) {
    if (text.size() <= max_quoted_bytes) return std::string(text);
    // Stepping back over continuation bytes keeps characters whole: one spanning bytes 1022 to
    // 1025 is dropped entirely, so 1022 bytes are kept.
    std::size_t end = max_quoted_bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "… (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace lessora
