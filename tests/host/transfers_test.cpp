// The calls and answers under way across the bridge: ids taken until answered, pieces and pulls
// taken only from the calling document, and a malformed or overlong piece failing its call at once.
#include <gtest/gtest.h>

#include "core/transfers.hpp"

namespace lessora {
namespace {

using nlohmann::json;

// Answers given through the replies the transfers keep, by call id.
struct Answers {
    std::map<std::string, Answer> by_id;
    Reply reply_for(const std::string& id) {
        return [this, id](Answer answer) { by_id.insert_or_assign(id, std::move(answer)); };
    }
};

Call call(std::string id, std::vector<TextToCome> texts = {}, std::string document = "doc-a") {
    Call c;
    c.command = "plugin:fs|write_text_file";
    c.args = {{"path", "Lessora/projects.json"}, {"options", {{"baseDir", 14}}}};
    c.key = "key";
    c.caller = Caller{"main", "main", true};
    c.id = std::move(id);
    c.document = std::move(document);
    c.texts_to_come = std::move(texts);
    return c;
}

TextPieces answer_of(std::size_t bytes) {
    return TextPieces(std::make_shared<const std::string>(std::string(bytes, 'r')), 10);
}

// Runs what a piece left to be done: the call whose texts have come, or the failed call's answer.
struct Outcome {
    bool taken;
    std::optional<Call> ready;
    std::optional<std::string> failed;
};

Outcome piece(Transfers& transfers, std::string_view id, std::string_view document,
              std::optional<std::string_view> text) {
    auto outcome = transfers.add_piece(id, document, text);
    Outcome seen{outcome.taken, {}, {}};
    if (auto* run = std::get_if<Transfers::Run>(&outcome.next)) seen.ready = std::move(run->call);
    if (auto* fail = std::get_if<Transfers::Fail>(&outcome.next)) {
        seen.failed = fail->error;
        fail->reply(Answer::failure(fail->error));
    }
    return seen;
}

TEST(Transfers, PiecesCompleteTheCallAtItsDeclaredLength) {
    Transfers transfers;
    Answers answers;
    ASSERT_EQ(transfers.await_texts(call("w", {{"contents", 7}}), answers.reply_for("w")), std::nullopt);
    EXPECT_TRUE(piece(transfers, "w", "doc-a", "Küch").taken);
    auto done = piece(transfers, "w", "doc-a", "en!");
    ASSERT_TRUE(done.taken && done.ready);
    EXPECT_EQ(done.ready->args["contents"], "Küchen!");
    // A piece after the call is whole is not taken, and changes nothing.
    EXPECT_FALSE(piece(transfers, "w", "doc-a", "more").taken);
    EXPECT_EQ(transfers.start(call("w")), "invalid call: call w is already under way");
    transfers.finish("w", "doc-a");
    EXPECT_EQ(transfers.start(call("w")), std::nullopt);
}

TEST(Transfers, APieceThatIsNotATextOrRunsPastItsLengthFailsTheCallAtOnce) {
    struct Case {
        std::size_t length;
        std::vector<std::optional<std::string>> pieces;  // the last one fails the call
        std::string error;
    };
    const std::vector<Case> cases = {
        {5, {std::string(50, 'x')},
         "invalid piece: the text `contents` of call w is longer than the 5 units its call declared"},
        {8, {std::string("abcd"), std::string("efghi")},
         "invalid piece: the text `contents` of call w is longer than the 8 units its call declared"},
        {8, {std::nullopt}, "invalid piece: a piece of call w is not a text"},
        {8, {std::string("abc"), std::nullopt}, "invalid piece: a piece of call w is not a text"},
    };
    for (const auto& c : cases) {
        Transfers transfers;
        Answers answers;
        ASSERT_EQ(transfers.await_texts(call("w", {{"contents", c.length}}), answers.reply_for("w")), std::nullopt);
        Outcome last{};
        for (const auto& text : c.pieces)
            last = piece(transfers, "w", "doc-a", text ? std::optional<std::string_view>(*text) : std::nullopt);
        EXPECT_FALSE(last.taken) << c.error;
        EXPECT_EQ(last.failed, c.error);
        ASSERT_TRUE(answers.by_id.contains("w")) << c.error;
        EXPECT_EQ(answers.by_id["w"].error, c.error);
        // The call is gone, and its id is free again.
        EXPECT_FALSE(piece(transfers, "w", "doc-a", "x").taken) << c.error;
        EXPECT_EQ(transfers.start(call("w")), std::nullopt) << c.error;
    }
}

TEST(Transfers, PiecesAndPullsFromAnotherDocumentAreNotTaken) {
    Transfers transfers;
    Answers answers;
    ASSERT_EQ(transfers.await_texts(call("w", {{"contents", 6}}), answers.reply_for("w")), std::nullopt);
    EXPECT_TRUE(piece(transfers, "w", "doc-a", "abc").taken);
    for (std::string_view other : {"doc-b", "", "doc-a "}) {
        auto foreign = piece(transfers, "w", other, "XYZ");
        EXPECT_FALSE(foreign.taken || foreign.ready || foreign.failed) << other;
        EXPECT_FALSE(piece(transfers, "w", other, std::nullopt).failed) << other;
    }
    auto done = piece(transfers, "w", "doc-a", "def");
    ASSERT_TRUE(done.ready);
    EXPECT_EQ(done.ready->args["contents"], "abcdef");

    // Its answer is fetched by its own document alone, whole.
    EXPECT_TRUE(std::holds_alternative<std::string>(transfers.hold_answer("w", "doc-b", answer_of(25))));
    ASSERT_EQ(std::get<std::size_t>(transfers.hold_answer("w", "doc-a", answer_of(25))), 3u);
    std::string fetched;
    for (int pull = 0; pull < 3; ++pull) {
        auto stolen = transfers.next_piece("w", "doc-b");
        ASSERT_TRUE(std::holds_alternative<std::string>(stolen));
        EXPECT_EQ(std::get<std::string>(stolen), "no answer of call w is waiting to be fetched");
        auto own = transfers.next_piece("w", "doc-a");
        ASSERT_TRUE(std::holds_alternative<Transfers::AnswerPiece>(own));
        fetched += std::get<Transfers::AnswerPiece>(own).piece;
    }
    EXPECT_EQ(fetched, std::string(25, 'r'));
    EXPECT_TRUE(std::holds_alternative<std::string>(transfers.next_piece("w", "doc-a")));
}

TEST(Transfers, AnIdInUseIsRefusedUntilItsAnswerIsGivenOrFetched) {
    const std::string in_use = "invalid call: call x is already under way";
    enum class State { running, receiving, answering };
    for (auto state : {State::running, State::receiving, State::answering}) {
        Transfers transfers;
        Answers answers;
        if (state == State::receiving)
            ASSERT_EQ(transfers.await_texts(call("x", {{"contents", 4}}), answers.reply_for("x")), std::nullopt);
        else
            ASSERT_EQ(transfers.start(call("x")), std::nullopt);
        if (state == State::answering) ASSERT_TRUE(std::holds_alternative<std::size_t>(transfers.hold_answer("x", "doc-a", answer_of(15))));

        // From the same document or another, with texts or without: refused, and the first is untouched.
        EXPECT_EQ(transfers.start(call("x")), in_use);
        EXPECT_EQ(transfers.start(call("x", {}, "doc-b")), in_use);
        EXPECT_EQ(transfers.await_texts(call("x", {{"contents", 2}}), answers.reply_for("x2")), in_use);
        EXPECT_FALSE(answers.by_id.contains("x2"));

        if (state == State::running) transfers.finish("x", "doc-a");
        if (state == State::receiving) {
            auto done = piece(transfers, "x", "doc-a", "abcd");
            ASSERT_TRUE(done.ready);
            EXPECT_EQ(done.ready->args["contents"], "abcd");
            transfers.finish("x", "doc-a");
        }
        if (state == State::answering) {
            std::string fetched;
            for (int pull = 0; pull < 2; ++pull) fetched += std::get<Transfers::AnswerPiece>(transfers.next_piece("x", "doc-a")).piece;
            EXPECT_EQ(fetched, std::string(15, 'r'));
        }
        EXPECT_EQ(transfers.start(call("x")), std::nullopt);
    }
    // A call without an id takes none.
    Transfers transfers;
    EXPECT_EQ(transfers.start(call("", {}, "")), std::nullopt);
    EXPECT_EQ(transfers.start(call("", {}, "")), std::nullopt);
}

}  // namespace
}  // namespace lessora
