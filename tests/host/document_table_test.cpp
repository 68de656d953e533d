// The compiled document table: the page decoded anew on each request, exact keys only.
#include <brotli/decode.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/document_table.hpp"

namespace lessora {
namespace {

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty vector, since
// the stream iterator starts at its end.
std::vector<std::uint8_t> file_bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page as the build compressed it, decoded in one go (not through windows).
std::vector<std::uint8_t> embedded_page() {
    const auto compressed = file_bytes(BUILDER_HTML_BR_PATH);
    // The output buffer is a guess of twenty times the compressed size; a page larger than that
    // does not decode successfully, and the EXPECT_EQ below records the failure.
    std::vector<std::uint8_t> page(compressed.size() * 20);
    std::size_t size = page.size();
    EXPECT_EQ(BrotliDecoderDecompress(compressed.size(), compressed.data(), &size, page.data()),
              BROTLI_DECODER_RESULT_SUCCESS);
    // On success `size` holds the count of bytes actually written, so the vector is cut down to
    // the page itself.
    page.resize(size);
    return page;
}

TEST(DocumentTable, AnswersThePageAnewOnEveryCall) {
    const auto table = DocumentTable::compiled();
    const auto page = embedded_page();
    // The page must exceed 16384 bytes, so the equality checks below cover a page of several
    // 4096-byte blocks.
    ASSERT_GT(page.size(), 4096u * 4);

    auto first = table.get("/builder.html");
    auto second = table.get("/builder.html");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, page);
    EXPECT_EQ(*second, page);
    // Equal contents at different addresses show that each get decodes into storage of its own
    // rather than returning one shared buffer.
    EXPECT_NE(first->data(), second->data());
}

TEST(DocumentTable, KeysMatchExactly) {
    const auto table = DocumentTable::compiled();
    // Case changes, a missing or doubled leading slash, a trailing slash, a missing suffix,
    // another page and the empty key all miss: there is no normalising of keys.
    for (const char* key : {"builder.html", "/Builder.html", "/BUILDER.HTML", "/builder.htmL", "/index.html",
                            "/builder.html/", "//builder.html", "/builder", ""})
        EXPECT_FALSE(table.get(key).has_value()) << key;
}

TEST(DocumentTable, IteratesItsOneCompressedEntryWithoutPolicyHashes) {
    const auto table = DocumentTable::compiled();
    auto entries = table.iterate();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "/builder.html");
    const auto compressed = file_bytes(BUILDER_HTML_BR_PATH);
    EXPECT_EQ(std::vector<std::uint8_t>(entries[0].second.begin(), entries[0].second.end()), compressed);
    // The stored entry must be less than half the decoded page, which shows iterate hands out the
    // compressed bytes, not the page.
    EXPECT_LT(compressed.size(), embedded_page().size() / 2);
    EXPECT_TRUE(table.policy_hashes("/builder.html").empty());
}

TEST(DocumentTable, BytesThatDoNotDecompressAnswerNone) {
    const auto compressed = file_bytes(BUILDER_HTML_BR_PATH);
    const std::vector<std::uint8_t> garbage(5000, 0xAB);
    // The cases are the first half of a valid stream, a valid stream followed by one extra zero
    // byte, bytes that are not a stream at all, and no bytes.
    const std::span<const std::uint8_t> cut(compressed.data(), compressed.size() / 2);
    std::vector<std::uint8_t> trailing = compressed;
    trailing.push_back(0);
    DocumentTable table({{"/garbage", garbage}, {"/cut", cut}, {"/trailing", trailing}, {"/empty", {}}});
    for (const char* key : {"/garbage", "/cut", "/trailing", "/empty"}) EXPECT_FALSE(table.get(key)) << key;
}

}  // namespace
}  // namespace lessora
