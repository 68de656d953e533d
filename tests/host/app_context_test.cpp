// What build_app_context puts together: identity, the one window, security,
// packaging, package information and the default icon.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/app_context.hpp"

namespace lessora {
namespace {

// Checks the compiled configuration's identity, its single main window's size and flags, and the
// security, build, packaging and services settings.
TEST(AppContext, HoldsTheCompiledConfiguration) {
    const auto context = build_app_context(DocumentTable::compiled());
    const auto& config = context.config;
    EXPECT_EQ(config.identity.product_name, "Lessora");
    EXPECT_EQ(config.identity.version, "1.5.0");
    EXPECT_EQ(config.identity.identifier, "com.lessora.desktop");

    // ASSERT stops the test here, since main_window() is only checked with exactly one window.
    ASSERT_EQ(config.windows.size(), 1u);
    const auto& window = context.main_window();
    EXPECT_EQ(window.label, "main");
    EXPECT_EQ(window.url, "builder.html");
    EXPECT_EQ(window.title, "Lessora");
    EXPECT_EQ(window.width, 1200.0);
    EXPECT_EQ(window.height, 800.0);
    EXPECT_TRUE(window.center);
    EXPECT_FALSE(window.drag_drop_enabled);
    EXPECT_TRUE(window.create && window.resizable && window.maximizable && window.minimizable && window.closable);
    EXPECT_TRUE(window.decorations && window.visible && window.focus);
    EXPECT_FALSE(window.fullscreen || window.maximized || window.transparent || window.always_on_top ||
                 window.skip_taskbar || window.incognito || window.use_https_scheme);
    // None of the optional position, size-limit and data-folder fields is set.
    EXPECT_FALSE(window.x || window.y || window.min_width || window.max_width || window.data_directory);

    EXPECT_FALSE(config.security.csp.has_value());
    EXPECT_FALSE(config.security.freeze_prototype);
    EXPECT_FALSE(config.security.global_host_interface);
    EXPECT_FALSE(config.security.isolation);
    EXPECT_EQ(config.build.frontend_dist, "../dist");
    EXPECT_THAT(config.packaging.icons, testing::ElementsAre("icons/32x32.png", "icons/128x128.png",
                                                             "icons/128x128@2x.png", "icons/icon.icns",
                                                             "icons/icon.ico"));
    EXPECT_TRUE(config.services.empty());
}

// Checks package metadata, the parsed version, the default icon's pixels, the compiled document
// table and the allowed capabilities count.
TEST(AppContext, HoldsPackageInformationIconAndDocuments) {
    const auto context = build_app_context(DocumentTable::compiled());
    EXPECT_EQ(context.package.name, "Lessora");
    EXPECT_EQ(context.package.package_name, "lessora");
    EXPECT_EQ(context.package.authors, "Lessora");
    EXPECT_EQ(context.package.description, "Lessora - SCORM Course Builder");
    EXPECT_EQ(context.package.version.major, 1u);
    EXPECT_EQ(context.package.version.minor, 5u);
    EXPECT_EQ(context.package.version.patch, 0u);
    EXPECT_TRUE(context.package.version.pre_release.empty() && context.package.version.build.empty());

    ASSERT_NE(context.default_window_icon, nullptr);
    const auto& icon = *context.default_window_icon;
    // 32 by 32 pixels at four bytes each (RGBA) gives 4096 bytes.
    EXPECT_EQ(icon.size(), 4096u);
    // Alpha is the fourth byte of a pixel, e.g. (16, 16) reads byte (16*32+16)*4+3 = 2115.
    auto alpha = [&](int x, int y) { return icon[(y * 32 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(16, 16), 255);  // the tile is opaque in the middle
    EXPECT_EQ(alpha(0, 0), 0);      // and its rounded corner transparent

    ASSERT_TRUE(context.documents);
    EXPECT_TRUE(context.documents->get("/builder.html").has_value());
    EXPECT_EQ(context.capabilities.allowed.size(), 106u);
}

// A full version with pre-release and build parts parses field by field.
TEST(SemanticVersion, ParsesOnlyWholeVersions) {
    auto version = SemanticVersion::parse("2.10.3-beta.1+build.5");
    EXPECT_EQ(version.major, 2u);
    EXPECT_EQ(version.minor, 10u);
    EXPECT_EQ(version.patch, 3u);
    EXPECT_EQ(version.pre_release, "beta.1");
    EXPECT_EQ(version.build, "build.5");
    // Each rejected form is missing a part, has an empty part, a leading zero, a fourth part,
    // letters, a sign or a leading space.
    for (const char* bad : {"", "1", "1.5", "1.5.", "1..0", "01.5.0", "1.5.0.0", "a.b.c", "1.5.-1", " 1.5.0"})
        EXPECT_THROW(SemanticVersion::parse(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace lessora
