#include <gtest/gtest.h>

#include "core/call.hpp"

namespace lessora {
namespace {

TEST(CallParser, ReadsTheWireForm) {
    const Caller caller{"main", "main", true};
    auto parsed = parse_call(R"({"cmd":"plugin:fs|mkdir","args":{"path":"Lessora"},"key":"abc"})", caller);
    ASSERT_TRUE(std::holds_alternative<Call>(parsed));
    const auto& call = std::get<Call>(parsed);
    EXPECT_EQ(call.command, "plugin:fs|mkdir");
    EXPECT_EQ(call.args, nlohmann::json({{"path", "Lessora"}}));
    EXPECT_EQ(call.key, "abc");
    EXPECT_EQ(call.caller.window_label, "main");

    // No arguments means an empty object; no key is left for the dispatcher to refuse.
    auto bare = std::get<Call>(parse_call(R"({"cmd":"plugin:app|version"})", caller));
    EXPECT_EQ(bare.args, nlohmann::json::object());
    EXPECT_EQ(bare.key, "");
    auto odd_key = std::get<Call>(parse_call(R"({"cmd":"x","key":42})", caller));
    EXPECT_EQ(odd_key.key, "");
}

TEST(CallParser, RejectsWhatIsNotACall) {
    const Caller caller{"main", "main", true};
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "invalid call: not a JSON object"},
        {"{", "invalid call: not a JSON object"},
        {"[1,2]", "invalid call: not a JSON object"},
        {R"("plugin:fs|mkdir")", "invalid call: not a JSON object"},
        {R"({"args":{}})", "invalid call: the command name is missing"},
        {R"({"cmd":7})", "invalid call: the command name is missing"},
        {R"({"cmd":null})", "invalid call: the command name is missing"},
    };
    for (const auto& [message, expected] : cases) {
        auto parsed = parse_call(message, caller);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << message;
        EXPECT_EQ(std::get<std::string>(parsed), expected) << message;
    }
}

}  // namespace
}  // namespace lessora
