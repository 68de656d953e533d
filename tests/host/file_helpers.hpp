// What the file-system tests look at in the test's home.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lessora::test {

std::string contents_of(const std::filesystem::path& file);

// The names in `folder`, sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder);

}  // namespace lessora::test
