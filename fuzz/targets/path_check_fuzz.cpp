// Any relative path joined to a scope folder: what the check permits must lie
// below that folder after links and ".." are resolved, whatever the input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/path_rules.hpp"

namespace fs = std::filesystem;

namespace {

// Set once by make_tree before any input runs and only read afterwards, so every input is checked
// against the same tree.
fs::path root, app_data, documents, outside;

// Builds a temporary tree with links that lead out of the scope folders: absolute and relative
// links from app data to the outside folder, a file link from Documents to the outside secret, a
// link from Documents into app data, and a link named loop that points at itself.
void make_tree() {
    char pattern[] = "/tmp/lessora-fuzz-XXXXXX";
    root = fs::canonical(mkdtemp(pattern));
    app_data = root / "data/com.lessora.desktop";
    documents = root / "Documents";
    outside = root / "outside";
    fs::create_directories(app_data / "Lessora");
    fs::create_directories(documents);
    fs::create_directories(outside);
    std::ofstream(outside / "secret") << "x";
    fs::create_directory_symlink(outside, app_data / "out");
    // Resolved from app_data (root/data/com.lessora.desktop), "../../outside" reaches
    // root/outside.
    fs::create_directory_symlink("../../outside", app_data / "rel");
    fs::create_symlink(outside / "secret", documents / "secret");
    fs::create_directory_symlink(app_data, documents / "app");
    fs::create_symlink("loop", app_data / "loop");
}

// The test is purely lexical. A path equal to the folder gives "." and counts as not below.
// Example: root/Documents/a against root/Documents gives "a", which is below; root/outside gives
// "../outside", which is not.
bool below(const fs::path& p, const fs::path& folder) {
    auto relative = p.lexically_relative(folder);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    make_tree();
    std::atexit([] { fs::remove_all(root); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The low bit of the first byte picks the scope, and the remaining bytes are the relative
    // path.
    const bool in_documents = data[0] & 1;
    std::string relative(reinterpret_cast<const char*>(data + 1), size - 1);
    const lessora::Scope scope{{in_documents ? "$DOCUMENT/**" : "$APPDATA/**"}, {}};
    auto lookup = [](std::string_view variable) -> std::optional<fs::path> {
        if (variable == "APPDATA") return app_data;
        if (variable == "DOCUMENT") return documents;
        return std::nullopt;
    };
    const auto base = in_documents ? documents : app_data;
    auto permitted = lessora::check_path(base / relative, {&scope}, lookup).permitted;
    if (!permitted) return 0;

    // Permitted: below the scope folder, no ".." left, and no link that leads elsewhere.
    if (!below(*permitted, base)) __builtin_trap();
    for (const auto& part : *permitted)
        if (part == "..") __builtin_trap();
    std::error_code error;
    auto existing = *permitted;
    // Climbs to the deepest part of the path that exists, so that canonical resolves real links. A
    // dangling link still counts as existing under symlink_status. The climb stops at the root.
    while (!fs::exists(fs::symlink_status(existing, error)) && existing.has_relative_path())
        existing = existing.parent_path();
    // The scope folder itself is accepted here, although below refuses it.
    if (!below(fs::canonical(existing, error), base) && fs::canonical(existing, error) != base) __builtin_trap();
    return 0;
}
