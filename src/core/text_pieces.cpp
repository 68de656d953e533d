/*
 * Works out once where each piece ends; next() then hands the pieces out in order as views into
 * the shared text.
 */
#include "core/text_pieces.hpp"

#include <algorithm>
#include <utility>

namespace lessora {

namespace {

bool continues_sequence(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

TextPieces::TextPieces(std::shared_ptr<const std::string> text, std::size_t piece_bytes)
    : text_(std::move(text)) {
    const std::string& bytes = *text_;
    piece_bytes = std::max<std::size_t>(piece_bytes, 4);
    std::size_t start = 0;
    do {
        std::size_t end = std::min(start + piece_bytes, bytes.size());
        while (end < bytes.size() && end > start + 1 && continues_sequence(bytes[end])) --end;
        ends_.push_back(end);
        start = end;
    } while (start < bytes.size());
}

std::string_view TextPieces::next() {
    std::size_t start = given_ == 0 ? 0 : ends_[given_ - 1];
    std::size_t end = ends_[given_++];
    return std::string_view(*text_).substr(start, end - start);
}

}  // namespace lessora
