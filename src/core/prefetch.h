// A cache hint for memory that is about to be read; nothing on compilers without one.
#pragma once

inline void prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}
