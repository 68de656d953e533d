// Arguments of any depth, width or length are refused with a short text that names the argument
// and the command, and never the whole value.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "dispatch_helpers.hpp"
#include "temporary_home.hpp"

namespace lessora {
namespace {

using nlohmann::json;
using testing::HasSubstr;
using testing::StartsWith;

// Built by moving each level into the next: a copy of such a value would itself recurse.
json nested_lists(int depth) {
    // Depth 0 returns the bare 14, and depth 2 gives [[14]].
    json value = 14;
    for (int level = 0; level < depth; ++level) {
        json list = json::array();
        list.push_back(std::move(value));
        value = std::move(list);
    }
    return value;
}

// Like nested_lists but with objects: depth 2 gives {"baseDir":{"baseDir":14}}.
json nested_objects(int depth) {
    json value = 14;
    for (int level = 0; level < depth; ++level) {
        json object = json::object();
        object["baseDir"] = std::move(value);
        value = std::move(object);
    }
    return value;
}

// {"path": "a", "contents": "", "options": {"baseDir": 14}} with one member replaced.
json args_with(const std::string& member, json value) {
    json args = json::object();
    args["path"] = "a";
    args["contents"] = "";
    args["options"] = json::object();
    args["options"]["baseDir"] = 14;
    // path, contents and message replace a top-level member. Any other name goes under options, so
    // args_with("append", v) keeps baseDir 14 and adds append, while "baseDir" replaces the 14.
    if (member == "path" || member == "contents" || member == "message")
        args[member] = std::move(value);
    else
        args["options"][member] = std::move(value);
    return args;
}

TEST(CommandArguments, NoValueIsPrintedWholeInARefusal) {
    // The message service does nothing, so the dialog command has a handler and its refusal can
    // only come from the argument check.
    test::Host host(HostServices{.message = [](const std::string&) {}});
    const std::string read = "plugin:fs|read_text_file";
    const std::string write = "plugin:fs|write_text_file";
    const std::string message = "plugin:dialog|message";
    struct Case {
        std::string what;
        std::string command;
        std::function<json()> args;
        std::string start;
    };
    // Each case builds its huge argument inside a function, so the value exists only while that
    // case runs. start is the expected prefix of the error. For the 10 MiB text only its first
    // characters appear after baseDir, and 10 << 20 is the 10485760 named in the path case.
    const std::vector<Case> cases = {
        {"baseDir nested 100,000 lists deep", read, [] { return args_with("baseDir", nested_lists(100000)); },
         "invalid args `options` for command " + read + ": baseDir of type array is not a base directory"},
        {"baseDir nested 100,000 objects deep", read, [] { return args_with("baseDir", nested_objects(100000)); },
         "invalid args `options` for command " + read + ": baseDir of type object is not a base directory"},
        {"baseDir a list of a million numbers", read,
         [] { return args_with("baseDir", json(std::vector<int>(1000000, 14))); },
         "invalid args `options` for command " + read + ": baseDir of type array is not a base directory"},
        {"baseDir a text of 10 MiB", read, [] { return args_with("baseDir", std::string(10 << 20, '4')); },
         "invalid args `options` for command " + read + ": baseDir \"4444"},
        {"path nested 100,000 deep", read, [] { return args_with("path", nested_lists(100000)); },
         "invalid args `path` for command " + read + ": expected a text, got array"},
        {"path of 10 MiB", read, [] { return args_with("path", std::string(10 << 20, 'a')); },
         "invalid args `path` for command " + read + ": a path of 10485760 bytes is longer than the system takes"},
        {"contents nested 100,000 deep", write, [] { return args_with("contents", nested_objects(100000)); },
         "invalid args `contents` for command " + write + ": expected a text, got object"},
        {"a flag nested 100,000 deep", write, [] { return args_with("append", nested_lists(100000)); },
         "invalid args `options` for command " + write + ": append must be true or false, got array"},
        {"message nested 100,000 deep", message, [] { return args_with("message", nested_lists(100000)); },
         "invalid args `message` for command " + message + ": expected a text, got array"},
    };
    for (const auto& c : cases) {
        auto answer = host.call(c.command, c.args());
        EXPECT_THAT(answer.error, StartsWith(c.start)) << c.what;
        // Whatever the size of the value, the refusal stays under 2000 bytes.
        EXPECT_LT(answer.error.size(), 2000u) << c.what;
    }
    // None of the refused calls created "a" under the app-data directory.
    EXPECT_FALSE(std::filesystem::exists(test::app_data() / "a"));
}

TEST(CommandArguments, APathWithinTheSystemsLimitIsCheckedAsAnyOther) {
    test::Host host;
    std::string longest;
    while (longest.size() < 3800) longest += "a/";
    longest += "a";
    auto answer = host.call("plugin:fs|read_text_file", test::fs_args(longest, 14));
    EXPECT_THAT(answer.error, StartsWith("failed to open file at path: "));
    // An error for a path within the limit quotes the whole path.
    EXPECT_THAT(answer.error, HasSubstr(longest));
}

}  // namespace
}  // namespace lessora
