// Whole lines from a file.
#include "game/line_source.h"

// Builds a callable line source on a getc loop; the callable keeps only the file pointer and never
// closes it.
bool read_line(std::FILE* file, std::string& line) {
    line.clear();
    int c = std::getc(file);
    if (c == EOF) {
        return false;
    }
    while (c != EOF && c != '\n') {
        // Characters past the limit are still consumed, so the next call starts on a new line.
        if (line.size() < MAX_LINE_CHARS) {
            line.push_back(static_cast<char>(c));
        }
        c = std::getc(file);
    }
    return true;
}

LineSource file_line_source(std::FILE* file) {
    return [file](std::string& line) { return read_line(file, line); };
}
