/*
 * Maps the page's base-directory numbers and the scopes' folder variables to the current user's
 * folders, mostly from GLib's XDG lookups, and appends the app identifier for the APP folders.
 * folder_variable finds a variable's number in the table and goes through base_directory, so both
 * share one rule: except for HOME itself, a folder is dropped when, after links and ".." are
 * resolved, it equals or contains the home folder. An unset or empty source gives no folder
 * instead of an empty path.
 */
#include "core/base_directories.hpp"

#include <glib.h>
#include <unistd.h>

#include <array>
#include <climits>

namespace lessora {

namespace {

using std::filesystem::path;

// A null or empty text both count as absent, so an empty path is never later joined into a
// relative one.
std::optional<path> from(const char* folder) {
    if (!folder || !*folder) return std::nullopt;
    return path(folder);
}

std::optional<path> special(GUserDirectory directory) { return from(g_get_user_special_dir(directory)); }

std::optional<path> data_home() { return from(g_get_user_data_dir()); }
std::optional<path> config_home() { return from(g_get_user_config_dir()); }
std::optional<path> cache_home() { return from(g_get_user_cache_dir()); }

// An absent folder stays absent; the tail is appended only to a found folder.
std::optional<path> joined(std::optional<path> folder, const path& tail) {
    if (!folder) return std::nullopt;
    return *folder / tail;
}

// The program's own folder stands for its resources.
std::optional<path> program_folder() {
    std::error_code error;
    // The link's target is the program's full path, so its parent is the program's folder. A
    // failed read gives no folder.
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return program.parent_path();
}

// ~/.local/bin, where per-user programs go.
std::optional<path> executable_folder() {
    // XDG_BIN_HOME is used only when it is absolute. Otherwise the data home /home/u/.local/share
    // normalizes to /home/u/.local/bin.
    if (auto bin = from(g_getenv("XDG_BIN_HOME")); bin && bin->is_absolute()) return bin;
    auto data = data_home();
    if (!data) return std::nullopt;
    return (*data / "../bin").lexically_normal();
}

// The folder with links and ".." resolved, as far as it exists.
path real(const path& folder) {
    std::error_code error;
    // Resolves the existing prefix and keeps the rest as given. On error the path is only
    // lexically normalized, which still folds "..".
    auto resolved = std::filesystem::weakly_canonical(folder, error);
    return error ? folder.lexically_normal() : resolved;
}

// xdg-user-dirs points a user folder that is missing at the home folder
// ("$HOME/"); a scope on it ("$DESKTOP/**") would then cover every file
// there. A folder that is the home folder, or holds it, counts as absent.
std::optional<path> unless_it_holds_home(std::optional<path> folder) {
    auto home = from(g_get_home_dir());
    if (!folder || !home) return folder;
    // Example: for home /home/u, the folder /home gives "u" and the folder /home/u gives "."; both
    // hold home. The folder /home/u/Music gives "../..", so it is kept. Paths that cannot be
    // related give an empty result, and the folder is kept.
    auto home_within = real(*home).lexically_relative(real(*folder));
    bool holds_home = !home_within.empty() && *home_within.begin() != "..";
    if (holds_home) return std::nullopt;
    return folder;
}

struct BaseDirectory {
    int number;
    std::string_view variable;
};

// The numbers run from 1 to 23 in order, and folder_variable searches this table by name.
constexpr std::array<BaseDirectory, 23> variables{{
    {1, "AUDIO"},      {2, "CACHE"},     {3, "CONFIG"},        {4, "DATA"},      {5, "LOCALDATA"},
    {6, "DOCUMENT"},   {7, "DOWNLOAD"},  {8, "PICTURE"},       {9, "PUBLIC"},    {10, "VIDEO"},
    {11, "RESOURCE"},  {12, "TEMP"},     {13, "APPCONFIG"},    {14, "APPDATA"},  {15, "APPLOCALDATA"},
    {16, "APPCACHE"},  {17, "APPLOG"},   {18, "DESKTOP"},      {19, "EXE"},      {20, "FONT"},
    {21, "HOME"},      {22, "RUNTIME"},  {23, "TEMPLATE"},
}};

std::optional<path> folder_of(int number, const std::string& identifier) {
    switch (number) {
        case 1: return special(G_USER_DIRECTORY_MUSIC);
        case 2: return cache_home();
        case 3: return config_home();
        case 4: return data_home();
        // DATA and LOCALDATA give the same folder, as do APPDATA and APPLOCALDATA.
        case 5: return data_home();
        case 6: return special(G_USER_DIRECTORY_DOCUMENTS);
        case 7: return special(G_USER_DIRECTORY_DOWNLOAD);
        case 8: return special(G_USER_DIRECTORY_PICTURES);
        case 9: return special(G_USER_DIRECTORY_PUBLIC_SHARE);
        case 10: return special(G_USER_DIRECTORY_VIDEOS);
        case 11: return program_folder();
        case 12: return from(g_get_tmp_dir());
        case 13: return joined(config_home(), identifier);
        case 14: return joined(data_home(), identifier);
        case 15: return joined(data_home(), identifier);
        case 16: return joined(cache_home(), identifier);
        case 17: return joined(data_home(), path(identifier) / "logs");
        case 18: return special(G_USER_DIRECTORY_DESKTOP);
        case 19: return executable_folder();
        case 20: return joined(data_home(), "fonts");
        case 21: return from(g_get_home_dir());
        case 22: return from(g_getenv("XDG_RUNTIME_DIR"));
        case 23: return special(G_USER_DIRECTORY_TEMPLATES);
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<path> base_directory(int number, const std::string& identifier) {
    auto folder = folder_of(number, identifier);
    // HOME is exempt, since its folder always equals itself and would otherwise always be dropped.
    constexpr int home = 21;
    return number == home ? folder : unless_it_holds_home(std::move(folder));
}

std::optional<path> folder_variable(std::string_view name, const std::string& identifier) {
    for (const auto& entry : variables)
        if (entry.variable == name) return base_directory(entry.number, identifier);
    return std::nullopt;
}

}  // namespace lessora
