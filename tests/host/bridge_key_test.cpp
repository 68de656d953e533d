/*
 * Checks that two generated keys differ, each is 32 lowercase hex characters, and matches accepts
 * only the exact text: no shorter prefix, longer text or empty string.
 */
#include <gtest/gtest.h>

#include "core/bridge_key.hpp"

namespace lessora {
namespace {

TEST(BridgeKey, IsRandomAndMatchesOnlyItself) {
    auto key = BridgeKey::generate();
    auto other = BridgeKey::generate();
    EXPECT_NE(key.text(), other.text());
    EXPECT_EQ(key.text().size(), 32u);
    EXPECT_EQ(key.text().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE(key.matches(key.text()));
    EXPECT_FALSE(key.matches(other.text()));
    EXPECT_FALSE(key.matches(key.text().substr(0, 31)));
    EXPECT_FALSE(key.matches(key.text() + "0"));
    EXPECT_FALSE(key.matches(""));
}

}  // namespace
}  // namespace lessora
