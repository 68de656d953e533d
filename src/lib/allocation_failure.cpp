// An exhausted allocation ends the process at once with a message naming its
// size, instead of an exception that would unwind through half-built state.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Formats into a stack buffer and writes with write(), so the report needs no further allocation.
[[noreturn]] void allocation_failed(std::size_t size) {
    char text[64];
    int length = std::snprintf(text, sizeof text, "memory allocation of %zu bytes failed\n", size);
    if (length > 0) (void)!::write(STDERR_FILENO, text, static_cast<std::size_t>(length));
    std::abort();
}

void* allocate(std::size_t size) {
    // A zero-byte request becomes one byte, since malloc(0) may return null, which would read as a
    // failure.
    if (size == 0) size = 1;
    while (true) {
        if (void* memory = std::malloc(size)) return memory;
        std::new_handler handler = std::get_new_handler();
        // With no handler installed the process ends; otherwise the handler runs and the
        // allocation is tried again.
        if (!handler) allocation_failed(size);
        handler();
    }
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The nothrow forms return null on failure, calling neither the handler nor abort.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
