#pragma once
// The scripts the shell puts into every document of the app's own origin, embedded at build time.
#include <string_view>

namespace lessora::shell {

// Defines __HOST_INTERNALS__; holds the placeholders @BRIDGE_KEY@ and @HANDLER_NAME@.
extern const std::string_view bridge_script;
// Opens links that ask for a new window in the system's default handler.
extern const std::string_view opener_script;
// Replaces alert and confirm with the host's dialogs.
extern const std::string_view dialog_script;

}  // namespace lessora::shell
