#pragma once
// Where a download is saved: never over an earlier file of the same name.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace lessora::shell {

// The name the page suggested, reduced to a plain file name ("download" when nothing usable is left).
std::string plain_file_name(std::string_view suggested);

// "Course.zip" for attempt 0, then "Course (1).zip", "Course (2).zip", ...; within `max_bytes`,
// for which the part before the extension is cut short (between UTF-8 sequences) as far as
// needed. An extension too long to keep with a character before it is cut like the rest.
std::string numbered_file_name(std::string_view name, int attempt,
                               std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

// Creates the first free numbered name in `folder` (made when missing) as an empty file, so that no
// other download (of this or another process) can take it, and answers its path; none when no file
// can be made, with the system's reason in `error`. A name longer than the folder's file system
// takes is shortened, keeping its extension.
std::optional<std::filesystem::path> reserve_download_file(const std::filesystem::path& folder,
                                                           std::string_view suggested, std::error_code& error);

// Whether the file system of `folder` has `bytes` free for this user; true when it cannot tell.
bool has_room_for(const std::filesystem::path& folder, std::uintmax_t bytes);

}  // namespace lessora::shell
