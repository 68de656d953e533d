#pragma once
// The app's own origin, from which the page is served and from which alone calls are local.
#include <string>
#include <string_view>

namespace lessora::shell {

inline constexpr const char* app_scheme = "lessora";
inline constexpr const char* app_host = "localhost";

// "lessora://localhost", as the page's origin reads.
std::string app_origin();

// The origin, "/" and by the document's address, e.g. "builder.html".
std::string app_address(std::string_view document);

// True only for addresses of exactly the app's origin (scheme, host, no port or user).
bool is_app_origin(const char* address);

}  // namespace lessora::shell
