/*
 * Turns an edit into a field that records a key combination instead of text. PreTranslateMessage
 * takes the key presses while the edit has the focus and passes them to CaptureKey, which builds
 * the new ACCEL, asks OnAccelChanging, rewrites the text and then notifies. WindowProc blocks
 * typing and clipboard messages, so the text follows m_accel. UpdateText therefore writes through
 * the base class's procedure.
 */
#include "ExtEditHotKeyBase.h"
#include "foundation/ExtKeyState.h"

IMPLEMENT_DYNCREATE(CExtEditHotKeyBase, CExtEditBase)

CExtEditHotKeyBase::CExtEditHotKeyBase() : m_nHotKeyFlags(0), m_nModifierMask(0)
{
    ResetAccel();
}

CString CExtEditHotKeyBase::GetAccelText() const
{
    return IsAccelEmpty() ? GetEmptyAccelText() : FormatAccelText(m_accel);
}

bool CExtEditHotKeyBase::OnAccelChanging(const ACCEL&, const ACCEL&)
{
    return true;
}

// Only the bare keys reset. Ctrl+Delete, for example, can be recorded as an accelerator.
bool CExtEditHotKeyBase::IsResetKey(const ACCEL& accel) const
{
    return (accel.key == VK_BACK || accel.key == VK_ESCAPE || accel.key == VK_DELETE) &&
           (accel.fVirt & (FSHIFT | FCONTROL | FALT)) == 0;
}

bool CExtEditHotKeyBase::IsPlainTypingKey(UINT vk) const
{
    return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || (vk >= 32 && vk <= 40) || vk == 45 || vk == 46 ||
           (vk >= 186 && vk <= 192) || (vk >= 219 && vk <= 222);
}

bool CExtEditHotKeyBase::IsIgnoredKey(UINT vk) const
{
    return vk == VK_PAUSE || vk == VK_PRINT || vk == VK_NUMLOCK;
}

// Setting from code skips the OnAccelChanging and OnAccelChanged hooks, which only CaptureKey
// calls.
void CExtEditHotKeyBase::SetAccel(const ACCEL* accel)
{
    if (accel != NULL)
        m_accel = *accel;
    else
        ResetAccel();
    UpdateText();
}

void CExtEditHotKeyBase::EmptyAccel()
{
    ResetAccel();
    UpdateText();
}

void CExtEditHotKeyBase::UpdateText()
{
    if (GetSafeHwnd() == NULL)
        return;
    CString text = GetAccelText();
    // The edit's own procedure: this class swallows direct text changes.
    CExtEditBase::WindowProc(WM_SETREDRAW, FALSE, 0);
    CExtEditBase::WindowProc(EM_SETSEL, 0, -1);
    CExtEditBase::WindowProc(EM_SCROLLCARET, 0, 0);
    CExtEditBase::WindowProc(EM_REPLACESEL, FALSE, (LPARAM)(LPCTSTR)text);
    CExtEditBase::WindowProc(EM_SETSEL, (WPARAM)-1, -1);
    CExtEditBase::WindowProc(EM_SCROLLCARET, 0, 0);
    CExtEditBase::WindowProc(WM_SETREDRAW, TRUE, 0);
    // Nothing was painted while redraw was off, so the new text needs a paint of its own.
    Invalidate();
}

CString CExtEditHotKeyBase::FormatAccelText(const ACCEL& accel)
{
    HKL layout = ::GetKeyboardLayout(0);
    CString text;
    const struct
    {
        BYTE flag;
        UINT key;
    } modifiers[] = {{FCONTROL, VK_CONTROL}, {FSHIFT, VK_SHIFT}, {FALT, VK_MENU}};
    for (const auto& m : modifiers)
        if (accel.fVirt & m.flag)
            text += FormatKeyName(layout, m.key, _T("+"), true);
    // With only modifiers held there is no key yet, and the text ends in the suffix, as in
    // "Ctrl+".
    if (accel.key == 0)
        return text;
    if (accel.fVirt & FVIRTKEY)
        text += FormatKeyName(layout, accel.key, NULL, true);
    else
        text += (TCHAR)accel.key;
    return text;
}

void CExtEditHotKeyBase::CaptureKey(UINT vk, bool alt, bool ctrl, bool shift)
{
    const ACCEL old = m_accel;
    ResetAccel();
    if (vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU)
    {
        m_accel.fVirt = FVIRTKEY;
        m_accel.key = (WORD)vk;
    }
    m_accel.fVirt |= (ctrl ? FCONTROL : 0) | (alt ? FALT : 0) | (shift ? FSHIFT : 0);
    m_accel.cmd = old.cmd; // the command half is the owner's
    // With a mask of FCONTROL | FALT, a bare 5 becomes Ctrl+Alt+5 while F5 (116) stays as it is.
    // This runs before the reset test, so with such a mask Delete (46) is recorded with the
    // modifiers, but Backspace (8) and Escape (27) still reset.
    if (!(m_accel.fVirt & (FSHIFT | FCONTROL | FALT)) && m_nModifierMask != 0 && IsPlainTypingKey(m_accel.key))
        m_accel.fVirt |= m_nModifierMask;
    if (IsResetKey(m_accel))
    {
        ResetAccel();
        m_accel.cmd = old.cmd;
    }
    if (memcmp(&old, &m_accel, sizeof(ACCEL)) == 0)
        return;
    // The hook runs with m_accel already changed. A refusal only has to put the old value back,
    // because the text has not been touched yet.
    if (!OnAccelChanging(old, m_accel))
    {
        m_accel = old;
        return;
    }
    UpdateText();
    OnAccelChanged();
    // Pressing a modifier alone counts as a change but not as a complete accelerator.
    if (m_accel.key != 0)
        OnAccelComplete();
}

BOOL CExtEditHotKeyBase::PreTranslateMessage(MSG* pMsg)
{
    const UINT msg = pMsg->message;
    if (msg != WM_KEYDOWN && msg != WM_KEYUP && msg != WM_SYSKEYDOWN && msg != WM_SYSKEYUP)
        return CExtEditBase::PreTranslateMessage(pMsg);
    const UINT vk = (UINT)pMsg->wParam;
    if (IsIgnoredKey(vk))
        return TRUE;
    if (::GetFocus() != m_hWnd)
        return CExtEditBase::PreTranslateMessage(pMsg);
    // Releases are swallowed, so the accelerator stays as the last key press left it. TRUE also
    // keeps the message from being translated into characters.
    if (msg == WM_KEYUP || msg == WM_SYSKEYUP)
        return TRUE;
    const bool alt = zvtk::IsKeyDown(VK_MENU);
    const bool ctrl = zvtk::IsKeyDown(VK_CONTROL);
    const bool shift = zvtk::IsKeyDown(VK_SHIFT);
    if (vk == VK_TAB && !IsTabKeyAccepted())
    {
        // A wParam of 1 moves to the previous control and 0 to the next. Tab with Alt or Ctrl is
        // swallowed without a move.
        if (!alt && !ctrl && GetParent() != NULL)
            GetParent()->SendMessage(WM_NEXTDLGCTL, shift ? 1 : 0, 0);
        return TRUE;
    }
    CaptureKey(vk, alt, ctrl, shift);
    return TRUE;
}

LRESULT CExtEditHotKeyBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    // The right button only sets the focus. Since its release never reaches the default procedure,
    // no WM_CONTEXTMENU comes from it.
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        if (::GetFocus() != m_hWnd)
            SetFocus();
        return 0;
    // The base class's edit commands arrive as these messages and end here, so they cannot make
    // the text differ from m_accel.
    case EM_UNDO:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
        return 0;
    default:
        if (message >= WM_KEYFIRST && message <= 0x109)
            return 0;
        return CExtEditBase::WindowProc(message, wParam, lParam);
    }
}

CString CExtEditHotKeyBase::FormatKeyName(HKL layout, UINT virtualKey, LPCTSTR suffix, bool capitalise)
{
    UINT scanCode = ::MapVirtualKeyEx(virtualKey, MAPVK_VK_TO_VSC, layout);
    // A key with no scan code has no name; asking anyway can return
    // whatever name the layout gives scan code 0.
    if (scanCode == 0)
        return CString();
    // Page Up .. Help (arrows, Insert, Delete): extended key, either side.
    if (virtualKey >= 33 && virtualKey <= 47)
        scanCode |= 0x300;
    TCHAR buffer[256] = {};
    // The scan code belongs in bits 16 to 23, bit 24 marks an extended key and bit 25 ignores left
    // and right. Delete with scan code 0x53 becomes 0x353 and is passed as 0x3530001; without bit
    // 24 the keypad key would be named.
    const int length = ::GetKeyNameText((LONG)((scanCode << 16) + 1), buffer, 256);
    if (length <= 0)
        return CString();
    CString name(buffer, length < 256 ? length : 255);
    if (capitalise)
    {
        // Lowering everything first makes "PAGE DOWN" come out as "Page Down", since only a letter
        // at the start of a word is raised again.
        name.MakeLower();
        bool wordStart = true;
        for (int i = 0; i < name.GetLength(); i++)
        {
            const TCHAR ch = name[i];
            if (wordStart && _istalpha(ch))
                name.SetAt(i, (TCHAR)_totupper(ch));
            wordStart = _istspace(ch) != 0;
        }
    }
    if (suffix != NULL)
        name += suffix;
    return name;
}
