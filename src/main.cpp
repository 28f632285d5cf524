// The engine program: start-up and the command loop on standard input.
#include <cstdio>

#include "frontend/startup.h"

int main() { return run_engine(stdin); }
