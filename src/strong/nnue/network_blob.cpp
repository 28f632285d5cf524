// The evaluation network's file, placed in the program's read-only data as it is, between two
// symbols (the build names the file in QUODREL_NETWORK_FILE).
#ifndef QUODREL_NETWORK_FILE
#error "QUODREL_NETWORK_FILE must name the network file"
#endif

__asm__(".section .rodata\n"
        ".balign 64\n"
        ".globl quodrel_network_start\n"
        "quodrel_network_start:\n"
        ".incbin \"" QUODREL_NETWORK_FILE "\"\n"
        ".globl quodrel_network_end\n"
        "quodrel_network_end:\n"
        ".byte 0\n"
        ".previous\n");
