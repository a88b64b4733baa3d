// CExtHyperLinkButton: a text link drawn by the button layer that opens a
// web address or a file (the URL, or the button's trimmed text). Web
// targets try the registered browser first, then the URL object, then the
// shell; other targets the other way round. The browser's command line
// gets the target quoted and runs through the wide API, so paths with
// blanks and non-ANSI addresses survive.
#pragma once

#include "ExtButton.h"

// The registered command with its "%1" replaced by the quoted target.
CString ExtBuildBrowserCommand(const CString& registered, LPCTSTR target);
// The text of a ShellExecute or WinExec failure code.
CString ExtHyperLinkErrorText(int code);
// True when the target starts with http://, file://, www. or web. (any case).
bool ExtIsWebLinkTarget(LPCTSTR target);

// The three ways of opening a link, shared by every link the toolkit shows.
// verb: 0 open, 1 edit, 2 print. On failure code is the ShellExecute-style
// result, or -1 when nothing was tried (no ".htm" program registered).
bool ExtOpenLinkByUrlObject(LPCTSTR target, int verb);
bool ExtOpenLinkByShellExecute(LPCTSTR target, int verb, int& code);
bool ExtOpenLinkByRegisteredBrowser(LPCTSTR target, int verb, int& code);
// "Unable to open hyper link:" with the code's text, in a stop box.
void ExtShowHyperLinkError(HWND owner, int code);
// Tests capture the box here instead of showing it.
extern int(WINAPI* g_pfnExtHyperLinkMessageBox)(HWND, LPCTSTR, LPCTSTR, UINT);

class CExtHyperLinkButton : public CExtButton
{
    DECLARE_DYNCREATE(CExtHyperLinkButton)
public:
    enum LinkFlags
    {
        LINK_AS_BUTTON = 0x01,
        LINK_SHOW_VISITED = 0x02,
        LINK_VISITED = 0x04,
    };

    CExtHyperLinkButton();

    virtual bool OpenByUrlObject(LPCTSTR target, int verb, bool showErrors);
    virtual bool OpenByShellExecute(LPCTSTR target, int verb, bool showErrors);
    virtual bool OpenByRegisteredBrowser(LPCTSTR target, int verb, bool showErrors);
    virtual void DrawLinkText(CDC& dc, const CRect& rc, bool visited, bool enabled, bool drawFocus, bool focused,
                              bool hover, bool pressed);
    virtual COLORREF GetLinkTextColor(bool visited, bool enabled, bool hover, bool pressed, bool focused);
    virtual void GetLinkText(CString& text) const { GetButtonText(text); }
    virtual bool OpenLink(LPCTSTR target, int verb, bool showErrors);

    void OnClick(bool selectAny, bool arrowPart) override;
    void PaintButton(CDC& dc, bool transparentBk, bool rtl) override;
    void SetUnderlineOnHover(bool on);
    static bool IsWebTarget(LPCTSTR target);

    CString m_strURL;
    BYTE m_nLinkFlags;
    COLORREF m_clrVisited;
    bool m_bUnderlineOnHover : 1;

protected:
    void ReportError(int code, bool showErrors);
    void MarkVisited();
};
