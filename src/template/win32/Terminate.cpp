// What the program does when an exception escapes or the runtime gives up:
// say why on stderr, then abort, as libstdc++'s own handler does, but
// without the type name. Its handler demangles that name, and the demangler
// is about 45 KB of every saver. Defining the handler here keeps libstdc++'s
// copy, and the demangler with it, out of the link.
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    static bool once = false;  // a second terminate from inside this one
    if (!once) {
        once = true;
        if (std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "terminate called after an exception: %s\n", e.what());
            } catch (...) {
                std::fputs("terminate called after an exception of an unknown type\n", stderr);
            }
        } else {
            std::fputs("terminate called without an active exception\n", stderr);
        }
    }
    std::abort();
}

}  // namespace __gnu_cxx
