// The edit window of in-place edit items and its creation with the menu window.
#include "PopupMenuInplaceEdit.h"

#include "PopupMenuSite.h"
#include "paint/PaintManager.h"

// Creates one edit control for each in-place item that has none from the command receiver, then
// runs typing, committing and cancelling inside it. Messages go to the key callback first, then to
// WindowProc's own cases, and editing messages pass through a guard that can undo them. Callbacks
// and sent messages may destroy the menu, so window handles are copied to locals and tested again
// before members are used. An edit deletes itself once its window is gone.
UINT CExtPopupMenuWnd::g_nMsgCreateInplaceEdit = 0;
UINT CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgDeleteSelection = 0;
UINT CExtPopupMenuWnd::CInPlaceEditWnd::g_nMsgSelectAll = 0;

// Gives the command receiver the first chance to supply a window, and builds the standard edit
// only when m_pWndInplace is still NULL afterwards.
void CExtPopupMenuWnd::CreateInplaceEdits()
{
    // Kept in a local because the receiver's handler can destroy the menu, after which m_hWnd
    // could not be read.
    const HWND self = m_hWnd;
    for (int i = 0; i < GetItemCount() && ::IsWindow(self); ++i)
    {
        MENUITEMDATA& item = *m_items[i];
        if (!item.IsInplace())
            continue;
        item.m_pWndInplace = NULL;
        RECT rcItem, rcEdit;
        ::SetRectEmpty(&rcEdit);
        // An item that is not displayed keeps the empty rectangle, so its edit starts with no size
        // and must be positioned before it is shown.
        if (item.IsDisplayed() && GetItemRect(i, &rcItem))
            item.GetInplaceEditRect(&rcEdit, &rcItem, IsRightToLeft());
        const HWND receiver = item.m_hWndCmdReceiver != NULL ? item.m_hWndCmdReceiver : m_hWndCmdReceiver;
        if (g_nMsgCreateInplaceEdit != 0 && ::IsWindow(receiver))
        {
            // The first field is the address of the item's window pointer, which lets the receiver
            // store a window of its own there.
            INPLACE_EDIT_CREATE_DATA data = {&item.m_pWndInplace,
                                             this,
                                             &item,
                                             item.m_pInplaceText,
                                             item.m_pCbInplaceValidate,
                                             item.m_pCbInplaceChanged,
                                             item.m_pCbInplaceKey,
                                             item.m_pInplaceCookie,
                                             rcEdit};
            ::SendMessage(receiver, g_nMsgCreateInplaceEdit, (WPARAM)&data, 0);
            if (!::IsWindow(self) || !IsLiveMenu(this))
                return;
        }
        if (item.m_pWndInplace != NULL)
            continue;
        // The edit receives the same value pointer, callbacks and cookie that were offered to the
        // receiver.
        CInPlaceEditWnd* edit =
            new CInPlaceEditWnd(item.m_pInplaceText, item.m_pCbInplaceValidate, item.m_pCbInplaceChanged,
                                item.m_pCbInplaceKey, item.m_pInplaceCookie);
        if (edit->Create(this, rcEdit, item.GetCmdID()))
            item.m_pWndInplace = edit;
        else if (edit->GetSafeHwnd() == NULL)
            delete edit;
    }
}

// Only pointers are stored: the value string and the cookie stay owned elsewhere and must outlive
// the edit, because losing the focus still reads the value.
CExtPopupMenuWnd::CInPlaceEditWnd::CInPlaceEditWnd(CString* value, MENUITEMDATA::InplaceValidateFn validate,
                                                   MENUITEMDATA::InplaceChangedFn changed,
                                                   MENUITEMDATA::InplaceKeyFn key, void* cookie)
    : m_pCbValidate(validate), m_pCbChanged(changed), m_pCbKey(key), m_pCookie(cookie), m_pValue(value),
      m_bCommitted(false)
{
}

CExtPopupMenuWnd::CInPlaceEditWnd::~CInPlaceEditWnd() {}

bool CExtPopupMenuWnd::CInPlaceEditWnd::Create(CExtPopupMenuWnd* menu, const RECT& rect, UINT id)
{
    m_bCommitted = false;
    m_sText = m_pValue != NULL ? *m_pValue : CString();
    const DWORD exStyle = menu->IsRightToLeft() ? WS_EX_LAYOUTRTL : 0;
    // WS_VISIBLE is left out, so the edit stays hidden until something positions and shows it.
    if (!CreateEx(exStyle, _T("EDIT"), _T(""), WS_CHILD | ES_AUTOHSCROLL, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, menu->GetSafeHwnd(), (HMENU)(UINT_PTR)id))
        return false;
    if (CExtPaintManager* pm = menu->GetMenuPaintManager())
        SetFont(&pm->m_fontNormal, FALSE);
    SetWindowText(m_sText);
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET, 0, 0);
    return true;
}

void CExtPopupMenuWnd::CInPlaceEditWnd::PostNcDestroy()
{
    // Made with new by the menu; gone with the menu window.
    delete this;
}

// FromHandlePermanent finds only a C++ object already attached to the parent window, and the cast
// gives NULL when that object is not a popup menu.
CExtPopupMenuWnd* CExtPopupMenuWnd::CInPlaceEditWnd::Menu() const
{
    return DYNAMIC_DOWNCAST(CExtPopupMenuWnd, CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

// Closing is posted rather than sent, so this method can return before the menu handles
// WM_CANCELMODE and possibly takes the edit down with it.
void CExtPopupMenuWnd::CInPlaceEditWnd::Commit()
{
    // Set before the callbacks run, so a focus change they cause does not put the old value back
    // into the edit.
    m_bCommitted = true;
    CString text;
    GetWindowText(text);
    // The same text is passed as before and after, which asks the callback about the final text
    // rather than about one change.
    if (m_pCbValidate == NULL || m_pCbValidate(this, m_pCookie, text, text))
    {
        // With a change callback the value string is not written here; storing the text is then
        // the callback's job.
        if (m_pCbChanged != NULL)
            m_pCbChanged(this, m_pCookie, text);
        else if (m_pValue != NULL)
            *m_pValue = text;
    }
    ::PostMessage(::GetParent(m_hWnd), WM_CANCELMODE, 0, 0);
}

void CExtPopupMenuWnd::CInPlaceEditWnd::Cancel()
{
    CExtPopupMenuWnd* menu = Menu();
    if (menu == NULL)
        return;
    // Handle and index are read first, since the calls below can reset the current item or end the
    // menu.
    const HWND hMenu = menu->GetSafeHwnd();
    const int index = menu->GetCurrentIndex();
    // Moving the focus makes the edit handle WM_KILLFOCUS, which hides it and, when nothing was
    // committed, restores the stored value.
    menu->SetFocus();
    menu->ResetCurrentItem(false, true, false);
    if (::IsWindow(hMenu) && IsLiveMenu(menu) && index >= 0)
        menu->SetCurrentItem(index, false, true, true, false);
}

// Lets the edit apply the message, then compares the texts and rolls back when the callback
// refuses. With "12" and the caret at 2, typing x gives "12x"; a refusal writes "12" again and
// puts the caret back at 2.
LRESULT CExtPopupMenuWnd::CInPlaceEditWnd::EditGuarded(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND self = m_hWnd;
    CString before;
    GetWindowText(before);
    int start = 0, end = 0;
    GetSel(start, end);
    // Painting is off while the text is in doubt, so a refused character does not flash on screen.
    SetRedraw(FALSE);
    LRESULT result = 0;
    if (message == g_nMsgDeleteSelection)
        DeleteSelection();
    else
        result = CEdit::WindowProc(message, wParam, lParam);
    if (!::IsWindow(self))
        return result;
    CString after;
    GetWindowText(after);
    // Messages that only move the caret leave the text equal and are not validated.
    if (m_pCbValidate != NULL && after != before && !m_pCbValidate(this, m_pCookie, before, after) && ::IsWindow(self))
    {
        SetSel(0, -1);
        // ReplaceSel returns through WindowProc as EM_REPLACESEL, which is not one of the guarded
        // messages, so the rollback is not validated again.
        ReplaceSel(before);
        SetSel(start, end);
    }
    if (!::IsWindow(self))
        return result;
    SetRedraw(TRUE);
    Invalidate();
    UpdateWindow();
    return result;
}

void CExtPopupMenuWnd::CInPlaceEditWnd::DeleteSelection()
{
    int start = 0, end = 0;
    GetSel(start, end);
    // Without a selection this acts like the Delete key: in "abcd" with the caret at 1 it selects
    // b, leaves "acd" and keeps the caret at 1. At the end of the text nothing gets selected and
    // nothing is removed.
    if (start == end)
    {
        SetSel(start, start + 1);
        ReplaceSel(_T(""));
        SetSel(start, start);
        return;
    }
    ReplaceSel(_T(""));
}

LRESULT CExtPopupMenuWnd::CInPlaceEditWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (m_pCbKey != NULL && m_pCbKey(&result, message, wParam, lParam, this, m_pCookie))
        return result;
    // The message number is 0 until it is registered, and 0 is also WM_NULL; the second test keeps
    // WM_NULL from deleting text.
    if (message == g_nMsgDeleteSelection && message != 0)
        return EditGuarded(message, 0, 0);
    if (message == g_nMsgSelectAll && message != 0)
    {
        SetSel(0, -1);
        return 0;
    }
    switch (message)
    {
    case WM_NCCALCSIZE:
    {
        // The first rectangle is the proposed window and becomes the client area. A window of
        // (0,0)-(100,20) gets the client (1,1)-(100,18), leaving a rim at the left, top and
        // bottom.
        RECT& rc = ((NCCALCSIZE_PARAMS*)lParam)->rgrc[0];
        rc.left += 1;
        rc.top += 1;
        rc.bottom -= 2;
        return 0;
    }
    case WM_NCPAINT:
    {
        CRect window, client;
        GetWindowRect(&window);
        GetClientRect(&client);
        ClientToScreen(&client);
        if (window == client)
            return 0;
        // The client must be shifted first, because the next line moves the window's own corner to
        // 0,0. Both then use the origin of the window DC.
        client.OffsetRect(-window.TopLeft());
        window.OffsetRect(-window.TopLeft());
        CWindowDC dc(this);
        // Excluding the client limits the fill to the rim, so the text is not painted over.
        dc.ExcludeClipRect(&client);
        CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
        dc.FillSolidRect(&window, pm != NULL ? pm->GetColor(COLOR_WINDOW) : ::GetSysColor(COLOR_WINDOW));
        return 0;
    }
    case WM_GETDLGCODE:
        // Claims Enter, Tab and Escape for the edit, which dialog navigation would otherwise take.
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN)
        {
            Commit();
            return 0;
        }
        if (wParam == VK_SHIFT || wParam == VK_CONTROL || wParam == VK_MENU)
            break;
        if (wParam == VK_ESCAPE)
        {
            Cancel();
            return 0;
        }
        // A key pressed while Alt is down closes the menu instead of editing.
        if ((::GetKeyState(VK_MENU) & 0x8000) != 0)
        {
            ::PostMessage(::GetParent(m_hWnd), WM_CANCELMODE, 0, 0);
            return 0;
        }
        return EditGuarded(message, wParam, lParam);
    case WM_CHAR:
        // Enter was already handled as a key press; its character is swallowed so the edit does
        // not process it too.
        if (wParam == VK_RETURN)
            return 0;
        return EditGuarded(message, wParam, lParam);
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
        // The clipboard keys must not slip a refused text in either.
        return EditGuarded(message, wParam, lParam);
    case WM_CONTEXTMENU:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        // No edit context menu inside a menu.
        return 0;
    case WM_KILLFOCUS:
    {
        // The edit handles the loss of focus first, so its caret is gone before the window is
        // hidden.
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        ShowWindow(SW_HIDE);
        if (!m_bCommitted)
            SetWindowText(m_pValue != NULL ? (LPCTSTR)*m_pValue : _T(""));
        return r;
    }
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
