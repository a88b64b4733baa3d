// CExtGridCell: the editing hooks. Making the text editor, filtering its
// keys, checking its text and storing the committed value of each editor
// kind; every hook offers the event to the grid's counterpart first.
#include "ExtGridCell.h"

#include <algorithm>
#include <cmath>

#include "ExtGridCellDateTime.h"
#include "ExtGridInplaceEdit.h"
#include "ExtGridWnd.h"
#include "controls/ExtEditHotKeyBase.h"

namespace
{
// A field editor with blank fields hands over no value: the cell shows
// nothing rather than day zero (30 December 1899, or 0 seconds).
bool IsNull(const VARIANT& value)
{
    return value.vt == VT_NULL || value.vt == VT_EMPTY;
}

// Converts into a separate variant, so the caller's value keeps its type; the const_cast only
// satisfies the API, which reads the source. A value that does not convert gives 0.0, the same as
// a true zero, which is why the commit methods ask IsNull before they call this.
double DaysOf(const VARIANT& value)
{
    VARIANT copy;
    ::VariantInit(&copy);
    double days = 0.0;
    if (SUCCEEDED(::VariantChangeType(&copy, const_cast<VARIANT*>(&value), 0, VT_R8)))
        days = copy.dblVal;
    ::VariantClear(&copy);
    return days;
}
} // namespace

// Returns the window of the editor, or NULL when the cell is not to be edited or no editor could
// be made. A window supplied by the grid is returned as it is, without the width adjustment below.
HWND CExtGridCell::CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                                        LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra,
                                        const RECT& rcCell, const RECT& rcInplaceControl, LONG nLastEditedColNo,
                                        LONG nLastEditedRowNo)
{
    // Tested before the grid's hook, so the grid is never asked for an editor on a read-only cell.
    if ((GetStyle() & __EGCS_READ_ONLY) != 0)
        return NULL;
    HWND supplied =
        wndGrid.OnCreateInplaceControl(*this, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType,
                                       rcCellExtra, rcCell, rcInplaceControl, nLastEditedColNo, nLastEditedRowNo);
    if (supplied != NULL)
        return supplied;
    CRect editor = rcInplaceControl;
    if ((GetStyleEx() & __EGCS_EX_AUTO_WIDTH) != 0)
    {
        // Wide enough for the text and six spaces, within the client area.
        CString text;
        GetText(text);
        CClientDC dc(&wndGrid);
        bool temporary = false;
        HFONT font = GetPaintFont(wndGrid, nColNo, nRowNo, nColType, nRowType, temporary);
        // The grid's own font stands in when the cell has none. The previous font goes back into
        // the DC before the delete below, because a GDI font must not be deleted while it is
        // selected.
        HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), font != NULL ? font : wndGrid.GetGridFont());
        UINT flags = GetDrawTextFlags(wndGrid, nColNo, nRowNo, nColType, nRowType, 0, 0, true);
        // Alignment only places text inside a rectangle. The measurement starts from an empty one
        // and needs nothing but the extent, so these flags are dropped.
        flags &= ~(DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM);
        CRect measured(0, 0, 0, 0);
        dc.DrawText(text + _T("      "), &measured, flags | DT_CALCRECT);
        ::SelectObject(dc.GetSafeHdc(), old);
        // Ownership follows the flag set by GetPaintFont: only a font marked temporary belongs to
        // this method, any other must survive it.
        if (temporary && font != NULL)
            ::DeleteObject(font);
        CRect client;
        wndGrid.GetClientRect(&client);
        // The left edge stays and only the right one moves. With left 100, a cell 80 wide, text
        // measuring 150 and a client area ending at 220, the right edge becomes min(250, 220) =
        // 220. Text that fits leaves the rectangle unchanged.
        if (editor.Width() < measured.Width())
            editor.right = std::min(editor.left + measured.Width(), client.right);
    }
    // Declared outside the try so that the handler can see it: a throwing constructor leaves it
    // NULL, and then there is no window to destroy.
    CExtGridInplaceEdit* edit = NULL;
    try
    {
        edit = new CExtGridInplaceEdit(wndGrid, *this, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType,
                                       rcCellExtra, rcCell, editor, nLastEditedColNo, nLastEditedRowNo);
        if (!edit->Create())
            return NULL; // the editor deleted itself
    }
    catch (CException* e)
    {
        e->Delete();
        if (edit != NULL && edit->GetSafeHwnd() != NULL)
            edit->DestroyWindow();
        return NULL;
    }
    return edit->GetSafeHwnd();
}

// True means that the key is used up and the editor must not act on it. Alt is taken on key down
// and key up alike, since bKeyDownEvent is not tested for it.
bool CExtGridCell::FilterInplaceKey(HWND hWndInplaceControl, CExtGridWnd& wndGrid, UINT nChar, UINT nRepCnt,
                                    UINT nFlags, bool bKeyDownEvent)
{
    if (wndGrid.OnFilterInplaceKey(*this, hWndInplaceControl, nChar, nRepCnt, nFlags, bKeyDownEvent))
        return true;
    // Alt alone would open the frame's menu under the editor.
    return nChar == VK_MENU;
}

// Ends the running editor and then presses the drop-down button with the position the editor had,
// as a click would. False means that nothing was ended or pressed, so the caller can still handle
// the key. bVerify chooses between the editor's two ways to end, EndEdit and CommitAndClose.
bool CExtGridCell::DropDownFromEditor(HWND hWndInplaceControl, CExtGridWnd& wndGrid, bool bVerify)
{
    bool enabled = false, pressed = false, tracks = false;
    UINT delay = 0;
    // Finds only a window that already has a permanent MFC object of this class. Any other
    // control, such as one supplied by the grid, gives NULL and the method returns false.
    CExtGridInplaceEdit* editor = DYNAMIC_DOWNCAST(CExtGridInplaceEdit, CWnd::FromHandlePermanent(hWndInplaceControl));
    // The order matters: enabled is filled in by GetButtonState, so it can be read only after that
    // call has succeeded.
    if (editor == NULL || (GetStyle() & __EGCS_BUTTON_DROPDOWN) == 0 ||
        !GetButtonState(wndGrid, __EBTT_DROPDOWN, enabled, pressed, tracks, delay) || !enabled)
        return false;
    // The editor is gone after its end: keep what the button needs.
    const CRect extra = editor->m_rcCellExtra, cell = editor->m_rcCell;
    const LONG column = editor->m_nColNo, row = editor->m_nRowNo;
    const INT ct = editor->m_nColType, rt = editor->m_nRowType;
    if (bVerify)
        editor->EndEdit(true);
    else
        editor->CommitAndClose(true);
    // A virtual call, so a derived cell's own button handling runs here too. It comes after the
    // editor's end so that the handler works with the stored text.
    OnButtonPressed(wndGrid, __EBTT_DROPDOWN, extra, cell, column, row, ct, rt);
    return true;
}

bool CExtGridCell::FilterInplaceMessage(HWND, CExtGridWnd&, UINT, WPARAM, LPARAM)
{
    return false;
}

// True accepts the text. A true from the grid settles it without any parsing, while false is no
// refusal but hands the decision to the cell. sTextNew is passed by reference, so ParseText sees
// whatever the grid made of it.
bool CExtGridCell::VerifyInplaceText(HWND hWndInplaceControl, CExtGridWnd& wndGrid, LPCTSTR sTextInitial,
                                     LPCTSTR sTextPrevious, CString& sTextNew, bool bEndEdit)
{
    if (wndGrid.OnVerifyInplaceText(*this, hWndInplaceControl, sTextInitial, sTextPrevious, sTextNew, bEndEdit))
        return true;
    // While the user is still typing, every text passes, because a half-typed value often does not
    // parse yet. Only the end of the edit has to produce a valid one.
    if (!bEndEdit)
        return true;
    return SUCCEEDED(ParseText(sTextNew));
}

bool CExtGridCell::NotifyInplace0(LRESULT& lResult, UINT nMessage, WPARAM wParam, LPARAM lParam,
                                  HWND hWndInplaceControl, CExtGridWnd& wndGrid, LONG, LONG, LONG, LONG, INT, INT,
                                  const RECT&, const RECT&, const RECT&)
{
    // The grid's answer is returned unchanged, and lResult goes through by reference so that the
    // grid can set the message result itself.
    return wndGrid.OnNotifyInplace0(*this, lResult, nMessage, wParam, lParam, hWndInplaceControl);
}

// The value checks of the other editors tell the grid and accept.
bool CExtGridCell::NotifyInplace1(HWND hWnd, CExtGridWnd& wndGrid, const VARIANT& varOld, const VARIANT& varNew,
                                  bool bEndEdit)
{
    wndGrid.OnNotifyInplace1(*this, hWnd, varOld, varNew, bEndEdit);
    return true;
}

bool CExtGridCell::NotifyInplace2(HWND hWnd, CExtGridWnd& wndGrid, const VARIANT& varOld, const VARIANT& varNew,
                                  bool bEndEdit)
{
    wndGrid.OnNotifyInplace2(*this, hWnd, varOld, varNew, bEndEdit);
    return true;
}

bool CExtGridCell::NotifyInplace3(HWND hWnd, CExtGridWnd& wndGrid, DWORD dwOld, DWORD dwNew, bool bEndEdit)
{
    wndGrid.OnNotifyInplace3(*this, hWnd, dwOld, dwNew, bEndEdit);
    return true;
}

bool CExtGridCell::NotifyInplace4(HWND hWnd, CExtGridWnd& wndGrid, LONG nOld, LONG nNew, bool bEndEdit)
{
    wndGrid.OnNotifyInplace4(*this, hWnd, nOld, nNew, bEndEdit);
    return true;
}

bool CExtGridCell::NotifyInplace5(HWND hWnd, CExtGridWnd& wndGrid, DWORD dwOld, DWORD dwNew, bool bEndEdit)
{
    wndGrid.OnNotifyInplace5(*this, hWnd, dwOld, dwNew, bEndEdit);
    return true;
}

// The read-only and password flags and both colours are references: the grid may change them, and
// the cell adds no choice of its own. The font cell overrides this to show its text without
// letting it be typed.
void CExtGridCell::NotifyInplace6(CExtGridWnd& wndGrid, CWnd& wndInplace, LONG nVisibleColNo, LONG nVisibleRowNo,
                                  LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, DWORD dwAreaFlags,
                                  bool& bReadOnly, bool& bPassword, COLORREF& clrBack, COLORREF& clrText)
{
    wndGrid.OnNotifyInplace6(*this, wndInplace, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType,
                             dwAreaFlags, bReadOnly, bPassword, clrBack, clrText);
}

void CExtGridCell::CommitInplaceText(HWND hWnd, CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                                     LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, LPCTSTR sTextNew, bool bSave)
{
    // The text is stored before the grid is told, so its handler already reads the new value from
    // the cell. The grid is called with bSave false as well and can tell a dropped edit by that
    // flag. The other commit methods keep the same order.
    if (bSave)
        SetText(sTextNew);
    wndGrid.OnCommitInplaceText(*this, hWnd, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType, sTextNew,
                                bSave);
}

void CExtGridCell::CommitInplaceDateTime(HWND hWnd, CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                                         LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, const VARIANT& varNew,
                                         bool bSave)
{
    // The null test has to come first: DaysOf would turn a null into 0.0, which formats as a real
    // date.
    if (bSave)
        SetText(IsNull(varNew) ? CString() : COleDateTime((DATE)DaysOf(varNew)).Format(0, 0x400));
    wndGrid.OnCommitInplaceDateTime(*this, hWnd, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType,
                                    varNew, bSave);
}

void CExtGridCell::CommitInplaceDuration(HWND hWnd, CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                                         LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, const VARIANT& varNew,
                                         bool bSave)
{
    if (bSave)
    {
        CString text;
        // For a null value the string stays empty and is stored that way, which clears the cell.
        // Otherwise the days are turned into seconds and written as a plain 64-bit integer without
        // a unit.
        if (!IsNull(varNew))
            text.Format(_T("%lld"), zvgrid::DurationSeconds(DaysOf(varNew)));
        SetText(text);
    }
    wndGrid.OnCommitInplaceDuration(*this, hWnd, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType,
                                    varNew, bSave);
}

void CExtGridCell::CommitInplaceHotKey(HWND hWnd, CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                                       LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, DWORD dwNew, bool bSave)
{
    if (bSave)
    {
        // The high word carries the modifier flags, cut to a byte, and the low word the key.
        // 0x00090043 gives fVirt 9, which is FVIRTKEY | FCONTROL, and key 0x43, the letter C. The
        // command id stays 0, as only the key's text is wanted.
        ACCEL accel = {};
        accel.fVirt = (BYTE)HIWORD(dwNew);
        accel.key = LOWORD(dwNew);
        SetText(CExtEditHotKeyBase::FormatAccelText(accel));
    }
    wndGrid.OnCommitInplaceHotKey(*this, hWnd, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType, dwNew,
                                  bSave);
}

void CExtGridCell::CommitInplaceNumber(HWND hWnd, CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                                       LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, LONG nNew, bool bSave)
{
    if (bSave)
    {
        CString text;
        // Plain decimal digits without grouping, whatever the user's locale: -1500 is stored as
        // "-1500".
        text.Format(_T("%ld"), nNew);
        SetText(text);
    }
    wndGrid.OnCommitInplaceNumber(*this, hWnd, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType, nNew,
                                  bSave);
}

void CExtGridCell::CommitInplaceIPAddress(HWND hWnd, CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                                          LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, DWORD dwNew, bool bSave)
{
    if (bSave)
    {
        CString text;
        // The highest byte is written first. In 0x0A000001 the first part is 10, the two middle
        // ones are 0 and the last is 1. The masks keep each part within 0 to 255.
        text.Format(_T("%d.%d.%d.%d"), (int)((dwNew >> 24) & 0xFF), (int)((dwNew >> 16) & 0xFF),
                    (int)((dwNew >> 8) & 0xFF), (int)(dwNew & 0xFF));
        SetText(text);
    }
    wndGrid.OnCommitInplaceIPAddress(*this, hWnd, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType,
                                     dwNew, bSave);
}
