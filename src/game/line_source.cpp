// Whole lines from a file.
#include "game/line_source.h"

// Stops storing at MAX_LINE_CHARS but keeps reading to the line end; a bare '\n' gives true with
// an empty string, while end of file before any character gives false.
bool read_line(std::FILE* file, std::string& line) {
    line.clear();
    int c = std::getc(file);
    if (c == EOF) {
        return false;
    }
    bool overlong = false;
    while (c != EOF && c != '\n') {
        if (line.size() < MAX_LINE_CHARS) {
            line.push_back(static_cast<char>(c));
        } else {
            overlong = true;
        }
        c = std::getc(file);
    }
    if (overlong) {
        line = std::string(OVERLONG_LINE);  // the long buffer goes with it
    }
    return true;
}

LineSource file_line_source(std::FILE* file) {
    return [file](std::string& line) { return read_line(file, line); };
}
