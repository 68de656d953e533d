// Whether a file-system command may act on a path: the joined path is
// normalised and its existing part resolved through symbolic links, then it
// must lie below a folder that an allowed pattern ("$APPDATA/**") names and
// below none that a denied pattern names.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/capability_set.hpp"

namespace lessora {

using FolderLookup = std::function<std::optional<std::filesystem::path>(std::string_view variable)>;

struct CheckedPath {
    std::optional<std::filesystem::path> permitted;  // the resolved path to act on
    // When not permitted: the system's error (errno) for a path that it could
    // not resolve (a name too long, a loop of links) but that lies inside the
    // scopes as written; 0 for a path outside them.
    int error = 0;
};

CheckedPath check_path(const std::filesystem::path& joined, const std::vector<const Scope*>& scopes,
                       const FolderLookup& folder);

// The file a path leads to, however it is spelt: ".." and links resolved as
// the system would, dangling links followed too, so that a path through a link
// to a file that is yet to be made leads to that file; the rest as written.
// A path that the system cannot resolve is taken as written, ".." folded.
std::filesystem::path file_led_to(const std::filesystem::path& joined);

// "forbidden path: <path>"
std::string forbidden_path_text(const std::filesystem::path& joined);

}  // namespace lessora
