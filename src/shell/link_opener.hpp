#pragma once
// Opens an address in the system's default handler for its kind (browser, mail, telephone).
#include <optional>
#include <string>

namespace lessora::shell {

// None when the handler was started; otherwise the system's reason.
std::optional<std::string> open_with_default_handler(const std::string& url);

}  // namespace lessora::shell
