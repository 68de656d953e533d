// The calls and answers under way across the bridge: ids taken until answered, pieces and pulls
// taken only from the calling document, a malformed or overlong piece failing its call at once,
// and the bounds on what unfinished calls and unfetched answers hold together.
#include <gtest/gtest.h>

#include "core/transfers.hpp"

namespace lessora {
namespace {

using nlohmann::json;

constexpr TransferBounds bounds{3, 100};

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
    Transfers transfers(bounds);
    Answers answers;
    ASSERT_EQ(transfers.await_texts(call("w", {{"contents", 7}}), answers.reply_for("w")), std::nullopt);
    EXPECT_TRUE(piece(transfers, "w", "doc-a", "Küch").taken);
    auto done = piece(transfers, "w", "doc-a", "en!");
    ASSERT_TRUE(done.taken && done.ready);
    EXPECT_EQ(done.ready->args["contents"], "Küchen!");
    // A piece after the call is whole is not taken, and changes nothing.
    EXPECT_FALSE(piece(transfers, "w", "doc-a", "more").taken);
    EXPECT_EQ(transfers.start(call("w")), "invalid call: call w is already under way");
    // Whole, it is no transfer under way, but holds its room, three bytes a unit, until answered.
    EXPECT_EQ(transfers.count(), 0u);
    EXPECT_EQ(transfers.bytes(), 21u);
    transfers.finish("w", "doc-a");
    EXPECT_EQ(transfers.count(), 0u);
    EXPECT_EQ(transfers.bytes(), 0u);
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
        Transfers transfers(bounds);
        Answers answers;
        ASSERT_EQ(transfers.await_texts(call("w", {{"contents", c.length}}), answers.reply_for("w")), std::nullopt);
        Outcome last{};
        for (const auto& text : c.pieces)
            last = piece(transfers, "w", "doc-a", text ? std::optional<std::string_view>(*text) : std::nullopt);
        EXPECT_FALSE(last.taken) << c.error;
        EXPECT_EQ(last.failed, c.error);
        ASSERT_TRUE(answers.by_id.contains("w")) << c.error;
        EXPECT_EQ(answers.by_id["w"].error, c.error);
        // The call is gone with its room, and its id is free again.
        EXPECT_EQ(transfers.count(), 0u) << c.error;
        EXPECT_EQ(transfers.bytes(), 0u) << c.error;
        EXPECT_FALSE(piece(transfers, "w", "doc-a", "x").taken) << c.error;
        EXPECT_EQ(transfers.start(call("w")), std::nullopt) << c.error;
    }
}

TEST(Transfers, PiecesAndPullsFromAnotherDocumentAreNotTaken) {
    Transfers transfers(bounds);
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
    EXPECT_EQ(transfers.count(), 0u);
}

TEST(Transfers, AnIdInUseIsRefusedUntilItsAnswerIsGivenOrFetched) {
    const std::string in_use = "invalid call: call x is already under way";
    enum class State { running, receiving, answering };
    for (auto state : {State::running, State::receiving, State::answering}) {
        Transfers transfers(bounds);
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
    Transfers transfers(bounds);
    EXPECT_EQ(transfers.start(call("", {}, "")), std::nullopt);
    EXPECT_EQ(transfers.start(call("", {}, "")), std::nullopt);
}

TEST(Transfers, CallsAndAnswersHoldNoMoreThanTheBoundsTogether) {
    const std::string too_many =
        "too many long texts under way: at most 3 calls and answers with long texts may be unfinished at once";
    auto too_much = [](std::size_t more, std::size_t held) {
        return "too much text under way: " + std::to_string(more) + " bytes more beside the " + std::to_string(held) +
               " held would pass the bound of 100 bytes for unfinished calls and answers";
    };
    Transfers transfers(bounds);
    Answers answers;
    // Bytes: a call of the whole bound fits alone; one byte more does not, nor does a sum that
    // would overflow.
    EXPECT_EQ(transfers.await_texts(call("big", {{"contents", 101}}), answers.reply_for("big")), too_much(101, 0));
    EXPECT_EQ(transfers.await_texts(call("sum", {{"a", 60}, {"b", SIZE_MAX - 10}}), answers.reply_for("sum")),
              too_much(101, 0));
    ASSERT_EQ(transfers.await_texts(call("all", {{"contents", 100}}), answers.reply_for("all")), std::nullopt);
    EXPECT_EQ(transfers.await_texts(call("one", {{"contents", 1}}), answers.reply_for("one")), too_much(1, 100));
    transfers.forget_all();
    EXPECT_EQ(transfers.bytes(), 0u);

    // Count: three calls receiving their texts at once, the fourth refused; a call that runs as it
    // stands is not counted, nor is one whose texts have all come: the next fits at once, while
    // the whole call, waiting for its answer, keeps its room.
    for (const auto* id : {"c1", "c2", "c3"})
        ASSERT_EQ(transfers.await_texts(call(id, {{"contents", 10}}), answers.reply_for(id)), std::nullopt) << id;
    EXPECT_EQ(transfers.await_texts(call("c4", {{"contents", 10}}), answers.reply_for("c4")), too_many);
    EXPECT_EQ(transfers.start(call("short")), std::nullopt);
    EXPECT_EQ(transfers.count(), 3u);
    EXPECT_EQ(transfers.bytes(), 30u);
    ASSERT_TRUE(piece(transfers, "c1", "doc-a", std::string(10, 'x')).ready);
    EXPECT_EQ(transfers.count(), 2u);
    EXPECT_EQ(transfers.await_texts(call("c4", {{"contents", 10}}), answers.reply_for("c4")), std::nullopt);
    EXPECT_EQ(transfers.bytes(), 60u);
    transfers.finish("c1", "doc-a");
    EXPECT_EQ(transfers.bytes(), 30u);

    // An answer counts as well: a short call's long answer is one more, a long call's takes the
    // room of its texts; beyond the bounds it is refused and the call finished.
    EXPECT_EQ(std::get<std::string>(transfers.hold_answer("short", "doc-a", answer_of(15))), too_many);
    EXPECT_EQ(transfers.start(call("short")), std::nullopt);
    ASSERT_TRUE(piece(transfers, "c2", "doc-a", std::string(10, 'x')).ready);
    EXPECT_EQ(transfers.bytes(), 50u);
    EXPECT_EQ(std::get<std::string>(transfers.hold_answer("c2", "doc-a", answer_of(81))), too_much(51, 50));
    EXPECT_EQ(transfers.count(), 2u);
    ASSERT_TRUE(piece(transfers, "c3", "doc-a", std::string(10, 'x')).ready);
    EXPECT_EQ(std::get<std::size_t>(transfers.hold_answer("c3", "doc-a", answer_of(80))), 8u);
    EXPECT_EQ(transfers.count(), 2u);
    EXPECT_EQ(transfers.bytes(), 90u);
    transfers.forget_all();
    EXPECT_EQ(transfers.count(), 0u);
    EXPECT_EQ(transfers.bytes(), 0u);
}

// Calls whose texts have come wait on their file behind one another (appends, say): however many
// wait, a further call is taken, and each keeps its room until it is answered.
TEST(Transfers, WholeCallsWaitingForTheirAnswersDoNotCountAsTransfersUnderWay) {
    Transfers transfers(TransferBounds{3, 100'000});
    Answers answers;
    for (int i = 0; i < 200; ++i) {
        auto id = "append-" + std::to_string(i);
        ASSERT_EQ(transfers.await_texts(call(id, {{"contents", 20}}), answers.reply_for(id)), std::nullopt) << id;
        ASSERT_TRUE(piece(transfers, id, "doc-a", std::string(20, 'x')).ready) << id;
    }
    EXPECT_EQ(transfers.count(), 0u);
    EXPECT_EQ(transfers.bytes(), 200u * 60);
    for (int i = 0; i < 200; ++i) transfers.finish("append-" + std::to_string(i), "doc-a");
    EXPECT_EQ(transfers.bytes(), 0u);
    EXPECT_TRUE(answers.by_id.empty());
}

// A text counted at its length in units can take up to three times as many bytes as it arrives:
// its room is made at three bytes a unit as far as the bounds allow, and a text that outgrows
// even that fails its call.
TEST(Transfers, ATextThatOutgrowsTheBoundsAsItArrivesFailsItsCall) {
    Transfers transfers(bounds);
    Answers answers;
    ASSERT_EQ(transfers.await_texts(call("w", {{"contents", 40}}), answers.reply_for("w")), std::nullopt);
    EXPECT_EQ(transfers.bytes(), 40u);
    const std::string cjk = "日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語";  // 30 units, 90 bytes
    EXPECT_TRUE(piece(transfers, "w", "doc-a", cjk).taken);
    EXPECT_EQ(transfers.bytes(), 100u);
    auto spoiled = piece(transfers, "w", "doc-a", "日本語日本語");
    EXPECT_FALSE(spoiled.taken);
    EXPECT_EQ(spoiled.failed, "too much text under way: 8 bytes more beside the 100 held would pass the bound of "
                              "100 bytes for unfinished calls and answers");
    EXPECT_EQ(transfers.bytes(), 0u);
}

}  // namespace
}  // namespace lessora
