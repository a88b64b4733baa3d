// The command panels' link button: settings only.
#include "PNHyperLinkButton.h"

namespace
{
// COLORREF byte order: this is blue.
const COLORREF kLinkBlue = 0xFF0000;
const COLORREF kPanelWhite = 0xFFFFFF;
} // namespace

CPNHyperLinkButton::CPNHyperLinkButton()
{
    // A command, not an address: the base then never marks it visited either.
    m_nLinkFlags = LINK_AS_BUTTON;
    m_clrTextNormal = kLinkBlue;
    m_clrTextHover = kLinkBlue;
    m_clrTextPressed = kLinkBlue;
    m_clrVisited = kLinkBlue;
    m_clrBackground = kPanelWhite;
    m_bUnderlineOnHover = true;
    SetDrawFocusRect(false);
}

bool PaintWhiteBackground(CWnd& wnd, UINT message, LRESULT& result)
{
    if (message == WM_ERASEBKGND)
    {
        result = 1;
        return true;
    }
    if (message != WM_PAINT)
        return false;
    CPaintDC dc(&wnd);
    CRect rc;
    wnd.GetClientRect(&rc);
    dc.FillSolidRect(&rc, kPanelWhite);
    result = 0;
    return true;
}
