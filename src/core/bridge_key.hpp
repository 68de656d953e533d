// The random key that ties bridge calls to this process's own page scripts.
// The shell writes text() into its injected script; every call must carry it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lessora {

class BridgeKey {
public:
    static constexpr std::size_t size = 16;

    // 16 bytes from the system's random source.
    static BridgeKey generate();
    explicit BridgeKey(const std::array<std::uint8_t, size>& bytes) : bytes_(bytes) {}

    // Lower-case hex, 32 characters.
    std::string text() const;

    // Compares in constant time.
    bool matches(std::string_view text) const;

private:
    std::array<std::uint8_t, size> bytes_;
};

}  // namespace lessora
