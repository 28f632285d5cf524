// Messages printed or gathered.
#include "core/messages.h"

#include <cstdio>

// Passes the text on unchanged, adding no newline.
void put_message(std::string* gathered, std::string_view text) {
    if (gathered != nullptr) {
        gathered->append(text);
        return;
    }
    // The size is passed because a string_view may lack a terminating null.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}
