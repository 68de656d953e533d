#include "core/opener.hpp"

#include <fnmatch.h>
#include <glib.h>

#include <algorithm>

#include "core/quoted_value.hpp"

namespace lessora {

namespace {

// RFC 3986 allows only unreserved and reserved characters and %-escapes: no
// space, no control character, no byte outside ASCII. The default handler
// would otherwise get an address other than the one checked here.
bool uri_characters_only(std::string_view url) {
    static constexpr std::string_view marks = "-._~:/?#[]@!$&'()*+,;=";
    for (std::size_t i = 0; i < url.size(); ++i) {
        char c = url[i];
        if (g_ascii_isalnum(c) || marks.find(c) != std::string_view::npos) continue;
        if (c == '%' && i + 2 < url.size() && g_ascii_isxdigit(url[i + 1]) && g_ascii_isxdigit(url[i + 2])) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

// An absolute URI; a web address needs a host (RFC 9110 forbids an empty one).
bool well_formed_absolute_uri(const std::string& url) {
    if (!uri_characters_only(url)) return false;
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (uri == nullptr) return false;
    const char* scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    bool web = g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0;
    bool formed = !web || (host != nullptr && *host != '\0');
    g_uri_unref(uri);
    return formed;
}

bool matches_any(const std::vector<std::string>& patterns, const std::string& url) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return fnmatch(pattern.c_str(), url.c_str(), 0) == 0; });
}

}  // namespace

bool url_permitted(std::string_view url, const std::vector<const Scope*>& scopes) {
    const std::string address(url);
    if (!well_formed_absolute_uri(address)) return false;
    bool allowed = false;
    for (const auto* scope : scopes) {
        if (matches_any(scope->deny, address)) return false;
        allowed = allowed || matches_any(scope->allow, address);
    }
    return allowed;
}

std::string url_refused_text(std::string_view url) { return "Not allowed to open url " + quoted_value(url); }

}  // namespace lessora
