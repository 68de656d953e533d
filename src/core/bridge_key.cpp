/*
 * Fills the bridge key from the kernel's random source, renders it as lower-case hex, and checks a
 * candidate against that hex text.
 */
#include "core/bridge_key.hpp"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace lessora {

BridgeKey BridgeKey::generate() {
    std::array<std::uint8_t, size> bytes{};
    std::size_t filled = 0;
    while (filled < size) {
        // getrandom may fill fewer bytes than asked or be interrupted. The loop resumes from the
        // filled count, retries on EINTR and throws on any other error.
        ssize_t got = getrandom(bytes.data() + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "no random bytes for the bridge key");
        }
        filled += static_cast<std::size_t>(got);
    }
    return BridgeKey(bytes);
}

std::string BridgeKey::text() const {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (auto byte : bytes_) {
        // The high nibble comes first; for example, byte 0x3c gives "3c".
        hex += digits[byte >> 4];
        hex += digits[byte & 0xf];
    }
    return hex;
}

bool BridgeKey::matches(std::string_view candidate) const {
    const std::string expected = text();
    if (candidate.size() != expected.size()) return false;
    // ORs every byte difference instead of stopping at the first mismatch, so the time depends
    // only on the length.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(candidate[i] ^ expected[i]);
    return difference == 0;
}

}  // namespace lessora
