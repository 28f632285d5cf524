// Standard output sent to the null device for the length of one action.
#include "core/silent_output.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

void run_silently(const std::function<void()>& action) {
    std::fflush(stdout);
    const int saved  = dup(STDOUT_FILENO);
    const int null   = open("/dev/null", O_WRONLY);
    const bool quiet = saved >= 0 && null >= 0 && dup2(null, STDOUT_FILENO) >= 0;
    action();
    std::fflush(stdout);
    if (quiet) {
        dup2(saved, STDOUT_FILENO);
    }
    for (int fd : {null, saved}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}
