// The folders that the page's `baseDir` numbers (1 to 23) and the scopes'
// folder variables ($APPDATA, ...) name, on a freedesktop system (XDG).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lessora {

inline constexpr int first_base_directory = 1;
inline constexpr int last_base_directory = 23;

// The folder for a base-directory number; none when the number is out of
// range or this system has no such folder. A folder that is the home folder
// or holds it counts as none, but for $HOME's own number.
std::optional<std::filesystem::path> base_directory(int number, const std::string& identifier);

// The folder a scope variable names, without its "$" ("APPDATA"); none when unknown.
std::optional<std::filesystem::path> folder_variable(std::string_view name, const std::string& identifier);

}  // namespace lessora
