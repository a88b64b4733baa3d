/*
 * Opens a web address or file in one of three ways and draws the button that shows it as a link.
 * OnClick picks the target and hands it to OpenLink, which tries the virtual wrappers around the
 * free ExtOpenLinkBy functions until one succeeds, then sets the visited flag. That flag and the
 * hover, pressed and focus states go from PaintButton through DrawLinkText to GetLinkTextColor.
 * Result codes follow the ShellExecute scale, where values above 32 mean success, so one text
 * table serves both the shell and the browser way.
 */
#include "ExtHyperLinkButton.h"

#include <intshcut.h>
#include <shellapi.h>

#include "PaintManager.h"
#include "ResourceManager.h"

namespace
{
const CLSID kInternetShortcut = {0xFBF23B40, 0xE3F0, 0x101B, {0x84, 0x88, 0x00, 0xAA, 0x00, 0x3E, 0x56, 0xF8}};
const IID kUrlLocatorW = {0xCABB0DA0, 0xDA57, 0x11CF, {0x99, 0x74, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x62}};

LPCTSTR VerbName(int verb)
{
    switch (verb)
    {
    case 0:
        return _T("open");
    case 1:
        return _T("edit");
    case 2:
        return _T("print");
    default:
        // ShellExecute takes a null verb as the file type's default action.
        return NULL;
    }
}

// Read at the value's real size: a long command line must not be cut.
CString RegDefault(HKEY root, LPCTSTR path)
{
    HKEY key = NULL;
    if (::RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return CString();
    DWORD type = 0, size = 0;
    CString value;
    if (::RegQueryValueExW(key, NULL, NULL, &type, NULL, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0)
    {
        // One character more than the value holds, because registry strings need not end in a
        // null. With size 10 the buffer has 6 characters and the terminator goes to index 5 at
        // most.
        LPWSTR buffer = value.GetBuffer(size / sizeof(WCHAR) + 1);
        DWORD got = size;
        // The value may have changed since its size was read; a failed second read leaves an empty
        // string, which callers treat as not registered.
        if (::RegQueryValueExW(key, NULL, NULL, &type, (LPBYTE)buffer, &got) != ERROR_SUCCESS)
            got = 0;
        buffer[got / sizeof(WCHAR)] = 0;
        value.ReleaseBuffer();
    }
    ::RegCloseKey(key);
    return value;
}

// One command-line argument: quotes escaped and backslashes before them
// doubled, so the program sees exactly the target.
CString QuoteArgument(LPCTSTR text)
{
    CString out = _T("\"");
    int slashes = 0;
    for (LPCTSTR p = text; *p; ++p)
    {
        if (*p == _T('\\'))
        {
            ++slashes;
            continue;
        }
        // Backslashes are held back until the next character shows whether they need doubling. One
        // backslash before a quote becomes three, so a\"b turns into "a\\\"b", while those before
        // other characters stay as they are.
        out += CString(_T('\\'), *p == _T('"') ? slashes * 2 + 1 : slashes);
        slashes = 0;
        out += *p;
    }
    out += CString(_T('\\'), slashes * 2);
    return out + _T("\"");
}
} // namespace

CString ExtBuildBrowserCommand(const CString& registered, LPCTSTR target)
{
    CString command = registered;
    // The quoted form is looked for first, so that its opening quote is cut off too. The command
    // ends at the placeholder: app.exe -u "%1" -x gives app.exe -u "target", and without a
    // placeholder the target is appended.
    int cut = command.Find(_T("\"%1\""));
    if (cut < 0)
        cut = command.Find(_T("%1"));
    if (cut >= 0)
        command = command.Left(cut);
    command.TrimRight();
    return command + _T(" ") + QuoteArgument(target);
}

CString ExtHyperLinkErrorText(int code)
{
    static const struct
    {
        int code;
        LPCTSTR text;
    } kTexts[] = {
        {0, _T("OS is out of memory or resources.")},
        {2, _T("File was not found.")},
        {3, _T("Path was not found.")},
        {5, _T("OS denied access to the file.")},
        {8, _T("Not enough memory.")},
        {11, _T("EXE file is invalid (must run on other platform or error in its image).")},
        {26, _T("A sharing violation occurred.")},
        {27, _T("The filename association is incomplete or invalid.")},
        {28, _T("DDE transaction could not be completed due to request timed out.")},
        {29, _T("DDE transaction failed.")},
        {30, _T("DDE transaction was not completed due to other DDE transactions.")},
        {31, _T("There is no application associated with the given filename extension.")},
        {32, _T("DLL was not found.")},
    };
    for (const auto& t : kTexts)
        if (t.code == code)
            return t.text;
    CString text;
    // A code outside the table is shown in both bases, so 7 gives "Unknown Error (7=0x7)
    // occurred."
    text.Format(_T("Unknown Error (%d=0x%X) occurred."), code, code);
    return text;
}

IMPLEMENT_DYNCREATE(CExtHyperLinkButton, CExtButton)

CExtHyperLinkButton::CExtHyperLinkButton()
    : m_nLinkFlags(LINK_SHOW_VISITED), m_clrVisited(RGB(0x80, 0x00, 0x80)), m_bUnderlineOnHover(false)
{
    m_nBehaviour &= ~0x01;
    // COLORREF keeps red in the low byte, so this is blue and the hover colour below is red.
    m_clrTextNormal = 0xFF0000;
    m_clrTextHover = 0x0000FF;
    m_rcTextMargins.SetRect(2, 2, 2, 2);
    SetCursorResource(30264);
}

void CExtHyperLinkButton::SetUnderlineOnHover(bool on)
{
    m_bUnderlineOnHover = on;
    // Without a window there is nothing to redraw; the setting takes effect at the first paint.
    if (GetSafeHwnd() != NULL)
        Invalidate();
}

bool CExtHyperLinkButton::IsWebTarget(LPCTSTR target)
{
    return ExtIsWebLinkTarget(target);
}

void CExtHyperLinkButton::MarkVisited()
{
    m_nLinkFlags |= LINK_VISITED;
    if (GetSafeHwnd() != NULL)
        Invalidate();
}

void CExtHyperLinkButton::OnClick(bool selectAny, bool arrowPart)
{
    if (m_nLinkFlags & LINK_AS_BUTTON)
    {
        // The handle is copied before the base click, whose handlers may destroy the button.
        // Members are touched afterwards only if IsClickStillAlive accepts that handle.
        HWND self = m_hWnd;
        CExtButton::OnClick(selectAny, arrowPart);
        if (IsClickStillAlive(self))
            MarkVisited();
        return;
    }
    CString target = m_strURL;
    if (target.IsEmpty())
    {
        // The target falls back to the button's own text, not to GetLinkText, so overriding the
        // latter changes what is drawn but not what is opened.
        GetButtonText(target);
        target.Trim();
    }
    OpenLink(target, 0, false);
}

bool CExtHyperLinkButton::OpenLink(LPCTSTR target, int verb, bool showErrors)
{
    bool opened = false;
    // Each || chain stops at the first way that succeeds, so a link is not opened twice.
    if (IsWebTarget(target))
        opened = OpenByRegisteredBrowser(target, verb, showErrors) || OpenByUrlObject(target, verb, showErrors) ||
                 OpenByShellExecute(target, verb, showErrors);
    else
        opened = OpenByUrlObject(target, verb, false) || OpenByShellExecute(target, verb, false) ||
                 OpenByRegisteredBrowser(target, verb, false);
    if (opened)
        MarkVisited();
    return opened;
}

bool CExtHyperLinkButton::OpenByUrlObject(LPCTSTR target, int verb, bool)
{
    return ExtOpenLinkByUrlObject(target, verb);
}

bool CExtHyperLinkButton::OpenByShellExecute(LPCTSTR target, int verb, bool showErrors)
{
    int code = 0;
    if (ExtOpenLinkByShellExecute(target, verb, code))
        return true;
    ReportError(code, showErrors);
    return false;
}

bool CExtHyperLinkButton::OpenByRegisteredBrowser(LPCTSTR target, int verb, bool showErrors)
{
    int code = 0;
    if (ExtOpenLinkByRegisteredBrowser(target, verb, code))
        return true;
    // A code of -1 means no browser was registered and nothing was started, so there is no error
    // to show.
    if (code >= 0)
        ReportError(code, showErrors);
    return false;
}

void CExtHyperLinkButton::ReportError(int code, bool showErrors)
{
    if (showErrors)
        ExtShowHyperLinkError(GetSafeHwnd(), code);
}

bool ExtIsWebLinkTarget(LPCTSTR target)
{
    return target != NULL && (_tcsnicmp(target, _T("http://"), 7) == 0 || _tcsnicmp(target, _T("file://"), 7) == 0 ||
                              _tcsnicmp(target, _T("www."), 4) == 0 || _tcsnicmp(target, _T("web."), 4) == 0);
}

bool ExtOpenLinkByUrlObject(LPCTSTR target, int verb)
{
    IUniformResourceLocatorW* url = NULL;
    // COM must already be initialised on the calling thread; otherwise creation fails and the
    // caller goes on to its next way.
    if (FAILED(::CoCreateInstance(kInternetShortcut, NULL, CLSCTX_INPROC_SERVER, kUrlLocatorW, (void**)&url)) ||
        url == NULL)
        return false;
    bool ok = SUCCEEDED(url->SetURL(target, TRANSLATEURL_FL_GUESS_PROTOCOL));
    if (ok)
    {
        URLINVOKECOMMANDINFOW info = {};
        info.dwcbSize = sizeof(info);
        info.dwFlags = IURL_INVOKECOMMAND_FL_ALLOW_UI;
        info.hwndParent = ::GetDesktopWindow();
        info.pcszVerb = VerbName(verb);
        ok = SUCCEEDED(url->InvokeCommand(&info));
    }
    url->Release();
    return ok;
}

bool ExtOpenLinkByShellExecute(LPCTSTR target, int verb, int& code)
{
    // The returned HINSTANCE is not a real handle but a number: above 32 is success, anything
    // lower is the error code.
    code = (int)(INT_PTR)::ShellExecute(::GetDesktopWindow(), VerbName(verb), target, NULL, NULL, SW_SHOW);
    return code > 32;
}

bool ExtOpenLinkByRegisteredBrowser(LPCTSTR target, int verb, int& code)
{
    code = -1;
    // The lookup takes two steps: the default value of .htm names a class, such as htmlfile, and
    // the command is then read from htmlfile\shell\open\command.
    CString cls = RegDefault(HKEY_CLASSES_ROOT, _T(".htm"));
    if (cls.IsEmpty())
        return false;
    LPCTSTR sub = verb == 1   ? _T("\\shell\\edit\\command")
                  : verb == 2 ? _T("\\shell\\print\\command")
                              : _T("\\shell\\open\\command");
    CString registered = RegDefault(HKEY_CLASSES_ROOT, cls + sub);
    if (registered.IsEmpty())
        return false;
    CString command = ExtBuildBrowserCommand(registered, target);
    STARTUPINFO si = {sizeof(si)};
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION pi = {};
    // The wide CreateProcess may write into its command line, hence the writable buffer. With no
    // application name given, the program is taken from the start of that line.
    BOOL started = ::CreateProcess(NULL, command.GetBuffer(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi);
    command.ReleaseBuffer();
    if (!started)
    {
        DWORD error = ::GetLastError();
        code = error == ERROR_FILE_NOT_FOUND ? 2 : error == ERROR_PATH_NOT_FOUND ? 3 : 0;
        return false;
    }
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    // Just above 32, so callers see success on the same scale as ShellExecute.
    code = 33;
    return true;
}

int(WINAPI* g_pfnExtHyperLinkMessageBox)(HWND, LPCTSTR, LPCTSTR, UINT) = ::MessageBoxW;

void ExtShowHyperLinkError(HWND owner, int code)
{
    CString text;
    text.Format(_T("Unable to open hyper link:\n%s"), (LPCTSTR)ExtHyperLinkErrorText(code));
    UINT flags = MB_ICONSTOP | (g_ResourceManagerHolder->IsRightToLeft() == 1 ? MB_RTLREADING : 0);
    // With no caption given, the system uses its standard error title.
    g_pfnExtHyperLinkMessageBox(owner, text, NULL, flags);
}

COLORREF CExtHyperLinkButton::GetLinkTextColor(bool visited, bool enabled, bool hover, bool pressed, bool focused)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    if (!enabled)
        return m_clrTextDisabled != COLORREF(-1) ? m_clrTextDisabled : pm->GetColor(1017, this);
    // Hover, press and focus win over visited, so a visited link under the pointer is drawn in the
    // hover colour. A colour of -1 means unset and falls back to the paint manager's.
    COLORREF c = (hover || pressed || focused) ? m_clrTextHover : visited ? m_clrVisited : m_clrTextNormal;
    return c != COLORREF(-1) ? c : pm->GetColor(COLOR_BTNTEXT, this);
}

void CExtHyperLinkButton::DrawLinkText(CDC& dc, const CRect& rc, bool visited, bool enabled, bool drawFocus,
                                       bool focused, bool hover, bool pressed)
{
    CString text;
    GetLinkText(text);
    if (text.IsEmpty())
        return;
    int oldMode = dc.SetBkMode(TRANSPARENT);
    HFONT font = GetButtonFont();
    CFont owned;
    HFONT custom = font;
    // A custom font is used as it is; the bold and underline changes below apply only to the copy
    // of the button's font.
    if (!g_PaintManagerHolder->QueryCustomFont(custom, this) || custom == NULL)
    {
        LOGFONT lf = {};
        ::GetObject(font, sizeof(lf), &lf);
        if (m_nButtonType == BS_DEFPUSHBUTTON && lf.lfWeight < FW_BOLD)
            lf.lfWeight = FW_BOLD;
        lf.lfUnderline = (hover || pressed) && m_bUnderlineOnHover;
        owned.CreateFontIndirect(&lf);
        custom = (HFONT)owned.GetSafeHandle();
    }
    HGDIOBJ oldFont = dc.SelectObject(custom);
    COLORREF oldColour = dc.SetTextColor(GetLinkTextColor(visited, enabled, hover, pressed, focused));
    CRect area = rc;
    area.DeflateRect(m_rcTextMargins);
    bool multi = (GetStyle() & BS_MULTILINE) != 0;
    UINT flags = multi ? DT_WORDBREAK : DT_SINGLELINE;
    CRect measured = area;
    // DT_CALCRECT only measures: the rectangle keeps its top left corner and takes the text's
    // size, ready to be shifted into place.
    dc.DrawText(text, &measured, flags | DT_CALCRECT);
    DWORD style = GetStyle();
    // BS_LEFT and BS_RIGHT are single bits in 0x300; both or neither means centred. In an area
    // from 2 to 98, text 40 wide measures 2 to 42; centring adds 28, giving 30 to 70, and right
    // alignment adds 56, giving 58 to 98.
    int dx = (style & 0x300) == BS_RIGHT  ? area.right - measured.right
             : (style & 0x300) == BS_LEFT ? 0
                                          : (area.Width() - measured.Width()) / 2;
    int dy = (style & 0xC00) == BS_BOTTOM ? area.bottom - measured.bottom
             : (style & 0xC00) == BS_TOP  ? 0
                                          : (area.Height() - measured.Height()) / 2;
    measured.OffsetRect(dx, dy);
    dc.DrawText(text, &measured, flags);
    if (drawFocus && focused)
    {
        CRect focus(measured.left - 2, measured.top - 2, measured.right + 2, measured.bottom + 1);
        dc.DrawFocusRect(&focus);
    }
    dc.SetTextColor(oldColour);
    // The old font must be back in the device context before owned is destroyed at the end of the
    // function, since a selected font must not be deleted.
    dc.SelectObject(oldFont);
    dc.SetBkMode(oldMode);
}

void CExtHyperLinkButton::PaintButton(CDC& dc, bool transparentBk, bool)
{
    CRect rc;
    GetClientRect(&rc);
    bool transparent = transparentBk;
    if (!transparentBk)
        PaintBackground(dc, rc, transparent);
    // Both bits are required: flags 0x06 draw as visited, while 0x04 alone remembers the visit
    // without showing it.
    bool visited = (m_nLinkFlags & (LINK_VISITED | LINK_SHOW_VISITED)) == (LINK_VISITED | LINK_SHOW_VISITED);
    DrawLinkText(dc, rc, visited, IsEffectivelyEnabled(), (m_nStateFlags & STATE_FOCUS_RECT) != 0,
                 ::GetFocus() == m_hWnd, (m_nStateFlags & STATE_HOVER) != 0, (m_nStateFlags & STATE_PUSHED) != 0);
}
