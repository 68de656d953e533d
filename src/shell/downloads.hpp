#pragma once
// Downloads of the page go to the user's Downloads folder, each under a name of its own.
#include <webkit2/webkit2.h>

#include <filesystem>

namespace lessora::shell {

void save_downloads_under_free_names(WebKitWebContext* web_context, std::filesystem::path folder);

}  // namespace lessora::shell
