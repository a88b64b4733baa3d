/*
 * Keeps a column's filter in its header cell and decides which texts it hides. A cell or text to
 * be tested passes through IsTextFilteredOut, which first asks whether the filter is active and
 * then applies the text conditions and the list of shown values; a rejection by either hides the
 * text. The filter flags steer all of this: they switch the two tests on, tell which lists are
 * stored in an archive, and choose the button's picture. The string lists behind the filter search
 * by halves when marked sorted and one by one otherwise, so that mark must agree with the real
 * order.
 */
#include "ExtGridCellHeader.h"

#include <algorithm>

#include "ExtArchiveBytes.h"
#include "ExtGridWnd.h"
#include <atlbase.h>

IMPLEMENT_SERIAL(CExtGridCellHeader, CExtGridCellStringDM, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellHeaderFilter, CExtGridCellHeader, VERSIONABLE_SCHEMA | 1)

EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellHeader)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellHeaderFilter)

// ---------------------------------------------------------------------------
// CExtArray

int CExtArray::CompareElements(const CString& a, const CString& b)
{
    // The result is brought to -1, 0 or 1, and QuickSort multiplies it by the direction. The order
    // is case-sensitive, by code units.
    int n = wcscmp(a, b);
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

void CExtArray::SwapElements(INT_PTR a, INT_PTR b)
{
    CString t = ElementAt(a);
    ElementAt(a) = ElementAt(b);
    ElementAt(b) = t;
}

// Finds the first position whose element does not come before the text in the current direction,
// or the size when all do. The elements must already be in that order. In the descending list c,
// b, a the key b first tries index 1, then 0, and ends at 1.
INT_PTR CExtArray::LowerBound(LPCTSTR text) const
{
    INT_PTR lo = 0, hi = GetSize();
    CString key(text);
    while (lo < hi)
    {
        INT_PTR mid = lo + (hi - lo) / 2;
        int n = CompareElements(ElementAt(mid), key);
        if (m_bAscending ? n < 0 : n > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

INT_PTR CExtArray::Find(LPCTSTR text) const
{
    if (text == NULL)
        return -1;
    if (!m_bSorted)
    {
        for (INT_PTR i = 0; i < GetSize(); ++i)
            if (ElementAt(i) == text)
                return i;
        return -1;
    }
    INT_PTR at = LowerBound(text);
    // The position can equal the size, so the bound is checked before the element is read.
    return at < GetSize() && ElementAt(at) == text ? at : -1;
}

bool CExtArray::InsertSorted(LPCTSTR text)
{
    if (text == NULL)
        return false;
    // A list that holds elements but is not marked sorted has no place to search for, so the text
    // is appended, even a duplicate. An empty list takes the sorted way whatever its mark, and the
    // mark is not changed here.
    if (!m_bSorted && GetSize() > 0)
    {
        Add(text);
        return true;
    }
    INT_PTR at = LowerBound(text);
    // In a sorted list a duplicate is refused, and false tells the caller that nothing was added.
    if (at < GetSize() && ElementAt(at) == text)
        return false;
    InsertAt(at, text);
    return true;
}

bool CExtArray::RemoveText(LPCTSTR text)
{
    INT_PTR at = Find(text);
    if (at < 0)
        return false;
    RemoveAt(at);
    return true;
}

void CExtArray::QuickSort(INT_PTR first, INT_PTR last)
{
    if (first >= last)
        return;
    // The pivot is a copy, because the swaps below can move the element it came from. Taking the
    // middle one keeps a list that is already sorted from recursing once per element.
    CString pivot = ElementAt(first + (last - first) / 2);
    INT_PTR i = first, j = last;
    int sign = m_bAscending ? 1 : -1;
    while (i <= j)
    {
        while (sign * CompareElements(ElementAt(i), pivot) < 0)
            ++i;
        while (sign * CompareElements(ElementAt(j), pivot) > 0)
            --j;
        // When both indexes meet, the element is swapped with itself and both step on, which ends
        // the loop. For b, a, c the pivot is a: the first swap gives a, b, c with i = 1 and j = 0,
        // and only the part from 1 to 2 is left to sort.
        if (i <= j)
            SwapElements(i++, j--);
    }
    QuickSort(first, j);
    QuickSort(i, last);
}

void CExtArray::Sort(bool ascending)
{
    // The direction must be set before sorting, since QuickSort reads it. An empty list sorts the
    // range 0 to -1, which returns at once.
    m_bAscending = ascending;
    QuickSort(0, GetSize() - 1);
    m_bSorted = true;
}

void CExtArray::CopyFrom(const CExtArray& other)
{
    Copy(other);
    // The marks travel with the elements, or Find and InsertSorted would search the copy in the
    // wrong way.
    m_bSorted = other.m_bSorted;
    m_bAscending = other.m_bAscending;
}

int CExtArray::CompareWith(const CExtArray& other) const
{
    // Size decides before content: a list holding only z comes before one holding a and b.
    if (GetSize() != other.GetSize())
        return GetSize() < other.GetSize() ? -1 : 1;
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (int n = CompareElements(ElementAt(i), other.ElementAt(i)))
            return n;
    return 0;
}

// ---------------------------------------------------------------------------
// CExtGridCellHeader

CExtGridCellHeader::CExtGridCellHeader(CExtGridDataProvider* pDataProvider) : Base(pDataProvider)
{
    ModifyStyle(__EGCS_TEXT_ELLIPSIS);
}

// A header cell never reports itself empty, not even after SetEmpty(true).
bool CExtGridCellHeader::IsEmpty() const
{
    return false;
}

// ---------------------------------------------------------------------------
// CExtGridCellHeaderFilter

namespace
{
// Width, layout and painting all test this helper flag, so that a hidden button takes no room,
// moves nothing and leaves no picture.
const DWORD kHideFilterButton = 0x20000;

// A count read from the archive, refused before anything is allocated when
// even one byte per entry cannot follow.
DWORD ReadCount(CArchive& ar)
{
    DWORD count = 0;
    ar >> count;
    // Each stored string takes at least its length byte, so a count of 1000 with 200 bytes left
    // cannot be genuine and ends the load.
    if (count > ExtArchiveBytesLeft(ar))
        AfxThrowArchiveException(CArchiveException::endOfFile);
    return count;
}

void StoreList(CArchive& ar, const CExtArray& list)
{
    ar << (DWORD)list.GetSize();
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        ar << list.ElementAt(i);
}

void LoadList(CArchive& ar, CExtArray& list)
{
    // Removing the elements leaves the list's sort marks alone, and InsertSorted places the loaded
    // texts by them. In a sorted list duplicates collapse, so it can end up shorter than the
    // stored count.
    list.RemoveAll();
    DWORD count = ReadCount(ar);
    for (DWORD i = 0; i < count; ++i)
    {
        CString text;
        ar >> text;
        list.InsertSorted(text);
    }
}

// Stored flag bits, in the order the cell's own bits take them.
const BYTE kStoredOrder[5] = {CExtGridCellHeaderFilter::FILTER_SHOW_ALL, CExtGridCellHeaderFilter::FILTER_SORT_ITEMS,
                              CExtGridCellHeaderFilter::FILTER_TEXT, CExtGridCellHeaderFilter::FILTER_VALUES,
                              CExtGridCellHeaderFilter::FILTER_VALUES_FROM_GRID};
} // namespace

CExtGridCellHeaderFilter::CExtGridCellHeaderFilter(CExtGridDataProvider* pDataProvider)
    : CExtGridCellHeader(pDataProvider), m_nFilterFlags(FILTER_DEFAULT), m_nEditWidth(100)
{
}

void CExtGridCellHeaderFilter::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellHeader::CopyFrom(other);
    // A cell of another kind gives null here and brings no filter with it; the conditions, lists,
    // flags and width then return to their defaults instead of keeping old values.
    const CExtGridCellHeaderFilter* filter =
        DYNAMIC_DOWNCAST(CExtGridCellHeaderFilter, const_cast<CExtGridCell*>(&other));
    for (int i = 0; i < CONDITION_COUNT; ++i)
        m_arrConditions[i] = filter != NULL ? filter->m_arrConditions[i] : CString();
    if (filter == NULL)
    {
        m_arrShownValues.RemoveAll();
        m_arrStoredValues.RemoveAll();
        m_nFilterFlags = FILTER_DEFAULT;
        m_nEditWidth = 100;
        return;
    }
    m_arrShownValues.CopyFrom(filter->m_arrShownValues);
    m_arrStoredValues.CopyFrom(filter->m_arrStoredValues);
    m_nFilterFlags = filter->m_nFilterFlags;
    m_nEditWidth = filter->m_nEditWidth;
}

// The filter parts are compared first, in a fixed order, and the first difference decides. The
// header's own comparison counts when they are equal or the other cell has no filter.
int CExtGridCellHeaderFilter::Compare(const CExtGridCell& other, DWORD dwStyleMask, DWORD dwStyleExMask) const
{
    const CExtGridCellHeaderFilter* filter =
        DYNAMIC_DOWNCAST(CExtGridCellHeaderFilter, const_cast<CExtGridCell*>(&other));
    if (filter != NULL)
    {
        for (int i = 0; i < CONDITION_COUNT; ++i)
            if (int n = CExtArray::CompareElements(m_arrConditions[i], filter->m_arrConditions[i]))
                return n;
        if (int n = m_arrShownValues.CompareWith(filter->m_arrShownValues))
            return n;
        if (int n = m_arrStoredValues.CompareWith(filter->m_arrStoredValues))
            return n;
    }
    return CExtGridCellHeader::Compare(other, dwStyleMask, dwStyleExMask);
}

void CExtGridCellHeaderFilter::Serialize(CArchive& ar)
{
    CExtGridCellHeader::Serialize(ar);
    SerializeFilter(ar);
}

void CExtGridCellHeaderFilter::SetEmpty(bool bEmpty)
{
    CExtGridCellHeader::SetEmpty(bEmpty);
    if (bEmpty)
        ClearFilter();
}

// The layout is a schema of zero, a reserved zero, the flags, the conditions, the shown values,
// the stored values and the width. Both lists are optional and the flags tell whether they follow,
// so writer and reader must test the same flags in the same order.
void CExtGridCellHeaderFilter::SerializeFilter(CArchive& ar)
{
    if (ar.IsStoring())
    {
        DWORD flags = 0;
        // Bit i of the stored word stands for entry i of kStoredOrder, independent of the values
        // of the cell's own flags. Reordering that table would change the meaning of existing
        // archives.
        for (int i = 0; i < 5; ++i)
            flags |= (m_nFilterFlags & kStoredOrder[i]) != 0 ? (1u << i) : 0;
        ar << (DWORD)0 << (DWORD)0 << flags;
        for (const CString& condition : m_arrConditions)
            ar << condition;
        if ((m_nFilterFlags & FILTER_SHOW_ALL) == 0)
            StoreList(ar, m_arrShownValues);
        if ((m_nFilterFlags & FILTER_VALUES_FROM_GRID) == 0)
            StoreList(ar, m_arrStoredValues);
        ar << (DWORD)m_nEditWidth;
        return;
    }
    DWORD schema = 0, reserved = 0, flags = 0;
    ar >> schema;
    // An unknown schema is refused before any filter member is changed.
    if (schema != 0)
        AfxThrowArchiveException(CArchiveException::badSchema);
    ar >> reserved >> flags;
    BYTE own = 0;
    // Stored flags of 5 have bits 0 and 2 set and become FILTER_SHOW_ALL and FILTER_TEXT. Bits
    // above the fifth are ignored.
    for (int i = 0; i < 5; ++i)
        own |= (flags & (1u << i)) != 0 ? kStoredOrder[i] : 0;
    m_nFilterFlags = own;
    for (CString& condition : m_arrConditions)
        ar >> condition;
    if ((own & FILTER_SHOW_ALL) == 0)
        LoadList(ar, m_arrShownValues);
    else
        m_arrShownValues.RemoveAll();
    if ((own & FILTER_VALUES_FROM_GRID) == 0)
        LoadList(ar, m_arrStoredValues);
    DWORD width = 0;
    ar >> width;
    // A stored state round-trips: the width comes back too.
    m_nEditWidth = (INT)width;
}

bool CExtGridCellHeaderFilter::IsFilterMenuEnabled() const
{
    return (m_nFilterFlags & (FILTER_SORT_ITEMS | FILTER_TEXT | FILTER_VALUES)) != 0;
}

// A condition counts only while text filtering is on and it is not blank. Value filtering counts
// as soon as FILTER_SHOW_ALL is off, even with no value in the shown list.
bool CExtGridCellHeaderFilter::IsFilterActive() const
{
    if ((m_nFilterFlags & FILTER_TEXT) != 0)
        for (const CString& condition : m_arrConditions)
            if (!condition.IsEmpty())
                return true;
    return (m_nFilterFlags & FILTER_VALUES) != 0 && (m_nFilterFlags & FILTER_SHOW_ALL) == 0;
}

// The stored values, the edit width and the flags for the menu survive, so the filter can be set
// again. FILTER_SHOW_ALL has to accompany the emptied list, because with value filtering on, an
// empty list without it would reject every text.
void CExtGridCellHeaderFilter::ClearFilter()
{
    for (CString& condition : m_arrConditions)
        condition.Empty();
    m_arrShownValues.RemoveAll();
    m_nFilterFlags |= FILTER_SHOW_ALL;
}

bool CExtGridCellHeaderFilter::IsCellFilteredOut(const CExtGridCell& cell) const
{
    CString text;
    cell.GetText(text);
    return IsTextFilteredOut(text);
}

bool CExtGridCellHeaderFilter::IsTextFilteredOut(LPCTSTR text) const
{
    // A null text is never filtered out, and testing it first keeps it away from the text filter,
    // which throws on null.
    return text != NULL && IsFilterActive() && (IsRejectedByTextFilter(text) || IsRejectedByValueFilter(text));
}

bool CExtGridCellHeaderFilter::IsRejectedByValueFilter(LPCTSTR text) const
{
    if ((m_nFilterFlags & FILTER_VALUES) == 0 || (m_nFilterFlags & FILTER_SHOW_ALL) != 0)
        return false;
    // The match is exact and case-sensitive: with Red in the list, red is rejected.
    return m_arrShownValues.Find(text) < 0;
}

namespace
{
// Whether text t passes condition c with value v; case-sensitive, by code units.
bool Passes(int c, const CString& t, const CString& v)
{
    int first = t.Find(v);
    // The end is compared by itself because the first occurrence need not be the last: in abab the
    // text ab is found at 0, yet it also ends the string.
    bool tail = t.GetLength() >= v.GetLength() && t.Right(v.GetLength()) == v;
    switch (c)
    {
    case CExtGridCellHeaderFilter::IS_EQUAL:
        return t == v;
    case CExtGridCellHeaderFilter::IS_NOT_EQUAL:
        return t != v;
    case CExtGridCellHeaderFilter::BEGINS_WITH:
        return first == 0;
    case CExtGridCellHeaderFilter::NOT_BEGINS_WITH:
        // Not found is -1, which passes here just like an occurrence further in.
        return first != 0;
    case CExtGridCellHeaderFilter::CONTAINS:
        return first >= 0;
    case CExtGridCellHeaderFilter::NOT_CONTAINS:
        return first < 0;
    case CExtGridCellHeaderFilter::ENDS_WITH:
        return tail;
    default:
        return !tail;
    }
}
} // namespace

bool CExtGridCellHeaderFilter::IsRejectedByTextFilter(LPCTSTR text) const
{
    if ((m_nFilterFlags & FILTER_TEXT) == 0)
        return false;
    if (text == NULL)
        AfxThrowOleException(E_FAIL);
    CString t(text);
    // The index of a condition is also its kind, and every condition that is filled in must pass.
    // With BEGINS_WITH set to a and NOT_CONTAINS set to b, ac stays and ab is rejected. Blank
    // conditions are skipped, since an empty value would otherwise be tested as text.
    for (int i = 0; i < CONDITION_COUNT; ++i)
        if (!m_arrConditions[i].IsEmpty() && !Passes(i, t, m_arrConditions[i]))
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// The filter button: wider, shorter at the right, pictured by the filter's state

INT CExtGridCellHeaderFilter::GetButtonWidth(const CExtGridWnd& wndGrid, INT nButtonType, LONG nColNo, LONG nRowNo,
                                             INT nColType, INT nRowType, DWORD dwAreaFlags,
                                             DWORD dwHelperPaintFlags) const
{
    if (nButtonType == 1 && (dwHelperPaintFlags & kHideFilterButton) != 0)
        return 0;
    INT width = CExtGridCellHeader::GetButtonWidth(wndGrid, nButtonType, nColNo, nRowNo, nColType, nRowType,
                                                   dwAreaFlags, dwHelperPaintFlags);
    // Only a button that is present gets wider: 15 becomes 21, while 0 stays 0 and so takes no
    // room.
    return nButtonType == 1 && width > 0 ? width + 6 : width;
}

void CExtGridCellHeaderFilter::CalcLayout(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType,
                                          INT nRowType, const RECT& rcCellExtra, const RECT& rcCell, RECT* pRects,
                                          DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const
{
    CExtGridCellHeader::CalcLayout(wndGrid, dc, nColNo, nRowNo, nColType, nRowType, rcCellExtra, rcCell, pRects,
                                   dwAreaFlags, dwHelperPaintFlags);
    const int dropDownSlot = 8;
    // This adjusts what the base class has just laid out, so it must come after that call. An
    // empty rectangle is left alone, because moving its right edge by 3 would put it left of the
    // left edge.
    if (pRects != NULL && (dwHelperPaintFlags & kHideFilterButton) == 0 && !::IsRectEmpty(&pRects[dropDownSlot]))
        pRects[dropDownSlot].right -= 3;
}

void CExtGridCellHeaderFilter::PaintButton(const CExtGridWnd& wndGrid, CDC& dc, INT nButtonType, const RECT& rcButton,
                                           LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, DWORD dwAreaFlags,
                                           DWORD dwHelperPaintFlags) const
{
    if (nButtonType != 1)
    {
        CExtGridCellHeader::PaintButton(wndGrid, dc, nButtonType, rcButton, nColNo, nRowNo, nColType, nRowType,
                                        dwAreaFlags, dwHelperPaintFlags);
        return;
    }
    if ((dwHelperPaintFlags & kHideFilterButton) != 0)
        return;
    // The picture is set into the button's area: a 20 by 20 button is painted 19 wide and 17 high,
    // starting 2 pixels down.
    CRect rc = rcButton;
    rc.top += 2;
    rc.right -= 1;
    rc.bottom -= 1;
    // Kinds 4 and 5 are the theme's filter pictures: active and idle.
    CExtGridCellHeader::PaintButton(wndGrid, dc, IsFilterActive() ? 4 : 5, rc, nColNo, nRowNo, nColType, nRowType,
                                    dwAreaFlags, dwHelperPaintFlags);
}
