// The file-system commands on the test's own home: the project store's
// first run, replacing, appending, creating, failures that must leave the old
// file whole, calls sent at once, what killed writes leave, long names, and
// files that are not regular.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <thread>

#include "core/file_descriptor.hpp"
#include "core/fs_commands.hpp"
#include "core/temporary_file.hpp"
#include "dispatch_helpers.hpp"
#include "file_helpers.hpp"
#include "temporary_home.hpp"

namespace lessora {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::contents_of;
using test::fs_args;
using test::names_in;
using testing::StartsWith;

// Several megabytes of JSON-like text with accents, CJK, emoji and escapes.
std::string large_text() {
    // The same record is appended until the text passes 3 MiB (3145728 bytes); each record ends
    // with a comma.
    std::string text = "[";
    while (text.size() < 3 * 1024 * 1024)
        text += R"({"title":"Cours d'été – 日本語のスライド 🙂","dataUrl":"data:image/png;base64,iVBORw0KGgo=","q":"\"quoted\"\n"},)";
    // "{}]" follows the last comma, so the text ends as a closed array.
    text += "{}]";
    return text;
}

class FileSystemCommands : public testing::Test {
protected:
    // Each test starts without the application-data folder, so no file or link from an earlier
    // test can change its outcome.
    void SetUp() override {
        std::error_code ignored;
        // The error_code overload keeps a missing folder, as on the first test, from throwing.
        fs::remove_all(test::app_data(), ignored);
    }
    fs::path projects() const { return test::app_data() / "Lessora/projects.json"; }
    // Base directory 14 is the application-data folder that test::app_data() names, so this
    // reaches the same file as projects().
    Answer read() { return host.call("plugin:fs|read_text_file", fs_args("Lessora/projects.json", 14)); }
    // `options` go into the arguments through fs_args; the text is added afterwards as `contents`,
    // which write_text_file requires.
    Answer write(const std::string& text, json options = json::object()) {
        auto args = fs_args("Lessora/projects.json", 14, std::move(options));
        args["contents"] = text;
        return host.call("plugin:fs|write_text_file", args);
    }
    Answer make_folder(bool recursive) {
        return host.call("plugin:fs|mkdir", fs_args("Lessora", 14, {{"recursive", recursive}}));
    }
    // The projects file's folder, with links that name the file otherwise: "Shortcut/projects.json",
    // "Inner/../projects.json" and "Lessora/current.json", a link that dangles until the file is made.
    void make_links_to_the_projects_file() {
        ASSERT_TRUE(make_folder(true).ok());
        const auto app = test::app_data();
        fs::create_directories(app / "Lessora/inner");
        fs::create_directory_symlink("Lessora", app / "Shortcut");
        fs::create_directory_symlink("Lessora/inner", app / "Inner");
        fs::create_symlink("projects.json", app / "Lessora/current.json");
    }

    test::Host host;
};

TEST_F(FileSystemCommands, FirstRunOfTheProjectStore) {
    auto first = read();
    // Reading before anything exists fails with the system's "No such file or directory" text,
    // naming the full joined path.
    EXPECT_EQ(first.error, "failed to open file at path: " + projects().string() +
                               " with error: No such file or directory");

    auto made = make_folder(true);
    ASSERT_TRUE(made.ok()) << made.error;
    // A successful mkdir or write answers with JSON null, not an empty object.
    EXPECT_EQ(*made.value, nullptr);
    EXPECT_TRUE(fs::is_directory(test::app_data() / "Lessora"));

    const auto text = large_text();
    auto written = write(text);
    ASSERT_TRUE(written.ok()) << written.error;
    EXPECT_EQ(*written.value, nullptr);

    auto again = read();
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.value->get<std::string>(), text);
    // The text is checked both through the command and on disk, so neither the reply nor the file
    // can differ from what was sent.
    EXPECT_EQ(contents_of(projects()), text);
}

TEST_F(FileSystemCommands, AShorterWriteLeavesOnlyTheNewTextAndNoTemporaryFile) {
    ASSERT_TRUE(make_folder(true).ok());
    ASSERT_TRUE(write(std::string(10000, 'x')).ok());
    // Replacing 10000 bytes with two must truncate; the folder listing then shows that replacement
    // leaves no temporary file beside the target.
    ASSERT_TRUE(write("[]").ok());
    EXPECT_EQ(read().value, json("[]"));
    EXPECT_THAT(names_in(test::app_data() / "Lessora"), testing::ElementsAre("projects.json"));
}

TEST_F(FileSystemCommands, ReplacingKeepsTheFilesPermissions) {
    ASSERT_TRUE(make_folder(true).ok());
    ASSERT_TRUE(write("[]").ok());
    // Mode 0600 is set between writes; the replacement must carry it over instead of taking a
    // fresh default mode.
    fs::permissions(projects(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(write("[1]").ok());
    EXPECT_EQ(fs::status(projects()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileSystemCommands, MakingFolders) {
    auto nested = host.call("plugin:fs|mkdir", fs_args("a/b/c", 14, {{"recursive", true}}));
    ASSERT_TRUE(nested.ok()) << nested.error;
    EXPECT_TRUE(fs::is_directory(test::app_data() / "a/b/c"));

    // A recursive mkdir on a folder that exists succeeds; the same call without `recursive` below
    // fails with "File exists".
    auto existing = host.call("plugin:fs|mkdir", fs_args("a/b/c", 14, {{"recursive", true}}));
    EXPECT_TRUE(existing.ok()) << existing.error;
    EXPECT_EQ(*existing.value, nullptr);

    auto again = host.call("plugin:fs|mkdir", fs_args("a/b/c", 14));
    EXPECT_EQ(again.error,
              "failed to create directory at path: " + (test::app_data() / "a/b/c").string() + " with error: File exists");
    // Without `recursive`, a missing parent ("x" here) makes the call fail with ENOENT.
    auto orphan = host.call("plugin:fs|mkdir", fs_args("x/y", 14));
    EXPECT_EQ(orphan.error, "failed to create directory at path: " + (test::app_data() / "x/y").string() +
                                " with error: No such file or directory");

    std::ofstream(test::app_data() / "a/file") << "x";
    // Even a recursive mkdir fails when a regular file stands at the path.
    auto over_file = host.call("plugin:fs|mkdir", fs_args("a/file", 14, {{"recursive", true}}));
    EXPECT_THAT(over_file.error, StartsWith("failed to create directory at path: "));
}

TEST_F(FileSystemCommands, CreateNewAppendAndCreate) {
    ASSERT_TRUE(make_folder(true).ok());
    ASSERT_TRUE(write("one", {{"createNew", true}}).ok());
    // createNew refuses an existing file and leaves its contents, "one", untouched.
    auto second = write("two", {{"createNew", true}});
    EXPECT_EQ(second.error, "failed to open file at path: " + projects().string() + " with error: File exists");
    EXPECT_EQ(contents_of(projects()), "one");

    ASSERT_TRUE(write(" and two", {{"append", true}}).ok());
    EXPECT_EQ(contents_of(projects()), "one and two");
    // `create` false is fine for a file that exists; with `append` it adds "!" to the end.
    ASSERT_TRUE(write("!", {{"append", true}, {"create", false}}).ok());
    EXPECT_EQ(contents_of(projects()), "one and two!");

    auto args = fs_args("Lessora/other.json", 14, {{"create", false}});
    args["contents"] = "x";
    // With `create` false and no file, the open fails and nothing is made.
    auto missing = host.call("plugin:fs|write_text_file", args);
    EXPECT_EQ(missing.error, "failed to open file at path: " + (test::app_data() / "Lessora/other.json").string() +
                                 " with error: No such file or directory");
    EXPECT_FALSE(fs::exists(test::app_data() / "Lessora/other.json"));

    // projects.json exists here, so this append with the default `create` simply adds to it.
    auto appended_new = write("x", {{"append", true}});
    EXPECT_TRUE(appended_new.ok());
}

TEST_F(FileSystemCommands, WritingNeedsTheFolderAndNeverFollowsADanglingLink) {
    // A write does not make missing parent folders, and the failed call must not create "Lessora".
    auto no_folder = write("[]");
    EXPECT_EQ(no_folder.error, "failed to open file at path: " + projects().string() +
                                   " with error: No such file or directory");
    EXPECT_FALSE(fs::exists(test::app_data() / "Lessora"));

    ASSERT_TRUE(make_folder(true).ok());
    const auto outside = test::home() / "planted.txt";
    // projects.json becomes a link to a file that does not exist outside app data; the write must
    // fail rather than create the link's target.
    fs::create_symlink(outside, projects());
    auto through_link = write("[]");
    EXPECT_THAT(through_link.error, StartsWith("failed to open file at path: " + projects().string()));
    EXPECT_FALSE(fs::exists(outside));
    fs::remove(projects());
}

TEST_F(FileSystemCommands, AFolderOfTheFilesNameIsNotReplaced) {
    // A folder stands where the file should be, with something inside it that must survive the
    // failed write.
    fs::create_directories(projects() / "inner");
    auto answer = write("[]");
    EXPECT_EQ(answer.error, "failed to open file at path: " + projects().string() + " with error: Is a directory");
    EXPECT_TRUE(fs::is_directory(projects() / "inner"));
    auto read_dir = read();
    // Reading the folder fails at the read step, not the open step, as the message prefix shows.
    EXPECT_THAT(read_dir.error, StartsWith("failed to read file as text at path: " + projects().string()));
}

TEST_F(FileSystemCommands, ReadingTextThatIsNotUtf8Fails) {
    fs::create_directories(projects().parent_path());
    // 0xFF 0xFE can never occur in UTF-8, so the read must fail instead of returning the bytes.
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
        // Ignoring SIGXFSZ makes the oversized write fail with EFBIG ("File too large") instead of
        // killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64 * 1024, 64 * 1024};
        // The limit is set inside the death-test child, so it never constrains the parent test
        // process.
        setrlimit(RLIMIT_FSIZE, &limit);
        auto answer = write_text_file(file, std::string(1024 * 1024, 'y'), {});
        std::fprintf(stderr, "%s\n", answer.error.c_str());
        // The exit code is 0 only when the write reported a failure; its message goes to stderr,
        // where the regex below matches it.
        std::exit(answer.ok() ? 1 : 0);
    };
    EXPECT_EXIT(write_beyond_the_limit(), testing::ExitedWithCode(0), "failed to write bytes to file at path: .*projects.json with error: File too large");

    // After the failed 1 MiB write, the earlier text is intact and the folder holds only
    // projects.json.
    EXPECT_EQ(contents_of(file), old_text);
    EXPECT_THAT(names_in(file.parent_path()), testing::ElementsAre("projects.json"));
}

TEST_F(FileSystemCommands, ArgumentErrorsNameTheArgumentAndTheCommand) {
    // Each case pairs raw arguments with the exact text read_text_file must answer, naming the
    // argument at fault.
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
    // Dumping the arguments on failure tells which case broke.
    for (const auto& c : cases) EXPECT_EQ(host.call(command, c.args).error, c.expected) << c.args.dump();

    auto no_contents = host.call("plugin:fs|write_text_file", fs_args("Lessora/projects.json", 14));
    EXPECT_EQ(no_contents.error,
              "invalid args `contents` for command plugin:fs|write_text_file: missing required key contents");
    auto bad_flag = host.call("plugin:fs|mkdir", fs_args("Lessora", 14, {{"recursive", "yes"}}));
    // A non-boolean `recursive` is refused before anything is made, as the exists check below
    // confirms.
    EXPECT_EQ(bad_flag.error,
              "invalid args `options` for command plugin:fs|mkdir: recursive must be true or false, got string");
    EXPECT_FALSE(fs::exists(test::app_data() / "Lessora"));
}

TEST_F(FileSystemCommands, ArgumentsAreReadBeforeThePathIsChecked) {
    // "../escape.txt" would be refused as a forbidden path, but the missing `contents` is reported
    // first, so arguments are checked before the path.
    auto answer = host.call("plugin:fs|write_text_file", fs_args("../escape.txt", 14));
    EXPECT_EQ(answer.error,
              "invalid args `contents` for command plugin:fs|write_text_file: missing required key contents");
}

TEST_F(FileSystemCommands, AForbiddenPathTouchesNothing) {
    auto args = fs_args("../escape.txt", 14);
    args["contents"] = "x";
    auto answer = host.call("plugin:fs|write_text_file", args);
    // The refusal names the joined path as written, with ".." left in, and nothing is written
    // above the app-data folder.
    EXPECT_EQ(answer.error, "forbidden path: " + (test::app_data() / "../escape.txt").string());
    EXPECT_FALSE(fs::exists(test::home() / ".local/share/escape.txt"));

    // Base 6 is the documents folder; mkdir there is refused and the folder is not created.
    auto folder = host.call("plugin:fs|mkdir", fs_args("Projects", 6, {{"recursive", true}}));
    EXPECT_EQ(folder.error, "forbidden path: " + (test::home() / "Documents/Projects").string());
    EXPECT_FALSE(fs::exists(test::home() / "Documents/Projects"));
}

// The project store tells a projects file that is not there yet from one it cannot read.
TEST_F(FileSystemCommands, ExistsAnswersWhetherAnythingIsAtThePath) {
    auto exists = [&](const std::string& relative) {
        return host.call("plugin:fs|exists", fs_args(relative, 14));
    };
    // Missing file: false. An existing folder: true.
    EXPECT_EQ(exists("Lessora/projects.json").value, json(false));
    ASSERT_TRUE(make_folder(true).ok());
    EXPECT_EQ(exists("Lessora").value, json(true));
    std::ofstream(projects(), std::ios::binary) << "\xff\xfe not text";
    // With all permissions removed and contents that are not UTF-8, the file still counts as
    // existing, so exists does not depend on being able to read it.
    fs::permissions(projects(), fs::perms::none);
    EXPECT_EQ(exists("Lessora/projects.json").value, json(true));
    fs::create_symlink("nowhere", test::app_data() / "Lessora/dangling.json");
    // A dangling link counts as something at the path, even though its target is missing.
    EXPECT_EQ(exists("Lessora/dangling.json").value, json(true));

    // exists under the documents folder is refused outright, not answered false.
    EXPECT_EQ(host.call("plugin:fs|exists", fs_args("Course", 6)).error,
              "forbidden path: " + (test::home() / "Documents/Course").string());
}

TEST_F(FileSystemCommands, ABaseDirectoryThisSystemLacksFails) {
    // With XDG_RUNTIME_DIR unset, base 22 resolves to no folder, and the error names both the
    // number and the command.
    unsetenv("XDG_RUNTIME_DIR");
    auto answer = host.call("plugin:fs|read_text_file", fs_args("x", 22));
    EXPECT_EQ(answer.error, "base directory 22 has no folder on this system (command plugin:fs|read_text_file)");
}

// The page may send many writes at once; each lands, in the order sent,
// however the file is named: append n names it as naming n of the table
// does, round and round.
TEST_F(FileSystemCommands, ConcurrentAppendsToOneFileAllLandInTheOrderSent) {
    ASSERT_NO_FATAL_FAILURE(make_links_to_the_projects_file());
    struct Naming {
        int base;
        std::string path;
    };
    // Seven namings of one file: base 15 and base 14 share a folder, base 4 is the folder above
    // it, and the last three go through the links made above.
    const std::vector<Naming> namings = {
        {14, "Lessora/projects.json"},
        {14, "Lessora/./projects.json"},
        {15, "Lessora/projects.json"},                     // another number for the same folder
        {4, "com.lessora.desktop/Lessora/projects.json"},  // the number of the folder above it
        {14, "Shortcut/projects.json"},                    // a link to its folder
        {14, "Inner/../projects.json"},                    // ".." out of a linked folder
        {14, "Lessora/current.json"},                      // a link to the file
    };
    std::vector<std::future<Answer>> answers;
    std::string expected;
    // 200 appends cycle through the namings (append n uses naming n % 7). Each line names its own
    // number and naming, so a misplaced line shows which one overtook another.
    for (std::size_t number = 0; number < 200; ++number) {
        const auto& naming = namings[number % namings.size()];
        const auto line =
            "line " + std::to_string(number) + " (" + std::to_string(naming.base) + " " + naming.path + ")\n";
        expected += line;
        auto args = fs_args(naming.path, naming.base, {{"append", true}});
        args["contents"] = line;
        // send returns a future at once, so all 200 calls are in flight before any answer is
        // awaited.
        answers.push_back(host.send("plugin:fs|write_text_file", args));
    }
    for (std::size_t number = 0; number < answers.size(); ++number) {
        // A two-minute bound turns a deadlock into a failure instead of a hung run.
        ASSERT_EQ(answers[number].wait_for(std::chrono::minutes(2)), std::future_status::ready)
            << "no answer to append " << number;
        auto outcome = answers[number].get();
        EXPECT_TRUE(outcome.ok()) << number << ": " << outcome.error;
    }
    // The file must equal every line in send order, with none lost, duplicated or swapped.
    EXPECT_EQ(contents_of(projects()), expected);
}

// Every command on the file queues on it, whichever way each names it: sent
// at once, each answers as it would had it waited for the one before.
TEST_F(FileSystemCommands, CallsOfEveryCommandOnOneFileRunInTheOrderSentHoweverNamed) {
    ASSERT_NO_FATAL_FAILURE(make_links_to_the_projects_file());
    // Error texts name the projects file as resolved, whatever path the failing step used.
    const auto file = projects().string();
    struct Step {
        std::string command;
        int base;
        std::string path;
        json options;
        std::optional<std::string> contents;
        json value;  // the answer; null with `error` set for a failure
        std::string error;
    };
    // The steps depend on one another: exists is false, createNew makes "one", a read returns it,
    // an append adds " two", a second createNew fails, mkdir on the file fails with ENOTDIR, a
    // read sees "one two", and exists is true through the link.
    const std::vector<Step> steps = {
        {"exists", 15, "Lessora/projects.json", json::object(), {}, false, ""},
        {"write_text_file", 14, "Shortcut/projects.json", {{"createNew", true}}, "one", nullptr, ""},
        {"read_text_file", 4, "com.lessora.desktop/Lessora/projects.json", json::object(), {}, "one", ""},
        {"write_text_file", 14, "Lessora/current.json", {{"append", true}, {"create", false}}, " two", nullptr, ""},
        {"write_text_file", 15, "Lessora/projects.json", {{"createNew", true}}, "three", nullptr,
         "failed to open file at path: " + file + " with error: File exists"},
        {"mkdir", 15, "Lessora/inner/../projects.json", {{"recursive", true}}, {}, nullptr,
         "failed to create directory at path: " + file + " with error: Not a directory"},
        {"read_text_file", 14, "Inner/../projects.json", json::object(), {}, "one two", ""},
        {"exists", 14, "Lessora/current.json", json::object(), {}, true, ""},
    };
    // A few rounds, since calls that overtook one another could yet answer as expected.
    for (int round = 0; round < 5; ++round) {
        // Removing the file resets every round to the state step 0 expects; in round 0 there is
        // nothing to remove, and remove just returns false.
        fs::remove(projects());
        std::vector<std::future<Answer>> answers;
        for (const auto& step : steps) {
            auto args = fs_args(step.path, step.base, step.options);
            // Only write steps carry contents.
            if (step.contents) args["contents"] = *step.contents;
            answers.push_back(host.send("plugin:fs|" + step.command, args));
        }
        for (std::size_t index = 0; index < steps.size(); ++index) {
            const auto& step = steps[index];
            ASSERT_EQ(answers[index].wait_for(std::chrono::minutes(2)), std::future_status::ready)
                << "no answer in round " << round << " to step " << index;
            auto answer = answers[index].get();
            // For a step that should fail, only the error text is compared and the value is not
            // checked.
            if (step.error.empty())
                EXPECT_EQ(answer.value, step.value) << "round " << round << ", step " << index << ": " << answer.error;
            else
                EXPECT_EQ(answer.error, step.error) << "round " << round << ", step " << index;
        }
    }
}

TEST_F(FileSystemCommands, TheNextWriteInAFolderRemovesWhatKilledWritesLeft) {
    ASSERT_TRUE(make_folder(true).ok());
    ASSERT_TRUE(write("[]").ok());
    const auto folder = projects().parent_path();
    // The killed child leaves its temporary file beside projects.json, whose old "[]" stays
    // intact.
    test::kill_a_write_midway(projects());
    ASSERT_EQ(names_in(folder).size(), 2u);
    EXPECT_EQ(contents_of(projects()), "[]");

    // This temporary file is still held, so it stands for a write that is under way.
    TemporaryFile running(folder);  // a write of this process, still under way
    // This process's pid, taken from an earlier process that has ended.
    std::ofstream(folder / TemporaryName{::getpid(), 1, 0}.text()) << "x";

    // This write must clear out the killed child's leftover and the stale file of this pid, but
    // keep the one still held.
    ASSERT_TRUE(write("[1]").ok());
    // names_in sorts, so the held temporary file and projects.json appear in name order.
    EXPECT_THAT(names_in(folder), testing::ElementsAre(running.location().filename(), "projects.json"));
    EXPECT_EQ(contents_of(projects()), "[1]");
}

TEST_F(FileSystemCommands, NamesUpToTheSystemsLimitWorkAndLongerOnesSayWhatIsWrong) {
    ASSERT_TRUE(make_folder(true).ok());
    // The file-name part is exactly `length` characters: for 255, 250 'n' followed by ".json", 255
    // being the usual Linux limit for one name.
    for (std::size_t length : {242, 255}) {
        const auto name = "Lessora/" + std::string(length - 5, 'n') + ".json";
        auto args = fs_args(name, 14);
        args["contents"] = "[]";
        auto written = host.call("plugin:fs|write_text_file", args);
        EXPECT_TRUE(written.ok()) << length << ": " << written.error;
        EXPECT_EQ(host.call("plugin:fs|read_text_file", fs_args(name, 14)).value, json("[]")) << length;
    }

    // A link to itself; following it fails with ELOOP ("Too many levels of symbolic links").
    fs::create_symlink("loop", test::app_data() / "Lessora/loop");
    const auto app = test::app_data().string() + "/";
    // One 256-character component, one more than the 255 allowed, so every command fails with
    // ENAMETOOLONG.
    const std::string too_long = "Lessora/" + std::string(256, 'n');
    const std::string open = "failed to open file at path: ";
    const std::string make = "failed to create directory at path: ";
    struct Case {
        std::string command;
        std::string path;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"read_text_file", too_long, open + app + too_long + " with error: File name too long"},
        {"write_text_file", too_long, open + app + too_long + " with error: File name too long"},
        {"mkdir", too_long, make + app + too_long + " with error: File name too long"},
        {"read_text_file", "Lessora/loop", open + app + "Lessora/loop with error: Too many levels of symbolic links"},
        {"write_text_file", "Lessora/loop/projects.json",
         open + app + "Lessora/loop/projects.json with error: Too many levels of symbolic links"},
        {"mkdir", "Lessora/loop/sub", make + app + "Lessora/loop/sub with error: Too many levels of symbolic links"},
        {"write_text_file", "Lessora/missing/projects.json",
         open + app + "Lessora/missing/projects.json with error: No such file or directory"},
        // Outside the scopes even as written: refused as such.
        {"read_text_file", "../" + std::string(256, 'n'), "forbidden path: " + app + "../" + std::string(256, 'n')},
        {"write_text_file", "Lessora/loop/../../../x", "forbidden path: " + app + "Lessora/loop/../../../x"},
    };
    for (const auto& c : cases) {
        // Every case gets `recursive` and `contents`, so one argument shape serves all three
        // commands.
        auto args = fs_args(c.path, 14, {{"recursive", true}});
        args["contents"] = "x";
        EXPECT_EQ(host.call("plugin:fs|" + c.command, args).error, c.expected) << c.command << " " << c.path;
    }
}

// Root may write to any file; without that power it is refused like anyone.
void drop_permission_override() {
    // The capability header and data are read back first, so only the one effective bit changes.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    syscall(SYS_capget, &header, data);
    // CAP_DAC_OVERRIDE is below 32, so its bit sits in the first 32-bit word. Without it, even
    // root is refused by file permission bits.
    data[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    syscall(SYS_capset, &header, data);
}

TEST_F(FileSystemCommands, AReadOnlyFileIsRefusedAndLeftAsItWas) {
    ASSERT_TRUE(make_folder(true).ok());
    ASSERT_TRUE(write("[\"old\"]").ok());
    const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(projects(), read_only);
    const auto file = projects();
    // Both replacing and appending must fail at open with EACCES.
    for (bool append : {false, true}) {
        auto write_as_a_user = [&] {
            // Dropped inside the death-test child, so the parent process keeps the capability.
            drop_permission_override();
            auto answer = write_text_file(file, "[\"new\"]", {.append = append});
            std::fprintf(stderr, "%s\n", answer.error.c_str());
            std::exit(answer.ok() ? 1 : 0);
        };
        EXPECT_EXIT(write_as_a_user(), testing::ExitedWithCode(0),
                    "^failed to open file at path: .*/projects.json with error: Permission denied\n$")
            << "append " << append;
    }
    // The file keeps its text and its read-only mode, and no temporary file is left in the folder.
    EXPECT_EQ(contents_of(file), "[\"old\"]");
    EXPECT_EQ(fs::status(file).permissions(), read_only);
    EXPECT_THAT(names_in(file.parent_path()), testing::ElementsAre("projects.json"));
}

TEST_F(FileSystemCommands, TextIsReadBackAsItWasWritten) {
    ASSERT_TRUE(make_folder(true).ok());
    const std::vector<std::string> texts = {
        std::string("[\"a\0b\"]", 7),
        std::string(1, '\0'),
        std::string("\0\0 日本語 \0🙂\0", 20),
        "\xEF\xBB\xBF[] with a byte-order mark",
        "lines\r\nwith\rcarriage returns\n",
    };
    for (const auto& text : texts) {
        ASSERT_TRUE(write(text).ok());
        auto back = read();
        ASSERT_TRUE(back.ok()) << back.error;
        EXPECT_EQ(back.value->get<std::string>(), text);
    }
}

// Should a call get stuck on a FIFO, opening its other end lets it go on,
// so that the failure does not hang the rest of the run.
class FifoReleaser {
public:
    explicit FifoReleaser(fs::path fifo) : fifo_(std::move(fifo)) {}
    // Does nothing when the test passed. Otherwise it opens the FIFO over and over for about two
    // seconds (200 rounds of 10 ms), so a caller that opens late is released too.
    ~FifoReleaser() {
        if (!testing::Test::HasFailure()) return;
        for (int round = 0; round < 200; ++round) {
            // On Linux, opening a FIFO read-write does not wait for a peer and counts as both
            // reader and writer, so a caller blocked on either end can go on.
            FileDescriptor both_ends(::open(fifo_.c_str(), O_RDWR | O_NONBLOCK));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    FifoReleaser(const FifoReleaser&) = delete;
    FifoReleaser& operator=(const FifoReleaser&) = delete;

private:
    fs::path fifo_;
};

// More calls on special files than there are workers, then the projects file:
// every one is answered, the special files stay as they were.
TEST_F(FileSystemCommands, FilesThatAreNotRegularFailAtOnce) {
    ASSERT_TRUE(make_folder(true).ok());
    ASSERT_TRUE(write("[]").ok());
    const auto folder = test::app_data() / "Lessora";
    // A FIFO would block an open until a peer appears, so it tests whether special files are
    // rejected without being opened for I/O.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0666), 0);
    FifoReleaser release(folder / "pipe");
    std::vector<std::string> names = {"pipe"};
    // Major 1, minor 3 is the null device; mknod needs privilege, so the device is tested only
    // when it can be made.
    if (::mknod((folder / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) names.push_back("null");

    std::vector<std::pair<std::string, std::future<Answer>>> answers;
    for (const auto& name : names)
        for (const json& options : {json::object(), json{{"append", true}}, json{{"create", false}}}) {
            auto args = fs_args("Lessora/" + name, 14, options);
            args["contents"] = "x";
            answers.emplace_back(name, host.send("plugin:fs|write_text_file", args));
            answers.emplace_back(name, host.send("plugin:fs|read_text_file", fs_args("Lessora/" + name, 14)));
        }
    // Sent after all the special-file calls, this read answers only if none of them ties up the
    // host.
    auto projects_read = host.send("plugin:fs|read_text_file", fs_args("Lessora/projects.json", 14));

    for (auto& [name, answer] : answers) {
        ASSERT_EQ(answer.wait_for(std::chrono::minutes(2)), std::future_status::ready) << name;
        // Every call on a special file fails at open with "not a regular file", rather than
        // blocking or writing.
        EXPECT_EQ(answer.get().error, "failed to open file at path: " + (folder / name).string() +
                                          " with error: not a regular file");
    }
    ASSERT_EQ(projects_read.wait_for(std::chrono::minutes(2)), std::future_status::ready);
    EXPECT_EQ(projects_read.get().value, json("[]"));
    // The special files keep their type, so no write replaced them with a regular file.
    EXPECT_TRUE(fs::is_fifo(folder / "pipe"));
    if (names.size() > 1) EXPECT_TRUE(fs::is_character_file(folder / "null"));
}

}  // namespace
}  // namespace lessora
