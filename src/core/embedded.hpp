// Bytes compiled into the program at build time (see config/embed-bytes.mjs).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace lessora {

// dist/builder.html compressed with Brotli.
std::span<const std::uint8_t> embedded_builder_html_br();

// icons/32x32.png as raw 8-bit RGBA pixels.
const std::array<std::uint8_t, 4096>& embedded_default_icon();

}  // namespace lessora
