// The in-place editors' shared state and protocol, and the text editor.
#include "ExtGridInplaceEdit.h"

#include <algorithm>

#include "ExtGridInputUtil.h"
#include "ExtGridWnd.h"

namespace
{
// The length is asked first so that the buffer fits the whole text plus its terminator; an empty
// window gives n = 0 and an empty string.
CString WindowText(HWND hWnd)
{
    CString text;
    const int n = ::GetWindowTextLength(hWnd);
    ::GetWindowText(hWnd, text.GetBuffer(n + 1), n + 1);
    // Called without a length, this cuts the string at its terminator, so a text shorter than the
    // announced length leaves no stray characters.
    text.ReleaseBuffer();
    return text;
}

bool IsArrow(UINT key)
{
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

// Messages that change the text without a key; the no-verification option
// lets them through unchecked.
bool SetsText(UINT message)
{
    // Typed characters and key downs are not listed here: WindowProc tests for them by itself,
    // because they are checked even when the no-verification option is set.
    switch (message)
    {
    case WM_SETTEXT:
    case EM_REPLACESEL:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
        return true;
    }
    return false;
}
} // namespace

// ---------------------------------------------------------------------------
// Shared state

CExtGridInplaceState::CExtGridInplaceState(CExtGridWnd& grid, CExtGridCell& cell, LONG nVisibleColNo,
                                           LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                           const RECT& rcCellExtra, const RECT& rcCell, const RECT& rcInplaceControl,
                                           LONG nLastEditedColNo, LONG nLastEditedRowNo)
    : m_wndGrid(grid), m_cell(cell), m_nVisibleColNo(nVisibleColNo), m_nVisibleRowNo(nVisibleRowNo), m_nColNo(nColNo),
      m_nRowNo(nRowNo), m_nColType(nColType), m_nRowType(nRowType), m_nEditingFlags(0),
      m_nLastEditedColNo(nLastEditedColNo), m_nLastEditedRowNo(nLastEditedRowNo), m_rcCellExtra(rcCellExtra),
      m_rcCell(rcCell), m_rcInplaceControl(rcInplaceControl), m_rcMargins(3, 2, 2, 2),
      m_nFrameFlags((cell.GetStyleEx() & __EGCS_EX_NO_INPLACE_FRAME) != 0 ? 0 : FRAME_LINE)
{
    // The control reaches one pixel beyond the given rectangle on each side. The initial copy is
    // taken afterwards, so the minimum width that WidenToText keeps includes this: a rectangle 80
    // wide gives a minimum of 82.
    m_rcInplaceControl.InflateRect(1, 1);
    m_rcInplaceControlInitial = m_rcInplaceControl;
}

// Tries the cell's font, then the grid's, then two stock fonts, and builds m_font from the
// description of the first one found. The editor thus owns its font and does not depend on how
// long the source lives.
bool CExtGridInplaceState::MakeFont()
{
    bool temporary = false;
    HFONT font = m_cell.GetPaintFont(m_wndGrid, m_nColNo, m_nRowNo, m_nColType, m_nRowType, temporary);
    if (font == NULL)
    {
        // The grid's font is not the editor's to delete, so the flag must not survive from the
        // cell's answer.
        temporary = false;
        font = m_wndGrid.GetGridFont();
    }
    if (font == NULL)
        font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    if (font == NULL)
        font = (HFONT)::GetStockObject(SYSTEM_FONT);
    if (font == NULL)
        return false;
    LOGFONT lf = {};
    // The description has to be read before a temporary font is deleted below.
    const bool read = ::GetObject(font, sizeof(lf), &lf) == sizeof(lf);
    if (temporary)
        ::DeleteObject(font);
    return read && m_font.CreateFontIndirect(&lf);
}

bool CExtGridInplaceState::AskCell(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    return m_cell.NotifyInplace0(result, message, wParam, lParam, hWnd, m_wndGrid, m_nVisibleColNo, m_nVisibleRowNo,
                                 m_nColNo, m_nRowNo, m_nColType, m_nRowType, m_rcCellExtra, m_rcCell,
                                 m_rcInplaceControl);
}

// Left and Right depend on style bit 0x20, Up and Down on 0x40. The callers test for an arrow key
// first, because any key other than Left or Right is treated here as vertical.
bool CExtGridInplaceState::ArrowMayLeave(UINT key) const
{
    if (!IsDataCell() || zvgrid::KeyDown(VK_CONTROL) || zvgrid::KeyDown(VK_SHIFT))
        return false;
    const bool horz = key == VK_LEFT || key == VK_RIGHT;
    const DWORD style = m_wndGrid.GetGridStyle();
    if ((style & (horz ? 0x20 : 0x40)) == 0)
        return false;
    // An open-ended axis has no neighbour known to exist.
    if ((horz ? m_wndGrid.GetHorzScrollType() : m_wndGrid.GetVertScrollType()) == CExtGridWnd::SCROLL_TYPE_OPEN)
        return false;
    if (key == VK_LEFT)
        return m_nColNo > 0;
    // With five columns, Right leaves from columns 0 to 3 and stays in the editor in column 4.
    if (key == VK_RIGHT)
        return m_nColNo < m_wndGrid.GetColumnCount() - 1;
    // Up and Down are not held against the row count: at the first or last row the key still ends
    // the edit, and the grid decides what to do with it.
    return true;
}

// Static because the editor object is normally deleted by now; only its old window handle is used,
// to see that the editor is really gone. If that window still exists, no new edit is started.
LRESULT CExtGridInplaceState::HopToNeighbour(CExtGridWnd& grid, HWND hEditor, UINT key, LPARAM lParam)
{
    HWND hGrid = grid.GetSafeHwnd();
    const LRESULT result = ::SendMessage(hGrid, WM_KEYDOWN, key, lParam);
    // The grid's key handling may have destroyed the grid, or left its window
    // to another object: only the same grid on the same window edits on.
    if (::IsWindow(hGrid) && !::IsWindow(hEditor) && CWnd::FromHandlePermanent(hGrid) == &grid)
        grid.EditCell(-1, -1, 0, 0, true, NULL);
    return result;
}

// CommonMessage lets the control compute its client area first, and the margins are then taken off
// that. With margins of 3, 2, 2, 2 an area of 100 by 20 becomes 95 by 16.
void CExtGridInplaceState::NcCalcSize(NCCALCSIZE_PARAMS* params) const
{
    RECT& rc = params->rgrc[0];
    rc.left += m_rcMargins.left;
    rc.top += m_rcMargins.top;
    rc.right -= m_rcMargins.right;
    rc.bottom -= m_rcMargins.bottom;
    // An area narrower than the margins collapses to zero width instead of turning inside out: 0
    // to 4 becomes 3 to 2, then 3 to 3.
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
}

void CExtGridInplaceState::NcPaint(HWND hWnd, COLORREF back)
{
    CRect window, client;
    ::GetWindowRect(hWnd, &window);
    ::GetClientRect(hWnd, &client);
    ::MapWindowPoints(hWnd, NULL, (POINT*)&client, 2);
    if (client == window)
        return; // no frame to paint
    // A window DC has its origin at the window's corner. The client rectangle must be shifted
    // first, since the next line sets the window's own corner to zero.
    client.OffsetRect(-window.TopLeft());
    window.OffsetRect(-window.TopLeft());
    HDC hdc = ::GetWindowDC(hWnd);
    if (hdc == NULL)
        return;
    CDC* dc = CDC::FromHandle(hdc);
    // With the client area clipped out, the fill below touches just the margin and cannot wipe the
    // control's text.
    dc->ExcludeClipRect(&client);
    dc->FillSolidRect(&window, back == (COLORREF)-1 ? m_wndGrid.GetThemeColor(COLOR_WINDOW) : back);
    if ((m_nFrameFlags & FRAME_LINE) != 0)
    {
        const COLORREF line = m_wndGrid.GetThemeColor(COLOR_3DDKSHADOW);
        dc->Draw3dRect(&window, line, line);
    }
    ::ReleaseDC(hWnd, hdc);
}

// Does not end the edit itself: the editor loses the focus while the message is being sent, and
// the focus-loss handling commits. The editor may therefore be deleted when SendMessage returns,
// so no member is used after it. On false the Tab key goes on to the control.
bool CExtGridInplaceState::MoveDialogFocus()
{
    if ((m_wndGrid.GetStyle() & WS_POPUP) != 0)
        return false;
    CWnd* parent = m_wndGrid.GetParent();
    if (parent == NULL)
        return false;
    parent->SendMessage(WM_NEXTDLGCTL, zvgrid::KeyDown(VK_SHIFT) ? 1 : 0, 0);
    return true;
}

bool CExtGridInplaceState::IsCommitKey(UINT key) const
{
    // Ctrl+Enter stays in a multi-line cell's editor: it breaks the line.
    return key == VK_RETURN && !((m_cell.GetStyleEx() & __EGCS_EX_WRAP_TEXT) != 0 && zvgrid::KeyDown(VK_CONTROL));
}

// When this returns true the editor may already be deleted, so the caller must return at once
// without touching a member.
bool CExtGridInplaceState::OnEditKey(HWND hWnd, UINT key, LPARAM lParam, LRESULT& result)
{
    result = 0;
    if (IsCommitKey(key))
    {
        EndEdit(true);
        return true;
    }
    if (key == VK_ESCAPE)
    {
        EndEdit(false);
        return true;
    }
    if (key == VK_TAB)
        return MoveDialogFocus();
    if (!IsArrow(key) || !ArrowMayLeave(key))
        return false;
    // Up and Down skip the caret test and leave from anywhere in the text.
    if ((key == VK_LEFT || key == VK_RIGHT) && !IsAtSide(hWnd, key))
        return false;
    // EndEdit deletes this editor: keep what the hop needs.
    CExtGridWnd& grid = m_wndGrid;
    // A text refused by the final check turns this into a cancel, but the hop to the neighbour
    // still takes place.
    EndEdit(true);
    result = HopToNeighbour(grid, hWnd, key, lParam);
    return true;
}

// In "abc" Left leaves with the caret at 0 and Right with the caret at 3. A selection is never at
// a side, so with the whole text selected the first arrow stays in the control.
bool CExtGridInplaceState::IsAtSide(HWND hWnd, UINT key) const
{
    DWORD start = 0, end = 0;
    ::SendMessage(hWnd, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    if (key == VK_LEFT)
        return start == 0 && end == 0;
    return start == end && (int)end == ::GetWindowTextLength(hWnd);
}

CExtGridInplaceState::Setup CExtGridInplaceState::AskSetup(CWnd& editor)
{
    Setup setup;
    m_cell.NotifyInplace6(m_wndGrid, editor, m_nVisibleColNo, m_nVisibleRowNo, m_nColNo, m_nRowNo, m_nColType,
                          m_nRowType, CExtGridHitTestInfo::AreaOfTypes(m_nColType, m_nRowType), setup.readOnly,
                          setup.password, setup.back, setup.text);
    setup.readOnly = setup.readOnly || (m_cell.GetStyle() & (__EGCS_NO_INPUT | __EGCS_READ_ONLY)) != 0;
    return setup;
}

// The colour for state 0 wins over the one for state 1, and the fall-back counts only when both
// are -1. CellBkColor follows the same order.
COLORREF CExtGridInplaceState::CellTextColor(COLORREF fallBack) const
{
    const COLORREF text0 = m_cell.GetStateTextColor(0), text1 = m_cell.GetStateTextColor(1);
    return text0 != (COLORREF)-1 ? text0 : text1 != (COLORREF)-1 ? text1 : fallBack;
}

COLORREF CExtGridInplaceState::CellBkColor(COLORREF fallBack) const
{
    const COLORREF back0 = m_cell.GetStateBkColor(0), back1 = m_cell.GetStateBkColor(1);
    return back0 != (COLORREF)-1 ? back0 : back1 != (COLORREF)-1 ? back1 : fallBack;
}

// SWP_FRAMECHANGED makes Windows ask for the client area again, so that the margins from
// NcCalcSize take effect before the editor is used.
void CExtGridInplaceState::ShowAndFocus(CWnd& wnd)
{
    wnd.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    wnd.SetFocus();
    m_nFrameFlags &= ~FRAME_CREATING;
}

// ---------------------------------------------------------------------------
// Text editor

IMPLEMENT_DYNAMIC(CExtGridInplaceEdit, CExtEditBase)

CExtGridInplaceEdit::CExtGridInplaceEdit(CExtGridWnd& grid, CExtGridCell& cell, LONG nVisibleColNo, LONG nVisibleRowNo,
                                         LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra,
                                         const RECT& rcCell, const RECT& rcInplaceControl, LONG nLastEditedColNo,
                                         LONG nLastEditedRowNo)
    : CExtGIE<CExtEditBase>(grid, cell, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType, rcCellExtra,
                            rcCell, rcInplaceControl, nLastEditedColNo, nLastEditedRowNo),
      m_nFlags(0)
{
}

bool CExtGridInplaceEdit::Create()
{
    if (m_wndGrid.GetSafeHwnd() == NULL || !MakeFont())
    {
        // No window exists yet, so PostNcDestroy will not run and the object has to be deleted
        // here. After a false result the caller's pointer is dead.
        delete this;
        return false;
    }
    const UINT textFlags = m_cell.GetDrawTextFlags(m_wndGrid, m_nColNo, m_nRowNo, m_nColType, m_nRowType, 0, 0, false);
    // Asked before the window is made, because the read-only and password answers become window
    // styles below.
    const Setup setup = AskSetup(*this);
    m_nFrameFlags |= FRAME_CREATING;
    // Created without WS_VISIBLE: text, font and selection are set while it is hidden, and
    // ShowAndFocus shows it finished.
    DWORD style = WS_CHILD;
    style |= (textFlags & DT_WORDBREAK) != 0 ? ES_MULTILINE | ES_AUTOVSCROLL : ES_AUTOHSCROLL;
    if ((textFlags & DT_RIGHT) != 0)
        style |= ES_RIGHT;
    else if ((textFlags & DT_CENTER) != 0)
        style |= ES_CENTER;
    if (setup.readOnly)
        style |= ES_READONLY;
    if (setup.password)
        style |= ES_PASSWORD;
    if (!CreateEx(0, _T("EDIT"), _T(""), style, m_rcInplaceControl, &m_wndGrid, 0))
    {
        // The window, when it came to exist, deleted this object already.
        return false;
    }
    if (setup.password)
        SendMessage(EM_SETPASSWORDCHAR, (WPARAM)m_cell.GetPasswordChar());
    ApplyEditColors(setup);
    // Both texts are set before any editing, so closing without a change hands the cell its own
    // text back.
    m_cell.GetInplaceText(m_strLast);
    m_strInitial = m_strLast;
    if (!m_strLast.IsEmpty())
    {
        // The cell's own text is not offered back to it for checking.
        const BYTE flags = m_nFlags;
        m_nFlags |= FLAG_NO_VERIFY;
        // WindowProc passes this straight to the control instead of through ChangeText, but an
        // auto-width cell still gets its editor widened to the starting text.
        SetWindowText(m_strLast);
        m_nFlags = flags;
    }
    SendMessage(WM_SETFONT, (WPARAM)m_font.GetSafeHandle(), TRUE);
    // The frame margins already keep the text off the border, so the control's own side margins
    // are set to zero.
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    // Moving along a row puts the caret at the side the user came from.
    if (m_nLastEditedRowNo == m_nRowNo && m_nColNo == m_nLastEditedColNo + 1)
        SendMessage(EM_SETSEL, 0, 0);
    else if (m_nLastEditedRowNo == m_nRowNo && m_nLastEditedColNo == m_nColNo + 1)
        SendMessage(EM_SETSEL, (WPARAM)-1, -1);
    else
        SendMessage(EM_SETSEL, 0, -1);
    SendMessage(EM_SCROLLCARET);
    ShowAndFocus(*this);
    return true;
}

// The proposed text is passed by reference, so the cell can adjust it; CheckValue then keeps the
// adjusted text as the last accepted one.
bool CExtGridInplaceEdit::VerifyValue(LPCTSTR sTextInitial, LPCTSTR sTextPrevious, CString& sTextNew, bool bFinal)
{
    return m_cell.VerifyInplaceText(m_hWnd, m_wndGrid, sTextInitial, sTextPrevious, sTextNew, bFinal);
}

bool CExtGridInplaceEdit::CheckValue(bool bFinal)
{
    CString proposed = WindowText(m_hWnd);
    if (!VerifyValue(m_strInitial, m_strLast, proposed, bFinal))
        return false;
    m_strLast = proposed;
    return true;
}

// Hands over m_strLast rather than the window's text, so a refused text never reaches the cell.
// The hook is called on a cancel too, with bSave false.
void CExtGridInplaceEdit::CommitAndClose(bool bSave)
{
    HWND hWnd = m_hWnd;
    // The commit may destroy the grid or this window: keep what is needed.
    m_cell.CommitInplaceText(hWnd, m_wndGrid, m_nVisibleColNo, m_nVisibleRowNo, m_nColNo, m_nRowNo, m_nColType,
                             m_nRowType, m_strLast, bSave);
    if (::IsWindow(hWnd))
        ::DestroyWindow(hWnd);
}

// Destroying the window takes the focus away, which calls EndEdit again; the ending flag set in
// EndOnce makes that second call do nothing.
void CExtGridInplaceEdit::EndEdit(bool bSave)
{
    EndOnce(*this, bSave);
}

void CExtGridInplaceEdit::RestoreText(const CString& text, DWORD selStart, DWORD selEnd)
{
    // Without redraw, so that the refused text never shows; replacing the
    // whole text rather than setting it keeps the edit's undo.
    SetRedraw(FALSE);
    // The base class's procedure is called directly, so that neither the cell's message hook nor
    // the change check sees the restoring messages.
    CExtEditBase::WindowProc(EM_SETSEL, 0, -1);
    CExtEditBase::WindowProc(EM_REPLACESEL, TRUE, (LPARAM)(LPCTSTR)text);
    CExtEditBase::WindowProc(EM_SETSEL, selStart, selEnd);
    CExtEditBase::WindowProc(EM_SCROLLCARET, 0, 0);
    SetRedraw(TRUE);
    Invalidate();
    UpdateWindow();
}

// The control applies the message first and the result is judged afterwards. If "12" becomes "12x"
// and the cell refuses it, "12" comes back with the selection as it was before the key. Key downs
// that change nothing have their text checked as well.
LRESULT CExtGridInplaceEdit::ChangeText(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A character may arrive while a check runs: the outer check keeps its flag.
    const BYTE changing = m_nFlags & FLAG_CHANGING;
    m_nFlags |= FLAG_CHANGING;
    const CString before = WindowText(m_hWnd);
    DWORD selStart = 0, selEnd = 0;
    CExtEditBase::WindowProc(EM_GETSEL, (WPARAM)&selStart, (LPARAM)&selEnd);
    HWND hWnd = m_hWnd;
    const LRESULT result = CExtEditBase::WindowProc(message, wParam, lParam);
    // The control or the cell's check may end editing and destroy this editor.
    if (::IsWindow(hWnd) && !CheckValue(false) && ::IsWindow(hWnd))
        RestoreText(before, selStart, selEnd);
    // A nested run finds the flag set and leaves it set; the outermost run found it clear and
    // clears it again.
    if (::IsWindow(hWnd))
        m_nFlags = (BYTE)((m_nFlags & ~FLAG_CHANGING) | changing);
    return result;
}

// Changes the width only. The text is measured with m_font, so the result does not depend on the
// control having received its font yet.
void CExtGridInplaceEdit::WidenToText()
{
    CRect window, client;
    GetWindowRect(&window);
    m_wndGrid.ScreenToClient(&window);
    m_wndGrid.GetClientRect(&client);
    UINT flags = m_cell.GetDrawTextFlags(m_wndGrid, m_nColNo, m_nRowNo, m_nColType, m_nRowType, 0, 0, true);
    flags &= ~0x0FU; // alignment: the text is measured from the left
    if ((m_cell.GetStyleEx() & __EGCS_EX_WRAP_TEXT) != 0)
        flags |= DT_WORDBREAK;
    // A wrapping text breaks only at the grid's right edge.
    CRect measured(0, 0, std::max(0, (int)(client.right - window.left)), 0);
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    dc.DrawText(WindowText(m_hWnd) + _T("      "), &measured, flags | DT_CALCRECT);
    dc.SelectObject(old);
    if (measured.Width() == window.Width())
        return;
    CRect rc = window;
    // The grid's edge caps the width first, then the initial width is enforced and wins. With left
    // 100, grid edge 300 and initial width 82, a measured 400 ends at 300 and a measured 50 at
    // 182; with left 250 the right side becomes 332, past the edge.
    rc.right = std::min(rc.left + measured.Width(), client.right);
    rc.right = std::max(rc.right, rc.left + m_rcInplaceControlInitial.Width());
    if (rc == window)
        return;
    // Stored before the move, because AskCell passes this rectangle to the cell with the messages
    // that the move itself sends.
    m_rcInplaceControl = rc;
    MoveWindow(&rc);
}

LRESULT CExtGridInplaceEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!IsEnding() && AskCell(m_hWnd, message, wParam, lParam, result))
        return result;
    if (message == WM_CHAR)
    {
        // Their key downs ended editing or moved the focus already.
        if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_TAB)
        {
            // Enter goes on to the control just where IsCommitKey declines it, in a wrapping cell
            // with Ctrl held.
            if (wParam != VK_RETURN || IsCommitKey(VK_RETURN))
                return 0;
        }
    }
    else if (EditTextMessage(message, wParam, lParam, result))
        return result;
    // Typing is always checked; text set by program only while no check runs
    // and the no-verification option is clear.
    const bool setsText = SetsText(message);
    // Key downs are included because Delete changes the text without sending a character. Text
    // that the cell sets from within its own check finds FLAG_CHANGING set and goes straight to
    // the control, which prevents endless recursion.
    const bool check =
        message == WM_CHAR || message == WM_KEYDOWN || (setsText && (m_nFlags & (FLAG_CHANGING | FLAG_NO_VERIFY)) == 0);
    // The message may destroy the editor, so the handle is kept in a local and tested before any
    // member is used again.
    HWND hWnd = m_hWnd;
    result = check ? ChangeText(message, wParam, lParam) : CExtEditBase::WindowProc(message, wParam, lParam);
    if ((message == WM_CHAR || setsText) && ::IsWindow(hWnd) && m_cell.IsExStyle800())
        WidenToText();
    return result;
}
