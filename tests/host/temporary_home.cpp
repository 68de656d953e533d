/*
 * Gives the test process a fresh home folder under the system temporary directory. It points HOME,
 * TMPDIR and the XDG data, config and cache variables into that folder, and writes a
 * user-dirs.dirs file naming the user folders inside it. The constructor records the instance in a
 * file-level pointer that home() and app_data() read, so those two may only be called while an
 * instance is alive. The destructor deletes the folder and clears the pointer.
 */
#include "temporary_home.hpp"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace lessora::test {

namespace {

const TemporaryHome* current = nullptr;

// Pairs of XDG key suffix and folder name: each pair becomes one line of user-dirs.dirs and one
// created folder.
constexpr const char* user_folders[][2] = {
    {"DESKTOP", "Desktop"},   {"DOCUMENTS", "Documents"}, {"DOWNLOAD", "Downloads"},
    {"MUSIC", "Music"},       {"PICTURES", "Pictures"},   {"PUBLICSHARE", "Public"},
    {"TEMPLATES", "Templates"}, {"VIDEOS", "Videos"},
};

}  // namespace

TemporaryHome::TemporaryHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lessora-home-XXXXXX").string();
    // mkdtemp replaces the six X's in place, which is why the pattern is kept in a writable
    // string.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary home");
    root_ = pattern;
    setenv("HOME", root_.c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / ".local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / ".config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root_ / ".cache").c_str(), 1);
    // A temporary folder that holds the home would count as none.
    setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    unsetenv("XDG_BIN_HOME");
    std::filesystem::create_directories(root_ / "tmp");
    std::filesystem::create_directories(root_ / ".local/share");
    std::filesystem::create_directories(root_ / ".config");
    std::ofstream dirs(root_ / ".config/user-dirs.dirs");
    for (const auto& [name, folder] : user_folders) {
        dirs << "XDG_" << name << "_DIR=\"$HOME/" << folder << "\"\n";
        std::filesystem::create_directories(root_ / folder);
    }
    current = this;
}

TemporaryHome::~TemporaryHome() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if the removal fails.
    std::filesystem::remove_all(root_, ignored);
    current = nullptr;
}

const std::filesystem::path& home() { return current->root(); }

std::filesystem::path app_data() { return home() / ".local/share/com.lessora.desktop"; }

}  // namespace lessora::test
