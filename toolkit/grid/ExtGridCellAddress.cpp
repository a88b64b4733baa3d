/*
 * Keeps the values behind three grid cells and turns them into text, variants, archive data and
 * paint. The address and accelerator cells each hold one 32-bit number in m_dwValue, which changes
 * together with the base class's empty flag: storing a number clears the flag, and emptying the
 * cell zeroes the number. Their editors start from that number, and the commit methods store the
 * result before they notify the grid. The password cell keeps the inherited string and changes how
 * it is compared, edited and painted.
 */
#include "ExtGridCellAddress.h"

#include "ExtGridBaseWnd.h"
#include "ExtGridCellUpDown.h"
#include "ExtGridInplaceControls.h"
#include "ExtGridInplaceEdit.h"
#include "ExtGridValueEditor.h"
#include "ExtGridWnd.h"
#include "controls/ExtEditHotKeyBase.h"

// MFC writes the class name and schema number into the archive, so renaming a class or changing
// its number affects archives that already exist.
IMPLEMENT_SERIAL(CExtGridCellIPAddress, CExtGridCellEx, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellHotKey, CExtGridCellEx, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellPassword, CExtGridCellString, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellIPAddress)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellHotKey)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellPassword)

namespace
{
// Tells whether the cell has nothing to show. The stored number or string may still be there, so
// this guards text and painting, not the value itself.
bool IsHidden(const CExtGridCell& cell)
{
    return (cell.GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) != 0 || cell.IsEmpty();
}

// One routine serves both directions, so the stored and loaded formats stay the same. The value is
// passed by reference because loading overwrites it.
void SerializeValue(CArchive& ar, DWORD& dw)
{
    if (ar.IsStoring())
        ar << dw;
    else
        ar >> dw;
}

// VariantClear first releases what the variant held, such as a string, so the caller must pass an
// initialised variant. ulVal shares its storage with uintVal, which is why one assignment suits
// both VT_UI4 and VT_UINT.
void SetVariant(VARIANT& var, VARTYPE vt, DWORD dw)
{
    ::VariantClear(&var);
    var.vt = vt;
    var.ulVal = dw;
}
} // namespace

// ---------------------------------------------------------------------------

CExtGridCellIPAddress::CExtGridCellIPAddress(CExtGridDataProvider* pDataProvider)
    : CExtGridCellEx(pDataProvider), m_dwValue(0)
{
}

void CExtGridCellIPAddress::FormatAddress(CString& strText, DWORD dwAddress) const
{
    // Shifting and masking takes out one byte at a time, top byte first: 0xC0A80001 gives
    // 192.168.0.1.
    strText.Format(_T("%d.%d.%d.%d"), (int)((dwAddress >> 24) & 0xFF), (int)((dwAddress >> 16) & 0xFF),
                   (int)((dwAddress >> 8) & 0xFF), (int)(dwAddress & 0xFF));
}

// Writes dwAddress only when it returns true, so on failure the caller's variable keeps its value.
bool CExtGridCellIPAddress::ParseAddress(LPCTSTR sText, DWORD& dwAddress)
{
    // NULL is treated as empty text, which then fails at the search for the first dot.
    CString text = sText ? sText : _T("");
    text.Remove(_T(' '));
    const int dot1 = text.Find(_T('.'));
    // Rejects a text that ends at its first dot, such as "10.", and so keeps the next search start
    // inside the string.
    if (dot1 < 0 || dot1 + 1 >= text.GetLength())
        return false;
    const int dot2 = text.Find(_T('.'), dot1 + 1);
    if (dot2 < 0 || dot2 + 1 >= text.GetLength())
        return false;
    const int dot3 = text.Find(_T('.'), dot2 + 1);
    // Unlike the first two dots, the third may end the text: "1.2.3." is accepted and its last
    // part counts as 0.
    if (dot3 < 0)
        return false;
    // A middle part may be empty: "1..2.3" splits into "1", "", "2" and "3" and is read as
    // 1.0.2.3.
    const CString parts[4] = {text.Left(dot1), text.Mid(dot1 + 1, dot2 - dot1 - 1), text.Mid(dot2 + 1, dot3 - dot2 - 1),
                              text.Mid(dot3 + 1)};
    DWORD address = 0;
    for (const CString& part : parts)
    {
        const LONG n = LeadingDecimal(part);
        address = (address << 8) | (DWORD)(n < 0 ? 0 : n > 255 ? 255 : n);
    }
    dwAddress = address;
    return true;
}

void CExtGridCellIPAddress::SetAddress(DWORD dwAddress)
{
    m_dwValue = dwAddress;
    ModifyStyleEx(0, __EGCS_EX_EMPTY);
}

// Emptying also zeroes the number, because GetVariant and Compare read it without testing the
// flag. SetEmpty(false) leaves the number as it is.
void CExtGridCellIPAddress::SetEmpty(bool bEmpty)
{
    if (bEmpty)
        m_dwValue = 0;
    CExtGridCellEx::SetEmpty(bEmpty);
}

void CExtGridCellIPAddress::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellEx::CopyFrom(other);
    // DYNAMIC_DOWNCAST takes a non-const pointer, hence the const_cast; the source is only read. A
    // source of another class yields NULL, and the address becomes 0 instead of keeping its old
    // value.
    const CExtGridCellIPAddress* p = DYNAMIC_DOWNCAST(CExtGridCellIPAddress, const_cast<CExtGridCell*>(&other));
    m_dwValue = p ? p->m_dwValue : 0;
}

int CExtGridCellIPAddress::Compare(const CExtGridCell& other, DWORD dwStyleMask, DWORD dwStyleExMask) const
{
    const CExtGridCellIPAddress* p = DYNAMIC_DOWNCAST(CExtGridCellIPAddress, const_cast<CExtGridCell*>(&other));
    if (p != NULL && p->m_dwValue != m_dwValue)
        return m_dwValue < p->m_dwValue ? -1 : 1;
    return CExtGridCellEx::Compare(other, dwStyleMask, dwStyleExMask);
}

// An empty or undefined cell gives empty text, not 0.0.0.0. FormatAddress is virtual, so a derived
// cell can change the displayed form without touching the number.
void CExtGridCellIPAddress::GetText(CString& strText, bool) const
{
    strText.Empty();
    if (!IsHidden(*this))
        FormatAddress(strText, m_dwValue);
}

// Text that does not parse, including NULL and the empty string, leaves the cell unchanged;
// setting an empty string therefore does not empty it.
void CExtGridCellIPAddress::SetText(LPCTSTR str, bool)
{
    DWORD address = 0;
    if (ParseAddress(str, address))
        SetAddress(address);
}

void CExtGridCellIPAddress::GetVariant(VARIANT& varCopy) const
{
    SetVariant(varCopy, VT_UINT, m_dwValue);
}

// A trial run of the parser that SetText uses, with the result thrown away, so both accept the
// same texts.
HRESULT CExtGridCellIPAddress::ParseText(LPCTSTR sText) const
{
    DWORD address = 0;
    return ParseAddress(sText, address) ? S_OK : E_FAIL;
}

HWND CExtGridCellIPAddress::CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                                                 LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                                 const RECT& rcCellExtra, const RECT& rcCell,
                                                 const RECT& rcInplaceControl, LONG nLastEditedColNo,
                                                 LONG nLastEditedRowNo)
{
    return CreateValueEditor<CExtGridInplaceEditIPAddress>(*this, wndGrid, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo,
                                                           nColType, nRowType, rcCellExtra, rcCell, rcInplaceControl,
                                                           nLastEditedColNo, nLastEditedRowNo, m_dwValue);
}

void CExtGridCellIPAddress::CommitInplaceIPAddress(HWND hWnd, CExtGridWnd& wndGrid, LONG nVisibleColNo,
                                                   LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType,
                                                   INT nRowType, DWORD dwNew, bool bSave)
{
    // The cell is updated before the grid is notified, so a handler that reads the cell finds the
    // new address. When bSave is false the cell keeps its old address, but the grid is still told.
    if (bSave)
        SetAddress(dwNew);
    wndGrid.OnCommitInplaceIPAddress(*this, hWnd, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType,
                                     dwNew, bSave);
}

// The base data comes first and the number after it. This order is the archive format and must be
// the same for storing and loading.
void CExtGridCellIPAddress::Serialize(CArchive& ar)
{
    CExtGridCellEx::Serialize(ar);
    SerializeValue(ar, m_dwValue);
}

// ---------------------------------------------------------------------------

CExtGridCellHotKey::CExtGridCellHotKey(CExtGridDataProvider* pDataProvider)
    : CExtGridCellEx(pDataProvider), m_dwValue(0)
{
}

void CExtGridCellHotKey::SetAccelValue(DWORD dwValue)
{
    m_dwValue = dwValue;
    ModifyStyleEx(0, __EGCS_EX_EMPTY);
}

void CExtGridCellHotKey::SetEmpty(bool bEmpty)
{
    if (bEmpty)
        m_dwValue = 0;
    CExtGridCellEx::SetEmpty(bEmpty);
}

// Takes the number only from another accelerator cell. An address cell also holds a 32-bit number,
// but the class test keeps it from being read as a key.
void CExtGridCellHotKey::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellEx::CopyFrom(other);
    const CExtGridCellHotKey* p = DYNAMIC_DOWNCAST(CExtGridCellHotKey, const_cast<CExtGridCell*>(&other));
    m_dwValue = p ? p->m_dwValue : 0;
}

int CExtGridCellHotKey::Compare(const CExtGridCell& other, DWORD dwStyleMask, DWORD dwStyleExMask) const
{
    const CExtGridCellHotKey* p = DYNAMIC_DOWNCAST(CExtGridCellHotKey, const_cast<CExtGridCell*>(&other));
    if (p != NULL)
    {
        // Flags outrank the key code: 0x00010050 sorts before 0x00020041 although its key code is
        // larger.
        const WORD flagsA = HIWORD(m_dwValue), flagsB = HIWORD(p->m_dwValue);
        if (flagsA != flagsB)
            return flagsA < flagsB ? -1 : 1;
        const WORD keyA = LOWORD(m_dwValue), keyB = LOWORD(p->m_dwValue);
        if (keyA != keyB)
            return keyA < keyB ? -1 : 1;
    }
    return CExtGridCellEx::Compare(other, dwStyleMask, dwStyleExMask);
}

void CExtGridCellHotKey::GetText(CString& strText, bool) const
{
    strText.Empty();
    if (IsHidden(*this))
        return;
    ACCEL accel = {};
    // The cast keeps bits 16-23 and drops the top byte, which Compare still takes into account.
    // For example, 0x00090043 gives fVirt 9 (FVIRTKEY and FCONTROL) and key 0x43, which is Ctrl+C.
    accel.fVirt = (BYTE)HIWORD(m_dwValue);
    accel.key = LOWORD(m_dwValue);
    strText = CExtEditHotKeyBase::FormatAccelText(accel);
}

// The type is VT_UI4 here but VT_UINT in the address cell, so code that reads both must accept
// either type.
void CExtGridCellHotKey::GetVariant(VARIANT& varCopy) const
{
    SetVariant(varCopy, VT_UI4, m_dwValue);
}

HWND CExtGridCellHotKey::CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                                              LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra,
                                              const RECT& rcCell, const RECT& rcInplaceControl, LONG nLastEditedColNo,
                                              LONG nLastEditedRowNo)
{
    return CreateValueEditor<CExtGridInplaceHotKey>(*this, wndGrid, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo,
                                                    nColType, nRowType, rcCellExtra, rcCell, rcInplaceControl,
                                                    nLastEditedColNo, nLastEditedRowNo, m_dwValue);
}

void CExtGridCellHotKey::CommitInplaceHotKey(HWND hWnd, CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                                             LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, DWORD dwNew,
                                             bool bSave)
{
    // Stored first for the same reason as in the address cell: the grid's handler gets a cell that
    // already holds the accepted key.
    if (bSave)
        SetAccelValue(dwNew);
    wndGrid.OnCommitInplaceHotKey(*this, hWnd, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType, dwNew,
                                  bSave);
}

void CExtGridCellHotKey::Serialize(CArchive& ar)
{
    CExtGridCellEx::Serialize(ar);
    SerializeValue(ar, m_dwValue);
}

// ---------------------------------------------------------------------------

CExtGridCellPassword::CExtGridCellPassword(CExtGridDataProvider* pDataProvider) : CExtGridCellString(pDataProvider) {}

// Shorter texts sort first whatever their characters, so "zz" comes before "abc"; the base
// compares only texts of equal length. A cell of another class gives 0 without the base being
// asked.
int CExtGridCellPassword::Compare(const CExtGridCell& other, DWORD dwStyleMask, DWORD dwStyleExMask) const
{
    const CExtGridCellPassword* p = DYNAMIC_DOWNCAST(CExtGridCellPassword, const_cast<CExtGridCell*>(&other));
    if (p == NULL)
        return 0;
    if (m_str.GetLength() != p->m_str.GetLength())
        return m_str.GetLength() < p->m_str.GetLength() ? -1 : 1;
    return CExtGridCellString::Compare(other, dwStyleMask, dwStyleExMask);
}

void CExtGridCellPassword::NotifyInplace6(CExtGridWnd& wndGrid, CWnd& wndInplace, LONG nVisibleColNo,
                                          LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                          DWORD dwAreaFlags, bool& bReadOnly, bool& bPassword, COLORREF& clrBack,
                                          COLORREF& clrText)
{
    // The base receives bPassword by reference and may change it, so it runs before the flag is
    // forced on.
    CExtGridCellString::NotifyInplace6(wndGrid, wndInplace, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType,
                                       nRowType, dwAreaFlags, bReadOnly, bPassword, clrBack, clrText);
    // The editor is made with ES_PASSWORD and the cell's password character.
    bPassword = true;
}

// Draws as many mask characters as the text is long, using the same font, colour and alignment
// hooks as ordinary text.
void CExtGridCellPassword::PaintText(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType,
                                     INT nRowType, const RECT& rcCellText, DWORD dwAreaFlags,
                                     DWORD dwHelperPaintFlags) const
{
    const CRect rc(rcCellText);
    if (rc.IsRectEmpty() || !dc.RectVisible(&rc) || IsHidden(*this))
        return;
    // Cells with the row/column number style go to the base, which paints them without this mask,
    // provided the area flag is set and the column type or row type is not 0.
    if ((dwAreaFlags & 0x100) != 0 && (GetStyle() & __EGCS_HDR_ROW_COLUMN_NUMBER) != 0 &&
        (nColType != 0 || nRowType != 0))
    {
        CExtGridCellString::PaintText(wndGrid, dc, nColNo, nRowNo, nColType, nRowType, rcCellText, dwAreaFlags,
                                      dwHelperPaintFlags);
        return;
    }
    // Just the length is needed, so the cell's own buffer is tried first. If that is missing or
    // empty, GetText is asked, since it may supply text from elsewhere.
    LPCTSTR buffer = GetTextBuffer();
    int length = buffer != NULL ? lstrlen(buffer) : 0;
    if (length == 0)
    {
        CString text;
        GetText(text);
        length = text.GetLength();
    }
    if (length == 0)
        return;
    bool destroy = false;
    // GetPaintFont reports through destroy whether the font must be deleted here. With a NULL font
    // the grid's own font is selected, and that one is not deleted.
    HFONT font = GetPaintFont(wndGrid, nColNo, nRowNo, nColType, nRowType, destroy);
    HGDIOBJ oldFont =
        ::SelectObject(dc.GetSafeHdc(), font != NULL ? font : const_cast<CExtGridWnd&>(wndGrid).GetGridFont());
    const COLORREF color = GetTextColor(wndGrid, nColNo, nRowNo, nColType, nRowType, dwAreaFlags, dwHelperPaintFlags);
    // COLORREF(-1) means the cell asks for no colour of its own. The same value in oldColor later
    // shows that there is nothing to restore.
    const COLORREF oldColor = color != COLORREF(-1) ? dc.SetTextColor(color) : COLORREF(-1);
    CString mask(GetPasswordChar(), length);
    // DrawText takes a modifiable rectangle, so it gets a copy of the constant one.
    CRect draw(rc);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(mask, &draw,
                GetDrawTextFlags(wndGrid, nColNo, nRowNo, nColType, nRowType, dwAreaFlags, dwHelperPaintFlags, false));
    dc.SetBkMode(oldMode);
    if (oldColor != COLORREF(-1))
        dc.SetTextColor(oldColor);
    ::SelectObject(dc.GetSafeHdc(), oldFont);
    // Deletion waits until the old font is back in the device context, because a GDI object must
    // not be deleted while it is selected.
    if (destroy && font != NULL)
        ::DeleteObject(font);
}
