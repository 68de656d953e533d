// The file-system commands on the test's own home: the project store's
// first run, replacing, appending, creating, and failures that must leave the
// old file whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "core/fs_commands.hpp"
#include "dispatch_helpers.hpp"
#include "temporary_home.hpp"

namespace lessora {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::fs_args;
using testing::StartsWith;

std::string contents_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Several megabytes of JSON-like text with accents, CJK, emoji and escapes.
std::string large_text() {
    std::string text = "[";
    while (text.size() < 3 * 1024 * 1024)
        text += R"({"title":"Cours d'été – 日本語のスライド 🙂","dataUrl":"data:image/png;base64,iVBORw0KGgo=","q":"\"quoted\"\n"},)";
    text += "{}]";
    return text;
}

class FileSystemCommands : public testing::Test {
protected:
    void SetUp() override {
        std::error_code ignored;
        fs::remove_all(test::app_data(), ignored);
    }
    fs::path projects() const { return test::app_data() / "Lessora/projects.json"; }
    Answer read() { return host.call("plugin:fs|read_text_file", fs_args("Lessora/projects.json", 14)); }
    Answer write(const std::string& text, json options = json::object()) {
        auto args = fs_args("Lessora/projects.json", 14, std::move(options));
        args["contents"] = text;
        return host.call("plugin:fs|write_text_file", args);
    }
    Answer make_folder(bool recursive) {
        return host.call("plugin:fs|mkdir", fs_args("Lessora", 14, {{"recursive", recursive}}));
    }

    test::Host host;
};

TEST_F(FileSystemCommands, FirstRunOfTheProjectStore) {
    auto first = read();
    EXPECT_EQ(first.error, "failed to open file at path: " + projects().string() +
                               " with error: No such file or directory");

    auto made = make_folder(true);
    ASSERT_TRUE(made.ok()) << made.error;
    EXPECT_EQ(*made.value, nullptr);
    EXPECT_TRUE(fs::is_directory(test::app_data() / "Lessora"));

    const auto text = large_text();
    auto written = write(text);
    ASSERT_TRUE(written.ok()) << written.error;
    EXPECT_EQ(*written.value, nullptr);

    auto again = read();
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.value->get<std::string>(), text);
    EXPECT_EQ(contents_of(projects()), text);
}

TEST_F(FileSystemCommands, AShorterWriteLeavesOnlyTheNewTextAndNoTemporaryFile) {
    ASSERT_TRUE(make_folder(true).ok());
    ASSERT_TRUE(write(std::string(10000, 'x')).ok());
    ASSERT_TRUE(write("[]").ok());
    EXPECT_EQ(read().value, json("[]"));
    EXPECT_THAT(names_in(test::app_data() / "Lessora"), testing::ElementsAre("projects.json"));
}

TEST_F(FileSystemCommands, ReplacingKeepsTheFilesPermissions) {
    ASSERT_TRUE(make_folder(true).ok());
    ASSERT_TRUE(write("[]").ok());
    fs::permissions(projects(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(write("[1]").ok());
    EXPECT_EQ(fs::status(projects()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileSystemCommands, MakingFolders) {
    auto nested = host.call("plugin:fs|mkdir", fs_args("a/b/c", 14, {{"recursive", true}}));
    ASSERT_TRUE(nested.ok()) << nested.error;
    EXPECT_TRUE(fs::is_directory(test::app_data() / "a/b/c"));

    auto existing = host.call("plugin:fs|mkdir", fs_args("a/b/c", 14, {{"recursive", true}}));
    EXPECT_TRUE(existing.ok()) << existing.error;
    EXPECT_EQ(*existing.value, nullptr);

    auto again = host.call("plugin:fs|mkdir", fs_args("a/b/c", 14));
    EXPECT_EQ(again.error,
              "failed to create directory at path: " + (test::app_data() / "a/b/c").string() + " with error: File exists");
    auto orphan = host.call("plugin:fs|mkdir", fs_args("x/y", 14));
    EXPECT_EQ(orphan.error, "failed to create directory at path: " + (test::app_data() / "x/y").string() +
                                " with error: No such file or directory");

    std::ofstream(test::app_data() / "a/file") << "x";
    auto over_file = host.call("plugin:fs|mkdir", fs_args("a/file", 14, {{"recursive", true}}));
    EXPECT_THAT(over_file.error, StartsWith("failed to create directory at path: "));
}

TEST_F(FileSystemCommands, CreateNewAppendAndCreate) {
    ASSERT_TRUE(make_folder(true).ok());
    ASSERT_TRUE(write("one", {{"createNew", true}}).ok());
    auto second = write("two", {{"createNew", true}});
    EXPECT_EQ(second.error, "failed to open file at path: " + projects().string() + " with error: File exists");
    EXPECT_EQ(contents_of(projects()), "one");

    ASSERT_TRUE(write(" and two", {{"append", true}}).ok());
    EXPECT_EQ(contents_of(projects()), "one and two");
    ASSERT_TRUE(write("!", {{"append", true}, {"create", false}}).ok());
    EXPECT_EQ(contents_of(projects()), "one and two!");

    auto args = fs_args("Lessora/other.json", 14, {{"create", false}});
    args["contents"] = "x";
    auto missing = host.call("plugin:fs|write_text_file", args);
    EXPECT_EQ(missing.error, "failed to open file at path: " + (test::app_data() / "Lessora/other.json").string() +
                                 " with error: No such file or directory");
    EXPECT_FALSE(fs::exists(test::app_data() / "Lessora/other.json"));

    auto appended_new = write("x", {{"append", true}});
    EXPECT_TRUE(appended_new.ok());
}

TEST_F(FileSystemCommands, WritingNeedsTheFolderAndNeverFollowsADanglingLink) {
    auto no_folder = write("[]");
    EXPECT_EQ(no_folder.error, "failed to open file at path: " + projects().string() +
                                   " with error: No such file or directory");
    EXPECT_FALSE(fs::exists(test::app_data() / "Lessora"));

    ASSERT_TRUE(make_folder(true).ok());
    const auto outside = test::home() / "planted.txt";
    fs::create_symlink(outside, projects());
    auto through_link = write("[]");
    EXPECT_THAT(through_link.error, StartsWith("failed to open file at path: " + projects().string()));
    EXPECT_FALSE(fs::exists(outside));
    fs::remove(projects());
}

TEST_F(FileSystemCommands, AFolderOfTheFilesNameIsNotReplaced) {
    fs::create_directories(projects() / "inner");
    auto answer = write("[]");
    EXPECT_EQ(answer.error, "failed to open file at path: " + projects().string() + " with error: Is a directory");
    EXPECT_TRUE(fs::is_directory(projects() / "inner"));
    auto read_dir = read();
    EXPECT_THAT(read_dir.error, StartsWith("failed to read file as text at path: " + projects().string()));
}

TEST_F(FileSystemCommands, ReadingTextThatIsNotUtf8Fails) {
    fs::create_directories(projects().parent_path());
    std::ofstream(projects(), std::ios::binary) << "\xff\xfe bad";
    EXPECT_EQ(read().error, "failed to read file as text at path: " + projects().string() +
                                " with error: stream did not contain valid UTF-8");
}

// The write runs out of room halfway (a file-size limit works even for
// root): the old projects file stays whole and no temporary file is left.
TEST_F(FileSystemCommands, AWriteThatFailsMidwayLeavesTheOldFileWhole) {
    ASSERT_TRUE(make_folder(true).ok());
    const std::string old_text = "[{\"id\":\"proj_1\"}]";
    ASSERT_TRUE(write(old_text).ok());

    const auto file = projects();
    auto write_beyond_the_limit = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        auto answer = write_text_file(file, std::string(1024 * 1024, 'y'), {});
        std::fprintf(stderr, "%s\n", answer.error.c_str());
        std::exit(answer.ok() ? 1 : 0);
    };
    EXPECT_EXIT(write_beyond_the_limit(), testing::ExitedWithCode(0), "failed to write bytes to file at path: .*projects.json with error: File too large");

    EXPECT_EQ(contents_of(file), old_text);
    EXPECT_THAT(names_in(file.parent_path()), testing::ElementsAre("projects.json"));
}

TEST_F(FileSystemCommands, ArgumentErrorsNameTheArgumentAndTheCommand) {
    struct Case {
        json args;
        std::string expected;
    };
    const std::string command = "plugin:fs|read_text_file";
    const std::vector<Case> cases = {
        {{{"options", {{"baseDir", 14}}}}, "invalid args `path` for command " + command + ": missing required key path"},
        {{{"path", 7}, {"options", {{"baseDir", 14}}}},
         "invalid args `path` for command " + command + ": expected a text, got number"},
        {{{"path", "a"}}, "invalid args `options` for command " + command + ": missing required key options"},
        {{{"path", "a"}, {"options", "x"}}, "invalid args `options` for command " + command + ": expected an object, got string"},
        {{{"path", "a"}, {"options", json::object()}},
         "invalid args `options` for command " + command + ": missing required key baseDir"},
        {fs_args("a", 0), "invalid args `options` for command " + command +
                              ": baseDir 0 is not a base directory, expected a base directory from 1 to 23"},
        {fs_args("a", 24), "invalid args `options` for command " + command +
                               ": baseDir 24 is not a base directory, expected a base directory from 1 to 23"},
        {{{"path", "a"}, {"options", {{"baseDir", "14"}}}},
         "invalid args `options` for command " + command +
             ": baseDir \"14\" is not a base directory, expected a base directory from 1 to 23"},
        {{{"path", "a"}, {"options", {{"baseDir", 14.5}}}},
         "invalid args `options` for command " + command +
             ": baseDir 14.5 is not a base directory, expected a base directory from 1 to 23"},
        {"text", "invalid args for command " + command + ": expected an object of named arguments"},
    };
    for (const auto& c : cases) EXPECT_EQ(host.call(command, c.args).error, c.expected) << c.args.dump();

    auto no_contents = host.call("plugin:fs|write_text_file", fs_args("Lessora/projects.json", 14));
    EXPECT_EQ(no_contents.error,
              "invalid args `contents` for command plugin:fs|write_text_file: missing required key contents");
    auto bad_flag = host.call("plugin:fs|mkdir", fs_args("Lessora", 14, {{"recursive", "yes"}}));
    EXPECT_EQ(bad_flag.error,
              "invalid args `options` for command plugin:fs|mkdir: recursive must be true or false, got string");
    EXPECT_FALSE(fs::exists(test::app_data() / "Lessora"));
}

TEST_F(FileSystemCommands, ArgumentsAreReadBeforeThePathIsChecked) {
    auto answer = host.call("plugin:fs|write_text_file", fs_args("../escape.txt", 14));
    EXPECT_EQ(answer.error,
              "invalid args `contents` for command plugin:fs|write_text_file: missing required key contents");
}

TEST_F(FileSystemCommands, AForbiddenPathTouchesNothing) {
    auto args = fs_args("../escape.txt", 14);
    args["contents"] = "x";
    auto answer = host.call("plugin:fs|write_text_file", args);
    EXPECT_EQ(answer.error, "forbidden path: " + (test::app_data() / "../escape.txt").string());
    EXPECT_FALSE(fs::exists(test::home() / ".local/share/escape.txt"));

    auto folder = host.call("plugin:fs|mkdir", fs_args("Projects", 6, {{"recursive", true}}));
    EXPECT_EQ(folder.error, "forbidden path: " + (test::home() / "Documents/Projects").string());
    EXPECT_FALSE(fs::exists(test::home() / "Documents/Projects"));
}

// The project store tells a projects file that is not there yet from one it cannot read.
TEST_F(FileSystemCommands, ExistsAnswersWhetherAnythingIsAtThePath) {
    auto exists = [&](const std::string& relative) {
        return host.call("plugin:fs|exists", fs_args(relative, 14));
    };
    EXPECT_EQ(exists("Lessora/projects.json").value, json(false));
    ASSERT_TRUE(make_folder(true).ok());
    EXPECT_EQ(exists("Lessora").value, json(true));
    std::ofstream(projects(), std::ios::binary) << "\xff\xfe not text";
    fs::permissions(projects(), fs::perms::none);
    EXPECT_EQ(exists("Lessora/projects.json").value, json(true));
    fs::create_symlink("nowhere", test::app_data() / "Lessora/dangling.json");
    EXPECT_EQ(exists("Lessora/dangling.json").value, json(true));

    EXPECT_EQ(host.call("plugin:fs|exists", fs_args("Course", 6)).error,
              "forbidden path: " + (test::home() / "Documents/Course").string());
}

TEST_F(FileSystemCommands, ABaseDirectoryThisSystemLacksFails) {
    unsetenv("XDG_RUNTIME_DIR");
    auto answer = host.call("plugin:fs|read_text_file", fs_args("x", 22));
    EXPECT_EQ(answer.error, "base directory 22 has no folder on this system (command plugin:fs|read_text_file)");
}

}  // namespace
}  // namespace lessora
