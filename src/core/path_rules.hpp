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

// The resolved path to act on, or none when the scopes do not permit it.
std::optional<std::filesystem::path> permitted_path(const std::filesystem::path& joined,
                                                    const std::vector<const Scope*>& scopes,
                                                    const FolderLookup& folder);

// "forbidden path: <path>"
std::string forbidden_path_text(const std::filesystem::path& joined);

}  // namespace lessora
