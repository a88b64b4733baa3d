// The editor's hook on the browser's document window.
#include "MsieWnd.h"

#include "HtmlEditor.h"
#include "HtmlEditorModel.h"

// The hook is removed while the window still exists; otherwise the window would go on calling into
// a destroyed object.
CMsieWnd::~CMsieWnd()
{
    if (m_hWnd)
        UnsubclassWindow();
}

BOOL CMsieWnd::PreTranslateMessage(MSG* pMsg)
{
    // FALSE lets the message continue on its normal way, as for everything but a key press in edit
    // mode.
    if (pMsg->message != WM_KEYDOWN || !m_owner || m_owner->GetMode() != CHtmlEditor::kModeEdit)
        return FALSE;
    return HtmlEditText::OnCtrlKey(m_owner->GetDocument(), static_cast<UINT>(pMsg->wParam),
                                   ::GetKeyState(VK_CONTROL) < 0, ::GetKeyState(VK_SHIFT) < 0,
                                   ::GetKeyState(VK_MENU) < 0, true);
}

LRESULT CMsieWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CONTEXTMENU && m_owner && m_owner->GetMode() == CHtmlEditor::kModeEdit)
        return 0; // no menu while editing
    if (message == WM_NCDESTROY || m_pfnSuper == NULL)
        return CWnd::WindowProc(message, wParam, lParam); // the class library detaches the hook here
    // The browser handles the message first, so the reports below describe a state it has already
    // reached. Without an owner the wide call is used.
    LRESULT result = m_owner && !m_owner->IsUnicode() ? ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam)
                                                      : ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    // Tested after the call as well, since handling the message may have led to
    // SetEditor(nullptr).
    if (!m_owner)
        return result;
    if (message == WM_KILLFOCUS)
        m_owner->Notify(CHtmlEditor::kEventFocusLost, false);
    else if (message == WM_COMMAND && LOWORD(wParam) == HtmlEditDom::cHtmlDocument::kPasteCmd)
        m_owner->ScheduleCleanup();
    else if (message == WM_KEYUP)
        m_owner->OnBrowserKeyUp(static_cast<UINT>(wParam));
    return result;
}
