// The hot-key in-place editor.
#include "ExtGridInplaceEdit.h"
#include "ExtGridWnd.h"

// Edits a hot key held as one DWORD, with the key in the low word and the modifier flags in the
// high word; zero means no key. Create unpacks the cell's value into the control, OnAccelChanging
// packs each proposed key and asks the cell, and CommitAndClose hands over m_dwLast, the last
// accepted value. Keys that may end or leave editing are caught in PreTranslateMessage, ahead of
// the control.
IMPLEMENT_DYNAMIC(CExtGridInplaceHotKey, CExtEditHotKeyBase)

CExtGridInplaceHotKey::CExtGridInplaceHotKey(CExtGridWnd& grid, CExtGridCell& cell, LONG nVisibleColNo,
                                             LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                             const RECT& rcCellExtra, const RECT& rcCell, const RECT& rcInplaceControl,
                                             LONG nLastEditedColNo, LONG nLastEditedRowNo)
    : CExtGIE<CExtEditHotKeyBase>(grid, cell, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType,
                                  rcCellExtra, rcCell, rcInplaceControl, nLastEditedColNo, nLastEditedRowNo),
      m_dwLast(0), m_dwInitial(0)
{
}

bool CExtGridInplaceHotKey::Create(DWORD dwValue)
{
    // With no window yet, the object must free itself here; the caller must drop its pointer on
    // false.
    if (m_wndGrid.GetSafeHwnd() == NULL || !MakeFont())
    {
        delete this;
        return false;
    }
    const Setup setup = AskSetup(*this);
    m_nFrameFlags |= FRAME_CREATING;
    // Created without WS_VISIBLE, so the colours, key and font are in place before it is shown.
    DWORD style = WS_CHILD | ES_AUTOHSCROLL | (setup.readOnly ? ES_READONLY : 0);
    if (!CreateEx(0, _T("EDIT"), _T(""), style, m_rcInplaceControl, &m_wndGrid, 0))
        return false; // the window, when it came to exist, deleted this object already
    ApplyEditColors(setup);
    const bool undefined = (m_cell.GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) != 0 || m_cell.IsEmpty();
    m_dwLast = m_dwInitial = undefined ? 0 : dwValue;
    ACCEL accel = {};
    // For example, 0x00090041 gives fVirt 9 (FVIRTKEY and FCONTROL) and key 0x41, which is Ctrl+A.
    accel.fVirt = (BYTE)HIWORD(m_dwInitial);
    accel.key = LOWORD(m_dwInitial);
    SetAccel(&accel);
    SendMessage(WM_SETFONT, (WPARAM)m_font.GetSafeHandle(), TRUE);
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    ShowAndFocus(*this);
    return true;
}

// Packs the control's key the same way Create unpacks it, so the two must change together.
DWORD CExtGridInplaceHotKey::GetValue() const
{
    return IsKeyDefined() ? MAKELONG(GetKey(), GetKeyFlags()) : 0;
}

bool CExtGridInplaceHotKey::VerifyValue(DWORD dwInitial, DWORD dwPrevious, DWORD dwNew, bool bFinal)
{
    (void)dwInitial;
    return m_cell.NotifyInplace3(m_hWnd, m_wndGrid, dwPrevious, dwNew, bFinal);
}

bool CExtGridInplaceHotKey::CheckValue(bool bFinal)
{
    const DWORD proposed = GetValue();
    if (!VerifyValue(m_dwInitial, m_dwLast, proposed, bFinal))
        return false;
    m_dwLast = proposed;
    return true;
}

// The control asks before it takes a key: a refused key never shows.
bool CExtGridInplaceHotKey::OnAccelChanging(const ACCEL&, const ACCEL& newAccel)
{
    if (IsEnding() || (m_nFrameFlags & FRAME_CREATING) != 0)
        return true;
    // Modifiers without a key collapse to 0. Flags of 8 with key 0 would otherwise give
    // 0x00080000, a second form of "no key" that differs from GetValue's.
    const DWORD proposed = newAccel.key != 0 ? MAKELONG(newAccel.key, newAccel.fVirt) : 0;
    if (!VerifyValue(m_dwInitial, m_dwLast, proposed, false))
        return false;
    m_dwLast = proposed;
    return true;
}

void CExtGridInplaceHotKey::CommitAndClose(bool bSave)
{
    // The commit may destroy the window and this object, so the handle is kept in a local and
    // tested before use.
    HWND hWnd = m_hWnd;
    m_cell.CommitInplaceHotKey(hWnd, m_wndGrid, m_nVisibleColNo, m_nVisibleRowNo, m_nColNo, m_nRowNo, m_nColType,
                               m_nRowType, m_dwLast, bSave);
    if (::IsWindow(hWnd))
        ::DestroyWindow(hWnd);
}

void CExtGridInplaceHotKey::EndEdit(bool bSave)
{
    EndOnce(*this, bSave);
}

// The control takes every key as a hot key before its window sees it:
// the keys that end or leave editing are taken out first.
BOOL CExtGridInplaceHotKey::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->hwnd == m_hWnd && pMsg->message == WM_KEYDOWN && !IsEnding())
    {
        const UINT key = (UINT)pMsg->wParam;
        const bool ending = key == VK_ESCAPE || key == VK_TAB || IsCommitKey(key);
        const bool arrow = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
        LRESULT result = 0;
        // A handled key may have ended editing and deleted this object, so the method returns
        // without touching a member. An arrow that OnEditKey declines goes on to the control and
        // can still become a hot key.
        if ((ending || arrow) && OnEditKey(m_hWnd, key, pMsg->lParam, result))
            return TRUE;
    }
    return CExtGIE<CExtEditHotKeyBase>::PreTranslateMessage(pMsg);
}

// The cell gets first say until editing is ending, then the shared text-editor handling, and the
// control gets what is left. A handled message returns at once, as its handler may have closed the
// editor.
LRESULT CExtGridInplaceHotKey::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!IsEnding() && AskCell(m_hWnd, message, wParam, lParam, result))
        return result;
    if (EditTextMessage(message, wParam, lParam, result))
        return result;
    return CExtEditHotKeyBase::WindowProc(message, wParam, lParam);
}
