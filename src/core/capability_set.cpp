/*
 * Decides which capability entries grant a command to a caller, and gathers the scopes those
 * entries name. applying refuses outright on a denied key, then keeps the allowed entries whose
 * origin and labels match the caller. scopes_for lists the entries' command scopes in entry order,
 * then the service's global scope.
 */
#include "core/capability_set.hpp"

#include <fnmatch.h>

#include <algorithm>

namespace lessora {

namespace {

bool matches_any(const std::vector<std::string>& patterns, const std::string& label) {
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
        // With no flags, `*` also matches `/`, and fnmatch returns 0 on a match.
        return fnmatch(pattern.c_str(), label.c_str(), 0) == 0;
    });
}

bool applies(const CapabilityEntry& entry, const Caller& caller) {
    // Only local entries exist; a remote one would also need the page's address to match.
    if (!entry.local || !caller.local_origin) return false;
    return matches_any(entry.webview_patterns, caller.webview_label) ||
           matches_any(entry.window_patterns, caller.window_label);
}

}  // namespace

std::vector<const CapabilityEntry*> CapabilitySet::applying(std::string_view command_key,
                                                            const Caller& caller) const {
    // Any denied entry for the key refuses every caller; its entries are not matched.
    if (denied.contains(command_key)) return {};
    auto found = allowed.find(command_key);
    if (found == allowed.end()) return {};
    std::vector<const CapabilityEntry*> entries;
    for (const auto& entry : found->second)
        if (applies(entry, caller)) entries.push_back(&entry);
    return entries;
}

std::vector<const Scope*> CapabilitySet::scopes_for(const std::vector<const CapabilityEntry*>& entries,
                                                    std::string_view service) const {
    std::vector<const Scope*> scopes;
    for (const auto* entry : entries)
        if (entry->scope)
            if (auto found = command_scopes.find(*entry->scope); found != command_scopes.end())
                scopes.push_back(&found->second);
    if (auto global = global_scopes.find(service); global != global_scopes.end())
        scopes.push_back(&global->second);
    return scopes;
}

std::string not_allowed_text(std::string_view command) {
    return "Command " + std::string(command) + " not allowed by ACL";
}

}  // namespace lessora
