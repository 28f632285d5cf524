// Fuzz target for the files the engine reads: the input's first byte, modulo 3 (so the
// characters 0, 1 and 2 serve as well), chooses the file; the rest is its content, and a
// fixed session then makes the engine read and use it:
//   0: a board or game file, loaded with "loadgame" and "loadboard", then searched from,
//      saved and loaded again, with undo in between;
//   1: the opening book, loaded with "usebook on" (count, read, sort, rewrite, convert),
//      played from, hinted from and replayed into the search table by "sethashtable";
//   2: the book while it is off: the normalisation of start-up only (discard_book), then
//      the replay into the search table.
// Searches are kept short as in the interpreter target (command_stream_runner.h).
#include "book/book_file.h"
#include "fuzz/command_stream_runner.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

void begin_fuzz_input();  // fuzz_directory.cpp
void end_fuzz_input();

namespace {

constexpr const char* BOARD_SESSION =
    "loadgame damaged.txt sd 2 go xhint savegame copy.txt loadboard damaged.txt undo go "
    "loadgame copy.txt remove display go";
constexpr const char* BOOK_SESSION =
    "usebook on new go hint e2e4 d2d4 hint undo force e7e5 go sethashtable 64 new go quit";

void write_file(const char* name, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr) {
        return;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

void run_session(const char* session) {
    command_stream::run_command_bytes(reinterpret_cast<const uint8_t*>(session),
                                      std::strlen(session));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    begin_fuzz_input();
    command_stream::start_fresh_engine();
    const int choice = data[0] % 3;
    if (choice == 0) {
        write_file("damaged.txt", data + 1, size - 1);
        run_session(BOARD_SESSION);
    } else {
        write_file("quodrelmasters.book", data + 1, size - 1);
        if (choice == 2) {
            discard_book();
        }
        run_session(choice == 1 ? BOOK_SESSION : "sethashtable 16 go");
    }
    end_fuzz_input();
    return 0;
}
