#pragma once
// A start on a store that another Lessora program holds ends, and leaves that program's work alone.
#include <filesystem>
#include <optional>
#include <string>

#include "core/store_claim.hpp"

namespace lessora::shell {

// Claims the store in `folder` for this program. A start that finds it held asks the holder to show
// its window, or, when the holder does not answer, tells the author that Lessora is already open;
// either way it answers none, and the program is to end.
std::optional<StoreClaim> claim_store(const std::filesystem::path& folder, const std::string& title);

}  // namespace lessora::shell
