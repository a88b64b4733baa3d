// The slider and IP-address in-place editors.
#include "ExtGridInplaceControls.h"
#include "ExtGridWnd.h"

namespace
{
// The widest address the IP editor must show, with room at both ends.
const TCHAR kSampleAddress[] = _T("   000 . 000 . 000 . 000   ");

// An empty cell counts as undefined too, so both editors start from 0 and ignore the value passed
// to Create.
bool IsUndefinedCell(const CExtGridCell& cell)
{
    return (cell.GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) != 0 || cell.IsEmpty();
}
} // namespace

// ---------------------------------------------------------------------------
// Slider

IMPLEMENT_DYNAMIC(CExtGridInplaceSlider, CExtSliderWnd)

CExtGridInplaceSlider::CExtGridInplaceSlider(CExtGridWnd& grid, CExtGridCell& cell, LONG nVisibleColNo,
                                             LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                             const RECT& rcCellExtra, const RECT& rcCell, const RECT& rcInplaceControl,
                                             LONG nLastEditedColNo, LONG nLastEditedRowNo)
    : CExtGIE<CExtSliderWnd>(grid, cell, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType, rcCellExtra,
                             rcCell, rcInplaceControl, nLastEditedColNo, nLastEditedRowNo),
      m_nLast(0), m_nInitial(0)
{
}

bool CExtGridInplaceSlider::Create(LONG nPos, LONG nMin, LONG nMax, LONG nLineSize, LONG nPageSize)
{
    // Both failure paths end with the object deleted; this one does it directly because there is
    // no window to do so.
    if (m_wndGrid.GetSafeHwnd() == NULL || !MakeFont())
    {
        delete this;
        return false;
    }
    const Setup setup = AskSetup(*this);
    m_nFrameFlags |= FRAME_CREATING;
    // Without a colour from the setup, the theme's window colour is the base that CellBkColor
    // works from.
    SetBkColor(CellBkColor(setup.back != (COLORREF)-1 ? setup.back : m_wndGrid.GetThemeColor(COLOR_WINDOW)));
    if (!CSliderCtrl::Create(WS_CHILD | TBS_TOOLTIPS, m_rcInplaceControl, &m_wndGrid, 1))
        return false; // the failed window deleted this object
    SendMessage(WM_SETFONT, (WPARAM)m_font.GetSafeHandle(), TRUE);
    SendMessage(TBM_SETTIPSIDE, TBTS_BOTTOM, 0);
    // A trackbar has no read-only style, so it is disabled instead.
    if (setup.readOnly)
        EnableWindow(FALSE);
    SendMessage(TBM_SETLINESIZE, 0, nLineSize);
    SendMessage(TBM_SETPAGESIZE, 0, nPageSize);
    // The range must be set before the position, because a trackbar limits the position to its
    // range: 150 sent while the default maximum of 100 holds would end up as 100. FALSE holds back
    // the redraw until TBM_SETPOS.
    SendMessage(TBM_SETRANGEMIN, FALSE, nMin);
    SendMessage(TBM_SETRANGEMAX, FALSE, nMax);
    m_nLast = m_nInitial = IsUndefinedCell(m_cell) ? 0 : nPos;
    SendMessage(TBM_SETPOS, TRUE, m_nInitial);
    ShowAndFocus(*this);
    return true;
}

bool CExtGridInplaceSlider::VerifyValue(LONG, LONG nPrevious, LONG nNew, bool bFinal)
{
    return m_cell.NotifyInplace4(m_hWnd, m_wndGrid, nPrevious, nNew, bFinal);
}

// SendMessage passes through this class's own WindowProc. Reading the position does not change it,
// so that inner call starts no second check.
bool CExtGridInplaceSlider::CheckValue(bool bFinal)
{
    const LONG proposed = (LONG)SendMessage(TBM_GETPOS, 0, 0);
    if (!VerifyValue(m_nInitial, m_nLast, proposed, bFinal))
        return false;
    m_nLast = proposed;
    return true;
}

// Commits m_nLast, the last accepted position, without reading the control again.
void CExtGridInplaceSlider::CommitAndClose(bool bSave)
{
    HWND hWnd = m_hWnd;
    m_cell.CommitInplaceNumber(hWnd, m_wndGrid, m_nVisibleColNo, m_nVisibleRowNo, m_nColNo, m_nRowNo, m_nColType,
                               m_nRowType, m_nLast, bSave);
    if (::IsWindow(hWnd))
        ::DestroyWindow(hWnd);
}

void CExtGridInplaceSlider::EndEdit(bool bSave)
{
    EndOnce(*this, bSave);
}

LRESULT CExtGridInplaceSlider::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (AskCell(m_hWnd, message, wParam, lParam, result) || CommonMessage(message, wParam, lParam, result, 0x87))
        return result;
    // Offered before the slider sees it, so a key that ends or leaves editing does not also move
    // the thumb.
    if (message == WM_KEYDOWN && !IsEnding() && OnEditKey(m_hWnd, (UINT)wParam, lParam, result))
        return result;
    HWND hWnd = m_hWnd;
    // The base class is called directly: a SendMessage would re-enter this method, which asks for
    // the position every time, and never return.
    const LONG before = (LONG)CExtSliderWnd::WindowProc(TBM_GETPOS, 0, 0);
    // The position is compared around each message, so keys, mouse and programmed moves are all
    // noticed. If 40 becomes 50 and the cell refuses, m_nLast is still 40 and is put back. The
    // message may also destroy the window, hence the test of the saved handle before any member is
    // read.
    result = CExtSliderWnd::WindowProc(message, wParam, lParam);
    // A refused position is put back at once.
    if (::IsWindow(hWnd) && !IsEnding() && (m_nFrameFlags & FRAME_CREATING) == 0 &&
        (LONG)CExtSliderWnd::WindowProc(TBM_GETPOS, 0, 0) != before && !CheckValue(false))
        CExtSliderWnd::WindowProc(TBM_SETPOS, TRUE, m_nLast);
    return result;
}

// ---------------------------------------------------------------------------
// IP address

CExtGridInplaceEditIPAddress* CExtGridInplaceEditIPAddress::g_pActive = NULL;

IMPLEMENT_DYNAMIC(CExtGridInplaceEditIPAddress, CIPAddressCtrl)

BEGIN_MESSAGE_MAP(CExtGridInplaceEditIPAddress, CIPAddressCtrl)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CExtGridInplaceEditIPAddress::CExtGridInplaceEditIPAddress(CExtGridWnd& grid, CExtGridCell& cell, LONG nVisibleColNo,
                                                           LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType,
                                                           INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                                                           const RECT& rcInplaceControl, LONG nLastEditedColNo,
                                                           LONG nLastEditedRowNo)
    : CExtGIE<CIPAddressCtrl>(grid, cell, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType, rcCellExtra,
                              rcCell, rcInplaceControl, nLastEditedColNo, nLastEditedRowNo),
      m_dwLast(0), m_dwInitial(0)
{
    // Empty slots let OnDestroy run correctly even when the fields were never hooked.
    for (int i = 0; i < FIELD_COUNT; ++i)
    {
        m_hWndFields[i] = NULL;
        m_pfnFieldProcs[i] = NULL;
    }
}

// Wide and high enough for any address, and inside the grid's content area.
void CExtGridInplaceEditIPAddress::FitRect()
{
    // Needs the font from MakeFont and must run before the window is created, since it changes
    // m_rcInplaceControl in place.
    CClientDC dc(&m_wndGrid);
    CFont* old = dc.SelectObject(&m_font);
    CRect measured(0, 0, 0, 0);
    dc.DrawText(kSampleAddress, &measured, DT_CALCRECT | DT_SINGLELINE);
    // The old font goes back so that m_font is not left selected in a device context that is about
    // to be released.
    dc.SelectObject(old);
    CRect& rc = m_rcInplaceControl;
    if (rc.Width() < measured.Width())
        rc.right = rc.left + measured.Width();
    if (rc.Height() < measured.Height() + 2)
        rc.bottom = rc.top + measured.Height() + 2;
    const CRect content = m_wndGrid.GetContentRect();
    // The right edge is corrected before the left, so the left edge wins when the editor is wider
    // than the content. With content 0 to 100 and an editor 20 to 140, the first shift gives -20
    // to 100 and the second 0 to 120. Bottom and top work alike.
    if (rc.right > content.right)
        rc.OffsetRect(content.right - rc.right, 0);
    if (rc.left < content.left)
        rc.OffsetRect(content.left - rc.left, 0);
    if (rc.bottom > content.bottom)
        rc.OffsetRect(0, content.bottom - rc.bottom);
    if (rc.top < content.top)
        rc.OffsetRect(0, content.top - rc.top);
}

bool CExtGridInplaceEditIPAddress::Create(DWORD dwAddress)
{
    if (m_wndGrid.GetSafeHwnd() == NULL || !MakeFont())
    {
        delete this;
        return false;
    }
    const Setup setup = AskSetup(*this);
    m_nFrameFlags |= FRAME_CREATING;
    FitRect();
    if (!CIPAddressCtrl::Create(WS_CHILD | WS_VISIBLE, m_rcInplaceControl, &m_wndGrid, 1))
        return false; // the failed window deleted this object
    SendMessage(WM_SETFONT, (WPARAM)m_font.GetSafeHandle(), TRUE);
    if (setup.readOnly)
        EnableWindow(FALSE);
    // An undefined cell starts at 0, shown as 0.0.0.0. SetAddress makes the fields report changes,
    // which WindowProc does not check while FRAME_CREATING is set.
    m_dwLast = m_dwInitial = IsUndefinedCell(m_cell) ? 0 : dwAddress;
    SetAddress(m_dwInitial);
    ShowAndFocus(*this);
    // Must be set before the fields are hooked: without an active editor, IPAddressFieldProc
    // swallows every message.
    g_pActive = this;
    HookFields();
    return true;
}

// Swaps the window procedure of each child field and keeps the old one. Window and procedure share
// an index, which the field procedure and OnDestroy rely on.
void CExtGridInplaceEditIPAddress::HookFields()
{
    int i = 0;
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL && i < FIELD_COUNT; h = ::GetWindow(h, GW_HWNDNEXT), ++i)
    {
        m_hWndFields[i] = h;
        m_pfnFieldProcs[i] = (WNDPROC)::SetWindowLongPtr(h, GWLP_WNDPROC, (LONG_PTR)&IPAddressFieldProc);
    }
}

DWORD CExtGridInplaceEditIPAddress::GetValue() const
{
    DWORD address = 0;
    GetAddress(address);
    return address;
}

bool CExtGridInplaceEditIPAddress::VerifyValue(DWORD, DWORD dwPrevious, DWORD dwNew, bool bFinal)
{
    return m_cell.NotifyInplace5(m_hWnd, m_wndGrid, dwPrevious, dwNew, bFinal);
}

bool CExtGridInplaceEditIPAddress::CheckValue(bool bFinal)
{
    const DWORD proposed = GetValue();
    if (!VerifyValue(m_dwInitial, m_dwLast, proposed, bFinal))
        return false;
    m_dwLast = proposed;
    return true;
}

void CExtGridInplaceEditIPAddress::CommitAndClose(bool bSave)
{
    HWND hWnd = m_hWnd;
    m_cell.CommitInplaceIPAddress(hWnd, m_wndGrid, m_nVisibleColNo, m_nVisibleRowNo, m_nColNo, m_nRowNo, m_nColType,
                                  m_nRowType, m_dwLast, bSave);
    if (::IsWindow(hWnd))
        ::DestroyWindow(hWnd);
}

void CExtGridInplaceEditIPAddress::EndEdit(bool bSave)
{
    EndOnce(*this, bSave);
}

LRESULT CExtGridInplaceEditIPAddress::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (AskCell(m_hWnd, message, wParam, lParam, result) || CommonMessage(message, wParam, lParam, result, 0x87))
        return result;
    if (message == WM_KEYDOWN && !IsEnding() && OnEditKey(m_hWnd, (UINT)wParam, lParam, result))
        return result;
    // The control tells its parent of a changed field: check it then.
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && !IsEnding() && (m_nFrameFlags & FRAME_CREATING) == 0)
    {
        result = CIPAddressCtrl::WindowProc(message, wParam, lParam);
        if (!CheckValue(false))
        {
            // Marked as configuring, so that the restored address is not checked again.
            m_nFrameFlags |= FRAME_CREATING;
            SetAddress(m_dwLast);
            m_nFrameFlags &= ~FRAME_CREATING;
        }
        return result;
    }
    return CIPAddressCtrl::WindowProc(message, wParam, lParam);
}

void CExtGridInplaceEditIPAddress::OnDestroy()
{
    // The original procedures go back before the fields are destroyed, so the focus loss this
    // causes does not reach IPAddressFieldProc and start another EndEdit.
    for (int i = 0; i < FIELD_COUNT; ++i)
    {
        if (m_hWndFields[i] != NULL && ::IsWindow(m_hWndFields[i]) && m_pfnFieldProcs[i] != NULL)
        {
            ::SetWindowLongPtr(m_hWndFields[i], GWLP_WNDPROC, (LONG_PTR)m_pfnFieldProcs[i]);
            ::DestroyWindow(m_hWndFields[i]);
        }
        m_hWndFields[i] = NULL;
        m_pfnFieldProcs[i] = NULL;
    }
    // Another editor may have become active meanwhile, and its pointer must stay.
    if (g_pActive == this)
        g_pActive = NULL;
    if (::IsWindow(m_wndGrid.GetSafeHwnd()))
        m_wndGrid.SetFocus();
    CIPAddressCtrl::OnDestroy();
}

// A window procedure gets no object, so the editor is found through g_pActive; this works for one
// active IP editor at a time.
LRESULT CALLBACK CExtGridInplaceEditIPAddress::IPAddressFieldProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CExtGridInplaceEditIPAddress* editor = g_pActive;
    if (editor == NULL || !::IsWindow(editor->GetSafeHwnd()))
        return 0;
    HWND hEditor = editor->m_hWnd;
    switch (message)
    {
    case WM_GETDLGCODE:
        return 0x86;
    case WM_KILLFOCUS:
        // wParam is the window gaining the focus. Moving between fields is not leaving, but a null
        // window, as when focus goes to another program, is, and it saves.
        if ((HWND)wParam != hEditor && !::IsChild(hEditor, (HWND)wParam))
        {
            editor->EndEdit(true);
            return 0;
        }
        break;
    // The editor sees the key first, through its WindowProc; if it is still open afterwards, the
    // field handles the key as well.
    case WM_KEYDOWN:
        ::SendMessage(hEditor, message, wParam, lParam);
        // The key may have ended editing and taken the fields with it.
        if (g_pActive != editor || !::IsWindow(hWnd) || editor->IsEnding())
            return 0;
        break;
    }
    // Finds the field's own procedure by its handle and passes on whatever was not settled above.
    for (int i = 0; i < FIELD_COUNT; ++i)
        if (editor->m_hWndFields[i] == hWnd && editor->m_pfnFieldProcs[i] != NULL)
            return ::CallWindowProc(editor->m_pfnFieldProcs[i], hWnd, message, wParam, lParam);
    return 0;
}
