/*
 * Keeps Brotli-compressed documents in a map keyed by path and decodes one only when get() asks
 * for it, returning a fresh buffer each time, while iterate() hands out the compressed bytes as
 * they are. Decoding streams through fixed 4,096-byte input and output windows, so the loop's own
 * buffers stay the same size whatever the document's size.
 */
#include "core/document_table.hpp"

#include <brotli/decode.h>

#include <memory>

#include "core/embedded.hpp"

namespace lessora {

namespace {

constexpr std::size_t window_size = 4096;

struct DecoderDeleter {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

// Feeds the stream through an input and an output window of 4,096 bytes each.
std::optional<DocumentTable::Bytes> decompress(std::span<const std::uint8_t> compressed) {
    // The deleter frees the decoder on every return below, failed decodes included.
    std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) return std::nullopt;

    DocumentTable::Bytes output;
    output.reserve(compressed.size());
    std::uint8_t out_window[window_size];
    std::size_t offset = 0;
    auto result = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;

    while (true) {
        // Each round offers at most one window of input: a 10,000-byte stream goes in as 4,096,
        // 4,096 and 1,808 bytes, plus whatever the decoder left unread.
        std::size_t in_available = std::min(window_size, compressed.size() - offset);
        const std::uint8_t* next_in = compressed.data() + offset;
        const std::size_t in_window = in_available;
        // The output window is drained into the result and offered again until the decoder stops
        // asking for room.
        do {
            std::size_t out_available = window_size;
            std::uint8_t* next_out = out_window;
            result = BrotliDecoderDecompressStream(decoder.get(), &in_available, &next_in,
                                                   &out_available, &next_out, nullptr);
            output.insert(output.end(), out_window, next_out);
        } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
        // Only consumed bytes advance the offset, so input the decoder did not take is offered
        // again in the next round.
        offset += in_window - in_available;

        if (result == BROTLI_DECODER_RESULT_SUCCESS) {
            if (offset != compressed.size()) return std::nullopt;  // trailing bytes after the stream
            return output;
        }
        if (result == BROTLI_DECODER_RESULT_ERROR) return std::nullopt;
        if (offset == compressed.size()) return std::nullopt;  // stream cut short
    }
}

}  // namespace

DocumentTable DocumentTable::compiled() {
    return DocumentTable({{"/builder.html", embedded_builder_html_br()}});
}

std::optional<DocumentTable::Bytes> DocumentTable::get(std::string_view key) const {
    auto found = entries_.find(key);
    if (found == entries_.end()) return std::nullopt;
    return decompress(found->second);
}

std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> DocumentTable::iterate() const {
    std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> pairs;
    // The map keeps its keys sorted, so the pairs come out in key order.
    for (const auto& [key, bytes] : entries_) pairs.emplace_back(key, bytes);
    return pairs;
}

std::vector<std::string> DocumentTable::policy_hashes(std::string_view) const { return {}; }

}  // namespace lessora
