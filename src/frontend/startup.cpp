// Start-up and the command loop.
#include "frontend/startup.h"

int run_engine(std::FILE* input) {
    (void)input;
    return 0;
}
