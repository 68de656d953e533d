// A long answer text cut into pieces: none longer than asked, none cutting a UTF-8 sequence, and
// together exactly the text.
#include <glib.h>
#include <gtest/gtest.h>

#include "core/text_pieces.hpp"

namespace lessora {
namespace {

constexpr std::size_t piece_bytes = 16;

std::vector<std::string> pieces_of(const std::string& text) {
    TextPieces pieces(std::make_shared<const std::string>(text), piece_bytes);
    std::vector<std::string> all;
    while (!pieces.finished()) all.emplace_back(pieces.next());
    EXPECT_EQ(all.size(), pieces.count());
    return all;
}

TEST(TextPieces, PiecesAreWholeTextsThatJoinToTheText) {
    // Texts around the piece size, with sequences of 2, 3 and 4 bytes across every boundary.
    std::vector<std::string> texts = {std::string(15, 'a'), std::string(16, 'a'), std::string(17, 'a'),
                                      std::string(32, 'a'), std::string(33, 'a')};
    for (const std::string unit : {"é", "日", "🙂", "a日🙂é"})
        for (std::size_t lead = 0; lead < 4; ++lead) {
            std::string text(lead, '.');
            while (text.size() < 5 * piece_bytes) text += unit;
            texts.push_back(text);
        }
    for (const auto& text : texts) {
        std::string joined;
        for (const auto& piece : pieces_of(text)) {
            EXPECT_FALSE(piece.empty()) << text;
            EXPECT_LE(piece.size(), piece_bytes) << text;
            EXPECT_TRUE(g_utf8_validate(piece.data(), static_cast<gssize>(piece.size()), nullptr)) << text;
            joined += piece;
        }
        EXPECT_EQ(joined, text);
    }
    EXPECT_EQ(pieces_of(std::string(16, 'a')).size(), 1u);
    EXPECT_EQ(pieces_of(std::string(17, 'a')).size(), 2u);
}

TEST(TextPieces, PiecesPointIntoTheTextTheyHold) {
    auto text = std::make_shared<const std::string>(std::string(40, 'z'));
    TextPieces pieces(text, piece_bytes);
    EXPECT_EQ(pieces.text(), text);
    EXPECT_EQ(pieces.next().data(), text->data());
    EXPECT_EQ(pieces.next().data(), text->data() + piece_bytes);
}

}  // namespace
}  // namespace lessora
