#pragma once
// Which embedded document answers a request of the app's own origin, and as what.
#include <string>
#include <string_view>
#include <vector>

namespace lessora::shell {

// Table keys to try, in order, for a request path: the path itself, then with ".html", then
// with "/index.html", then "/index.html".
std::vector<std::string> document_keys_for(std::string_view request_path);

// Content type from the document name's extension.
std::string content_type_for(std::string_view key);

}  // namespace lessora::shell
