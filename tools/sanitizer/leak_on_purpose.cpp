// Leaks a block of its own on purpose. The sanitizer build runs it under the
// test environment and expects it to fail: proof that leak detection is on
// and that the suppressions do not hide leaks of this project's code.
#include <cstdlib>

namespace {
void* volatile g_sink = nullptr;
}

int main() {
    g_sink = std::malloc(4096);
    g_sink = nullptr;
    return 0;
}
