// What the display-dependent shell lends the core: native message and
// confirmation dialogs and the system's default URL handler. The dispatcher
// checks grants and arguments (and the opener's address scope) first, then
// calls these on the caller's thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace lessora {

struct HostServices {
    // Shows a message dialog titled with the product name; must not wait for it to close.
    std::function<void(const std::string& message)> message;
    // Shows a confirmation dialog; `answer` is called once with the author's choice.
    std::function<void(const std::string& message, std::function<void(bool)> answer)> confirm;
    // Opens an address already checked against the opener's scope; returns an
    // error text when the system cannot open it.
    std::function<std::optional<std::string>(const std::string& url)> open_url;
};

}  // namespace lessora
