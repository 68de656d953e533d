#include "core/opener.hpp"

#include <fnmatch.h>

#include <algorithm>

namespace lessora {

namespace {

bool matches_any(const std::vector<std::string>& patterns, const std::string& url) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return fnmatch(pattern.c_str(), url.c_str(), 0) == 0; });
}

}  // namespace

bool url_permitted(std::string_view url, const std::vector<const Scope*>& scopes) {
    // A NUL would end the address early for the matcher but not for the handler.
    if (url.find('\0') != std::string_view::npos) return false;
    const std::string address(url);
    bool allowed = false;
    for (const auto* scope : scopes) {
        if (matches_any(scope->deny, address)) return false;
        allowed = allowed || matches_any(scope->allow, address);
    }
    return allowed;
}

std::string url_refused_text(std::string_view url) { return "Not allowed to open url " + std::string(url); }

}  // namespace lessora
