// The Lessora desktop program.
#include "lib/startup.hpp"
#include "main_window.hpp"

int main(int argc, char** argv) {
  // The callback runs the main window with the context and bridge key that process_entry passes
  // it.
  return lessora::process_entry(argc, argv, [](lessora::AppContext context, const lessora::BridgeKey& key) {
    lessora::shell::run_main_window(std::move(context), key);
  });
}
