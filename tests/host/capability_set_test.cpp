// The resolved capability set: exactly the granted keys, their entries and
// scopes, and refusals with the exact text whatever the arguments.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "core/capability_set.hpp"
#include "dispatch_helpers.hpp"

namespace lessora {
namespace {

using test::Host;
using test::main_window;
using testing::ElementsAre;

// Every command key the compiled set should grant, grouped by service; each key is formed as
// "plugin:<service>|<command>".
const std::map<std::string, std::vector<std::string>> granted_by_service = {
    {"app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "host_version", "version"}},
    {"dialog", {"ask", "confirm", "message", "open", "save"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"fs", {"exists", "mkdir", "open", "read_dir", "read_file", "read_text_file", "read_text_file_lines",
            "read_text_file_lines_next", "write", "write_file", "write_text_file"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
              "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
              "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
              "set_text", "text"}},
    {"opener", {"open_url", "reveal_item_in_dir"}},
    {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
    {"resources", {"close"}},
    {"tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
              "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
    {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window", {"available_monitors", "current_monitor", "cursor_position", "get_all_windows", "inner_position",
                "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated",
                "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
                "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position", "outer_size",
                "primary_monitor", "scale_factor", "theme", "title"}},
};

// fs commands and the scope numbers of their entries (none = unscoped).
const std::map<std::string, std::vector<std::optional<int>>> fs_entries = {
    {"exists", {std::nullopt, 6}},      {"mkdir", {std::nullopt, 5}},
    {"open", {4}},                      {"read_dir", {std::nullopt}},
    {"read_file", {std::nullopt, 3}},   {"read_text_file", {std::nullopt, 1}},
    {"read_text_file_lines", {std::nullopt}}, {"read_text_file_lines_next", {std::nullopt}},
    {"write", {4}},                     {"write_file", {4}},
    {"write_text_file", {2}},
};

TEST(CapabilitySet, GrantsExactlyTheTableOfCommandKeys) {
    std::set<std::string> expected;
    for (const auto& [service, commands] : granted_by_service)
        for (const auto& command : commands) expected.insert("plugin:" + service + "|" + command);
    // Pins the size of the table itself, so a name dropped from it, or repeated and merged by the
    // std::set, is caught before the comparison.
    ASSERT_EQ(expected.size(), 106u);

    const auto set = compiled_capability_set();
    std::set<std::string> actual;
    // Collecting the keys into a set and comparing both ways catches extra grants as well as
    // missing ones.
    for (const auto& [key, entries] : set.allowed) actual.insert(key);
    EXPECT_EQ(actual, expected);
    EXPECT_TRUE(set.denied.empty());
}

TEST(CapabilitySet, EveryEntryIsForTheMainWindowsLocalPage) {
    for (const auto& [key, entries] : compiled_capability_set().allowed) {
        // Every granted key has at least one entry. Each entry below is limited to the window
        // "main", has no webview patterns, and is for a local page.
        ASSERT_FALSE(entries.empty()) << key;
        std::vector<std::optional<int>> scopes;
        for (const auto& entry : entries) {
            EXPECT_THAT(entry.window_patterns, ElementsAre("main")) << key;
            EXPECT_TRUE(entry.webview_patterns.empty()) << key;
            EXPECT_TRUE(entry.local) << key;
            scopes.push_back(entry.scope);
        }
        // substr(10) strips the 10-character "plugin:fs|" prefix. The vectors are compared in
        // order, so for exists the unscoped entry must come before the entry with scope 6.
        if (key.starts_with("plugin:fs|"))
            EXPECT_EQ(scopes, fs_entries.at(key.substr(10))) << key;
        else
            EXPECT_EQ(scopes, std::vector<std::optional<int>>{std::nullopt}) << key;
    }
}

TEST(CapabilitySet, CommandAndGlobalScopes) {
    const auto set = compiled_capability_set();
    // Scopes 1 to 4 allow the same four directory patterns, and scopes 5 and 6 allow only the
    // app-data pattern. None of them denies anything.
    const std::vector<std::string> four = {"$DOCUMENT/**", "$DOWNLOAD/**", "$DESKTOP/**", "$APPDATA/**"};
    const std::vector<std::string> app_data = {"$APPDATA/**"};
    const std::map<int, std::vector<std::string>> expected = {
        {1, four}, {2, four}, {3, four}, {4, four}, {5, app_data}, {6, app_data}};
    ASSERT_EQ(set.command_scopes.size(), expected.size());
    for (const auto& [number, allow] : expected) {
        EXPECT_EQ(set.command_scopes.at(number).allow, allow) << number;
        EXPECT_TRUE(set.command_scopes.at(number).deny.empty()) << number;
    }
    // There are exactly two global scopes. The one for fs is empty, and ElementsAre checks the
    // opener patterns in order.
    ASSERT_EQ(set.global_scopes.size(), 2u);
    EXPECT_TRUE(set.global_scopes.at("fs").allow.empty());
    EXPECT_TRUE(set.global_scopes.at("fs").deny.empty());
    EXPECT_THAT(set.global_scopes.at("opener").allow, ElementsAre("mailto:*", "tel:*", "http://*", "https://*"));
    EXPECT_TRUE(set.global_scopes.at("opener").deny.empty());
}

// Refused before any argument is read: every argument shape gets the same text.
TEST(CapabilitySet, UngrantedCommandsAreRefusedWhateverTheirArguments) {
    // Besides real ungranted commands, the list holds near misses that must not match any granted
    // key: a different letter case, a trailing space, no "plugin:" prefix, and the empty name.
    const std::vector<std::string> refused = {
        "plugin:fs|remove",          "plugin:fs|rename",       "plugin:fs|copy_file",
        "plugin:fs|truncate",        "plugin:fs|stat",         "plugin:fs|watch",
        "plugin:opener|open_path",   "plugin:window|create",   "plugin:window|close",
        "plugin:window|set_size",    "plugin:window|set_position", "plugin:webview|create_webview_window",
        "plugin:webview|create_webview", "plugin:webview|webview_close", "plugin:FS|read_text_file",
        "plugin:fs|read_text_file ", "fs|read_text_file",      "",
    };
    // The shapes include a non-object and null, and every one of them must produce the identical
    // refusal text.
    const std::vector<nlohmann::json> argument_shapes = {
        nlohmann::json::object(),
        test::fs_args("Lessora/projects.json", 14),
        {{"path", "/etc/passwd"}, {"options", {{"baseDir", 99}}}},
        "not an object",
        nullptr,
    };
    Host host;
    for (const auto& command : refused)
        for (const auto& args : argument_shapes) {
            // call uses the host's own key and the main window, so only the command name decides
            // the answer.
            auto answer = host.call(command, args);
            EXPECT_FALSE(answer.ok());
            EXPECT_EQ(answer.error, "Command " + command + " not allowed by ACL") << args.dump();
        }
}

TEST(CapabilitySet, OtherWindowsRemotePagesAndForeignKeysAreRefused) {
    struct Case {
        const char* what;
        Caller caller;
        bool right_key;
    };
    // The cases are a different window, a label that only starts with "main" (so a prefix is not
    // enough), the main window with a page that is not local, and a made-up key in place of the
    // generated one.
    const std::vector<Case> cases = {
        {"another window", {"settings", "settings", true}, true},
        {"a window label that only resembles main", {"main2", "main2", true}, true},
        {"a remote page in the main window", {"main", "main", false}, true},
        {"the main window without the bridge key", {"main", "main", true}, false},
    };
    Host host;
    for (const auto& command : {"plugin:fs|read_text_file", "plugin:dialog|message", "plugin:opener|open_url"})
        for (const auto& c : cases) {
            // The args carry both message and url, so each command would have what it needs if it
            // were allowed through.
            nlohmann::json args = {{"message", "hi"}, {"url", "https://example.org"}};
            auto answer = c.right_key ? host.call(command, args, c.caller)
                                      : host.call_with_key(command, args, std::string(32, '0'), c.caller);
            // A wrong key gets the same "not allowed by ACL" text as an ungranted command.
            EXPECT_EQ(answer.error, std::string("Command ") + command + " not allowed by ACL") << c.what;
        }
}

TEST(CapabilitySet, AWebViewPatternAloneCanGrant) {
    CapabilitySet set;
    // The entry has no window patterns, only the webview pattern "view-*", and it is for local
    // pages.
    set.allowed["plugin:fs|exists"] = {CapabilityEntry{std::nullopt, {}, {"view-*"}, true, ""}};
    // The window label "other" matches nothing, so the grant comes from the webview label alone:
    // "view-1" matches the pattern and "frame" does not.
    EXPECT_EQ(set.applying("plugin:fs|exists", {"other", "view-1", true}).size(), 1u);
    EXPECT_TRUE(set.applying("plugin:fs|exists", {"other", "frame", true}).empty());
}

TEST(CapabilitySet, GrantedCommandsWithoutAHandlerAreNotFound) {
    Host host;
    for (const auto& command : {"plugin:app|version", "plugin:fs|read_dir", "plugin:fs|read_file",
                                "plugin:window|title", "plugin:opener|reveal_item_in_dir", "plugin:dialog|open"}) {
        // The args are not even an object, yet the answer is "not found", so a granted command
        // with no handler is answered before its arguments are read.
        auto answer = host.call(command, "not even an object");
        EXPECT_EQ(answer.error, std::string("Command ") + command + " not found");
    }
}

}  // namespace
}  // namespace lessora
