// The combo's edit child and its drop-down list.
#include "ExtComboBox.h"

#include <algorithm>

#include "ExtToolBarTip.h"

// ---------------------------------------------------------------------------
// CExtComboEditCtrlHook

IMPLEMENT_DYNCREATE(CExtComboEditCtrlHook, CExtEditBase)

BEGIN_MESSAGE_MAP(CExtComboEditCtrlHook, CExtEditBase)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CExtComboBoxBase* CExtComboEditCtrlHook::GetComboBox() const
{
    CWnd* parent = GetParent();
    return parent != NULL ? DYNAMIC_DOWNCAST(CExtComboBoxBase, parent) : NULL;
}

COLORREF CExtComboEditCtrlHook::GetBkColor() const
{
    CExtComboBoxBase* combo = GetComboBox();
    return combo != NULL ? combo->GetBkColor() : CExtEditBase::GetBkColor();
}

COLORREF CExtComboEditCtrlHook::GetTextColor() const
{
    CExtComboBoxBase* combo = GetComboBox();
    return combo != NULL ? combo->GetTextColor() : CExtEditBase::GetTextColor();
}

INT_PTR CExtComboEditCtrlHook::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    CExtComboBoxBase* combo = GetComboBox();
    CWnd* bar = combo != NULL ? combo->GetParent() : NULL;
    // Only a parent with a permanent CWnd object is offered the tip; a temporary wrapper that
    // GetParent made for the handle is passed over.
    if (bar != NULL && CWnd::FromHandlePermanent(bar->m_hWnd) != NULL)
    {
        // The tool area is the whole combo in the bar's coordinates, not just the edit. When
        // ExtTakeToolBarTip succeeds, -1 reports that the edit has no tool of its own here.
        CRect tool;
        combo->GetWindowRect(&tool);
        bar->ScreenToClient(&tool);
        if (ExtTakeToolBarTip(combo, point, pTI, tool))
            return -1;
    }
    return CExtEditBase::OnToolHitTest(point, pTI);
}

void CExtComboEditCtrlHook::OnContextMenu(CWnd* pWnd, CPoint point)
{
    CExtComboBoxBase* combo = GetComboBox();
    if (combo == NULL)
    {
        CExtEditBase::OnContextMenu(pWnd, point);
        return;
    }
    // Bit 0 is worked out again on each request, so a change of OPT_EDIT_COMMANDS takes effect at
    // the next menu.
    m_dwCommandFlags = (m_dwCommandFlags & ~1u) | ((combo->m_nOptions & CExtComboBoxBase::OPT_EDIT_COMMANDS) ? 1u : 0u);
    if ((m_dwCommandFlags & 1) == 0)
    {
        CExtEditBase::OnContextMenu(pWnd, point);
        return;
    }
    // A command chosen from the menu may destroy the combo, so its handle is kept and tested
    // before the redraw instead of going through the pointer.
    HWND comboWnd = combo->m_hWnd;
    SetFocus();
    CExtEditBase::OnContextMenu(pWnd, point);
    if (::IsWindow(comboWnd))
        ::RedrawWindow(comboWnd, NULL, NULL, 0x785);
}

LRESULT CExtComboEditCtrlHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    bool editCommand = message == WM_COMMAND && LOWORD(wParam) >= 0xE120 && LOWORD(wParam) <= 0xE12C;
    if (editCommand || message == WM_CUT || message == WM_COPY || message == WM_PASTE || message == WM_CLEAR ||
        message == WM_UNDO)
    {
        // Deleting and pasting must never complete the text.
        CExtComboBoxBase* combo = GetComboBox();
        if (combo != NULL)
            combo->m_nOptions &= ~CExtComboBoxBase::OPT_COMPLETE_NOW;
    }
    return CExtEditBase::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// CExtComboBoxPopupListBox

IMPLEMENT_DYNAMIC(CExtComboBoxPopupListBox, CWnd)

bool CExtComboBoxPopupListBox::SwallowsMouse(LPARAM lParam)
{
    CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(pt))
        return false;
    // The low word is the nearest item's index, and the high word is nonzero when the point is on
    // no item.
    DWORD hit = (DWORD)SendMessage(LB_ITEMFROMPOINT, 0, lParam);
    if (HIWORD(hit) != 0)
        return true; // below the last item
    return m_pCombo != NULL && !m_pCombo->IsItemEnabled((int)LOWORD(hit));
}

// Moves the selection to the enabled item that ExtEnabledItemForKey finds and updates the combo by
// hand, because the system's own move would stop on disabled items too. It returns true on every
// path, so a key with nowhere to go is swallowed as well.
bool CExtComboBoxPopupListBox::OnKey(UINT key)
{
    CExtComboBoxBase* combo = m_pCombo;
    int current = (int)SendMessage(LB_GETCURSEL);
    int target =
        ExtEnabledItemForKey(key, current, combo->GetCount(), [combo](int i) { return combo->IsItemEnabled(i); });
    if (target < 0 || target == current)
        return true;
    if ((combo->GetStyle() & 0x3) == CBS_DROPDOWNLIST)
    {
        int top = (int)SendMessage(LB_GETTOPINDEX);
        combo->SetCurSel(target);
        SendMessage(LB_SETTOPINDEX, top);
    }
    else
    {
        // Setting the list's selection from code leaves the edit alone, so the text is copied over
        // and selected whole.
        SendMessage(LB_SETCURSEL, target);
        CString text;
        combo->GetLBText(target, text);
        combo->SetWindowText(text);
        combo->SetEditSel(0, -1);
    }
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
    // CB_SETCURSEL and LB_SETCURSEL from code send the parent no CBN_SELCHANGE, so it is sent here
    // unless OPT_NOTIFY_PROGRAMMATIC is set.
    if ((combo->m_nOptions & CExtComboBoxBase::OPT_NOTIFY_PROGRAMMATIC) == 0)
        combo->NotifyParent(CBN_SELCHANGE);
    return true;
}

LRESULT CExtComboBoxPopupListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pCombo != NULL && m_pCombo->GetSafeHwnd() != NULL)
    {
        switch (message)
        {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
            // A swallowed message doesn't reach the list box, so the pointer can neither highlight
            // nor click a disabled item.
            if (SwallowsMouse(lParam))
                return 0;
            break;
        case WM_KEYDOWN:
            // VK_PRIOR to VK_DOWN covers Page Up, Page Down, End, Home and the four arrows; while
            // the list is closed they go to the base class.
            if (wParam >= VK_PRIOR && wParam <= VK_DOWN && m_pCombo->GetDroppedState() && OnKey((UINT)wParam))
                return 0;
            break;
        default:
            break;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
