// The application's own settings, fixed at build time: identity, the one
// window, security, build and packaging. Values come from config/ through the
// generated code; nothing here is read at run time.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lessora {

struct Identity {
    std::string product_name;  // "Lessora"
    std::string version;       // "1.5.0"
    std::string identifier;    // "com.lessora.desktop"
};

// The one window. Unset optionals mean "the shell's default".
struct WindowDefinition {
    std::string label;  // "main"
    std::string url;    // "builder.html", served from the DocumentTable as "/builder.html"
    std::string title;
    double width = 800.0;
    double height = 600.0;
    bool center = false;
    bool drag_drop_enabled = true;
    bool create = true;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool decorations = true;
    bool shadow = true;
    bool visible = true;
    bool focus = true;
    bool focusable = true;
    bool fullscreen = false;
    bool maximized = false;
    bool transparent = false;
    bool always_on_top = false;
    bool always_on_bottom = false;
    bool skip_taskbar = false;
    bool content_protected = false;
    bool visible_on_all_workspaces = false;
    bool incognito = false;
    bool zoom_hotkeys_enabled = false;
    bool use_https_scheme = false;
    std::optional<std::string> data_directory;
    std::optional<double> x, y;
    std::optional<double> min_width, min_height, max_width, max_height;
    std::optional<std::string> user_agent, proxy_url, additional_browser_args;
    std::optional<std::string> theme, background_color;
    std::optional<bool> devtools;
};

struct SecuritySettings {
    std::optional<std::string> csp;      // none: the page is served without a policy
    std::optional<std::string> dev_csp;  // none
    bool freeze_prototype = false;
    bool global_host_interface = false;  // the page reaches the host through the bridge alone
    bool isolation = false;
    std::vector<std::string> capabilities;  // none written into the configuration
};

struct BuildSettings {
    std::string frontend_dist;  // "../dist", relative to config/
};

struct PackagingSettings {
    std::vector<std::string> icons;  // the five icon files, in order
};

struct Config {
    Identity identity;
    std::vector<WindowDefinition> windows;  // exactly one
    SecuritySettings security;
    BuildSettings build;
    PackagingSettings packaging;
    std::map<std::string, std::string> services;  // host-service configuration: empty
};

struct SemanticVersion {
    unsigned major = 0, minor = 0, patch = 0;
    std::string pre_release, build;  // empty here

    // Throws std::invalid_argument on a text that is not MAJOR.MINOR.PATCH[-pre][+build].
    static SemanticVersion parse(const std::string& text);
};

struct PackageInfo {
    std::string name;
    SemanticVersion version;
    std::string authors;
    std::string description;
    std::string package_name;
};

// Generated from config/ at build time.
Config compiled_config();
PackageInfo compiled_package_info();

}  // namespace lessora
