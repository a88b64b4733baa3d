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
