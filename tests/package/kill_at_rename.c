/* Loaded with LD_PRELOAD into a build or a save: the process is killed with
 * SIGKILL at its first rename of a staged ".tmp" file, that is after the
 * finished file got its temporary name and before it replaced the target,
 * the one moment of a save that leaves a named file behind. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

int rename(const char* from, const char* to) {
    const size_t n = strlen(from);
    if (n > 4 && strcmp(from + n - 4, ".tmp") == 0) kill(getpid(), SIGKILL);
    int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    return real(from, to);
}
