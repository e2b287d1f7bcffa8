#pragma once

#include <QString>

class SudokuGrid;

// The board as assistive tools see it: a table of 9 rows and 9 columns whose cells tell
// their column, row and digit, and whether the digit is a clue, an entry or marked as an
// error. The cell with the keyboard focus is the table's focused child.
namespace SudokuGridAccessible {

// Makes every SudokuGrid answer as such a table; done once, by the first grid.
void install();

// What a cell says: its name ("Colonna 2, riga 5: 7") and its state ("indizio",
// "inserita", "vuota", with ", errore" after a clashing digit).
QString cellName(const SudokuGrid &grid, int column, int row);
QString cellState(const SudokuGrid &grid, int column, int row);

} // namespace SudokuGridAccessible
