// A failure that ends the host: its message goes to standard error as the
// report of the thread it happened on, and the process exits with 101.
#pragma once

#include <stdexcept>
#include <string_view>

namespace lessora {

inline constexpr int panic_exit_code = 101;

struct Panic : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes "thread '<this thread's name>' panicked: <message>" to standard error.
void report_panic(std::string_view message);

}  // namespace lessora
