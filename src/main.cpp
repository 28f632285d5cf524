// The engine program: start-up and the command loop on standard input.
#include "frontend/startup.h"

#include <cstdio>

int main() {
    return run_engine(stdin);
}
