// Replaying the book's games into the search table.
#pragma once

// Replays the book file into the search table with depth 255, prints the situations line
// and ends with a new game. Does nothing when the file cannot be opened.
void import_masters_book();
