#pragma once
// The window "main" with its web view, run until it is closed: the shell's window runner.
#include <webkit2/webkit2.h>

#include <functional>

#include "core/app_context.hpp"
#include "core/bridge_key.hpp"

namespace lessora::shell {

// What a test build adds for its driver; the program itself leaves both unset.
struct TestSeams {
  bool controlled_by_automation = false;
  std::function<void(WebKitWebContext*, WebKitWebView*)> prepare;  // before the page loads
};

// Returns when the window has been closed, or at once when another program holds the app's store
// (second_start.hpp); throws "Failed to setup app: ..." when the window or its web view cannot be made.
void run_main_window(AppContext context, const BridgeKey& key, const TestSeams& seams = {});

}  // namespace lessora::shell
