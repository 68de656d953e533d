// The compiled application context the shell runs with: configuration,
// package information, default window icon, permissions and documents.
// Built once on the context thread, read-only afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/capability_set.hpp"
#include "core/config.hpp"
#include "core/document_table.hpp"

namespace lessora {

inline constexpr int default_icon_size = 32;  // pixels, square, 8-bit RGBA
using IconPixels = std::array<std::uint8_t, default_icon_size * default_icon_size * 4>;

struct AppContext {
    Config config;
    PackageInfo package;
    const IconPixels* default_window_icon = nullptr;  // compiled-in pixels, never null once built
    CapabilitySet capabilities;
    std::unique_ptr<const DocumentTable> documents;

    const WindowDefinition& main_window() const { return config.windows.front(); }
};

AppContext build_app_context(DocumentTable documents);

}  // namespace lessora
