/*
 * Checks parse_call, which turns one raw message from the page plus the Caller it came from into a
 * variant holding either a Call or a refusal text. The tests cover three things: the plain form
 * with cmd, args and key; the head of a call whose long texts follow in pieces, which adds call,
 * document and texts; and the exact refusal text for each malformed shape. They also pin the size
 * check: a message longer than max_call_message_bytes is refused before it is parsed, while one of
 * exactly that size is still read.
 */
#include <gtest/gtest.h>

#include "core/call.hpp"

namespace lessora {
namespace {

TEST(CallParser, ReadsTheWireForm) {
    // The Caller is not part of the wire form; parse_call copies it into the Call, as the
    // window_label check below shows.
    const Caller caller{"main", "main", true};
    auto parsed = parse_call(R"({"cmd":"plugin:fs|mkdir","args":{"path":"Lessora"},"key":"abc"})", caller);
    ASSERT_TRUE(std::holds_alternative<Call>(parsed));
    const auto& call = std::get<Call>(parsed);
    EXPECT_EQ(call.command, "plugin:fs|mkdir");
    // args comes through as the same JSON object, unchanged.
    EXPECT_EQ(call.args, nlohmann::json({{"path", "Lessora"}}));
    EXPECT_EQ(call.key, "abc");
    EXPECT_EQ(call.caller.window_label, "main");

    // No arguments means an empty object; no key is left for the dispatcher to refuse.
    auto bare = std::get<Call>(parse_call(R"({"cmd":"plugin:app|version"})", caller));
    EXPECT_EQ(bare.args, nlohmann::json::object());
    EXPECT_EQ(bare.key, "");
    // A key that is not a text is treated like a missing key, so the parse still succeeds with an
    // empty key instead of a refusal.
    auto odd_key = std::get<Call>(parse_call(R"({"cmd":"x","key":42})", caller));
    EXPECT_EQ(odd_key.key, "");
}

TEST(CallParser, RejectsWhatIsNotACall) {
    const Caller caller{"main", "main", true};
    // The first four cases share one text whether the input is not JSON at all or is valid JSON
    // that is not an object. The last three show that a cmd which is absent, a number or null all
    // count as missing.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "invalid call: not a JSON object"},
        {"{", "invalid call: not a JSON object"},
        {"[1,2]", "invalid call: not a JSON object"},
        {R"("plugin:fs|mkdir")", "invalid call: not a JSON object"},
        {R"({"args":{}})", "invalid call: the command name is missing"},
        {R"({"cmd":7})", "invalid call: the command name is missing"},
        {R"({"cmd":null})", "invalid call: the command name is missing"},
    };
    // Each assertion streams the message so a failure names the input that caused it.
    for (const auto& [message, expected] : cases) {
        auto parsed = parse_call(message, caller);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << message;
        EXPECT_EQ(std::get<std::string>(parsed), expected) << message;
    }
}

TEST(CallParser, ReadsTheIdTheDocumentAndTheTextsThatFollowInPieces) {
    const Caller caller{"main", "main", true};
    // texts names arguments left out of args together with their byte lengths. A length of
    // 400000000, far above the message limit, is accepted here because it is only announced and
    // not carried in this message.
    auto head = std::get<Call>(parse_call(
        R"({"cmd":"plugin:fs|write_text_file","args":{"path":"p"},"key":"k","call":"ab-1","document":"d",)"
        R"("texts":[{"name":"contents","length":400000000},{"name":"note","length":1}]})",
        caller));
    EXPECT_EQ(head.id, "ab-1");
    EXPECT_EQ(head.document, "d");
    // ASSERT, not EXPECT, so the indexing below never runs on a shorter list.
    ASSERT_EQ(head.texts_to_come.size(), 2u);
    EXPECT_EQ(head.texts_to_come[0].name, "contents");
    EXPECT_EQ(head.texts_to_come[0].length, 400000000u);
    EXPECT_EQ(head.texts_to_come[1].name, "note");
    EXPECT_EQ(head.texts_to_come[1].length, 1u);
    // args holds only path, since contents is one of the texts still to come.
    EXPECT_EQ(head.args, nlohmann::json({{"path", "p"}}));

    // An empty texts list is valid: a call with an id and a document but nothing to follow.
    auto whole = std::get<Call>(parse_call(R"({"cmd":"x","args":{"path":"p"},"call":"ab-2","document":"d","texts":[]})", caller));
    EXPECT_EQ(whole.id, "ab-2");
    EXPECT_TRUE(whole.texts_to_come.empty());
}

TEST(CallParser, RejectsTextsThatCannotFollowAndMessagesTooLongToRead) {
    const Caller caller{"main", "main", true};
    const std::string malformed =
        "invalid call: `texts` must list the names and lengths of arguments that are not given";
    // The shared head already carries an id and a document, so each case below fails only on its
    // texts or args.
    const std::string head = R"({"cmd":"x","call":"c","document":"d",)";
    // Refused shapes include texts that is not a list, entries that are not objects, a name that
    // is not a text, and a missing length. Lengths of zero, negative, fractional or textual are
    // refused too, as are a name already present in args, a duplicate name, and args that is not
    // an object. The last three cases need their own head: texts without an id, and an id with a
    // missing or empty document.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {head + R"("args":{},"texts":"contents"})", malformed},
        {head + R"("args":{},"texts":["contents"]})", malformed},
        {head + R"("args":{},"texts":[{"name":7,"length":3}]})", malformed},
        {head + R"("args":{},"texts":[{"name":"contents"}]})", malformed},
        {head + R"("args":{},"texts":[{"name":"contents","length":0}]})", malformed},
        {head + R"("args":{},"texts":[{"name":"contents","length":-5}]})", malformed},
        {head + R"("args":{},"texts":[{"name":"contents","length":2.5}]})", malformed},
        {head + R"("args":{},"texts":[{"name":"contents","length":"5"}]})", malformed},
        {head + R"("args":{"contents":""},"texts":[{"name":"contents","length":3}]})", malformed},
        {head + R"("args":{},"texts":[{"name":"contents","length":3},{"name":"contents","length":3}]})", malformed},
        {head + R"("args":[1],"texts":[{"name":"contents","length":3}]})", malformed},
        {R"({"cmd":"x","args":{},"texts":[{"name":"contents","length":3}]})",
         "invalid call: texts follow a call without an id"},
        {R"({"cmd":"x","args":{},"call":"c"})", "invalid call: a call with an id must name its document"},
        {R"({"cmd":"x","args":{},"call":"c","document":""})", "invalid call: a call with an id must name its document"},
    };
    for (const auto& [message, expected] : cases) {
        auto parsed = parse_call(message, caller);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << message;
        EXPECT_EQ(std::get<std::string>(parsed), expected) << message;
    }

    // However it is nested, a message longer than the limit is refused unread, in a short text.
    const std::string deep = R"({"cmd":"plugin:fs|read_text_file","args":{"path":"a","options":{"baseDir":)" +
                             std::string(100000, '[') + "14" + std::string(100000, ']') + "}}}";
    // With 100,000 brackets on each side the message is over 200,000 bytes, so it is refused by
    // size and the nesting is never handed to the JSON parser.
    auto refused = parse_call(deep, caller);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    // The expected text is built from deep.size(), so the refusal must report the exact byte
    // count.
    EXPECT_EQ(std::get<std::string>(refused), "invalid call: a message of " + std::to_string(deep.size()) +
                                                  " bytes is longer than 16384 (long texts travel in pieces)");
    std::string longest = R"({"cmd":"x","args":{"path":")";
    // The prefix is 27 bytes and the closing quote and two braces are 3 more, so the run of 'a'
    // fills the rest. With the 16384 named in the refusal above, that gives 16354 letters and a
    // total of exactly the limit.
    longest += std::string(max_call_message_bytes - longest.size() - 3, 'a') + R"("}})";
    ASSERT_EQ(longest.size(), max_call_message_bytes);
    // A message of exactly the limit is parsed, so only a strictly longer one is refused.
    EXPECT_TRUE(std::holds_alternative<Call>(parse_call(longest, caller)));
}

}  // namespace
}  // namespace lessora
