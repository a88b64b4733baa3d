// What the test spreadsheet server keeps of a workbook: sheets with their
// cells and column widths, written out as an Office Open XML workbook.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace xl
{

const int kMaxRow = 1048576;
const int kMaxColumn = 16384;

struct Cell
{
    enum Kind
    {
        Text,
        Number,
        Formula,
        Boolean
    };
    Kind kind = Text;
    std::wstring text; // text, or a formula without its "="
    double number = 0; // number, or 0/1 for a boolean
};

struct Sheet
{
    std::wstring name;
    std::map<std::pair<int, int>, Cell> cells; // (row, column) -> cell
    std::map<int, double> widths;              // fitted columns
};

struct Book
{
    std::wstring name; // "Book1"
    std::vector<std::unique_ptr<Sheet>> sheets;
    bool saved = false;
    int sheetCounter = 0;            // new sheets are numbered on from here
    std::vector<std::wstring> calls; // what the client asked, in order
};

// Reads a value the way a typed-in entry is read: "=..." is a formula, a
// number in the invariant form is a number, anything else text.
Cell CellFromText(const std::wstring& text);

// Number as the workbook file writes it ('.' decimal point, round-trips).
std::string FormatNumber(double value);

// Width in characters that fits the longest entry of each used column.
void AutoFitColumns(Sheet& sheet, int firstColumn, int lastColumn);

// A valid, unused sheet name, or the reason it is refused.
bool CheckSheetName(const Book& book, const Sheet* self, const std::wstring& name, std::wstring& why);

// "A1" style reference.
std::string CellRef(int row, int column);

// Writes the workbook (and, beside it, "<name>.calls.txt" with the calls).
bool WriteWorkbook(const Book& book, const std::wstring& path);

std::string Utf8(const std::wstring& text);

} // namespace xl
