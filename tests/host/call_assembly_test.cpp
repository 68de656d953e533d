// A call whose long texts follow it in pieces: the pieces land in the named arguments, text
// after text, each text ends at the length its call declared, and a piece that would carry a
// text past it is refused.
#include <gtest/gtest.h>

#include "core/call_assembly.hpp"

namespace lessora {
namespace {

using nlohmann::json;

Call head_of_a_write(std::vector<TextToCome> texts) {
    Call call;
    call.command = "plugin:fs|write_text_file";
    call.args = {{"path", "Lessora/projects.json"}, {"options", {{"baseDir", 14}}}};
    call.key = "key";
    call.caller = Caller{"main", "main", true};
    call.id = "page-1";
    call.document = "document";
    call.texts_to_come = std::move(texts);
    return call;
}

TEST(CallAssembly, LengthsAreCountedInUtf16UnitsAsThePageCountsThem) {
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"", 0}, {"abc", 3}, {"ü", 1}, {"日本語", 3}, {"🙂", 2}, {"a🙂é日", 5}, {std::string(3, '\0'), 3},
    };
    for (const auto& [text, units] : cases) EXPECT_EQ(utf16_length(text), units) << text;
}

TEST(CallAssembly, PiecesJoinIntoTheirTextsAndEachEndsAtItsLength) {
    const std::string contents = "[{\"title\":\"Küchenplanung – 日本語 🙂\"}]";
    CallAssembly assembly(head_of_a_write({{"contents", utf16_length(contents)}, {"note", 6}}));
    // A multi-byte character may end one piece; the next begins after it.
    for (const std::string piece : {"[{\"title\":\"Küchen", "planung – 日本", "", "語 🙂\"}]", "sec", "ond"}) {
        EXPECT_FALSE(assembly.complete()) << piece;
        EXPECT_TRUE(assembly.add(piece)) << piece;
    }
    ASSERT_TRUE(assembly.complete());
    EXPECT_EQ(assembly.bytes(), contents.size() + 6);
    EXPECT_FALSE(assembly.add("too late"));

    Call call = assembly.take();
    EXPECT_EQ(call.id, "page-1");
    EXPECT_TRUE(call.texts_to_come.empty());
    EXPECT_EQ(call.args, json({{"path", "Lessora/projects.json"},
                               {"options", {{"baseDir", 14}}},
                               {"contents", contents},
                               {"note", "second"}}));
}

TEST(CallAssembly, APieceLongerThanWhatIsLeftOfItsTextIsRefused) {
    struct Case {
        std::size_t length;
        std::vector<std::string> taken;
        std::string refused;
    };
    const std::vector<Case> cases = {
        {5, {}, std::string(50, 'x')},
        {5, {"abcd"}, "ef"},
        {3, {"ab"}, "🙂"},
        // The end of one text and the start of the next never travel in one piece.
        {4, {"ab"}, "cdse"},
    };
    for (const auto& c : cases) {
        CallAssembly assembly(head_of_a_write({{"contents", c.length}, {"note", 2}}));
        for (const auto& piece : c.taken) ASSERT_TRUE(assembly.add(piece)) << piece;
        EXPECT_FALSE(assembly.add(c.refused)) << c.refused;
        EXPECT_FALSE(assembly.complete()) << c.refused;
        EXPECT_EQ(assembly.receiving().name, "contents") << c.refused;
    }
}

// The declared length is the page's say-so: room is made only as the text arrives.
TEST(CallAssembly, RoomGrowsWithWhatHasArrivedNotWithTheDeclaredLength) {
    CallAssembly assembly(head_of_a_write({{"contents", 400'000'000}}));
    for (int piece = 0; piece < 3; ++piece) ASSERT_TRUE(assembly.add(std::string(1000, 'x')));
    EXPECT_EQ(assembly.bytes(), 3000u);
    // Taken unfinished, to see the room its text holds.
    auto text = std::move(assembly.take().args["contents"].get_ref<std::string&>());
    EXPECT_EQ(text.size(), 3000u);
    EXPECT_LE(text.capacity(), 2 * text.size());
}

}  // namespace
}  // namespace lessora
