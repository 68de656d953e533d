/*
 * Shortens a message to at most max_shown_characters UTF-8 characters, adding "…" only when
 * something was cut.
 */
#include "dialog_text.hpp"

#include <glib.h>

namespace lessora::shell {

std::string shown_text(std::string_view message) {
  const char* start = message.data();
  const char* end = start + message.size();
  const char* cut = start;
  for (std::size_t shown = 0; cut < end && shown < max_shown_characters; ++shown) {
    const char* next = g_utf8_find_next_char(cut, end);
    // A null next means no further character, so the rest counts as one.
    cut = next != nullptr ? next : end;
  }
  if (cut >= end) return std::string(message);
  return std::string(start, cut) + "…";
}

}  // namespace lessora::shell
