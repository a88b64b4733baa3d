/*
 * Gives a standard edit themed colours, the usual edit commands, a context menu and a tooltip. One
 * table of commands serves both the command routing and the menu, and one enabling rule answers
 * update queries and greys menu items. Commands end as ordinary edit messages sent to the window
 * itself, so a derived class can catch them in its WindowProc. When the command flag is off or the
 * themed menu cannot be shown, CEdit's own handling takes over.
 */
#include "ExtEditBase.h"

#include "ExtControlHelpers.h"

#include "ExtCmdManager.h"
#include "ExtPopupSeam.h"
#include "ExtToolBarTip.h"
#include "PaintManager.h"
#include "ResourceManager.h"

namespace
{
struct EditCommand
{
    UINT id;
    const wchar_t* fallback;
};
// The context menu, in order; 0 is a separator.
const EditCommand kEditMenu[] = {
    {ID_EDIT_UNDO, L"&Undo"},
    {0, NULL},
    {ID_EDIT_CUT, L"Cu&t"},
    {ID_EDIT_COPY, L"&Copy"},
    {ID_EDIT_PASTE, L"&Paste"},
    {ID_EDIT_CLEAR, L"Cl&ear"},
    {0, NULL},
    {ID_EDIT_SELECT_ALL, L"Select &All"},
};

// Id 0 is refused although the table holds it, because there it marks a separator.
bool IsEditCommand(UINT id)
{
    for (const EditCommand& c : kEditMenu)
        if (c.id != 0 && c.id == id)
            return true;
    return false;
}
} // namespace

IMPLEMENT_DYNCREATE(CExtEditBase, CEdit)

BEGIN_MESSAGE_MAP(CExtEditBase, CEdit)
    ON_WM_CONTEXTMENU()
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CExtEditBase::CExtEditBase()
    : CExtWndPmBridge(this), m_dwCommandFlags(1), m_clrBack(COLORREF(-1)), m_clrBrush(COLORREF(-1)),
      m_clrText(COLORREF(-1))
{
    EnableToolTips(TRUE);
}

CExtEditBase::~CExtEditBase()
{
    if (m_wndToolTip.GetSafeHwnd() != NULL)
        m_wndToolTip.DestroyWindow();
}

bool CExtEditBase::IsControlEnabled() const
{
    // No ActiveX container can be in design mode here: the window's state counts.
    return m_hWnd != NULL && ::IsWindowEnabled(m_hWnd);
}

// COLORREF(-1) gives the choice back to the theme. The whole window is redrawn at once, frame
// included, while SetTextColor waits for the next paint.
void CExtEditBase::SetBkColor(COLORREF color)
{
    m_clrBack = color;
    if (GetSafeHwnd() != NULL)
        RedrawWindow(NULL, NULL,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
}

void CExtEditBase::SetTextColor(COLORREF color)
{
    m_clrText = color;
    if (GetSafeHwnd() != NULL)
        Invalidate();
}

// ---------------------------------------------------------------------------
// Colours

HBRUSH CExtEditBase::CtlColor(CDC* pDC, UINT nCtlColor)
{
    // A read-only or disabled edit asks for its colours as CTLCOLOR_STATIC, so that type belongs
    // here too. NULL leaves the message to the parent.
    if (nCtlColor != CTLCOLOR_MSGBOX && nCtlColor != CTLCOLOR_EDIT && nCtlColor != CTLCOLOR_STATIC)
        return NULL;
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    bool enabled = IsControlEnabled();
    COLORREF text = GetTextColor();
    if (text == COLORREF(-1))
        text = pm->GetColor(enabled ? COLOR_WINDOWTEXT : 1017, this);
    COLORREF back = GetBkColor();
    if (back == COLORREF(-1))
        back = pm->GetColor((IsReadOnly() || !enabled) ? COLOR_BTNFACE : COLOR_WINDOW, this);
    // The system paints with the brush after this call has returned, so a member is handed over
    // and not a local one.
    return ExtCtlColorBrush(pDC, text, back, m_brush, m_clrBrush);
}

// ---------------------------------------------------------------------------
// Edit commands

bool CExtEditBase::HasSelection() const
{
    int start = 0, end = 0;
    GetSel(start, end);
    return start != end;
}

bool CExtEditBase::IsEditCommandEnabled(UINT id)
{
    switch (id)
    {
    case ID_EDIT_UNDO:
        return SendMessage(EM_CANUNDO) != 0 && !IsReadOnly();
    case ID_EDIT_CUT:
    case ID_EDIT_CLEAR:
        return HasSelection() && !IsReadOnly();
    case ID_EDIT_COPY:
        return HasSelection();
    case ID_EDIT_PASTE:
        // Windows converts between its text formats, so CF_TEXT is reported for Unicode text as
        // well.
        return ::IsClipboardFormatAvailable(CF_TEXT) && !IsReadOnly();
    case ID_EDIT_SELECT_ALL:
    {
        // With 5 characters, a selection from 0 to 3 leaves the command enabled and one from 0 to
        // 5 disables it. An empty edit disables it too.
        int start = 0, end = 0, length = GetWindowTextLength();
        GetSel(start, end);
        return length > 0 && !(start == 0 && end == length);
    }
    default:
        return false;
    }
}

// An id without its own case selects all the text, so a caller must filter with IsEditCommand
// first, as OnCmdMsg does. The enabling rules are not checked here.
void CExtEditBase::RunEditCommand(UINT id)
{
    switch (id)
    {
    case ID_EDIT_UNDO:
        SendMessage(EM_UNDO);
        break;
    case ID_EDIT_CUT:
        SendMessage(WM_CUT);
        break;
    case ID_EDIT_COPY:
        SendMessage(WM_COPY);
        break;
    case ID_EDIT_PASTE:
        SendMessage(WM_PASTE);
        break;
    case ID_EDIT_CLEAR:
        SendMessage(WM_CLEAR);
        break;
    default:
        SendMessage(EM_SETSEL, 0, -1);
        SendMessage(EM_SCROLLCARET);
        break;
    }
}

BOOL CExtEditBase::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (!(m_dwCommandFlags & 1) || (nCode != CN_COMMAND && nCode != (int)CN_UPDATE_COMMAND_UI) || !IsEditCommand(nID) ||
        GetSafeHwnd() == NULL)
        return CEdit::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    if (nCode == (int)CN_UPDATE_COMMAND_UI)
    {
        if (pExtra != NULL)
            ((CCmdUI*)pExtra)->Enable(IsEditCommandEnabled(nID));
    }
    else
        RunEditCommand(nID);
    return TRUE;
}

CString CExtEditBase::EditCommandMenuText(UINT id)
{
    CString text;
    if (g_ResourceManagerHolder->LoadString(text, id))
    {
        // A tab in a menu text would start the shortcut column, so it becomes a space.
        text.Replace(_T('\t'), _T(' '));
        text.Remove(_T('\r'));
        text.Trim();
        // The trim above has already removed a trailing line feed, so the last line is not empty:
        // "Copy the selection\nCopy\n" gives "Copy".
        int lf = text.ReverseFind(_T('\n'));
        if (lf >= 0)
        {
            text = text.Mid(lf + 1);
            text.Trim();
        }
    }
    if (text.IsEmpty())
        for (const EditCommand& c : kEditMenu)
            if (c.id == id)
                text = c.fallback;
    return text;
}

// ---------------------------------------------------------------------------
// Context menu

bool CExtEditBase::ShowThemedContextMenu(CPoint point)
{
    LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(m_hWnd);
    if (profile == NULL)
        return false;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return false;
    for (const EditCommand& c : kEditMenu)
    {
        if (c.id == 0)
        {
            menu.AppendMenu(MF_SEPARATOR);
            continue;
        }
        CExtCmdItem* item = g_CmdManagerHolder->GetCommand(profile, c.id);
        if (item == NULL)
            item = g_CmdManagerHolder->AllocCommand(profile, c.id);
        if (item == NULL)
            continue;
        // The text is stored in the command item, so one that is already set there wins over the
        // resource string.
        if (item->m_sMenuText.IsEmpty())
            item->m_sMenuText = EditCommandMenuText(c.id);
        item->SetBasic(true);
        menu.AppendMenu(MF_STRING | (IsEditCommandEnabled(c.id) ? 0 : MF_GRAYED), c.id, item->m_sMenuText);
    }
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    // A keyboard request carries (-1, -1), but a click on the frame or a scroll bar also fails
    // this test and opens the menu at the centre.
    if (!client.PtInRect(point))
        point = client.CenterPoint(); // from the keyboard
    // The window can be destroyed while the menu is up, and a self-deleting object goes with it.
    // The handle is therefore kept in a local and tested before a member is used again.
    HWND self = m_hWnd;
    SetFocus();
    if (!ExtGetPopupSeam().trackMenu(self, menu.GetSafeHmenu(), false, 0x880, point))
        return false;
    if (::IsWindow(self))
        RedrawWindow(NULL, NULL,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
    return true;
}

void CExtEditBase::OnContextMenu(CWnd* pWnd, CPoint point)
{
    HWND self = m_hWnd;
    if ((m_dwCommandFlags & 1) && ShowThemedContextMenu(point))
        return;
    // The themed menu can also fail after it has taken the focus, so the window is tested before
    // CEdit gets its turn.
    if (::IsWindow(self))
        CEdit::OnContextMenu(pWnd, point);
}

// ---------------------------------------------------------------------------
// Tooltips

void CExtEditBase::EnsureTooltip()
{
    ExtEnsureControlTip(this, m_wndToolTip);
}

void CExtEditBase::SetTooltipText(LPCTSTR text, bool activate)
{
    ExtSetControlTipText(this, m_wndToolTip, text, activate, GetTipMaxWidth());
}

void CExtEditBase::ActivateTooltip(bool activate)
{
    ExtActivateControlTip(m_wndToolTip, activate);
}

// The tool rectangle is given in the parent's client coordinates, or in screen coordinates without
// a parent. Once the toolbar tip has taken the request, -1 tells MFC that there is no tool here.
INT_PTR CExtEditBase::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    CRect tool;
    GetClientRect(&tool);
    ClientToScreen(&tool);
    if (GetParent() != NULL)
        GetParent()->ScreenToClient(&tool);
    return ExtTakeToolBarTip(this, point, pTI, tool) ? -1 : CEdit::OnToolHitTest(point, pTI);
}

// The tip learns of mouse movement only through relayed messages, so it is ensured and fed before
// the normal handling. While a menu is tracked it gets none and cannot pop up over the menu.
BOOL CExtEditBase::PreTranslateMessage(MSG* pMsg)
{
    if (!ExtGetPopupSeam().isMenuTracking())
    {
        EnsureTooltip();
        if (m_wndToolTip.GetSafeHwnd() != NULL)
            m_wndToolTip.RelayEvent(pMsg);
    }
    return CEdit::PreTranslateMessage(pMsg);
}

// When this control's own tip is about to show, it is raised to the top without being moved or
// activated. The message still goes on to CEdit, whose result is returned.
LRESULT CExtEditBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY)
    {
        const NMHDR* hdr = (const NMHDR*)lParam;
        if (hdr != NULL && hdr->code == TTN_SHOW && m_wndToolTip.GetSafeHwnd() != NULL &&
            hdr->hwndFrom == m_wndToolTip.m_hWnd)
            m_wndToolTip.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
