// The text field's editing phase: the editor window over the field, its
// loop, its keys and verification, and the Cut/Copy/Paste menu.
#include "ExtBarTextFieldButton.h"

#include "ExtCmdManager.h"
#include "ExtCustomizeSite.h"
#include "ExtToolControlBar.h"
#include "PaintManager.h"
#include "PopupMenuWnd.h"
#include "ResourceManager.h"
#include <zvwin_loop.h>

// Runs in-place editing of the field in a message loop of its own. OnInplaceControlRun fills
// m_sTextInplaceBuffer, puts an Editor window over the field and pumps messages until that window
// is gone. Keys pass through the editor's PreTranslateMessage and WindowProc, and typed changes
// that pass verification are copied to the buffer through a pointer. EndEditing commits or drops
// the buffer and destroys the editor, which deletes itself. So code that ends the phase from
// inside the editor must not touch the editor afterwards. The Cut/Copy/Paste menu works on the
// open editor, or on the field's value when there is none.
typedef CExtBarTextFieldButton::CInPlaceEditWnd Editor;

Editor* Editor::g_pLastEditor = NULL;

namespace
{
bool VerifyCb(Editor* editor, void* cookie, const CString& oldText, const CString& newText)
{
    return static_cast<CExtBarTextFieldButton*>(cookie)->OnInplaceControlVerify(editor, oldText, newText);
}

bool HookCb(LRESULT& result, UINT message, WPARAM wParam, LPARAM lParam, Editor* editor, void* cookie)
{
    return static_cast<CExtBarTextFieldButton*>(cookie)->OnInplaceControlWndProcHook(result, message, wParam, lParam,
                                                                                     editor);
}

bool IsButtonDown(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN || message == WM_NCMBUTTONDOWN;
}

bool KeyDown(int vk)
{
    // The high bit of GetKeyState tells that the key is down as of the message being handled, not
    // at this very instant.
    return (::GetKeyState(vk) & 0x8000) != 0;
}

// The bar still holds the button (pointers only: the button may be gone).
bool BarHolds(CExtToolControlBar* bar, HWND hBar, const CExtBarButton* button)
{
    // The order matters: the bar pointer is used only after its window handle is found alive and
    // still mapped to that same object, since Windows may reuse a handle. The button pointer is
    // only looked up, not followed.
    return ::IsWindow(hBar) && CWnd::FromHandlePermanent(hBar) == bar && bar->FindButtonIndex(button) >= 0;
}

// The menu text of an edit command: the profile's, the string resource's
// last line, or the fallback.
CString EditCommandText(LPCTSTR profile, UINT id, LPCTSTR fallback)
{
    // The command is created in the profile if it is not there yet, so this lookup can add an
    // entry.
    CExtCmdItem* cmd = g_CmdManagerHolder->GetCommand(profile, id);
    if (cmd == NULL)
        cmd = g_CmdManagerHolder->AllocCommand(profile, id);
    if (cmd != NULL)
        cmd->SetBasic(true);
    CString text = cmd != NULL ? cmd->m_sMenuText : CString();
    if (text.IsEmpty())
    {
        CString res;
        if (res.LoadString(id))
        {
            // Trimming comes before the search for the last line break, so a trailing one does not
            // yield an empty text. "Cut the selection\nCut\n" ends up as "Cut"; a string with no
            // break is used whole.
            res.Replace(_T('\t'), _T(' '));
            res.Remove(_T('\r'));
            res.Trim();
            const int nl = res.ReverseFind(_T('\n'));
            if (nl >= 0)
                res = res.Mid(nl + 1).Trim();
            text = res;
        }
    }
    return text.IsEmpty() ? CString(fallback) : text;
}

bool ClipboardHasText()
{
    return ::IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
}

bool CopyToClipboard(HWND owner, const CString& text)
{
    if (!::OpenClipboard(owner))
        return false;
    ::EmptyClipboard();
    // The block includes the closing null: "abc" takes 4 * 2 = 8 bytes.
    const SIZE_T bytes = ((SIZE_T)text.GetLength() + 1) * sizeof(WCHAR);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool ok = false;
    if (block != NULL)
    {
        memcpy(::GlobalLock(block), (LPCWSTR)text, bytes);
        ::GlobalUnlock(block);
        // On success the system owns the block and it must not be freed here; on failure it is
        // still ours.
        ok = ::SetClipboardData(CF_UNICODETEXT, block) != NULL;
        if (!ok)
            ::GlobalFree(block);
    }
    ::CloseClipboard();
    return ok;
}

// Returns false and leaves text unchanged when the clipboard cannot be opened or holds no Unicode
// text.
bool ReadClipboard(HWND owner, CString& text)
{
    if (!::OpenClipboard(owner))
        return false;
    HGLOBAL block = ::GetClipboardData(CF_UNICODETEXT);
    LPCWSTR data = block != NULL ? (LPCWSTR)::GlobalLock(block) : NULL;
    if (data != NULL)
    {
        // The text is copied while the clipboard is open. The block belongs to the clipboard, so
        // it is unlocked but not freed.
        text = data;
        ::GlobalUnlock(block);
    }
    ::CloseClipboard();
    return data != NULL;
}
} // namespace

// ---- the editing phase ---------------------------------------------------------------------------

Editor* CExtBarTextFieldButton::OnInplaceControlCreate()
{
    // The editor gets the address of the button's buffer, not a copy, so the accepted text is
    // already in the button when a commit comes.
    Editor* editor = new Editor(this, &m_sTextInplaceBuffer, VerifyCb, HookCb, this);
    if (!editor->Create())
    {
        m_sTextInplaceBuffer.Empty();
        delete editor;
        return NULL;
    }
    return editor;
}

// Does not return until the editing phase is over, and the button may have been deleted by then. A
// caller must not assume that the button still exists.
void CExtBarTextFieldButton::OnInplaceControlRun()
{
    OnInplaceControlCancel();
    // Filled before the editor is created, because Editor::Create takes its starting text from the
    // buffer.
    m_sTextInplaceBuffer = GetFieldText();
    Editor* editor = OnInplaceControlCreate();
    if (editor == NULL)
        return;
    CtrlSet(editor, true);
    g_pEditingButton = this;
    // A hover fade still running would paint over the editor.
    if (CExtAnimationSite* site = GetSite())
        site->StopClientAnimation(this);
    ResetFrames();
    RedrawButton(true);
    // The bar may remove (and delete) this button while the loop runs: only
    // the locals are touched until the bar is seen to still hold it.
    CExtToolControlBar* bar = m_pBar;
    const HWND hBar = bar->GetSafeHwnd();
    const HWND hEditor = editor->GetSafeHwnd();
    CExtBarTextFieldButton* self = this;
    while (::IsWindow(hEditor))
    {
        // Checked on each round, since any message dispatched in the round before may have removed
        // the button. The editor is then destroyed by its handle, without going through the
        // button.
        if (!BarHolds(bar, hBar, self))
        {
            ::DestroyWindow(hEditor);
            break;
        }
        MSG msg;
        // The message is only looked at, not removed, so a key or click that ends the editing
        // stays in the queue for its own window.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            // Nothing queued: sleep until something is, rather than spin.
            g_pfnWaitIdle();
            continue;
        }
        const bool other = msg.hwnd != hEditor;
        // Editing is cancelled, not committed, by keys or button presses meant for another window
        // and by losing the application's activation.
        if (msg.message == WM_ACTIVATEAPP || msg.message == WM_CANCELMODE ||
            (other && ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) || IsButtonDown(msg.message))))
        {
            if (BarHolds(bar, hBar, self))
                self->OnInplaceControlCancel();
            // The cancel may have been skipped or may have found nothing to end, so the window is
            // checked and destroyed by handle.
            if (::IsWindow(hEditor))
                ::DestroyWindow(hEditor);
            break;
        }
        // Mouse messages for other windows are taken out and dropped, so nothing else reacts to
        // the pointer during editing. Button presses do not get this far; they ended the loop
        // above.
        if (other && msg.message >= WM_MOUSEFIRST && msg.message <= 0x20D)
        {
            ::PeekMessage(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
            continue;
        }
        if (!AfxPumpNestedMessage())
            break;
    }
    // Compares pointers only, as the button may be deleted. If another button has started editing
    // meanwhile, its mark is left alone.
    if (g_pEditingButton == self)
        g_pEditingButton = NULL;
}

void CExtBarTextFieldButton::EndEditing(bool bCommit)
{
    // The result of SetFieldText is not used: when the text is refused, editing ends all the same.
    if (bCommit)
        SetFieldText(m_sTextInplaceBuffer, true);
    if (!IsInBar())
        return;
    CWnd* editor = CtrlGet();
    if (editor == NULL)
        return;
    // Detached first: the editor's focus loss while it dies ends nothing twice.
    m_pCtrl = NULL;
    // Destroying the window makes the editor delete itself in PostNcDestroy, so the pointer is
    // dead after this line.
    if (editor->GetSafeHwnd() != NULL)
        editor->DestroyWindow();
    m_sTextInplaceBuffer.Empty();
    if (m_pBar->GetSafeHwnd() == NULL)
        return;
    RedrawButton(false);
    // The docking frame, not a floating bar's own mini frame, takes the keys back.
    CWnd* focus = m_pBar->FindDockingFrame();
    if (focus == NULL)
        focus = m_pBar->GetParent();
    if (focus != NULL)
        focus->SetFocus();
}

void CExtBarTextFieldButton::OnInplaceControlComplete()
{
    EndEditing(true);
}

void CExtBarTextFieldButton::OnInplaceControlCancel()
{
    // With no editing under way this does nothing, so the various callers need not check first.
    if (IsEditing())
        EndEditing(false);
}

// ---- the editor --------------------------------------------------------------------------------------

Editor::CInPlaceEditWnd(CExtBarTextFieldButton* button, CString* buffer, VerifyFn verify, WndProcHookFn hook,
                        void* cookie)
    : m_pBar(button->GetBar()), m_pButtonClass(button->GetRuntimeClass()), m_pButton(button), m_pCbVerify(verify),
      m_pCbHook(hook), m_pCookie(cookie), m_pBuffer(buffer), m_nFlags(0)
{
    g_pLastEditor = this;
}

Editor::~CInPlaceEditWnd()
{
    // A later editor may already have taken the place, in which case its pointer is kept.
    if (g_pLastEditor == this)
        g_pLastEditor = NULL;
}

bool Editor::Create()
{
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return false;
    // The editor is a child of the bar, so the field's rectangle is used in the bar's client
    // coordinates without conversion.
    const CRect rc = m_pButton->GetFieldTextRect(m_pButton->Rect());
    if (!CEdit::Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | ES_AUTOHSCROLL, rc, m_pBar,
                       m_pButton->GetCmdID(true)))
        return false;
    CExtPaintManager* pm = m_pBar->GetPaintManager();
    SetFont(&pm->m_fontNormal);
    SetWindowText(*m_pBuffer);
    // The whole text is selected, so the first typed character replaces the old value.
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
    SetFocus();
    if (g_ResourceManagerHolder->IsRightToLeft() > 0)
        ModifyStyleEx(0, WS_EX_LAYOUTRTL, SWP_FRAMECHANGED);
    UpdateWindow();
    return true;
}

// The button is followed only after the bar has confirmed that it holds that pointer. The class
// recorded at creation is compared as well, which rejects a button of an unrelated class that was
// later allocated at the same address.
bool Editor::IsButtonAlive() const
{
    return m_pButton != NULL && m_pBar != NULL && BarHolds(m_pBar, m_pBar->m_hWnd, m_pButton) &&
           m_pButton->IsKindOf(m_pButtonClass);
}

void Editor::PostNcDestroy()
{
    // Covers an editor that is destroyed by its handle and not through EndEditing: the button must
    // not keep a pointer to the object deleted below.
    if (IsButtonAlive() && m_pButton->CtrlGet() == this)
        m_pButton->m_pCtrl = NULL;
    delete this;
}

// Closing is posted, not done at once, so the message now being handled can finish while the
// editor still exists. The flag keeps PreTranslateMessage and WindowProc from posting the request
// again.
void Editor::RequestClose()
{
    m_nFlags |= kCloseRequested;
    PostMessage(CExtBarTextFieldButton::kMsgCloseEditor);
}

BOOL Editor::PreTranslateMessage(MSG* pMsg)
{
    if (!IsButtonAlive())
        return CEdit::PreTranslateMessage(pMsg);
    const UINT message = pMsg->message;
    if ((m_nFlags & kCloseRequested) == 0)
    {
        if (message == WM_KEYDOWN && !KeyDown(VK_MENU))
        {
            const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
            const WPARAM vk = pMsg->wParam;
            UINT command = 0;
            // Maps both sets of edit keys to clipboard messages: Ctrl+Insert or Ctrl+C copies,
            // Ctrl+V or Shift+Insert pastes, Ctrl+X or Shift+Delete cuts. With both Ctrl and Shift
            // down, or with Alt, nothing is mapped.
            if (ctrl && !shift)
                command = (vk == VK_INSERT || vk == 'C') ? WM_COPY : vk == 'V' ? WM_PASTE : vk == 'X' ? WM_CUT : 0;
            else if (shift && !ctrl)
                command = vk == VK_INSERT ? WM_PASTE : vk == VK_DELETE ? WM_CUT : 0;
            if (ctrl && !shift && vk == 'A')
            {
                SetSel(0, -1);
                SendMessage(EM_SCROLLCARET);
                return TRUE;
            }
            if (command != 0)
            {
                SendMessage(command);
                return TRUE;
            }
        }
        // A press in the client area of another window asks for a close but is not consumed, so it
        // still reaches that window.
        if (IsButtonDown(message) && message != WM_NCLBUTTONDOWN && message != WM_NCRBUTTONDOWN &&
            message != WM_NCMBUTTONDOWN && pMsg->hwnd != m_hWnd)
            RequestClose();
    }
    // The editor's own keys are dispatched right here and reported as handled, so accelerators and
    // dialog navigation further up do not take them. The editor may be gone after the dispatch, so
    // no member is used after it.
    if (pMsg->hwnd == m_hWnd &&
        (message == WM_KEYDOWN || message == WM_CHAR || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP))
    {
        ::TranslateMessage(pMsg);
        ::DispatchMessage(pMsg);
        return TRUE;
    }
    return CEdit::PreTranslateMessage(pMsg);
}

// Lets the edit control process a key or character, then verifies the
// change: a refused text is put back with the selection it had.
bool Editor::VerifyAround(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    CString before;
    GetWindowText(before);
    int selStart = 0, selEnd = 0;
    GetSel(selStart, selEnd);
    // Drawing is off while the change is tried, so a refused text does not flash up.
    SetRedraw(FALSE);
    result = CEdit::WindowProc(message, wParam, lParam);
    if (!::IsWindow(m_hWnd))
        return true;
    CString after;
    GetWindowText(after);
    // Keys that leave the text as it was, such as the arrows, are accepted without asking the
    // verify callback.
    const bool accepted = after == before || m_pCbVerify == NULL || m_pCbVerify(this, m_pCookie, before, after);
    if (accepted)
        *m_pBuffer = after;
    else
    {
        // Typing x after "12" gives "12x"; if that is refused, the whole text is replaced by "12"
        // and the caret returns to position 2.
        SetSel(0, -1);
        ReplaceSel(before);
        SetSel(selStart, selEnd);
        SendMessage(EM_SCROLLCARET);
    }
    // Changes made while drawing was off were not painted, so the window is invalidated and
    // updated as soon as it is on again.
    SetRedraw(TRUE);
    Invalidate();
    UpdateWindow();
    return accepted;
}

LRESULT Editor::OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Kept in a local because cancelling or completing deletes the editor; the code after such a
    // call may use the button but not the editor's members.
    CExtBarTextFieldButton* button = m_pButton;
    const bool ctrl = KeyDown(VK_CONTROL), alt = KeyDown(VK_MENU);
    // Alt or Escape cancels, but not together with Ctrl: AltGr arrives as Ctrl+Alt and is needed
    // to type characters on many keyboards.
    if ((alt || wParam == VK_ESCAPE) && !ctrl)
    {
        button->OnInplaceControlCancel();
        return 0;
    }
    // On a combo these keys commit the buffer and then open the list; the true argument makes the
    // list select the new value.
    if (button->IsComboField() && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_F4))
    {
        button->OnInplaceControlComplete();
        button->OnTrackPopup(button->Rect().CenterPoint(), true, false);
        return 0;
    }
    if (wParam == VK_RETURN)
    {
        // The window's text is read again, so a change that bypassed VerifyAround, such as a
        // WM_PASTE, is still offered for verification. If it is refused, the buffer keeps the last
        // accepted text, and that is what gets committed.
        CString text;
        GetWindowText(text);
        if (m_pCbVerify == NULL || m_pCbVerify(this, m_pCookie, text, text))
            *m_pBuffer = text;
        button->OnInplaceControlComplete();
        return 0;
    }
    // Keys such as Delete change the text on key-down, without a WM_CHAR, so they need the check
    // here too.
    LRESULT result = 0;
    VerifyAround(message, wParam, lParam, result);
    return result;
}

LRESULT Editor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsButtonAlive())
        return CEdit::WindowProc(message, wParam, lParam);
    LRESULT result = 0;
    // The hook sees each message before the handling below; when it returns true, its result is
    // final.
    if (m_pCbHook != NULL && m_pCbHook(result, message, wParam, lParam, this, m_pCookie))
        return result;
    // The field's own Cut/Copy/Paste menu is no reason to close: it works on this editor.
    if ((m_nFlags & (kCloseRequested | kOwnMenuOpen)) == 0 &&
        (CExtPopupMenuWnd::IsMenuTracking() || CExtControlBar::GetDraggedBar() != NULL))
        RequestClose();
    switch (message)
    {
    case CExtBarTextFieldButton::kMsgCloseEditor:
    case WM_KILLFOCUS:
    case WM_CANCELMODE:
        // The edit control handles its focus loss first, because the cancel that follows destroys
        // the window.
        if (message == WM_KILLFOCUS)
            CEdit::WindowProc(message, wParam, lParam);
        m_pButton->OnInplaceControlCancel();
        return 0;
    case WM_NCCALCSIZE:
    {
        // The rectangle comes first in either form of this message's data, so one cast serves
        // both. A window of 100 by 20 gets a client area of 98 by 16: the right edge is not moved.
        RECT* rc = (RECT*)lParam;
        rc->left += 2;
        rc->top += 2;
        rc->bottom -= 2;
        return 0;
    }
    case WM_NCPAINT:
    {
        CRect window, client;
        GetWindowRect(&window);
        GetClientRect(&client);
        ClientToScreen(&client);
        if (window != client)
        {
            CWindowDC dc(this);
            // A window DC has its origin at the window's corner, so both rectangles are shifted
            // from screen coordinates. The client area is then excluded and just the border strip
            // is filled.
            client.OffsetRect(-window.left, -window.top);
            window.OffsetRect(-window.left, -window.top);
            dc.ExcludeClipRect(&client);
            dc.FillSolidRect(&window, m_pBar->GetPaintManager()->GetColor(COLOR_WINDOW));
        }
        return 0;
    }
    case WM_GETDLGCODE:
        // Claims Tab, Enter and the other keys, so that a dialog's navigation does not take them
        // from the editor.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTALLKEYS | DLGC_WANTTAB;
    case WM_RBUTTONDOWN:
    // The press is swallowed because the menu opens on release. The release is not passed on
    // either, so the default handling does not produce a second WM_CONTEXTMENU.
    case WM_RBUTTONDBLCLK:
        return 0;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU:
    {
        CPoint pt;
        if (message == WM_RBUTTONUP)
            ::GetCursorPos(&pt);
        else
        {
            CRect rc;
            GetWindowRect(&rc);
            // WM_CONTEXTMENU can come from the keyboard, where the cursor position means nothing,
            // so the menu is placed at the editor's centre.
            pt = rc.CenterPoint();
        }
        m_pBar->ScreenToClient(&pt);
        m_pButton->OnFieldContextMenu(pt);
        return 0;
    }
    case WM_KEYDOWN:
        return OnKeyDown(message, wParam, lParam);
    case WM_CHAR:
        VerifyAround(message, wParam, lParam, result);
        return result;
    default:
        return CEdit::WindowProc(message, wParam, lParam);
    }
}

// ---- the Cut/Copy/Paste menu -----------------------------------------------------------------------

bool CExtBarTextFieldButton::OnFieldContextMenu(CPoint point)
{
    CExtToolControlBar* bar = m_pBar;
    if (bar == NULL || bar->GetSafeHwnd() == NULL || bar->IsCustomizeMode() || IsDisabled() ||
        !GetFieldTextRect(m_rc).PtInRect(point))
        return false;
    CWnd* ctrl = CtrlGet();
    // A control that is not the field's editor occupies the button, so there is no text here to
    // work on.
    if (ctrl != NULL && ctrl->GetSafeHwnd() != NULL && !IsEditing())
        return false;
    CExtToolControlBar::CancelAllTracking();
    const HWND hBar = bar->m_hWnd;
    LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(hBar);
    static const struct
    {
        UINT id;
        LPCTSTR fallback;
    } kCommands[] = {{ID_EDIT_CUT, _T("Cu&t")}, {ID_EDIT_COPY, _T("&Copy")}, {ID_EDIT_PASTE, _T("&Paste")}};
    Editor* editor = IsEditing() ? static_cast<Editor*>(ctrl) : NULL;
    CString text = editor != NULL ? CString() : CString(GetFieldText());
    int selStart = 0, selEnd = 0;
    bool readOnly = false;
    if (editor != NULL)
    {
        editor->GetWindowText(text);
        editor->GetSel(selStart, selEnd);
        readOnly = (editor->GetStyle() & ES_READONLY) != 0;
    }
    const bool hasSel = selEnd > selStart;
    // The order must match kCommands. Without an editor the selection is empty, so Cut is
    // disabled, while Copy still takes the whole text if there is any.
    const bool enabled[] = {hasSel && !readOnly, hasSel || !text.IsEmpty(), ClipboardHasText() && !readOnly};
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    if (!menu->CreatePopupMenu(hBar))
    {
        delete menu;
        return false;
    }
    for (int i = 0; i < 3; ++i)
    {
        menu->InsertItem(kCommands[i].id, -1, EditCommandText(profile, kCommands[i].id, kCommands[i].fallback));
        menu->EnableItem(i, enabled[i]);
    }
    CPoint screen = point;
    bar->ClientToScreen(&screen);
    UINT chosen = 0;
    // The handle is saved because the editor can be destroyed while the menu is open. Afterwards
    // the flag is cleared only if that handle still belongs to the same editor object.
    const HWND hEditor = editor != NULL ? editor->GetSafeHwnd() : NULL;
    if (editor != NULL)
        editor->m_nFlags |= Editor::kOwnMenuOpen;
    const bool tracked = menu->TrackPopupMenu(0xF80, screen.x, screen.y, NULL, NULL, NULL, &chosen);
    if (hEditor != NULL && ::IsWindow(hEditor) && CWnd::FromHandlePermanent(hEditor) == editor)
        editor->m_nFlags &= ~Editor::kOwnMenuOpen;
    if (!tracked)
    {
        delete menu;
        return false;
    }
    if (!BarHolds(bar, hBar, this))
        return true;
    // The editor was closed while the menu was open, so the command runs as if there had been
    // none.
    if (editor != NULL && !IsEditing())
        editor = NULL;
    // If no item was chosen, chosen is still 0, which RunEditCommand ignores.
    RunEditCommand(chosen, editor, text, selStart, selEnd);
    return true;
}

bool CExtBarTextFieldButton::RunEditCommand(UINT cmd, Editor* editor, CString text, int selStart, int selEnd)
{
    const HWND owner = m_pBar->GetSafeHwnd();
    if (editor == NULL)
        selStart = selEnd = 0;
    if (cmd == ID_EDIT_COPY)
    {
        // Copy without a selection takes the whole text. It returns false because the value is
        // unchanged.
        CopyToClipboard(owner, selEnd > selStart ? text.Mid(selStart, selEnd - selStart) : text);
        return false;
    }
    CString inserted;
    if (cmd == ID_EDIT_CUT)
    {
        // The selection is removed only after it has reached the clipboard, so a failed copy loses
        // nothing.
        if (editor == NULL || selEnd <= selStart || !CopyToClipboard(owner, text.Mid(selStart, selEnd - selStart)))
            return false;
    }
    else if (cmd != ID_EDIT_PASTE || !ReadClipboard(owner, inserted))
        return false;
    // Without the editor the pasted text goes before the value.
    const CString changed = text.Left(selStart) + inserted + text.Mid(selEnd);
    // With "abcdef" and a selection from 2 to 4, a cut gives "abef" and pasting "XY" gives
    // "abXYef". The field's value is set at once, even while the editor is open, so cancelling
    // later does not bring the old text back. A refusal leaves the editor's text as it was.
    if (!SetFieldText(changed, true))
        return false;
    if (editor != NULL && editor->GetSafeHwnd() != NULL)
    {
        editor->SetWindowText(changed);
        editor->SetSel(selStart, selStart);
        // Keeps the buffer equal to the editor's text, so that a later commit does not write the
        // older one.
        m_sTextInplaceBuffer = changed;
    }
    RedrawButton(false);
    return true;
}
