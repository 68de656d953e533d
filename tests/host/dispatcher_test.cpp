// The dispatcher's order of checks and the services the shell lends it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "dispatch_helpers.hpp"

namespace lessora {
namespace {

using nlohmann::json;
using test::Host;

// The lambdas below capture this, so a RecordingServices must outlive the Host built from its
// services.
struct RecordingServices {
    std::vector<std::string> messages, confirms, opened;
    std::optional<std::string> open_error;

    HostServices services() {
        // The three services are, in order, message, confirm and open. confirm answers true at
        // once, and open returns open_error, where nullopt means the open succeeded.
        return HostServices{
            [this](const std::string& text) { messages.push_back(text); },
            [this](const std::string& text, std::function<void(bool)> answer) {
                confirms.push_back(text);
                answer(true);
            },
            [this](const std::string& url) {
                opened.push_back(url);
                return open_error;
            },
        };
    }
};

TEST(Dispatcher, DialogMessageAndConfirmReachTheShell) {
    RecordingServices shell;
    Host host(shell.services());
    auto message = host.call("plugin:dialog|message", {{"message", "Project saved"}});
    ASSERT_TRUE(message.ok()) << message.error;
    // A successful message answers with a JSON null value.
    EXPECT_EQ(*message.value, nullptr);
    auto confirm = host.call("plugin:dialog|confirm", {{"message", "Delete?"}});
    // true is what the recording confirm handed back.
    EXPECT_EQ(confirm.value, json(true));
    EXPECT_THAT(shell.messages, testing::ElementsAre("Project saved"));
    EXPECT_THAT(shell.confirms, testing::ElementsAre("Delete?"));

    auto missing = host.call("plugin:dialog|message", json::object());
    EXPECT_EQ(missing.error, "invalid args `message` for command plugin:dialog|message: missing required key message");
    // The call without a message is refused before the shell is reached, so only one message was
    // recorded.
    EXPECT_EQ(shell.messages.size(), 1u);
}

TEST(Dispatcher, OpenerOpensOnlyMailTelephoneAndWebAddresses) {
    RecordingServices shell;
    Host host(shell.services());
    // Only lowercase mailto, tel, http and https pass. The refused list has an uppercase scheme, a
    // single slash, a leading space and an embedded NUL. The NUL string is built with an explicit
    // length of 19, because a plain literal would end at the \0.
    const std::vector<std::string> allowed = {"mailto:author@example.org", "tel:+4930123456",
                                              "http://example.org/a?b=c", "https://example.org/course#x"};
    const std::vector<std::string> refused = {"ftp://example.org/file", "file:///etc/passwd", "javascript:alert(1)",
                                              "HTTPS://example.org", "https:/example.org", " https://example.org",
                                              std::string("https://a\0.example", 19)};
    for (const auto& url : allowed) EXPECT_TRUE(host.call("plugin:opener|open_url", {{"url", url}}).ok()) << url;
    for (const auto& url : refused)
        EXPECT_EQ(host.call("plugin:opener|open_url", {{"url", url}}).error, "Not allowed to open url " + url);
    // The shell saw exactly the allowed addresses, in order: no refused address reached it.
    EXPECT_EQ(shell.opened, allowed);

    shell.open_error = "no handler for mailto";
    // When the shell reports an error, that text becomes the answer's error unchanged.
    EXPECT_EQ(host.call("plugin:opener|open_url", {{"url", "mailto:x@y.z"}}).error, "no handler for mailto");
}

TEST(Dispatcher, OpenerOpensOnlyWellFormedAbsoluteAddresses) {
    RecordingServices shell;
    Host host(shell.services());
    // Percent escapes, a bracketed IPv6 host with a port, user info, a query on mailto and dashes
    // in a telephone number are all accepted.
    const std::vector<std::string> allowed = {"https://example.org/a%20b?q=%C3%BC#top", "https://[::1]:8080/course",
                                              "http://user@example.org/", "mailto:author@example.org?subject=Hi%20there",
                                              "tel:+49-30-123456"};
    // Refused are spaces, tabs, line breaks, DEL and other control bytes, non-ASCII letters, bad
    // or short percent escapes, an empty host, a port above 65535, CRLF inside mailto, and spaces
    // inside a tel number.
    const std::vector<std::string> refused = {
        "https://example.org/a b",       "https://exa mple.org/",          "https://example.org/\nnext",
        "https://example.org/a\tb",      "https://example.org/\x7f",       "https://example.org/ü",
        "https://example.org/%zz",       "https://example.org/%4",         "https://",
        "https:///path",                 "https://example.org:99999/",     "mailto:author@example.org\r\nBcc:x",
        "tel:+49 30 123456",             "https://example.org/\x01",
    };
    for (const auto& url : allowed) EXPECT_TRUE(host.call("plugin:opener|open_url", {{"url", url}}).ok()) << url;
    for (const auto& url : refused)
        EXPECT_EQ(host.call("plugin:opener|open_url", {{"url", url}}).error, "Not allowed to open url " + url);
    EXPECT_EQ(shell.opened, allowed);

    // A long address is named by its start and its length.
    const std::string endless = "https://example.org/" + std::string(5 * 1024 * 1024, 'a') + " b";
    // The 20-byte prefix plus 5 MiB of 'a' plus " b" makes 5242902 bytes, and the space makes it
    // invalid.
    auto long_refusal = host.call("plugin:opener|open_url", {{"url", endless}});
    // The refusal quotes only the first 1024 bytes, followed by an ellipsis and the full byte
    // count in parentheses.
    EXPECT_EQ(long_refusal.error, "Not allowed to open url " + endless.substr(0, 1024) + "… (" +
                                      std::to_string(endless.size()) + " bytes)");
    EXPECT_EQ(shell.opened, allowed);
}

TEST(Dispatcher, RefusalComesBeforeAnyArgumentIsRead) {
    RecordingServices shell;
    auto context = build_app_context(DocumentTable::compiled());
    auto key = BridgeKey::generate();
    Dispatcher dispatcher(context, key, shell.services());
    const auto main = test::main_window();
    // refusal returns nullopt when the call may go ahead. Otherwise it returns the text: a wrong
    // key, a page that is not local and an ungranted command all get the ACL text, while a granted
    // command with no handler gets "not found".
    EXPECT_EQ(dispatcher.refusal("plugin:fs|write_text_file", key.text(), main), std::nullopt);
    EXPECT_EQ(dispatcher.refusal("plugin:fs|write_text_file", "0123", main),
              "Command plugin:fs|write_text_file not allowed by ACL");
    EXPECT_EQ(dispatcher.refusal("plugin:fs|write_text_file", key.text(), Caller{"main", "main", false}),
              "Command plugin:fs|write_text_file not allowed by ACL");
    EXPECT_EQ(dispatcher.refusal("plugin:fs|remove", key.text(), main), "Command plugin:fs|remove not allowed by ACL");
    EXPECT_EQ(dispatcher.refusal("plugin:fs|read_file", key.text(), main), "Command plugin:fs|read_file not found");
    // With no services lent, the dialog commands have no handler and so are not found.
    Dispatcher without_dialogs(context, key, {});
    EXPECT_EQ(without_dialogs.refusal("plugin:dialog|message", key.text(), main),
              "Command plugin:dialog|message not found");
}

TEST(Dispatcher, FileSystemWorkRunsOffTheCallersThread) {
    std::promise<std::thread::id> answered_on;
    auto answered = answered_on.get_future();
    auto context = build_app_context(DocumentTable::compiled());
    auto key = BridgeKey::generate();
    Dispatcher dispatcher(context, key, {});
    // The answer arrives on a different thread from the one that called dispatch.
    dispatcher.dispatch(Call{"plugin:fs|read_text_file", test::fs_args("none.json", 14), key.text(), test::main_window()},
                        [&](Answer) { answered_on.set_value(std::this_thread::get_id()); });
    EXPECT_NE(answered.get(), std::this_thread::get_id());
}

TEST(Dispatcher, ManyCallsInFlightAreEachAnsweredOnce) {
    auto context = build_app_context(DocumentTable::compiled());
    auto key = BridgeKey::generate();
    // Atomic because the answers arrive on other threads.
    std::atomic<int> answers{0};
    {
        // The dispatcher lives in an inner scope. Its destructor finishes the queued work, so
        // every callback has run, and the by-reference capture of answers is no longer used by the
        // time the count is checked.
        Dispatcher dispatcher(context, key, {});
        for (int i = 0; i < 200; ++i)
            dispatcher.dispatch(Call{"plugin:fs|read_text_file", test::fs_args("none.json", 14), key.text(),
                                     test::main_window()},
                                [&](Answer answer) {
                                    // No file named none.json exists, so each of the 200 reads
                                    // fails.
                                    EXPECT_FALSE(answer.ok());
                                    ++answers;
                                });
    }  // destroying the dispatcher finishes the queued work
    EXPECT_EQ(answers, 200);
}

}  // namespace
}  // namespace lessora
