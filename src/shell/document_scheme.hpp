#pragma once
// Serves the embedded documents to the web view on the app's own origin.
#include <webkit2/webkit2.h>

#include "core/document_table.hpp"

namespace lessora::shell {

// Registers the app's scheme on `web_context`; `documents` must outlive it.
void serve_documents(WebKitWebContext* web_context, const DocumentTable& documents);

}  // namespace lessora::shell
