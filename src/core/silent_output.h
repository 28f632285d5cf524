// Running an action with standard output discarded.
#pragma once

#include <functional>

// Runs `action` with what it prints on standard output thrown away (as it is when the null
// device cannot be opened, the output then goes out as usual).
void run_silently(const std::function<void()>& action);
