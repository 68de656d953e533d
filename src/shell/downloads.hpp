#pragma once
// Downloads of the page go to the user's Downloads folder, each under a name of its own; one that
// cannot be saved there is told in a dialog titled `title`.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>

namespace lessora::shell {

void save_downloads_under_free_names(WebKitWebContext* web_context, std::filesystem::path folder, std::string title);

}  // namespace lessora::shell
