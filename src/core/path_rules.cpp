#include "core/path_rules.hpp"

#include <algorithm>

namespace lessora {

namespace {

using std::filesystem::path;

constexpr std::string_view everything_below = "/**";

// Links and ".." are resolved as the system would. weakly_canonical folds the
// ".." after the first missing part lexically, which can land on an existing
// link again ("missing/../link-out/file"), so resolve until nothing changes.
// A path that cannot be resolved is not permitted.
std::optional<path> resolved(const path& p) {
    std::error_code error;
    auto current = std::filesystem::absolute(p, error);
    for (int round = 0; round < 8 && !error; ++round) {
        auto next = std::filesystem::weakly_canonical(current, error);
        if (error) break;
        if (next == current) return current;
        current = std::move(next);
    }
    return std::nullopt;
}

bool strictly_below(const path& p, const path& folder) {
    auto relative = p.lexically_relative(folder);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

// Patterns are "$VARIABLE/**": everything below the folder the variable names.
bool matches(const std::string& pattern, const path& p, const FolderLookup& folder) {
    if (!pattern.starts_with('$') || !pattern.ends_with(everything_below)) return false;
    auto variable = std::string_view(pattern).substr(1, pattern.size() - 1 - everything_below.size());
    auto base = folder(variable);
    if (!base) return false;
    auto resolved_base = resolved(*base);
    return resolved_base && strictly_below(p, *resolved_base);
}

bool matches_any(const std::vector<std::string>& patterns, const path& p, const FolderLookup& folder) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return matches(pattern, p, folder); });
}

}  // namespace

std::optional<path> permitted_path(const path& joined, const std::vector<const Scope*>& scopes,
                                   const FolderLookup& folder) {
    // The system would stop at a NUL and act on another path than the one checked.
    if (joined.native().find('\0') != std::string::npos) return std::nullopt;
    auto target = resolved(joined);
    if (!target) return std::nullopt;
    bool allowed = false;
    for (const auto* scope : scopes) {
        if (matches_any(scope->deny, *target, folder)) return std::nullopt;
        allowed = allowed || matches_any(scope->allow, *target, folder);
    }
    if (!allowed) return std::nullopt;
    return target;
}

std::string forbidden_path_text(const path& joined) { return "forbidden path: " + joined.string(); }

}  // namespace lessora
