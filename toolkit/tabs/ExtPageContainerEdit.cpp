// In-place editing of a page container's caption (Ctrl+click on a caption).
#include <algorithm>

#include "ExtPageContainerWnd.h"
#include "ItemTextEdit.h"

// Turns a page's caption into an edit box and writes the text back when the edit ends. The
// container brings the page into view, fits the caption rectangle to the client area and creates
// the edit over it. From then on the edit's own window procedure decides when to finish: Return, a
// navigation key or focus moving to the container asks to apply the text, while Escape or focus
// going elsewhere discards it. These paths meet in EndEdit, which does its work once per editor.
HWND CExtPageContainerWnd::OnStartItemTextEdit(PAGE_ITEM_INFO* item)
{
    CancelActions();
    const int index = PageFind(item);
    if ((m_dwStyle & kCaptionEdit) == 0 || (m_dwStyle & kHorizontal) != 0 || index < 0 || !item->IsVisible() ||
        !EnsurePageVisible(index, true))
        return NULL;
    CRect client, r(item->m_rcCaption);
    GetClientRect(&client);
    // A caption partly above the client is slid down whole: with the client top at 0, a caption
    // from -5 to 15 becomes 0 to 20. The trimming below handles one that is larger than the
    // client.
    if (r.top < client.top)
        r.OffsetRect(0, client.top - r.top);
    if (r.bottom > client.bottom)
        r.OffsetRect(0, client.bottom - r.bottom);
    r.top = std::max(r.top, client.top);
    r.left = std::max(r.left, client.left);
    r.right = std::min(r.right, client.right);
    if (r.Width() <= 9 || r.Height() <= 9)
        return NULL;
    CItemTextEditWnd* editor = new CItemTextEditWnd(item);
    const DWORD style = WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ((m_dwStyle & kCentredText) != 0 ? ES_CENTER : 0);
    if (!editor->Create(style, r, this, 1))
        return NULL;
    return StartItemTextEdit(*editor, item->GetFont(false), item->GetText());
}

BOOL CExtPageContainerWnd::CItemTextEditWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // A window that cannot be made still gets PostNcDestroy, which deletes us.
    return CEdit::Create(style, rect, parent, id);
}

CExtPageContainerWnd* CExtPageContainerWnd::CItemTextEditWnd::Container() const
{
    return DYNAMIC_DOWNCAST(CExtPageContainerWnd, CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

void CExtPageContainerWnd::CItemTextEditWnd::EndEdit(bool apply)
{
    if ((m_nFlags & 0x01) != 0)
        return;
    // Set before anything else, because the SetFocus below sends WM_KILLFOCUS to this edit, which
    // calls EndEdit again.
    m_nFlags |= 0x01;
    CExtPageContainerWnd* container = Container();
    // OnItemTextEditDone is told about cancelled edits too, as apply is tested after it. PageFind
    // comes last so that nothing is written to a record the callback has removed.
    if (container != NULL && container->OnItemTextEditDone(m_pItem, apply) && apply &&
        container->PageFind(m_pItem) >= 0)
    {
        CString text;
        GetWindowText(text);
        m_pItem->SetText(text);
    }
    if (container != NULL && ::IsWindow(container->m_hWnd))
        container->SetFocus();
    DestroyWindow();
}

LRESULT CExtPageContainerWnd::CItemTextEditWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (EndsOnLeavingTheProgram(*this, message, wParam))
        return 0;
    switch (message)
    {
    case WM_GETDLGCODE:
        // Keeps a dialog's keyboard handling from taking Return, Escape and Tab before they reach
        // WM_KEYDOWN.
        return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
    {
        const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
        switch (wParam)
        {
        case VK_RETURN:
            EndEdit(true);
            return 0;
        case VK_ESCAPE:
            EndEdit(false);
            return 0;
        case VK_TAB:
            // Tab does not end the edit directly; moving the focus does, through WM_KILLFOCUS.
            if (CExtPageContainerWnd* container = Container())
                if ((container->GetStyle() & WS_POPUP) == 0 && container->GetParent() != NULL)
                    container->GetParent()->SendMessage(WM_NEXTDLGCTL, ::GetKeyState(VK_SHIFT) < 0, 0);
            return 0;
        case VK_PRIOR:
        case VK_NEXT:
        case VK_UP:
        case VK_DOWN:
            break;
        case VK_HOME:
        case VK_END:
            if (ctrl)
                break;
            return CEdit::WindowProc(message, wParam, lParam);
        default:
            return CEdit::WindowProc(message, wParam, lParam);
        }
        // A navigation key ends the edit and moves in the container.
        CExtPageContainerWnd* container = Container();
        // The container is fetched first because EndEdit destroys this window, and the object goes
        // with it. Only locals may be used afterwards.
        EndEdit(true);
        return container != NULL && ::IsWindow(container->m_hWnd) ? container->SendMessage(WM_KEYDOWN, wParam, lParam)
                                                                  : 0;
    }
    case WM_KILLFOCUS:
    {
        CExtPageContainerWnd* container = Container();
        EndEdit(container != NULL && (HWND)wParam == container->m_hWnd);
        return 0;
    }
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
