// The engine's move from the book, or from the search when the book has none; book hints.
#pragma once

void play_book_move();
void book_hint(int mode);
