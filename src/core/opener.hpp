// The URL-opener service's address check: an address is opened only when it
// is a well-formed absolute URI and matches one of the opener's allowed URL
// patterns ("https://*", ...).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/capability_set.hpp"

namespace lessora {

bool url_permitted(std::string_view url, const std::vector<const Scope*>& scopes);

// "Not allowed to open url <url>", with a long address cut short.
std::string url_refused_text(std::string_view url);

}  // namespace lessora
