#include "core/path_rules.hpp"

#include <algorithm>

namespace lessora {

namespace {

using std::filesystem::path;

constexpr std::string_view everything_below = "/**";

// Links and ".." are resolved as the system would. weakly_canonical folds the
// ".." after the first missing part lexically, which can land on an existing
// link again ("missing/../link-out/file"), so resolve until nothing changes.
// A path that cannot be resolved gives the system's error.
std::optional<path> resolved(const path& p, std::error_code& error) {
    auto current = std::filesystem::absolute(p, error);
    for (int round = 0; round < 8 && !error; ++round) {
        auto next = std::filesystem::weakly_canonical(current, error);
        if (error) break;
        if (next == current) return current;
        current = std::move(next);
    }
    if (!error) error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return std::nullopt;
}

// "folder/" names "folder".
path without_trailing_separator(path p) {
    if (!p.has_filename() && p.has_relative_path()) return p.parent_path();
    return p;
}

using Spelling = std::optional<path> (*)(const path&);

std::optional<path> resolved_path(const path& p) {
    std::error_code ignored;
    return resolved(p, ignored);
}

// Only ".." folded, links left as they are.
std::optional<path> written_path(const path& p) {
    std::error_code error;
    auto normal = std::filesystem::absolute(p, error).lexically_normal();
    if (error) return std::nullopt;
    return without_trailing_separator(std::move(normal));
}

// The dangling link at the first part of a resolved path that does not exist;
// none when all of it exists or that part is no link.
std::optional<path> dangling_link(const path& resolved) {
    std::optional<path> missing;
    std::error_code error;
    for (auto part = resolved; !std::filesystem::exists(part, error) && part.has_relative_path();
         part = part.parent_path())
        missing = part;
    if (missing && std::filesystem::is_symlink(std::filesystem::symlink_status(*missing, error))) return missing;
    return std::nullopt;
}

// Resolved, and when it runs into a dangling link, resolved again from the
// link's target on, up to the system's limit of links.
std::optional<path> followed(const path& p, std::error_code& error) {
    constexpr int most_links = 40;
    auto current = p;
    for (int link = 0; link < most_links; ++link) {
        auto target = resolved(current, error);
        if (!target) return std::nullopt;
        auto dangling = dangling_link(*target);
        if (!dangling) {
            // A link that dangled when resolved may lead to a file made since: resolved again,
            // the path is the file's once it no longer changes.
            auto again = resolved(*target, error);
            if (!again) return std::nullopt;
            if (*again == *target) return target;
            current = std::move(*again);
            continue;
        }
        auto rest = target->lexically_relative(*dangling);
        current = dangling->parent_path() / std::filesystem::read_symlink(*dangling, error);
        if (error) return std::nullopt;
        if (rest != ".") current /= rest;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return std::nullopt;
}

bool strictly_below(const path& p, const path& folder) {
    auto relative = p.lexically_relative(folder);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

// Patterns are "$VARIABLE/**": everything below the folder the variable names,
// spelt the same way as the path.
bool matches(const std::string& pattern, const path& p, const FolderLookup& folder, Spelling spelling) {
    if (!pattern.starts_with('$') || !pattern.ends_with(everything_below)) return false;
    auto variable = std::string_view(pattern).substr(1, pattern.size() - 1 - everything_below.size());
    auto base = folder(variable);
    if (!base) return false;
    auto spelt_base = spelling(*base);
    return spelt_base && strictly_below(p, *spelt_base);
}

bool matches_any(const std::vector<std::string>& patterns, const path& p, const FolderLookup& folder,
                 Spelling spelling) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return matches(pattern, p, folder, spelling); });
}

bool permitted_by(const std::vector<const Scope*>& scopes, const path& p, const FolderLookup& folder,
                  Spelling spelling) {
    bool allowed = false;
    for (const auto* scope : scopes) {
        if (matches_any(scope->deny, p, folder, spelling)) return false;
        allowed = allowed || matches_any(scope->allow, p, folder, spelling);
    }
    return allowed;
}

}  // namespace

CheckedPath check_path(const path& joined, const std::vector<const Scope*>& scopes, const FolderLookup& folder) {
    // The system would stop at a NUL and act on another path than the one checked.
    if (joined.native().find('\0') != std::string::npos) return {};
    std::error_code error;
    if (auto target = resolved(joined, error)) {
        if (permitted_by(scopes, *target, folder, resolved_path)) return {std::move(target)};
        return {};
    }
    // Unresolvable: the system's error says what is wrong, unless the path
    // lies outside the scopes even as written.
    auto as_written = written_path(joined);
    if (as_written && permitted_by(scopes, *as_written, folder, written_path)) return {std::nullopt, error.value()};
    return {};
}

path file_led_to(const path& joined) {
    std::error_code error;
    if (auto target = followed(joined, error)) return without_trailing_separator(std::move(*target));
    return written_path(joined).value_or(joined);
}

std::string forbidden_path_text(const path& joined) { return "forbidden path: " + joined.string(); }

}  // namespace lessora
