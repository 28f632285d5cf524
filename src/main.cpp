// The engine program: start-up and the command loop on the lines of standard input.
#include "session/line_source.h"
#include "session/startup.h"

#include <cstdio>

int main() {
    return run_engine(file_line_source(stdin));
}
