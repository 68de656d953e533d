// A call whose long texts follow it in pieces: the pieces land in the named arguments, text
// after text, each text ends at the length its call declared, and a piece that would carry a
// text past it is refused.
#include <gtest/gtest.h>

#include <optional>

#include "core/call_assembly.hpp"

namespace lessora {
namespace {

using nlohmann::json;

constexpr std::size_t ample = std::size_t{1} << 30;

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
        EXPECT_TRUE(assembly.add(piece, ample)) << piece;
    }
    ASSERT_TRUE(assembly.complete());
    EXPECT_FALSE(assembly.add("too late", ample));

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
        for (const auto& piece : c.taken) ASSERT_TRUE(assembly.add(piece, ample)) << piece;
        EXPECT_FALSE(assembly.add(c.refused, ample)) << c.refused;
        EXPECT_FALSE(assembly.complete()) << c.refused;
        EXPECT_EQ(assembly.receiving().name, "contents") << c.refused;
    }
}

// A text's room is made once, as it begins: the three bytes a unit may take where the spare bytes
// allow it, else its length and what they allow. So a text is never copied into a larger buffer as
// it arrives, unless it outgrows what the spare bytes left it.
TEST(CallAssembly, ATextsRoomIsMadeOnceAsItBeginsWithinTheSpareBytes) {
    struct Case {
        std::string unit;  // one unit, repeated 3,000 times in pieces of 300
        std::size_t spare;
        std::optional<std::size_t> capacity;  // of the text once whole
        std::size_t room;
    };
    const std::vector<Case> cases = {
        {"日", ample, 9000, 9000},
        {"a", ample, 9000, 9000},
        {"a", 1001, 4000, 4000},
        {"a", 0, 3000, 3000},
        // Outgrown: the text grows as a text does, and its room with what it holds.
        {"日", 0, std::nullopt, 9000},
    };
    for (const auto& c : cases) {
        CallAssembly assembly(head_of_a_write({{"contents", 3000}, {"note", 5}}));
        EXPECT_EQ(assembly.room(), 3005u);
        for (int piece = 0; piece < 10; ++piece) {
            std::string text;
            for (int unit = 0; unit < 300; ++unit) text += c.unit;
            ASSERT_TRUE(assembly.add(text, c.spare));
        }
        EXPECT_EQ(assembly.room(), c.room + 5) << c.unit << " " << c.spare;
        ASSERT_TRUE(assembly.add("notes", c.spare));
        auto call = assembly.take();
        const auto& text = call.args["contents"].get_ref<const std::string&>();
        EXPECT_EQ(text.size(), 3000 * c.unit.size());
        if (c.capacity) EXPECT_EQ(text.capacity(), *c.capacity) << c.unit << " " << c.spare;
    }
}

}  // namespace
}  // namespace lessora
