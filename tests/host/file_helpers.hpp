// What the file-system tests look at and do to files in the test's home.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lessora::test {

std::string contents_of(const std::filesystem::path& file);

// The names in `folder`, sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder);

// A write cut short as a crash or a kill would cut it: a child process writes
// a large text to `file`, and the system kills it midway (the write runs past
// a file-size limit), leaving its temporary file behind.
void kill_a_write_midway(const std::filesystem::path& file);

}  // namespace lessora::test
