// A call whose long texts follow it in pieces: the pieces land in the named arguments, text
// after text, and the call is whole after the last piece of the last text.
#include <gtest/gtest.h>

#include <limits>

#include "core/call_assembly.hpp"

namespace lessora {
namespace {

using nlohmann::json;

Call head_of_a_write() {
    Call call;
    call.command = "plugin:fs|write_text_file";
    call.args = {{"path", "Lessora/projects.json"}, {"options", {{"baseDir", 14}}}};
    call.key = "key";
    call.caller = Caller{"main", "main", true};
    call.id = "page-1";
    call.texts_to_come = {"contents", "note"};
    return call;
}

TEST(CallAssembly, PiecesJoinIntoTheirTextsInOrder) {
    CallAssembly assembly(head_of_a_write());
    EXPECT_EQ(assembly.key(), "key");
    // A multi-byte character may end one piece; the next begins after it.
    const std::vector<std::pair<std::string, bool>> pieces = {
        {"[{\"title\":\"Küchen", false}, {"planung – 日本", false}, {"語 🙂\"}]", true}, {"", false}, {"second", true}};
    for (const auto& [piece, ends_text] : pieces) {
        EXPECT_FALSE(assembly.complete());
        assembly.add(piece, ends_text);
    }
    ASSERT_TRUE(assembly.complete());
    assembly.add("too late", true);

    Call call = assembly.take();
    EXPECT_EQ(call.command, "plugin:fs|write_text_file");
    EXPECT_EQ(call.id, "page-1");
    EXPECT_TRUE(call.texts_to_come.empty());
    EXPECT_EQ(call.args, json({{"path", "Lessora/projects.json"},
                               {"options", {{"baseDir", 14}}},
                               {"contents", "[{\"title\":\"Küchenplanung – 日本語 🙂\"}]"},
                               {"note", "second"}}));
}

TEST(CallAssembly, AnEmptyLastPieceEndsAText) {
    Call head = head_of_a_write();
    head.texts_to_come = {"contents"};
    CallAssembly assembly(std::move(head));
    assembly.add(std::string(1000, 'x'), false);
    assembly.add("", true);
    ASSERT_TRUE(assembly.complete());
    EXPECT_EQ(assembly.take().args["contents"], std::string(1000, 'x'));
}

TEST(CallAssembly, TheLengthThePageGivesMakesRoomUpToALimit) {
    struct Case {
        double length;
        std::size_t least, most;
    };
    const std::vector<Case> cases = {
        {1000, 3000, max_reserved_bytes},
        {1e18, 0, max_reserved_bytes},
        {-5, 0, max_reserved_bytes},
        {std::numeric_limits<double>::quiet_NaN(), 0, max_reserved_bytes},
    };
    for (const auto& c : cases) {
        Call head = head_of_a_write();
        head.texts_to_come = {"contents"};
        CallAssembly assembly(std::move(head));
        assembly.expect(c.length);
        assembly.add("ü", true);
        auto text = std::move(assembly.take().args["contents"].get_ref<std::string&>());
        EXPECT_EQ(text, "ü") << c.length;
        EXPECT_GE(text.capacity(), c.least) << c.length;
        EXPECT_LE(text.capacity(), c.most) << c.length;
    }
}

}  // namespace
}  // namespace lessora
