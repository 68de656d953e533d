/*
 * Keeps one entry per call id, tagged with its document, beside two totals, count_ and bytes_,
 * that only set_unfinished, count_in and erase change. A call enters by start, or by await_texts
 * and then add_piece until it becomes a Run; hold_answer turns its entry into an answer that
 * next_piece hands out, and finish or the last piece frees the id.
 */
#include "core/transfers.hpp"

#include <utility>

#include "core/quoted_value.hpp"

namespace lessora {

namespace {

std::string in_use_text(std::string_view id) {
    return "invalid call: call " + quoted_value(id) + " is already under way";
}

// Every unit takes at least a byte; a sum too large for the bounds stays just above them.
std::size_t least_bytes(const Call& call, std::size_t bound) {
    std::size_t total = 0;
    // Compares against what is left instead of adding, so the sum never wraps: with bound 100 and
    // lengths 60 and 50, the second gives 50 > 40 and 101 comes back.
    for (const auto& text : call.texts_to_come) {
        if (text.length > bound - total) return bound + 1;
        total += text.length;
    }
    return total;
}

}  // namespace

Transfers::Transfers(TransferBounds bounds) : bounds_(bounds) {}

std::optional<std::string> Transfers::start(const Call& call) {
    // A call without an id is not tracked, so it is never refused as a duplicate.
    if (call.id.empty()) return std::nullopt;
    if (entries_.contains(call.id)) return in_use_text(call.id);
    // The entry holds no bytes and is not unfinished; it only keeps the id taken until the call is
    // finished.
    entries_.emplace(call.id, Entry(call.document));
    return std::nullopt;
}

// The room of its texts is counted at once, so that a call beyond the bounds fails before any
// piece of it is taken.
std::optional<std::string> Transfers::await_texts(Call call, Reply reply) {
    if (entries_.contains(call.id)) return in_use_text(call.id);
    std::size_t bytes = least_bytes(call, bounds_.bytes);
    // Counts one more unfinished transfer as well as the bytes, so either bound can refuse the
    // call before anything is stored.
    if (auto refused = beyond_bounds(true, bytes)) return refused;
    auto id = call.id;
    auto& entry = entries_.emplace(std::move(id), Entry(call.document)).first->second;
    entry.incoming.emplace(Incoming{CallAssembly(std::move(call)), std::move(reply)});
    set_unfinished(entry, true);
    count_in(entry, bytes);
    return std::nullopt;
}

Transfers::PieceOutcome Transfers::add_piece(std::string_view id, std::string_view document,
                                             std::optional<std::string_view> piece) {
    auto found = find(id, document);
    // A wrong document, or a call not receiving texts, gives taken false with nothing to do.
    if (found == entries_.end() || !found->second.incoming) return {};
    auto& entry = found->second;
    auto& assembly = entry.incoming->assembly;
    if (!piece) return {false, fail(found, "invalid piece: a piece of call " + quoted_value(id) + " is not a text")};
    const TextToCome text = assembly.receiving();
    if (!assembly.add(*piece, bounds_.bytes - bytes_))
        return {false, fail(found, "invalid piece: the text `" + text.name + "` of call " + quoted_value(id) +
                                       " is longer than the " + std::to_string(text.length) +
                                       " units its call declared")};
    // The room made for a text is within the bounds; characters of several bytes can still take
    // it past that room when the bounds had little left.
    if (assembly.room() > entry.bytes) {
        // Only the growth past the entry's counted room is checked, with no extra transfer, as
        // this entry is already unfinished.
        if (auto refused = beyond_bounds(false, assembly.room() - entry.bytes)) return {false, fail(found, *refused)};
        count_in(entry, assembly.room());
    }
    if (!assembly.complete()) return {true, {}};
    // Whole, the call only waits for its turn and runs: it keeps its room until it is answered,
    // but is no longer a transfer under way.
    Run run{assembly.take(), std::move(entry.incoming->reply)};
    entry.incoming.reset();
    set_unfinished(entry, false);
    return {true, std::move(run)};
}

void Transfers::finish(std::string_view id, std::string_view document) {
    if (auto found = find(id, document); found != entries_.end()) erase(found);
}

std::variant<std::size_t, std::string> Transfers::hold_answer(std::string_view id, std::string_view document,
                                                              TextPieces pieces) {
    auto found = find(id, document);
    if (found == entries_.end()) return std::string("the calling page has gone");
    auto& entry = found->second;
    std::size_t bytes = pieces.text()->size();
    // Checks only what the answer adds to the room the call already holds: a call counted at 300
    // bytes with a 1000-byte answer asks for 700 more.
    if (auto refused = beyond_bounds(true, bytes > entry.bytes ? bytes - entry.bytes : 0)) {
        // A refused answer frees the id and room at once, as the call counts as finished.
        erase(found);
        return *refused;
    }
    set_unfinished(entry, true);
    count_in(entry, bytes);
    std::size_t count = pieces.count();
    entry.answer.emplace(std::move(pieces));
    return count;
}

std::variant<Transfers::AnswerPiece, std::string> Transfers::next_piece(std::string_view id,
                                                                        std::string_view document) {
    auto found = find(id, document);
    if (found == entries_.end() || !found->second.answer)
        return "no answer of call " + quoted_value(id) + " is waiting to be fetched";
    auto& pieces = *found->second.answer;
    AnswerPiece piece{pieces.text(), pieces.next()};
    // The last piece frees the entry; the returned piece still holds the shared text, so its view
    // stays valid.
    if (pieces.finished()) erase(found);
    return piece;
}

void Transfers::forget_all() {
    entries_.clear();
    count_ = 0;
    bytes_ = 0;
}

Transfers::Entries::iterator Transfers::find(std::string_view id, std::string_view document) {
    auto found = entries_.find(id);
    if (found == entries_.end() || found->second.document != document) return entries_.end();
    return found;
}

std::optional<std::string> Transfers::beyond_bounds(bool another, std::size_t more) const {
    if (another && count_ >= bounds_.count)
        return "too many long texts under way: at most " + std::to_string(bounds_.count) +
               " calls and answers with long texts may be unfinished at once";
    // Compared as a difference, which cannot wrap, since bytes_ stays within bounds_.bytes on
    // every path that raises it.
    if (more > bounds_.bytes - bytes_)
        return "too much text under way: " + std::to_string(more) + " bytes more beside the " +
               std::to_string(bytes_) + " held would pass the bound of " + std::to_string(bounds_.bytes) +
               " bytes for unfinished calls and answers";
    return std::nullopt;
}

void Transfers::count_in(Entry& entry, std::size_t bytes) {
    // Replaces the entry's old share instead of adding to it: with bytes_ at 500 and an entry at
    // 200 growing to 300, bytes_ becomes 600.
    bytes_ = bytes_ - entry.bytes + bytes;
    entry.bytes = bytes;
}

void Transfers::set_unfinished(Entry& entry, bool unfinished) {
    if (unfinished == entry.unfinished) return;
    entry.unfinished = unfinished;
    if (unfinished)
        ++count_;
    else
        --count_;
}

void Transfers::erase(Entries::iterator entry) {
    set_unfinished(entry->second, false);
    bytes_ -= entry->second.bytes;
    entries_.erase(entry);
}

Transfers::Fail Transfers::fail(Entries::iterator entry, std::string error) {
    // The reply is moved out first because erase destroys the incoming part that holds it; callers
    // reach here only while incoming is set.
    Fail failed{std::move(entry->second.incoming->reply), std::move(error)};
    erase(entry);
    return failed;
}

}  // namespace lessora
