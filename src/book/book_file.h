// Reading, normalising and filing the book file.
#pragma once

// Counts, reads and normalises the book file, prints "%d games", builds both tables and
// resets the ranges; sets `book_loaded`.
void load_book();

// Normalises the book file and keeps nothing in memory.
void discard_book();
