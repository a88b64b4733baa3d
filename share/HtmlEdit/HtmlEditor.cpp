// The HTML editor view: creation, view modes, readiness and the host's events.
#include "HtmlEditor.h"

#include <vector>

// Places an MFC HTML editing view and a rich-edit source pane over a placeholder control and
// switches between them. CreateEditor builds both windows and starts a first navigation; its
// completion attaches the document, turns design mode on, loads an empty page and hooks the
// browser's inner window. A timer then polls until the browser is idle and a body exists, and only
// then is the editor marked ready and the host told. In source view the pane holds the text being
// edited, which goes back into the document when that view is left.
IMPLEMENT_DYNCREATE(CHtmlEditor, CHtmlEditView)

namespace
{

// The top-level window of the latest editor's placeholder: parent of the
// editor's windows and owner of its message boxes.
HWND g_topLevel = NULL;

// VARIANT_TRUE is -1, so a C++ true stored directly would give 1 instead. A VT_BOOL owns no
// memory, so the result needs no VariantClear.
VARIANT BoolValue(bool on)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

} // namespace

// The top bit of GetVersion is clear on NT-based Windows, which makes m_unicode true there.
CHtmlEditor::CHtmlEditor() : m_unicode((::GetVersion() & 0x80000000) == 0) {}

CHtmlEditor::~CHtmlEditor()
{
    // The pane is destroyed before the font, because it draws with that font until it is gone.
    if (m_sourcePane.m_hWnd)
        m_sourcePane.DestroyWindow();
    if (m_sourceFont)
        ::DeleteObject(m_sourceFont);
    // Does nothing when CreateEditor failed before it applied the settings.
    m_settings.Restore();
    m_document.Detach();
}

bool CHtmlEditor::CreateEditor(CWnd* placeholder, CWnd* notifyWnd, bool bodyOnly, bool themeCompatible)
{
    // Both window pointers are kept without ownership, so the host must keep the objects alive
    // while the editor uses them.
    m_placeholder = placeholder;
    m_notify = notifyWnd;
    m_bodyOnly = bodyOnly;
    m_themeCompatible = themeCompatible;
    m_ready = m_cleanupPending = m_initialised = false;
    if (!placeholder || !placeholder->m_hWnd)
        return false;

    CRect rect;
    // GetWindowRect answers in screen coordinates, while child windows are placed in their
    // parent's client area; the mapping below converts the two corners as two points.
    placeholder->GetWindowRect(&rect);
    g_topLevel = ::GetAncestor(placeholder->m_hWnd, GA_ROOT);
    cMisc::SetMessageOwner(g_topLevel);
    placeholder->ShowWindow(SW_HIDE);
    ::MapWindowPoints(NULL, g_topLevel, reinterpret_cast<POINT*>(&rect), 2);
    CWnd* top = CWnd::FromHandle(g_topLevel);

    if (!m_sourcePane.Create(WS_EX_CLIENTEDGE, 0x403130C4, rect, top, kSourcePaneId))
        return false;
    m_sourceFont = ::CreateFontW(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Courier New");
    if (!m_sourceFont)
        return false;
    m_sourcePane.SendMessage(WM_SETFONT, (WPARAM)m_sourceFont, FALSE);
    m_sourcePane.SetEditor(this);

    // Written before the view is created, so the values are in place when the browser starts.
    ApplyBrowserSettings();
    if (!Create(NULL, L"DHtmlEditor", WS_CHILD | WS_VISIBLE, rect, top, kViewId))
        return false;
    // Returning true means only that this navigation was started; set-up goes on in
    // OnNavigateComplete2 and ends in OnReadyTimer.
    Navigate2(L"about:blank");
    return true;
}

// Tests the parts themselves and not m_ready, so it can be true before kEventReady is sent: the
// hook is set first, the timer fires later.
bool CHtmlEditor::IsReady() const
{
    return m_hook.m_hWnd != NULL && m_document.Valid() && m_sourcePane.m_hWnd != NULL;
}

void CHtmlEditor::SetEditorPos(int x, int y, int cx, int cy, UINT flags)
{
    if (!m_ready)
        return;
    flags |= SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(NULL, x, y, cx, cy, flags);
    if (m_sourcePane.m_hWnd)
        m_sourcePane.SetWindowPos(NULL, x, y, cx, cy, flags);
    // The hidden placeholder moves too, so it is in the right place when Show(false) brings it
    // back.
    if (m_placeholder && m_placeholder->m_hWnd)
        m_placeholder->SetWindowPos(NULL, x, y, cx, cy, flags);
    SetTop(0);
    SetLeft(0);
    SetWidth(cx);
    SetHeight(cy);
}

void CHtmlEditor::MoveEditor(const RECT& rect, UINT flags)
{
    // For example, a rectangle of 10, 20, 110, 70 becomes position 10, 20 with width 100 and
    // height 50.
    SetEditorPos(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, flags);
}

void CHtmlEditor::Show(bool show)
{
    // Remembered so that SetMode can switch windows without revealing a hidden editor. The lines
    // below show one of three windows: the placeholder when hidden, else the pane or the view by
    // m_sourceView.
    m_visible = show;
    if (m_placeholder && m_placeholder->m_hWnd)
        m_placeholder->ShowWindow(show ? SW_HIDE : SW_SHOW);
    if (m_sourcePane.m_hWnd)
        m_sourcePane.ShowWindow(show && m_sourceView ? SW_SHOW : SW_HIDE);
    if (m_hWnd)
        ShowWindow(show && !m_sourceView ? SW_SHOW : SW_HIDE);
}

int CHtmlEditor::GetMode() const
{
    // Tested first, because the document behind the pane can still be in design mode.
    if (m_sourceView)
        return kModeSource;
    return m_document.GetDesignMode() ? kModeEdit : kModeBrowse;
}

// designMode is used only when the source view is off and stays off; a switch into or out of
// source view does not apply it.
void CHtmlEditor::SetMode(bool sourceView, bool designMode)
{
    m_document.MakeImageSourcesAbsolute();
    if (sourceView != m_sourceView)
    {
        m_sourceView = sourceView;
        if (sourceView)
            EnterSourceView();
        else
            LeaveSourceView();
    }
    else if (!sourceView && designMode != m_document.GetDesignMode())
    {
        // Changing design mode makes MSHTML reload the page, so the HTML is read before the switch
        // and loaded again after it.
        CString html = m_document.GetHtml();
        m_document.SetDesignMode(designMode);
        m_document.LoadHtml(html);
    }
    Show(m_visible);
    Notify(kEventUpdateUi, true);
}

void CHtmlEditor::EnterSourceView()
{
    // Runs before the text is taken, so the pane shows the cleaned document.
    m_document.Cleanup();
    m_sourcePane.SetText(HtmlEditText::SourceText(m_document, m_bodyOnly));
}

void CHtmlEditor::LeaveSourceView()
{
    CString text = m_sourcePane.GetText();
    // Undo the line breaks the source view put before each break tag: the
    // model keeps text as written, so each round trip would add one more.
    text.Replace(L"\r\n<BR>", L"<BR>");
    // Body-only text replaces just BODY's content and leaves the head alone; otherwise the pane
    // held the whole document and replaces it.
    if (m_bodyOnly)
    {
        m_document.GetBody(true).SetInnerHtml(text);
        m_document.Cleanup();
    }
    else
        m_document.LoadHtml(text);
}

bool CHtmlEditor::NavigateUrl(LPCTSTR url, DWORD flags, LPCTSTR targetFrame, LPCTSTR headers, LPVOID postData,
                              DWORD postLength)
{
    if (m_sourceView)
        return false;
    // Turns design mode off first, so that the page opens for browsing.
    SetMode(false, false);
    Navigate2(url, flags, targetFrame, headers, postData, postLength);
    return true;
}

bool CHtmlEditor::NavigateResource(LPCTSTR name)
{
    // With NULL this is the path of the running executable, so the named resource must be in it
    // and not in a DLL.
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(NULL, path, MAX_PATH);
    CString url;
    url.Format(L"res://%s/%s", path, name);
    return NavigateUrl(url);
}

bool CHtmlEditor::ExecCommand(int command, VARIANT value, bool showUi)
{
    bool ok = m_document.ExecCommand(command, value, showUi);
    // The VARIANT was copied, but a string or object inside it is shared with the caller's copy,
    // which must therefore not be cleared or used again.
    VariantClear(&value);
    return ok;
}

bool CHtmlEditor::QueryValue(int command, VARIANT& out)
{
    return m_document.QueryValue(command, out);
}

bool CHtmlEditor::QueryValueText(int command, CString& out)
{
    VARIANT value;
    // Makes the VariantClear below valid even when the query fails without setting a value.
    VariantInit(&value);
    bool ok = m_document.QueryValue(command, value);
    out = ok ? cMisc::VariantToString(value) : CString();
    VariantClear(&value);
    return ok;
}

int CHtmlEditor::QueryStatus(int command)
{
    const int latched = 4;
    // The mode commands are answered from the editor's own state; other commands reach the
    // document only in design mode and give 0 outside it.
    switch (command)
    {
    case kModeBrowse:
        return m_document.GetDesignMode() ? 0 : latched;
    case kModeEdit:
        return m_document.GetDesignMode() ? latched : 0;
    case kModeSource:
        return m_sourceView ? latched : 0;
    default:
        return m_document.GetDesignMode() ? m_document.QueryStatus(command) : 0;
    }
}

void CHtmlEditor::QuickSave()
{
    HtmlEditText::QuickSave(m_document);
}

int CHtmlEditor::GetMshtmlVersion()
{
    static int s_version = 0; // the first non-zero answer holds for the process
    if (s_version)
        return s_version;
    std::vector<BYTE> block(3000);
    if (!::GetFileVersionInfoW(L"MSHTML.DLL", 0, static_cast<DWORD>(block.size()), block.data()))
        return 0;
    // Will point into block, so it is valid only as long as that buffer.
    VS_FIXEDFILEINFO* info = nullptr;
    UINT size = 0;
    if (!::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &size) || size < sizeof(*info))
        return 0;
    // A file version of 11.0 gives 11 * 10 + 0 = 110.
    s_version = HIWORD(info->dwFileVersionMS) * 10 + LOWORD(info->dwFileVersionMS);
    return s_version;
}

void CHtmlEditor::Notify(int code, bool post)
{
    if (!m_notify || !m_notify->m_hWnd)
        return;
    // A sent message returns after the host has handled it; a posted one lets the current call
    // finish first.
    if (post)
        m_notify->PostMessage(kNotifyMessage, code, 0);
    else
        m_notify->SendMessage(kNotifyMessage, code, 0);
}

void CHtmlEditor::ScheduleCleanup()
{
    m_cleanupPending = true;
    // Setting the same timer id again restarts it, so several requests in a row end in one
    // cleanup. Without a window the flag waits for the next ready timer.
    if (m_hWnd)
        SetTimer(kReadyTimer, 100, NULL);
}

void CHtmlEditor::OnBrowserKeyUp(UINT key)
{
    if (key == VK_RETURN && HtmlEditText::ParagraphsToDivLines(m_document) > 0)
    {
        INPUT keys[2] = {};
        for (int i = 0; i < 2; ++i)
        {
            // The first pass presses the left arrow and the second releases it; the extended flag
            // marks the arrow key instead of the numeric pad's.
            keys[i].type = INPUT_KEYBOARD;
            keys[i].ki.wVk = VK_LEFT;
            keys[i].ki.dwFlags = KEYEVENTF_EXTENDEDKEY | (i ? KEYEVENTF_KEYUP : 0);
        }
        ::SendInput(2, keys, sizeof(INPUT));
        // Empty fonts are removed at the next key-up that converts no paragraph.
        m_fontCleanupPending = true;
        return;
    }
    if (m_fontCleanupPending)
    {
        m_fontCleanupPending = false;
        HtmlEditText::RemoveEmptyFonts(m_document);
    }
}

LRESULT CHtmlEditor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kReadyTimer)
    {
        OnReadyTimer();
        return 0;
    }
    return CHtmlEditView::WindowProc(message, wParam, lParam);
}

void CHtmlEditor::OnReadyTimer()
{
    if (GetBusy() || !m_document.GetBody(false).Valid())
        return; // the timer fires again
    // Stopped before the host is called, so a timer started from its handlers is not killed here.
    KillTimer(kReadyTimer);
    if (!m_ready)
    {
        // Set before the sent events, so the host can already call SetEditorPos while handling
        // them.
        m_ready = true;
        Notify(kEventReady, false);
        Notify(kEventContent, false);
    }
    if (m_cleanupPending)
    {
        // Cleared first, so a request made during the cleanup is kept for another run.
        m_cleanupPending = false;
        m_document.Cleanup();
    }
    Notify(kEventLoaded, true);
}

HRESULT CHtmlEditor::OnUpdateUI()
{
    Notify(kEventUpdateUi, true);
    return S_OK;
}

void CHtmlEditor::OnBeforeNavigate2(LPCTSTR, DWORD, LPCTSTR, CByteArray&, LPCTSTR, BOOL* pbCancel)
{
    *pbCancel = FALSE;
}

void CHtmlEditor::OnNavigateComplete2(LPCTSTR)
{
    // Repeated after each navigation, since a new page brings a new document object.
    m_document.Attach(GetHtmlDocument(), this);
    if (!m_initialised)
    {
        // Set before the work below, so a navigation that completes during it cannot start the
        // set-up twice.
        m_initialised = true;
        m_document.SetDesignMode(true);
        LoadEmptyDocument();
        m_document.ExecCommand(2410, BoolValue(true), true); // keep selection
        m_document.ExecCommand(2400, BoolValue(true), true); // automatic URL detection
        HookDocumentWindow();
    }
    // The navigation completes before the page has finished loading, hence the polling.
    SetTimer(kReadyTimer, 100, NULL);
}

void CHtmlEditor::LoadEmptyDocument()
{
    CString html;
    html.Format(L"<HTML><HEAD><META http-equiv=MSThemeCompatible content=%s></HEAD><BODY><DIV></DIV></BODY></HTML>",
                m_themeCompatible ? L"yes" : L"no");
    m_document.LoadHtml(html);
}

void CHtmlEditor::HookDocumentWindow()
{
    HWND wnd = m_hWnd;
    // Each class is searched as a child of the window found before; one missing level leaves NULL
    // and ends the search.
    for (const wchar_t* cls : {L"Shell Embedding", L"Shell DocObject View", L"Internet Explorer_Server"})
        wnd = wnd ? ::FindWindowExW(wnd, NULL, cls, NULL) : NULL;
    if (!wnd || m_hook.m_hWnd)
        return;
    // The hook gets its editor before it receives its first message.
    m_hook.SetEditor(this);
    m_hook.SubclassWindow(wnd);
}

void CHtmlEditor::ApplyBrowserSettings()
{
    m_settings.Apply();
}
