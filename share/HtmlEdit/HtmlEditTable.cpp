// Table editing over grid columns: a cell's grid column is the sum of the
// column spans before it in its row; every row must keep the table's width.
#include "HtmlEditDom.h"

using namespace zvdom;
using cHtmlElement = HtmlEditDom::cHtmlElement;
using cHtmlTableCell = HtmlEditDom::cHtmlTableCell;
using cHtmlTableRow = HtmlEditDom::cHtmlTableRow;
using cHtmlTable = HtmlEditDom::cHtmlTable;

namespace
{

// Filler for new cells, so that they are not empty.
const wchar_t kNewCell[] = L"&nbsp;";

bool IsCell(const NodePtr& n)
{
    return n && (n->TagName() == L"TD" || n->TagName() == L"TH");
}

void TableMessage(const wchar_t* text)
{
    HtmlEditDom::cMisc::ShowMessage(text, L"Error", MB_OK | MB_ICONERROR);
}

} // namespace

// Only TD and TH count as cells. For anything else the span getters answer 1 and the setters do
// nothing.
cHtmlTableCell::cHtmlTableCell(const cHtmlElement& e) : cHtmlElement(e)
{
    m_cell = IsCell(m_elem);
}

cHtmlTableRow cHtmlTableCell::GetRow() const
{
    return cHtmlTableRow(FindParent(L"TR"));
}

cHtmlTable cHtmlTableCell::GetTable() const
{
    return cHtmlTable(FindParent(L"TABLE"));
}

int cHtmlTableCell::GetColSpan() const
{
    return m_cell ? m_elem->ColSpan() : 1;
}

int cHtmlTableCell::GetRowSpan() const
{
    return m_cell ? m_elem->RowSpan() : 1;
}

// Spans below 1 are refused and leave the attribute as it was.
bool cHtmlTableCell::SetColSpan(int n)
{
    CString v;
    v.Format(L"%d", n);
    return m_cell && n > 0 && SetAttribute(L"colSpan", v);
}

int cHtmlTableCell::GetCellIndex() const
{
    return m_cell ? m_elem->cellIndex() : 0;
}

// Adds up the spans of the cells to the left. After cells spanning 2 and 1 the column is 3, while
// GetCellIndex counts cells and gives 2.
int cHtmlTableCell::GetColumn() const
{
    int column = 0;
    for (cHtmlTableCell c(GetPreviousSibling()); c.Valid(); c = cHtmlTableCell(c.GetPreviousSibling()))
        column += c.GetColSpan();
    return column;
}

int cHtmlTableCell::GetRowIndex() const
{
    return GetRow().GetRowIndex();
}

// The content is wrapped in a DIV, which MergeRight strips again before joining two cells;
// otherwise the wrappers would nest.
bool cHtmlTableCell::SetContent(const CString& html)
{
    return m_cell && SetInnerHtml(L"<DIV>" + html + L"</DIV>");
}

CString cHtmlTableCell::GetBgColor() const
{
    return m_cell ? GetAttribute(L"bgColor") : CString();
}

void cHtmlTableCell::SetBgColor(const CString& color)
{
    if (m_cell)
        SetAttribute(L"bgColor", color);
}

bool cHtmlTableCell::MergeRight()
{
    cHtmlTableCell right(GetNextSibling());
    if (!m_cell || !right.Valid())
        return false;
    // One non-breaking space is cut at the seam on each side, because a single one is put back
    // between the two texts.
    CString left = CutAffix(RemoveEnclosingTag(GetInnerHtml(), L"DIV"), L"&nbsp;", true);
    CString rightText = CutAffix(RemoveEnclosingTag(right.GetInnerHtml(), L"DIV"), L"&nbsp;", false);
    SetContent(left + L"&nbsp;" + rightText);
    // The right cell's span must be added before that cell is removed, so that the row keeps its
    // width.
    SetColSpan(GetColSpan() + right.GetColSpan());
    right.Remove();
    // If no row starts a cell in the swallowed column any more, it is dropped. In a table of one
    // row with two cells, the merged span of 2 shrinks back to 1.
    GetTable().RemoveCoveredColumns();
    return true;
}

// Adds a cell directly to the right while keeping all rows equally wide. A cell of span 1 needs a
// new grid column; a wider one shares out the columns it already has.
bool cHtmlTableCell::Split()
{
    int r = GetRowIndex(), c = GetColumn(), s = GetColSpan();
    // Column c + s is the boundary after this cell, so InsertColumn makes a new cell there instead
    // of widening one.
    cHtmlTableCell added = GetRow().InsertColumn(c + s);
    if (s == 1)
    {
        cHtmlTable table = GetTable();
        for (int i = 0; i < table.GetRowCount(); ++i)
        {
            // This row has already grown by the new cell. In each other row the cell covering
            // column c is widened by one to match, even if it starts further left.
            cHtmlTableCell other = i == r ? cHtmlTableCell() : table.GetCellAt(i, c, true);
            if (other.Valid())
                other.SetColSpan(other.GetColSpan() + 1);
        }
    }
    else
    {
        // The halves add up to the old span: 5 becomes 2 and 3, so the other rows need no change.
        SetColSpan(s / 2);
        added.SetColSpan(s - s / 2);
    }
    return true;
}

cHtmlTableRow::cHtmlTableRow(const cHtmlElement& e) : cHtmlElement(e)
{
    m_row = m_elem && m_elem->TagName() == L"TR";
}

int cHtmlTableRow::GetCellCount() const
{
    return m_row ? static_cast<int>(m_elem->Cells().size()) : 0;
}

cHtmlTableCell cHtmlTableRow::GetCell(int index) const
{
    if (!m_row)
        return cHtmlTableCell();
    auto cells = m_elem->Cells();
    return cHtmlTableCell(GetCollectionItem(cells, index));
}

int cHtmlTableRow::GetRowIndex() const
{
    return m_row ? m_elem->rowIndex() : 0;
}

cHtmlTable cHtmlTableRow::GetTable() const
{
    return cHtmlTable(FindParent(L"TABLE"));
}

bool cHtmlTableRow::DeleteCell(int index)
{
    return m_row && m_elem->deleteCell(index);
}

// On a wrapper that is not a row the cell stays empty, SetContent does nothing, and callers see an
// invalid cell.
cHtmlTableCell cHtmlTableRow::InsertCell(int index)
{
    cHtmlTableCell cell(cHtmlElement(m_row ? m_elem->insertCell(index) : nullptr));
    cell.SetContent(kNewCell);
    return cell;
}

// p is the grid column where cell i starts. With spans 2 and 1 the cells start at 0 and 2, so
// column 1 gives the first cell if spanning is set and an empty one if not. With spanning, a
// column past the end gives the last cell.
cHtmlTableCell cHtmlTableRow::GetCellAtColumn(int column, bool spanning) const
{
    cHtmlTableCell previous;
    for (int p = 0, i = 0;; ++i)
    {
        cHtmlTableCell cell = GetCell(i);
        if (!cell.Valid() || column < p)
            break;
        if (column == p)
            return cell;
        previous = cell;
        p += cell.GetColSpan();
    }
    return spanning ? previous : cHtmlTableCell();
}

// Makes the row one column wider. With spans 2 and 1, column 1 falls inside the first cell and
// widens it to 3, column 2 inserts a new cell at index 1, and column 3 appends one. When a cell is
// widened, that existing cell is returned, not a new one.
cHtmlTableCell cHtmlTableRow::InsertColumn(int column)
{
    int p = 0, i = 0;
    for (cHtmlTableCell cell = GetCell(0); cell.Valid(); cell = GetCell(++i))
    {
        int s = cell.GetColSpan();
        if (p == column)
            break;
        if (p < column && column < p + s)
        {
            cell.SetColSpan(s + 1);
            return cell;
        }
        p += s;
    }
    return InsertCell(i);
}

// Makes the row one column narrower: a cell of span 1 at the column is removed with its content,
// while a wider cell covering it loses one from its span and keeps its content. False means that
// no cell covers the column.
bool cHtmlTableRow::DeleteColumn(int column)
{
    int p = 0, i = 0;
    for (cHtmlTableCell cell = GetCell(0); cell.Valid(); cell = GetCell(++i))
    {
        int s = cell.GetColSpan();
        if (s == 1 && p == column)
        {
            cHtmlTable table = GetTable();
            bool removed = cell.Remove();
            if (GetCellCount() == 0)
                table.Remove(); // the last column goes with its table
            return removed;
        }
        if (s >= 2 && p <= column && column < p + s)
            return cell.SetColSpan(s - 1);
        p += s;
    }
    return false;
}

cHtmlTable::cHtmlTable(const cHtmlElement& e) : cHtmlElement(e)
{
    m_table = m_elem && m_elem->TagName() == L"TABLE";
}

int cHtmlTable::GetRowCount() const
{
    return m_table ? static_cast<int>(m_elem->Rows().size()) : 0;
}

cHtmlTableRow cHtmlTable::GetRow(int index) const
{
    if (!m_table)
        return cHtmlTableRow();
    auto rows = m_elem->Rows();
    return cHtmlTableRow(GetCollectionItem(rows, index));
}

// Measures the first row only; GetLayout checks the other rows against this width. A table without
// rows has width 0.
int cHtmlTable::GetColumnCount() const
{
    cHtmlTableRow row = GetRow(0);
    int width = 0;
    for (int i = 0; i < row.GetCellCount(); ++i)
        width += row.GetCell(i).GetColSpan();
    return width;
}

cHtmlTableCell cHtmlTable::GetCellAt(int row, int column, bool spanning) const
{
    cHtmlTableRow r = GetRow(row);
    return r.Valid() ? r.GetCellAtColumn(column, spanning) : cHtmlTableCell();
}

cHtmlTableRow cHtmlTable::InsertRow(int index, int cellCount)
{
    // A negative count asks for the table's width. It must be read before the insertion, since a
    // new row at index 0 would itself be measured and give 0.
    if (cellCount < 0)
        cellCount = GetColumnCount();
    cHtmlTableRow row(cHtmlElement(m_table ? m_elem->insertRow(index) : nullptr));
    for (int i = 0; row.Valid() && i < cellCount; ++i)
        row.InsertCell(0);
    return row;
}

bool cHtmlTable::DeleteRow(int index)
{
    bool ok = m_table && m_elem->deleteRow(index);
    if (!m_table)
        return false;
    // The deleted row may have been the only one starting a cell in some column, so covered
    // columns are dropped. A table left without rows is removed.
    if (GetRowCount() > 0)
        RemoveCoveredColumns();
    else
        Remove();
    return ok;
}

bool cHtmlTable::InsertColumn(int column)
{
    bool ok = m_table;
    auto rows = m_table ? m_elem->Rows() : HtmlEditDom::cHtmlCollection();
    // The row call stands before ok so that a failure in one row does not skip the rest, which
    // would leave the rows with different widths. DeleteColumn does the same.
    for (auto& r : rows)
        ok = cHtmlTableRow(cHtmlElement(r)).InsertColumn(column).Valid() && ok;
    return ok;
}

bool cHtmlTable::DeleteColumn(int column)
{
    bool ok = m_table;
    auto rows = m_table ? m_elem->Rows() : HtmlEditDom::cHtmlCollection();
    for (auto& r : rows)
        ok = cHtmlTableRow(cHtmlElement(r)).DeleteColumn(column) && ok;
    return ok;
}

// Fills matrix row by row with each cell's span at its starting column and 0 where a span covers.
// Rows with spans 2, 1 and 1, 2 give 2 0 1 and 1 2 0. On failure matrix is empty; a table without
// rows or columns fails without a message.
bool cHtmlTable::GetLayout(int& rows, int& columns, std::vector<int>& matrix) const
{
    rows = GetRowCount();
    columns = GetColumnCount();
    matrix.clear();
    if (rows == 0 || columns == 0)
        return false;
    matrix.assign(static_cast<size_t>(rows) * columns, 0);
    for (int i = 0; i < rows; ++i)
    {
        cHtmlTableRow row = GetRow(i);
        int p = 0;
        for (int k = 0; k < row.GetCellCount(); ++k)
        {
            cHtmlTableCell cell = row.GetCell(k);
            if (cell.GetRowSpan() > 1)
            {
                TableMessage(L"Cells which span over multiple rows are NOT supported !");
                matrix.clear();
                return false;
            }
            // A row wider than the first is caught below; keep the write inside.
            if (p < columns)
                matrix[static_cast<size_t>(i) * columns + p] = cell.GetColSpan();
            p += cell.GetColSpan();
        }
        // Catches rows both narrower and wider than the first.
        if (p != columns)
        {
            TableMessage(L"All rows must contain the same amount of columns!");
            matrix.clear();
            return false;
        }
    }
    return true;
}

// Drops the columns in which no row starts a cell, so they exist only inside spans. A layout that
// GetLayout rejects is left as it is.
void cHtmlTable::RemoveCoveredColumns()
{
    int rows = 0, columns = 0;
    std::vector<int> matrix;
    if (!GetLayout(rows, columns, matrix))
        return;
    // Runs from right to left because the matrix is read once: deleting a column shifts only those
    // to its right, which are already done. For a single cell spanning 3, columns 2 and 1 go and
    // the span ends at 1.
    for (int c = columns - 1; c >= 0; --c)
    {
        bool starts = false;
        for (int r = 0; r < rows && !starts; ++r)
            starts = matrix[static_cast<size_t>(r) * columns + c] != 0;
        if (!starts)
            DeleteColumn(c);
    }
}

namespace
{

// The fallback stands in for a missing or empty attribute of a real table; a wrapper that is not a
// table gives an empty string instead.
CString Attr(const cHtmlTable& t, const wchar_t* name, const wchar_t* fallback)
{
    CString v = t.Valid() ? t.GetAttribute(name) : CString();
    return v.IsEmpty() && t.Valid() ? CString(fallback) : v;
}

} // namespace

CString cHtmlTable::GetBgColor() const
{
    return Attr(*this, L"bgColor", L"");
}

void cHtmlTable::SetBgColor(const CString& v)
{
    if (m_table)
        SetAttribute(L"bgColor", v);
}

CString cHtmlTable::GetCellPadding() const
{
    return Attr(*this, L"cellPadding", L"1");
}

bool cHtmlTable::SetCellPadding(const CString& v)
{
    return m_table && SetAttribute(L"cellPadding", v);
}

CString cHtmlTable::GetCellSpacing() const
{
    return Attr(*this, L"cellSpacing", L"2");
}

bool cHtmlTable::SetCellSpacing(const CString& v)
{
    return m_table && SetAttribute(L"cellSpacing", v);
}

CString cHtmlTable::GetBorder() const
{
    return Attr(*this, L"border", L"0");
}

bool cHtmlTable::SetBorder(const CString& v)
{
    return m_table && SetAttribute(L"border", v);
}

CString cHtmlTable::GetBorderColor() const
{
    return Attr(*this, L"borderColor", L"").MakeUpper();
}

bool cHtmlTable::SetBorderColor(const CString& v)
{
    return m_table && SetAttribute(L"borderColor", v);
}

// A missing or unknown word reads as 0, the same as all. The numbers must match the order of
// kWords in SetRules: 2 writes cols and reads back as 2.
int cHtmlTable::GetRules() const
{
    CString v = Attr(*this, L"rules", L"");
    if (v.CompareNoCase(L"cols") == 0)
        return 2;
    if (v.CompareNoCase(L"rows") == 0)
        return 1;
    return v.CompareNoCase(L"none") == 0 ? 3 : 0;
}

bool cHtmlTable::SetRules(int rules)
{
    static const wchar_t* const kWords[] = {L"all", L"rows", L"cols", L"none"};
    return m_table && rules >= 0 && rules <= 3 && SetAttribute(L"rules", kWords[rules]);
}
