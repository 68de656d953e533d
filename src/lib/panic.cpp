/*
 * Reads the calling thread's name into a buffer that starts as "<unnamed>", and flushes the report
 * with endl.
 */
#include "lib/panic.hpp"

#include <pthread.h>

#include <iostream>
#include <string>

namespace lessora {

void report_panic(std::string_view message) {
    char name[32] = "<unnamed>";
    pthread_getname_np(pthread_self(), name, sizeof name);
    std::cerr << "thread '" << name << "' panicked: " << message << std::endl;
}

}  // namespace lessora
