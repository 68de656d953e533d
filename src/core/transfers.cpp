#include "core/transfers.hpp"

#include <utility>

#include "core/quoted_value.hpp"

namespace lessora {

namespace {

std::string in_use_text(std::string_view id) {
    return "invalid call: call " + quoted_value(id) + " is already under way";
}

}  // namespace

std::optional<std::string> Transfers::start(const Call& call) {
    if (call.id.empty()) return std::nullopt;
    if (entries_.contains(call.id)) return in_use_text(call.id);
    entries_.emplace(call.id, Entry(call.document));
    return std::nullopt;
}

std::optional<std::string> Transfers::await_texts(Call call, Reply reply) {
    if (entries_.contains(call.id)) return in_use_text(call.id);
    auto id = call.id;
    auto& entry = entries_.emplace(std::move(id), Entry(call.document)).first->second;
    entry.incoming.emplace(Incoming{CallAssembly(std::move(call)), std::move(reply)});
    return std::nullopt;
}

Transfers::PieceOutcome Transfers::add_piece(std::string_view id, std::string_view document,
                                             std::optional<std::string_view> piece) {
    auto found = find(id, document);
    if (found == entries_.end() || !found->second.incoming) return {};
    auto& entry = found->second;
    auto& assembly = entry.incoming->assembly;
    if (!piece) return {false, fail(found, "invalid piece: a piece of call " + quoted_value(id) + " is not a text")};
    const TextToCome text = assembly.receiving();
    if (!assembly.add(*piece))
        return {false, fail(found, "invalid piece: the text `" + text.name + "` of call " + quoted_value(id) +
                                       " is longer than the " + std::to_string(text.length) +
                                       " units its call declared")};
    if (!assembly.complete()) return {true, {}};
    Run run{assembly.take(), std::move(entry.incoming->reply)};
    entry.incoming.reset();
    return {true, std::move(run)};
}

void Transfers::finish(std::string_view id, std::string_view document) {
    if (auto found = find(id, document); found != entries_.end()) entries_.erase(found);
}

std::variant<std::size_t, std::string> Transfers::hold_answer(std::string_view id, std::string_view document,
                                                              TextPieces pieces) {
    auto found = find(id, document);
    if (found == entries_.end()) return std::string("the calling page has gone");
    std::size_t count = pieces.count();
    found->second.answer.emplace(std::move(pieces));
    return count;
}

std::variant<Transfers::AnswerPiece, std::string> Transfers::next_piece(std::string_view id,
                                                                        std::string_view document) {
    auto found = find(id, document);
    if (found == entries_.end() || !found->second.answer)
        return "no answer of call " + quoted_value(id) + " is waiting to be fetched";
    auto& pieces = *found->second.answer;
    AnswerPiece piece{pieces.text(), pieces.next()};
    if (pieces.finished()) entries_.erase(found);
    return piece;
}

void Transfers::forget_all() { entries_.clear(); }

Transfers::Entries::iterator Transfers::find(std::string_view id, std::string_view document) {
    auto found = entries_.find(id);
    if (found == entries_.end() || found->second.document != document) return entries_.end();
    return found;
}

Transfers::Fail Transfers::fail(Entries::iterator entry, std::string error) {
    Fail failed{std::move(entry->second.incoming->reply), std::move(error)};
    entries_.erase(entry);
    return failed;
}

}  // namespace lessora
