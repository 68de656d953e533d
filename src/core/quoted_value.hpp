// A value from the page quoted in an error text: whole when short, otherwise
// its start and how long it was, so that no error text grows with its input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lessora {

inline constexpr std::size_t max_quoted_bytes = 1024;

// `text` itself up to max_quoted_bytes; longer, its start (cut between UTF-8
// sequences), "…" and " (<n> bytes)".
std::string quoted_value(std::string_view text);

}  // namespace lessora
