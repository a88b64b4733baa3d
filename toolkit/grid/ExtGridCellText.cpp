/*
 * Gives cells their text in two ways, as a string held in the cell or as a pointer into the data
 * provider's string memory, and adds an editor text limit and an owned cursor to the first kind.
 * GetText yields nothing for a cell flagged empty or of undefined role, and setting a text clears
 * the empty flag. Copying and archiving run the base class first, so the archive order is base
 * data, then the derived fields. A cursor is archived as its hotspot and bitmaps, since a handle
 * has no meaning once reloaded. The provider must still exist when a cell holding one of its
 * strings is destroyed.
 */
#include "ExtGridCellText.h"

#include "ExtGridDataProvider.h"
#include "ExtGridInputUtil.h"
#include "ExtGridWnd.h"
#include "paint/ExtBitmap.h"

// MFC writes the class name and schema into the archive, so renaming one of these classes makes
// cells already stored under the old name unreadable.
IMPLEMENT_SERIAL(CExtGridCellEx, CExtGridCell, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellString, CExtGridCellEx, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellStringDM, CExtGridCell, VERSIONABLE_SCHEMA | 1)

EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellEx)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellString)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellStringDM)

namespace
{
// Rebuilds the cursor from its icon data, so that the result belongs to the caller and must be
// freed with DestroyCursor. Null comes back for a null or unreadable cursor.
HCURSOR CopyCursorHandle(HCURSOR hCursor)
{
    if (hCursor == NULL)
        return NULL;
    ICONINFO ii;
    if (!GetIconInfo(hCursor, &ii))
        return NULL;
    HCURSOR hCopy = (HCURSOR)CreateIconIndirect(&ii);
    // GetIconInfo hands out new bitmaps that the caller must delete, and CreateIconIndirect makes
    // its own copies, so both go whether or not the copy succeeded. A monochrome cursor has no
    // colour bitmap.
    if (ii.hbmColor)
        DeleteObject(ii.hbmColor);
    if (ii.hbmMask)
        DeleteObject(ii.hbmMask);
    return hCopy;
}

// These bits are written to the archive, so their values must stay as they are. A colour cursor
// that is not an icon stores 0x02 | 0x04 = 0x06.
enum : BYTE
{
    kCursorIsIcon = 0x01,
    kCursorColour = 0x02,
    kCursorMask = 0x04,
};

// Appends one bitmap to the archive and leaves hBitmap with the caller. A failed copy, conversion
// or save throws, so a cursor is never left half written without notice.
void StoreBitmapImage(CArchive& ar, HBITMAP hBitmap)
{
    // Through a 32-bit copy: a monochrome mask comes out black and white.
    void* pBits = NULL;
    HBITMAP hCopy = DuplicateBitmapHandle(hBitmap, NULL, &pBits);
    CExtBitmap image;
    const bool ok = hCopy != NULL && image.FromHBITMAP(hCopy, NULL, false, true);
    if (hCopy != NULL)
        DeleteObject(hCopy);
    if (!ok || !image.SaveToArchive(ar))
        AfxThrowArchiveException(CArchiveException::genericException);
}

// A bitmap read back as stored: 32-bit with its alpha, or monochrome for a mask.
HBITMAP LoadBitmapImage(CArchive& ar, bool bMask)
{
    CExtBitmap image;
    if (!image.LoadFromArchive(ar) || image.IsEmpty())
        AfxThrowArchiveException(CArchiveException::badSchema);
    const CSize size = image.GetSize();
    void* pBits = NULL;
    // The negative height makes the section top-down, and 32-bit rows have no padding, so pixel
    // (x, y) is at index y * cx + x. With a width of 32, pixel (3, 2) is at 67.
    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB};
    HBITMAP hSection = CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
    if (hSection == NULL)
        AfxThrowMemoryException();
    DWORD* pPixels = (DWORD*)pBits;
    for (int y = 0; y < size.cy; y++)
        for (int x = 0; x < size.cx; x++)
        {
            BYTE alpha = 0;
            const COLORREF c = image.GetPixelColor(x, y, &alpha);
            // A DIB pixel holds blue in its lowest byte while a COLORREF holds red there, so the
            // channels are put in place one by one. Alpha 255 with RGB(1, 2, 3) becomes
            // 0xFF010203.
            pPixels[y * size.cx + x] =
                (DWORD)alpha << 24 | (DWORD)GetRValue(c) << 16 | (DWORD)GetGValue(c) << 8 | GetBValue(c);
        }
    if (!bMask)
        return hSection;
    // White pixels set the mask's bits, as the stored mask had them.
    HBITMAP hMask = CreateBitmap(size.cx, size.cy, 1, 1, NULL);
    HDC hFrom = CreateCompatibleDC(NULL), hTo = CreateCompatibleDC(NULL);
    HGDIOBJ hOldFrom = SelectObject(hFrom, hSection), hOldTo = SelectObject(hTo, hMask);
    // When GDI blits colour to monochrome, pixels equal to the source DC's background colour
    // become 1 and the others 0. Without white set here, the result would hang on whatever
    // background the DC has.
    SetBkColor(hFrom, RGB(255, 255, 255));
    BitBlt(hTo, 0, 0, size.cx, size.cy, hFrom, 0, 0, SRCCOPY);
    // A bitmap must be out of its DC before it can be deleted or selected elsewhere, so the old
    // objects go back first.
    SelectObject(hFrom, hOldFrom);
    SelectObject(hTo, hOldTo);
    DeleteDC(hFrom);
    DeleteDC(hTo);
    DeleteObject(hSection);
    return hMask;
}

// Writes a presence byte, then the flags, hotspot, colour bitmap and mask, in the order
// LoadCursorFrom reads them. A null cursor, or one whose data can't be read, is stored as the
// single byte 0.
void StoreCursor(CArchive& ar, HCURSOR hCursor)
{
    ICONINFO ii = {};
    if (hCursor == NULL || !GetIconInfo(hCursor, &ii))
    {
        ar << (BYTE)0;
        return;
    }
    BYTE flags =
        (BYTE)((ii.fIcon ? kCursorIsIcon : 0) | (ii.hbmColor ? kCursorColour : 0) | (ii.hbmMask ? kCursorMask : 0));
    ar << (BYTE)1 << flags << (LONG)ii.xHotspot << (LONG)ii.yHotspot;
    try
    {
        if (ii.hbmColor)
            StoreBitmapImage(ar, ii.hbmColor);
        if (ii.hbmMask)
            StoreBitmapImage(ar, ii.hbmMask);
    }
    catch (CException*)
    {
        // The bitmaps from GetIconInfo belong to this function, so they are freed before the
        // exception goes on to the caller.
        if (ii.hbmColor)
            DeleteObject(ii.hbmColor);
        if (ii.hbmMask)
            DeleteObject(ii.hbmMask);
        throw;
    }
    if (ii.hbmColor)
        DeleteObject(ii.hbmColor);
    if (ii.hbmMask)
        DeleteObject(ii.hbmMask);
}

// Null when the archive holds no cursor; a damaged one throws.
HCURSOR LoadCursorFrom(CArchive& ar)
{
    BYTE present = 0;
    ar >> present;
    if (present == 0)
        return NULL;
    BYTE flags = 0;
    LONG x = 0, y = 0;
    ar >> flags >> x >> y;
    // The mask is required because CreateIconIndirect needs one even for a colour cursor. Unknown
    // flag bits are refused: 0x06 passes, while 0x02 lacks the mask and 0x0C has a stray bit.
    if (present != 1 || (flags & kCursorMask) == 0 || (flags & ~(kCursorIsIcon | kCursorColour | kCursorMask)) != 0)
        AfxThrowArchiveException(CArchiveException::badSchema);
    ICONINFO ii = {(flags & kCursorIsIcon) != 0, (DWORD)x, (DWORD)y, NULL, NULL};
    HCURSOR hCursor = NULL;
    try
    {
        if (flags & kCursorColour)
            ii.hbmColor = LoadBitmapImage(ar, false);
        // The mask follows the colour bitmap in the archive, so swapping these two reads would
        // exchange the images.
        ii.hbmMask = LoadBitmapImage(ar, true);
        hCursor = (HCURSOR)CreateIconIndirect(&ii);
    }
    catch (CException*)
    {
        if (ii.hbmColor)
            DeleteObject(ii.hbmColor);
        throw;
    }
    if (ii.hbmColor)
        DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    if (hCursor == NULL)
        AfxThrowArchiveException(CArchiveException::badSchema);
    return hCursor;
}

// A null text becomes an empty BSTR, so a null result means only that memory ran out. The caller
// owns the string.
BSTR MakeBstr(LPCTSTR p)
{
    return SysAllocString(p ? p : L"");
}
} // namespace

// ---------------------------------------------------------------------------

CExtGridCellEx::CExtGridCellEx(CExtGridDataProvider* pDataProvider)
    : Base(pDataProvider), m_nTextLimit(-1), m_hCursor(NULL)
{
}

CExtGridCellEx::~CExtGridCellEx()
{
    if (m_hCursor)
        DestroyCursor(m_hCursor);
}

// The cell keeps its own copy, so the caller may destroy hCursor afterwards. Null removes the
// cursor.
void CExtGridCellEx::SetCursor(HCURSOR hCursor)
{
    if (m_hCursor)
        DestroyCursor(m_hCursor);
    m_hCursor = CopyCursorHandle(hCursor);
}

void CExtGridCellEx::CopyFrom(const CExtGridCell& other)
{
    Base::CopyFrom(other);
    // A source that is not a CExtGridCellEx has neither field, so the limit goes back to -1 and
    // the cursor is dropped.
    const CExtGridCellEx* pEx = DYNAMIC_DOWNCAST(CExtGridCellEx, const_cast<CExtGridCell*>(&other));
    m_nTextLimit = pEx ? pEx->m_nTextLimit : -1;
    // SetCursor destroys the held cursor before it copies the new one, so copying a cell onto
    // itself must not reach it.
    if (pEx != this)
        SetCursor(pEx ? pEx->m_hCursor : NULL);
}

void CExtGridCellEx::Serialize(CArchive& ar)
{
    Base::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << (LONG)m_nTextLimit;
        StoreCursor(ar, m_hCursor);
        return;
    }
    LONG nLimit = -1;
    ar >> nLimit;
    m_nTextLimit = nLimit;
    // The new cursor is loaded before the old one is destroyed: if the archive is damaged and this
    // throws, the cell still holds a valid handle.
    HCURSOR hCursor = LoadCursorFrom(ar);
    if (m_hCursor)
        DestroyCursor(m_hCursor);
    m_hCursor = hCursor;
}

HWND CExtGridCellEx::CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                                          LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra,
                                          const RECT& rcCell, const RECT& rcInplaceControl, LONG nLastEditedColNo,
                                          LONG nLastEditedRowNo)
{
    HWND hWnd = Base::CreateInplaceControl(wndGrid, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType,
                                           rcCellExtra, rcCell, rcInplaceControl, nLastEditedColNo, nLastEditedRowNo);
    // A negative limit sends nothing, leaving the editor with the limit it was created with.
    if (hWnd && m_nTextLimit >= 0)
        ::SendMessage(hWnd, EM_LIMITTEXT, (WPARAM)m_nTextLimit, 0);
    return hWnd;
}

bool CExtGridCellEx::OnSetCursor(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo)
{
    (void)wndGrid;
    (void)htInfo;
    if (m_hCursor == NULL)
        return false;
    ::SetCursor(m_hCursor);
    // True tells the caller that the cursor is set; false, for a cell without its own, leaves the
    // choice to the caller.
    return true;
}

void CExtGridCellEx::NotifyInplaceShowOnly(CExtGridWnd& wndGrid, CWnd& wndInplace, LONG nVisibleColNo,
                                           LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                           DWORD dwAreaFlags, bool& bReadOnly, bool& bPassword, COLORREF& clrBack,
                                           COLORREF& clrText)
{
    // The class is named in the call, so a derived cell can use this from its own NotifyInplace6
    // without calling itself again. The two flags are set afterwards to override whatever the call
    // put in them.
    CExtGridCellEx::NotifyInplace6(wndGrid, wndInplace, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType,
                                   nRowType, dwAreaFlags, bReadOnly, bPassword, clrBack, clrText);
    bReadOnly = true;
    bPassword = false;
}

bool CExtGridCellEx::BeginDialogButton(CExtGridWnd& wndGrid, INT nButtonType, const RECT& rcCellExtra,
                                       const RECT& rcCell, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                       bool& bResult)
{
    // If the grid's hook handles the press, the result stays true while the return value is false:
    // the press counts as done and no dialog opens.
    bResult = true;
    if (wndGrid.OnCellButtonPressed(*this, nButtonType, rcCellExtra, rcCell, nColNo, nRowNo, nColType, nRowType))
        return false;
    if (nButtonType != __EBTT_ELLIPSIS)
    {
        bResult = CExtGridCellEx::OnButtonPressed(wndGrid, nButtonType, rcCellExtra, rcCell, nColNo, nRowNo, nColType,
                                                  nRowType);
        return false;
    }
    // Only inner cells, with both types 0, are focused and selected; header cells are left alone.
    if (nColType == 0 && nRowType == 0)
        zvgrid::FocusAndSelect(wndGrid, nColNo, nRowNo);
    return true;
}

// ---------------------------------------------------------------------------

CExtGridCellString::CExtGridCellString(CExtGridDataProvider* pDataProvider) : CExtGridCellEx(pDataProvider) {}

void CExtGridCellString::Serialize(CArchive& ar)
{
    CExtGridCellEx::Serialize(ar);
    if (ar.IsStoring())
        ar << m_str;
    else
        ar >> m_str;
}

void CExtGridCellString::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellEx::CopyFrom(other);
    // A source of another kind leaves this text empty, even if that source could supply one
    // through GetText.
    if (other.IsKindOf(RUNTIME_CLASS(CExtGridCellString)))
    {
        if (&other != this)
            other.GetText(m_str);
    }
    else
        m_str.Empty();
}

// Compares the exact runtime class, not IsKindOf, so a derived cell with its own GetText is not
// bypassed. The pointer refers to m_str and holds only until that string changes.
LPCTSTR CExtGridCellString::PeekText() const
{
    if (GetRuntimeClass() != RUNTIME_CLASS(CExtGridCellString))
        return NULL;
    return (GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) || IsEmpty() ? _T("") : (LPCTSTR)m_str;
}

LPCTSTR CExtGridCellString::GetTextBuffer() const
{
    return PeekText();
}

int CExtGridCellString::Compare(const CExtGridCell& other, DWORD dwStyleMask, DWORD dwStyleExMask) const
{
    if (other.IsKindOf(RUNTIME_CLASS(CExtGridCellString)))
    {
        // Sorting and grouping compare each cell many times: plain cells
        // are read in place rather than copied.
        CString a, b;
        LPCTSTR p = PeekText(), q = static_cast<const CExtGridCellString&>(other).PeekText();
        // The local strings own the copied text, so they must live as long as p and q are read.
        if (p == NULL)
            GetText(a), p = a;
        if (q == NULL)
            other.GetText(b), q = b;
        // Compares unsigned character codes, so case counts and "B" (66) sorts before "a" (97).
        // The loop runs until both texts end: for "ab" and "abc" the third step sees 0 against 'c'
        // and returns -1. Neither pointer runs past its end, as a text that ends first differs
        // there.
        for (; *p || *q; p++, q++)
            if ((WORD)*p != (WORD)*q)
                return (WORD)*p < (WORD)*q ? -1 : 1;
    }
    // Equal texts, and cells of another kind, are decided by the base comparison, which also takes
    // the style masks.
    return CExtGridCellEx::Compare(other, dwStyleMask, dwStyleExMask);
}

void CExtGridCellString::GetText(CString& strText, bool) const
{
    if ((GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) || IsEmpty())
        strText.Empty();
    else
        strText = m_str;
}

// Null is stored as an empty text, and either way the cell no longer counts as empty.
void CExtGridCellString::SetText(LPCTSTR str, bool)
{
    m_str = str ? str : _T("");
    ModifyStyleEx(0, __EGCS_EX_EMPTY);
}

// VariantClear frees what varCopy held, so it must be initialised on entry. If the allocation
// fails it stays VT_EMPTY; otherwise the caller owns the string.
void CExtGridCellString::GetVariant(VARIANT& varCopy) const
{
    VariantClear(&varCopy);
    CString s;
    GetText(s);
    BSTR b = MakeBstr(s);
    if (b == NULL)
        return;
    varCopy.vt = VT_BSTR;
    varCopy.bstrVal = b;
}

// Setting empty drops the text as well, so clearing the flag later doesn't bring it back.
void CExtGridCellString::SetEmpty(bool bEmpty)
{
    if (bEmpty)
        m_str.Empty();
    CExtGridCellEx::SetEmpty(bEmpty);
}

// ---------------------------------------------------------------------------

CExtGridCellStringDM::CExtGridCellStringDM(CExtGridDataProvider* pDataProvider)
    : CExtGridCell(pDataProvider), m_pStr(NULL)
{
}

// Unlike TextFree, this doesn't throw when there is no provider, since a destructor must not raise
// an exception.
CExtGridCellStringDM::~CExtGridCellStringDM()
{
    if (m_pStr && m_pDataProvider)
        m_pDataProvider->FreeString(m_pStr);
    m_pStr = NULL;
}

void CExtGridCellStringDM::TextFree()
{
    if (m_pStr == NULL)
        return;
    if (m_pDataProvider == NULL)
        AfxThrowMemoryException();
    m_pDataProvider->FreeString(m_pStr);
    m_pStr = NULL;
}

void CExtGridCellStringDM::SetProviderString(LPCTSTR pStr)
{
    // When the held pointer itself is passed in, freeing it first would leave nothing valid to
    // copy, so only the flag changes.
    if (pStr != m_pStr)
    {
        TextFree();
        // An empty text holds no string: a cell without a provider still
        // loads its stored empty text.
        if (pStr != NULL && *pStr != 0)
        {
            if (m_pDataProvider == NULL)
                AfxThrowMemoryException();
            m_pStr = m_pDataProvider->DuplicateString(pStr);
        }
    }
    ModifyStyleEx(0, __EGCS_EX_EMPTY);
}

void CExtGridCellStringDM::Serialize(CArchive& ar)
{
    CExtGridCell::Serialize(ar);
    if (ar.IsStoring())
    {
        // The text is archived by value, because a pointer into provider memory means nothing on
        // loading. SetText then makes a new copy in this cell's provider.
        CString s;
        GetText(s);
        ar << s;
        return;
    }
    CString s;
    ar >> s;
    SetText(s);
}

void CExtGridCellStringDM::CopyFrom(const CExtGridCell& other)
{
    if (&other == this)
        return;
    CExtGridCell::CopyFrom(other);
    // Reads the source in place where it offers a buffer; null means the text must be fetched
    // through GetText, and s keeps that copy alive for p.
    LPCTSTR p = other.GetTextBuffer();
    CString s;
    if (p == NULL)
    {
        other.GetText(s);
        p = s;
    }
    if (*p)
    {
        // SetProviderString clears the empty flag, so the flag is saved first and put back after
        // it.
        const DWORD empty = GetStyleEx() & __EGCS_EX_EMPTY;
        SetProviderString(p);
        ModifyStyleEx(empty, 0); // a copy keeps the source's empty flag
    }
    else
        TextFree();
}

void CExtGridCellStringDM::GetText(CString& strText, bool) const
{
    if ((GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) || IsEmpty() || m_pStr == NULL)
        strText.Empty();
    else
        strText = m_pStr;
}

void CExtGridCellStringDM::SetText(LPCTSTR str, bool)
{
    SetProviderString(str);
}

void CExtGridCellStringDM::GetVariant(VARIANT& varCopy) const
{
    VariantClear(&varCopy);
    // With no held string this gives an empty VT_BSTR rather than VT_EMPTY.
    BSTR b = MakeBstr(m_pStr);
    if (b == NULL)
        return;
    varCopy.vt = VT_BSTR;
    varCopy.bstrVal = b;
}

// Returns the provider's own memory, valid until the text is replaced or freed. It may be null, so
// callers need GetText as a fallback, as CopyFrom does.
LPCTSTR CExtGridCellStringDM::GetTextBuffer() const
{
    if ((GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) || IsEmpty())
        return NULL;
    return m_pStr;
}

void CExtGridCellStringDM::SetEmpty(bool bEmpty)
{
    if (bEmpty)
        TextFree();
    CExtGridCell::SetEmpty(bEmpty);
}
