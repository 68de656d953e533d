#pragma once
// Where a download is saved: never over an earlier file of the same name.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lessora::shell {

// The name the page suggested, reduced to a plain file name ("download" when nothing usable is left).
std::string plain_file_name(std::string_view suggested);

// "Course.zip" for attempt 0, then "Course (1).zip", "Course (2).zip", ...
std::string numbered_file_name(std::string_view name, int attempt);

// Creates the first free numbered name in `folder` as an empty file, so that no other download
// (of this or another process) can take it, and answers its path; none when no file can be made.
std::optional<std::filesystem::path> reserve_download_file(const std::filesystem::path& folder,
                                                           std::string_view suggested);

}  // namespace lessora::shell
