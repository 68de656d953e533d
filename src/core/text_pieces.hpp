// A long answer text handed to the page in pieces, so that no one message
// holds up the shell's main loop for long. Each piece ends where no UTF-8
// sequence is cut, so that each is a whole text by itself.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lessora {

class TextPieces {
public:
    // Pieces of at most `piece_bytes` (at least 4, the longest UTF-8 sequence).
    TextPieces(std::shared_ptr<const std::string> text, std::size_t piece_bytes);

    std::size_t count() const { return ends_.size(); }
    bool finished() const { return given_ == ends_.size(); }

    // The next piece in order; only while not finished. It points into text().
    std::string_view next();

    // The whole text, which the pieces point into.
    const std::shared_ptr<const std::string>& text() const { return text_; }

private:
    std::shared_ptr<const std::string> text_;
    std::vector<std::size_t> ends_;
    std::size_t given_ = 0;
};

}  // namespace lessora
