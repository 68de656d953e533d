// The documents compiled into the program: "/builder.html" compressed with
// Brotli. Each get() decodes anew into a buffer of its own; safe to call from
// several threads at once.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lessora {

class DocumentTable {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Entries = std::map<std::string, std::span<const std::uint8_t>, std::less<>>;

    explicit DocumentTable(Entries compressed) : entries_(std::move(compressed)) {}

    // The table built into the program (one entry, "/builder.html").
    static DocumentTable compiled();

    // The decompressed document; none when the key is not in the table (exact,
    // case-sensitive match) or its bytes do not decompress.
    std::optional<Bytes> get(std::string_view key) const;

    // Every (key, compressed bytes) pair, in table order.
    std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> iterate() const;

    // Content-security-policy hashes for the document; always empty here.
    std::vector<std::string> policy_hashes(std::string_view key) const;

private:
    Entries entries_;
};

}  // namespace lessora
