// The bridge's calls and answers under way, by call id: calls whose long
// texts are still coming in or whose answer is still to come, and long text
// answers that the page has still to fetch in pieces.
//
// Each belongs to the document that made the call, known by the secret that
// document's bridge script sends with the call: only pieces and pulls that
// carry the same secret are taken. An id stays taken until its call's answer
// has been given (fetched, for a long text). The bounds keep what is under
// way: transfers unfinished (calls whose texts are still coming, long answers
// still to be fetched), and the bytes that they, and the calls whose texts
// have come until they are answered, hold together; one beyond them fails at
// once. A new document drops them all.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "core/answer.hpp"
#include "core/call.hpp"
#include "core/call_assembly.hpp"
#include "core/text_pieces.hpp"

namespace lessora {

struct TransferBounds {
    std::size_t count;  // unfinished transfers: calls still receiving their texts, answers still to fetch
    std::size_t bytes;  // the room of every long text held
};

class Transfers {
public:
    explicit Transfers(TransferBounds bounds);

    // What a piece leaves to be done: run the call whose texts have all come, or answer the one
    // it spoiled with its error.
    struct Run {
        Call call;
        Reply reply;
    };
    struct Fail {
        Reply reply;
        std::string error;
    };
    struct PieceOutcome {
        bool taken = false;
        std::variant<std::monostate, Run, Fail> next;
    };
    struct AnswerPiece {
        std::shared_ptr<const std::string> text;
        std::string_view piece;  // points into text
    };

    // Takes the id of a call that runs as it stands (nothing for a call without an id); the
    // refusal when the id is taken.
    std::optional<std::string> start(const Call& call);

    // Keeps a call whose texts follow, with the reply for its answer, until its texts have come;
    // the refusal when its id is taken or its texts would pass the bounds.
    std::optional<std::string> await_texts(Call call, Reply reply);

    // The next piece of the texts of call `id` from `document`; none when it is not a text. A
    // piece from any other document, or for a call that takes none, is not taken; a piece that
    // is not a text or carries a text past its length fails the call.
    PieceOutcome add_piece(std::string_view id, std::string_view document, std::optional<std::string_view> piece);

    // The call's answer has been given: its id and room are free.
    void finish(std::string_view id, std::string_view document);

    // Keeps the call's long text answer to be fetched: the number of its pieces, or the refusal
    // when it would pass the bounds or its document has gone; the call is finished then.
    std::variant<std::size_t, std::string> hold_answer(std::string_view id, std::string_view document,
                                                       TextPieces pieces);

    // The next piece of the answer of call `id` to `document`, or the refusal.
    std::variant<AnswerPiece, std::string> next_piece(std::string_view id, std::string_view document);

    // A new document: whatever the one before left is dropped.
    void forget_all();

    // The unfinished transfers, and the bytes of the long texts held.
    std::size_t count() const { return count_; }
    std::size_t bytes() const { return bytes_; }

private:
    struct Incoming {
        CallAssembly assembly;
        Reply reply;
    };
    struct Entry {
        explicit Entry(std::string of) : document(std::move(of)) {}
        std::string document;
        bool unfinished = false;  // its texts are still coming, or its answer is still to fetch
        std::size_t bytes = 0;    // the room it is counted with
        std::optional<Incoming> incoming;
        std::optional<TextPieces> answer;
    };
    using Entries = std::map<std::string, Entry, std::less<>>;

    Entries::iterator find(std::string_view id, std::string_view document);
    // The refusal when `more` bytes, and one more transfer if `another`, would pass the bounds.
    std::optional<std::string> beyond_bounds(bool another, std::size_t more) const;
    void count_in(Entry& entry, std::size_t bytes);
    void set_unfinished(Entry& entry, bool unfinished);
    void erase(Entries::iterator entry);
    Fail fail(Entries::iterator entry, std::string error);

    TransferBounds bounds_;
    Entries entries_;
    std::size_t count_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace lessora
