// CExtNcFrameImpl: the hot caption button as seen by a bridge that draws the
// caption in its own window, and its re-tracking at points the bridge passes on.
#include "ExtNcFrame.h"

namespace
{
// Gives -1 for 0 and for other commands, the same value m_nLastHitCode uses for no button.
int HitCodeOf(UINT sc)
{
    switch (sc)
    {
    case SC_CLOSE:
        return HTCLOSE;
    case SC_MAXIMIZE:
        return HTMAXBUTTON;
    case SC_MINIMIZE:
        return HTMINBUTTON;
    }
    return -1;
}
} // namespace

void CExtNcFrameImpl::SetHotCaptionButton(UINT sc)
{
    RECT hot = {-1, -1, -1, -1};
    HWND host = GetHostHwnd();
    HWND bridge = m_pBridge != NULL ? m_pBridge->GetBridgeHwnd() : NULL;
    RECT window;
    if (sc != 0 && bridge != NULL && ::IsWindow(bridge) && host != NULL && ::GetWindowRect(host, &window))
    {
        RECT r;
        GetCaptionButtonRect(r, sc);
        // Goes from window to screen to bridge client coordinates. With the host at (100,50) and
        // the bridge's client origin at (108,50), {170,0,200,20} becomes {270,50,300,70} and then
        // {162,0,192,20}.
        if (!::IsRectEmpty(&r))
        {
            ::OffsetRect(&r, window.left, window.top);
            ::MapWindowPoints(NULL, bridge, (POINT*)&r, 2);
            hot = r;
        }
    }
    const int code = HitCodeOf(sc);
    if (code == m_nLastHitCode && ::EqualRect(&hot, &m_rcBridgeDirty))
        return; // unchanged: no repainting
    // Called before and after the change, so both the old button and the new one are repainted.
    InvalidateBridgeDirtyRect();
    m_rcBridgeDirty = hot;
    m_nLastHitCode = code;
    InvalidateBridgeDirtyRect();
}

void CExtNcFrameImpl::ClearHotCaptionButton()
{
    SetHotCaptionButton(0);
    HWND host = GetHostHwnd();
    // A pressed button keeps its hover and the capture, so that its release is still received.
    if (m_nHoveredButton == 0 || m_nPressedButton != 0 || host == NULL || !::IsWindow(host))
        return;
    m_nHoveredButton = 0;
    HideButtonTip();
    if (::GetCapture() == host)
        ::ReleaseCapture();
    ::SendMessage(host, WM_NCPAINT, 0, 0);
}

void CExtNcFrameImpl::RetrackCaptionButtons(POINT screenPoint)
{
    HWND host = GetHostHwnd();
    RECT window;
    if (host == NULL || !::IsWindow(host) || IsNcHandledBySystem() || !::GetWindowRect(host, &window))
        return;
    const POINT pt = {screenPoint.x - window.left, screenPoint.y - window.top};
    const UINT over = ButtonAtPoint(pt);
    if (over == 0)
    {
        ClearHotCaptionButton();
        return;
    }
    // Done before the hover comparison, because the button's place in the bridge may have changed
    // while the hovered button is the same.
    SetHotCaptionButton(over);
    if (over == m_nHoveredButton)
        return;
    m_nHoveredButton = over;
    ::SendMessage(host, WM_NCPAINT, 0, 0);
    if (::IsWindow(host))
        ShowButtonTip(over);
}
