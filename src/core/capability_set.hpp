// Which host commands the page may call, from which window and origin, and
// on which paths and addresses. Resolved at build time from config/ against
// the shell's permission catalogue; constant at run time.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lessora {

// Who is calling: the shell fills this in from the message's sender.
struct Caller {
    std::string window_label;   // "main" for the app's one window
    std::string webview_label;  // the web view's own label ("" when it has none)
    bool local_origin = false;  // true only for a document served from our DocumentTable
};

struct CapabilityEntry {
    std::optional<int> scope;                   // command scope number, none when unscoped
    std::vector<std::string> window_patterns;   // glob patterns over window labels
    std::vector<std::string> webview_patterns;  // glob patterns over web-view labels
    bool local = true;                          // local origin; otherwise remote_url_pattern
    std::string remote_url_pattern;
};

// File-system scopes hold path patterns ("$APPDATA/**"); the opener's global
// scope holds URL patterns ("https://*").
struct Scope {
    std::vector<std::string> allow;
    std::vector<std::string> deny;
};

struct CapabilitySet {
    std::map<std::string, std::vector<CapabilityEntry>, std::less<>> allowed;
    std::map<std::string, std::vector<CapabilityEntry>, std::less<>> denied;
    std::map<int, Scope> command_scopes;
    std::map<std::string, Scope, std::less<>> global_scopes;

    // The entries that grant `command_key` to `caller`; empty means refused.
    std::vector<const CapabilityEntry*> applying(std::string_view command_key,
                                                 const Caller& caller) const;

    // The scopes a service consults for a granted call: those of the applying
    // entries, then the service's global scope.
    std::vector<const Scope*> scopes_for(const std::vector<const CapabilityEntry*>& entries,
                                         std::string_view service) const;
};

// "Command <name> not allowed by ACL"
std::string not_allowed_text(std::string_view command);

// Generated from config/ at build time.
CapabilitySet compiled_capability_set();

}  // namespace lessora
