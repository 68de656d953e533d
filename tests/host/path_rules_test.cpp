// Which joined paths each file-system command may touch: base directory ×
// path × command, including ".." escapes and links that point out of scope.
#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>

#include "core/base_directories.hpp"
#include "core/capability_set.hpp"
#include "core/path_rules.hpp"
#include "dispatch_helpers.hpp"
#include "file_helpers.hpp"
#include "temporary_home.hpp"

namespace lessora {
namespace {

namespace fs = std::filesystem;
const std::string identifier = "com.lessora.desktop";

// "allowed", or the refusal text.
std::string check(const std::string& command, int base, const std::string& relative) {
    static const auto set = compiled_capability_set();
    auto entries = set.applying("plugin:fs|" + command, Caller{"main", "main", true});
    if (entries.empty()) return "not granted";
    auto joined = *base_directory(base, identifier) / relative;
    auto checked = check_path(joined, set.scopes_for(entries, "fs"),
                              [](std::string_view variable) { return folder_variable(variable, identifier); });
    return checked.permitted ? "allowed" : forbidden_path_text(joined);
}

class PathRules : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto& home = test::home();
        fs::create_directories(test::app_data() / "Lessora");
        fs::create_directories(home / "private");
        std::ofstream(home / "private/secret.txt") << "secret";
        std::ofstream(home / "Documents/notes.txt") << "notes";
        // Links inside the application-data directory: one leading out, one staying in.
        fs::create_directory_symlink(home / "private", test::app_data() / "outside");
        fs::create_symlink(home / "private/secret.txt", test::app_data() / "secret-link.txt");
        fs::create_directory_symlink(test::app_data() / "Lessora", test::app_data() / "inside");
        // A link in Documents leading into the application data: its target is in scope.
        fs::create_directory_symlink(test::app_data(), home / "Documents/app-data");
    }
};

TEST_F(PathRules, TableOfBaseDirectoryPathAndCommand) {
    const auto& home = test::home().string();
    const auto app = test::app_data().string();
    struct Case {
        int base;
        std::string path;
        std::string command;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // The project store.
        {14, "Lessora/projects.json", "read_text_file", "allowed"},
        {14, "Lessora/projects.json", "write_text_file", "allowed"},
        {14, "Lessora", "mkdir", "allowed"},
        {14, "Lessora/deeper/still", "mkdir", "allowed"},
        // Text files in the documents, downloads and desktop folders.
        {6, "notes.txt", "read_text_file", "allowed"},
        {7, "course.txt", "read_text_file", "allowed"},
        {18, "todo.txt", "write_text_file", "allowed"},
        {6, "sub/folder/notes.txt", "write_text_file", "allowed"},
        // Pictures and the local data folder are outside every scope.
        {8, "photo.txt", "read_text_file", "forbidden path: " + home + "/Pictures/photo.txt"},
        {5, "other.txt", "read_text_file", "forbidden path: " + home + "/.local/share/other.txt"},
        {21, ".bashrc", "read_text_file", "forbidden path: " + home + "/.bashrc"},
        // Folders only in the application data; exists only there.
        {6, "New Folder", "mkdir", "forbidden path: " + home + "/Documents/New Folder"},
        {18, "notes.txt", "exists", "forbidden path: " + home + "/Desktop/notes.txt"},
        {14, "Lessora/projects.json", "exists", "allowed"},
        // The folder itself is not below itself.
        {14, "", "read_text_file", "forbidden path: " + app + "/"},
        // ".." may not climb out; climbing back in is fine.
        {14, "../escape.txt", "read_text_file", "forbidden path: " + app + "/../escape.txt"},
        {14, "Lessora/../../../../.bashrc", "write_text_file", "forbidden path: " + app + "/Lessora/../../../../.bashrc"},
        {6, "../Pictures/photo.txt", "read_text_file", "forbidden path: " + home + "/Documents/../Pictures/photo.txt"},
        {14, "Lessora/../../com.lessora.desktop/Lessora/projects.json", "read_text_file", "allowed"},
        {14, "missing/../../escape", "mkdir", "forbidden path: " + app + "/missing/../../escape"},
        // An absolute path replaces the base directory and is checked as it is.
        {14, "/etc/passwd", "read_text_file", "forbidden path: /etc/passwd"},
        // Links are followed before matching.
        {14, "outside/secret.txt", "read_text_file", "forbidden path: " + app + "/outside/secret.txt"},
        {14, "outside/new.txt", "write_text_file", "forbidden path: " + app + "/outside/new.txt"},
        {14, "secret-link.txt", "read_text_file", "forbidden path: " + app + "/secret-link.txt"},
        {14, "inside/projects.json", "read_text_file", "allowed"},
        {14, "outside/../Lessora", "mkdir", "forbidden path: " + app + "/outside/../Lessora"},
        {6, "app-data/Lessora", "mkdir", "allowed"},
        // ".." after a missing folder brings the path back onto a link leading out.
        {14, "missing/../outside/new.txt", "write_text_file", "forbidden path: " + app + "/missing/../outside/new.txt"},
        {14, "missing/../Lessora/projects.json", "read_text_file", "allowed"},
        // A NUL would cut the path short for the system.
        {14, std::string("Lessora/x\0/../../../escape", 26), "write_text_file",
         "forbidden path: " + app + "/" + std::string("Lessora/x\0/../../../escape", 26)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(c.command, c.base, c.path), c.expected) << c.base << " " << c.path << " " << c.command;
}

TEST_F(PathRules, AScopeFolderBehindALinkStillMatches) {
    // The data home reached through a link resolves to the same folder as the scope.
    fs::create_directory_symlink(test::home() / ".local", test::home() / "local-link");
    CapabilitySet set;
    set.command_scopes[1] = Scope{{"$APPDATA/**"}, {}};
    CapabilityEntry entry{1, {"main"}, {}, true, ""};
    auto via_link = test::home() / "local-link/share/com.lessora.desktop/Lessora/projects.json";
    auto lookup = [](std::string_view variable) { return folder_variable(variable, identifier); };
    auto permitted = check_path(via_link, set.scopes_for({&entry}, "fs"), lookup).permitted;
    ASSERT_TRUE(permitted);
    EXPECT_EQ(*permitted, fs::canonical(test::app_data()) / "Lessora/projects.json");
}

TEST_F(PathRules, ADeniedPatternWinsOverAnAllowedOne) {
    Scope scope{{"$APPDATA/**"}, {"$APPDATA/**"}};
    auto lookup = [](std::string_view variable) { return folder_variable(variable, identifier); };
    EXPECT_FALSE(check_path(test::app_data() / "Lessora/projects.json", {&scope}, lookup).permitted);
}

TEST(BaseDirectories, MapToTheFreedesktopFolders) {
    const auto& home = test::home();
    const std::map<int, fs::path> expected = {
        {1, home / "Music"},          {2, home / ".cache"},
        {3, home / ".config"},        {4, home / ".local/share"},
        {5, home / ".local/share"},   {6, home / "Documents"},
        {7, home / "Downloads"},      {8, home / "Pictures"},
        {9, home / "Public"},         {10, home / "Videos"},
        {13, home / ".config/com.lessora.desktop"},
        {14, home / ".local/share/com.lessora.desktop"},
        {15, home / ".local/share/com.lessora.desktop"},
        {16, home / ".cache/com.lessora.desktop"},
        {17, home / ".local/share/com.lessora.desktop/logs"},
        {18, home / "Desktop"},       {19, home / ".local/bin"},
        {20, home / ".local/share/fonts"},
        {21, home},                   {23, home / "Templates"},
    };
    for (const auto& [number, folder] : expected) EXPECT_EQ(base_directory(number, identifier), folder) << number;
    EXPECT_TRUE(base_directory(11, identifier).has_value());
    EXPECT_TRUE(base_directory(12, identifier).has_value());
    EXPECT_FALSE(base_directory(0, identifier).has_value());
    EXPECT_FALSE(base_directory(24, identifier).has_value());
    EXPECT_EQ(folder_variable("APPDATA", identifier), base_directory(14, identifier));
    EXPECT_EQ(folder_variable("DOCUMENT", identifier), home / "Documents");
    EXPECT_FALSE(folder_variable("NOPE", identifier).has_value());
}

// user-dirs.dirs rewritten for one test, and read again by GLib.
class UserDirs {
public:
    explicit UserDirs(const std::string& lines)
        : file_(test::home() / ".config/user-dirs.dirs"), saved_(test::contents_of(file_)) {
        std::ofstream(file_) << lines;
        g_reload_user_special_dirs_cache();
    }
    ~UserDirs() {
        std::ofstream(file_) << saved_;
        g_reload_user_special_dirs_cache();
    }
    UserDirs(const UserDirs&) = delete;
    UserDirs& operator=(const UserDirs&) = delete;

private:
    fs::path file_;
    std::string saved_;
};

// xdg-user-dirs writes "$HOME/" for a user folder that is missing; a scope on
// it would cover every file in the home folder.
TEST(BaseDirectories, AUserFolderThatIsTheHomeOrHoldsItCountsAsNone) {
    const auto& home = test::home();
    fs::create_directory_symlink(home, home / "home-link");
    fs::create_directories(test::app_data());
    {
        UserDirs dirs("XDG_DESKTOP_DIR=\"$HOME/\"\n"
                      "XDG_DOCUMENTS_DIR=\"$HOME/home-link\"\n"
                      "XDG_DOWNLOAD_DIR=\"" + home.parent_path().string() + "\"\n"
                      "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
        for (int number : {18, 6, 7}) EXPECT_FALSE(base_directory(number, identifier)) << number;
        EXPECT_EQ(base_directory(8, identifier), home / "Pictures");
        EXPECT_EQ(base_directory(21, identifier), home);

        test::Host host;
        auto write = [&](int base, const std::string& path) {
            auto args = test::fs_args(path, base);
            args["contents"] = "echo planted";
            return host.call("plugin:fs|write_text_file", args).error;
        };
        EXPECT_EQ(write(21, ".bashrc"), "forbidden path: " + (home / ".bashrc").string());
        EXPECT_EQ(write(21, "home-link/.profile"), "forbidden path: " + (home / "home-link/.profile").string());
        EXPECT_EQ(write(18, ".bashrc"), "base directory 18 has no folder on this system (command plugin:fs|write_text_file)");
        EXPECT_FALSE(fs::exists(home / ".bashrc"));
        EXPECT_FALSE(fs::exists(home / ".profile"));
        EXPECT_EQ(write(14, "projects.json"), "");  // the application data is still there
    }
    fs::remove(home / "home-link");
}

}  // namespace
}  // namespace lessora
