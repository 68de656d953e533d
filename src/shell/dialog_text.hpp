#pragma once
// The part of a message that a dialog shows: laying out a text costs time in proportion to its
// length, and the dialog is to open at once whatever the page says.
#include <cstddef>
#include <string>
#include <string_view>

namespace lessora::shell {

inline constexpr std::size_t max_shown_characters = 10000;

// The message itself up to max_shown_characters; a longer one cut there, with "…" after it.
std::string shown_text(std::string_view message);

}  // namespace lessora::shell
