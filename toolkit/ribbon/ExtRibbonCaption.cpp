// The ribbon bar in its frame's caption: the caption band metrics, the
// quick access buttons placed in the band, the answers the themed frame asks
// through its bridge, and the mouse messages passed between bar and frame.
#include <afxext.h>

#include "ExtRibbonPage.h"

#include <algorithm>

#include "paint/PaintManager.h"
#include "ExtRibbonButtons.h"
#include "ExtRibbonGallery.h"

// Joins the ribbon bar to the window frame around it. FindNcFrameImpl asks the ancestors for their
// frame implementation and keeps it in m_pNcFrameImpl; IsCaptionIntegrated tells whether that
// frame can be used, and the layout and mouse routing depend on it. LayoutCaptionQuickAccess
// places buttons in the caption band and records m_rcCaptionQuickAccess, from which the bridge
// methods answer the frame's questions about text, buttons and hit tests, so those answers are
// only as fresh as the last layout. WindowProc carries mouse messages from the bar to the frame,
// by different paths for composited and themed captions.
const RECT CExtRibbonBar::kHiddenRect = {-32761, -32761, -32760, -32760};

namespace
{
CExtPaintManager* Pm()
{
    return g_PaintManagerHolder.GetPaintManager();
}

bool Shown(const CExtBarButton* button)
{
    return button != NULL && button->IsVisible() && !button->IsHidden();
}

bool Zoomed(CWnd* wnd)
{
    return wnd != NULL && wnd->GetSafeHwnd() != NULL && wnd->IsZoomed();
}

// The show commands that leave the frame on screen.
bool ShowsFrame(const WINDOWPLACEMENT& wp)
{
    return wp.showCmd != SW_HIDE && wp.showCmd != SW_SHOWMINIMIZED && wp.showCmd != SW_SHOWMINNOACTIVE;
}

// Returns 0 for a message without a non-client form, which WindowProc also uses to tell client
// mouse messages from the rest.
UINT NonClientForm(UINT message)
{
    switch (message)
    {
    case WM_MOUSEMOVE:
        return WM_NCMOUSEMOVE;
    case WM_LBUTTONDOWN:
        return WM_NCLBUTTONDOWN;
    case WM_LBUTTONUP:
        return WM_NCLBUTTONUP;
    case WM_LBUTTONDBLCLK:
        return WM_NCLBUTTONDBLCLK;
    case WM_RBUTTONDOWN:
        return WM_NCRBUTTONDOWN;
    case WM_RBUTTONUP:
        return WM_NCRBUTTONUP;
    case WM_RBUTTONDBLCLK:
        return WM_NCRBUTTONDBLCLK;
    case WM_MBUTTONDOWN:
        return WM_NCMBUTTONDOWN;
    case WM_MBUTTONUP:
        return WM_NCMBUTTONUP;
    case WM_MBUTTONDBLCLK:
        return WM_NCMBUTTONDBLCLK;
    }
    return 0;
}
} // namespace

// ---------------------------------------------------------------------------
// The frame and the caption band

CExtNcFrameImpl* CExtRibbonBar::FindNcFrameImpl()
{
    m_pNcFrameImpl = NULL;
    // Child windows are stepped over and each other window on the way up is asked. GetParent
    // returns the owner of a popup, so the search goes on through owners too.
    for (HWND h = m_hWnd; h != NULL && ::IsWindow(h); h = ::GetParent(h))
    {
        if ((::GetWindowLong(h, GWL_STYLE) & WS_CHILD) != 0)
            continue;
        // The frame writes its answer through the address in wParam, so this has to be a
        // synchronous SendMessage; lParam offers the bar as the frame's bridge.
        CExtNcFrameImpl* impl = NULL;
        ::SendMessage(h, CExtNcFrameImpl::g_nMsgFindExtNcFrameImpl, (WPARAM)&impl,
                      (LPARAM) static_cast<CExtNcFrameImpl::IExtNcFrameImplBridge*>(this));
        if (impl != NULL)
        {
            m_pNcFrameImpl = impl;
            break;
        }
    }
    // The cached height belongs to the frame found before. The cached border needs no reset of its
    // own, as GetCaptionBandHeight refills both together.
    m_nCachedCaptionHeight = -1;
    return m_pNcFrameImpl;
}

void CExtRibbonBar::PreSubclassWindow()
{
    CExtRibbonPage::PreSubclassWindow();
    // MFC calls this with m_hWnd already attached, so the walk up the parents can start from it.
    FindNcFrameImpl();
}

void CExtRibbonBar::PostNcDestroy()
{
    // The frame must not keep asking a bar that is gone.
    if (m_pNcFrameImpl != NULL && m_pNcFrameImpl->GetBridge() == this)
    {
        HWND frame = m_pNcFrameImpl->GetHostHwnd();
        // The same message as in FindNcFrameImpl, but with no address for an answer and no bridge
        // in lParam.
        if (frame != NULL && ::IsWindow(frame))
            ::SendMessage(frame, CExtNcFrameImpl::g_nMsgFindExtNcFrameImpl, 0, 0);
    }
    m_pNcFrameImpl = NULL;
    m_nContextMenuTarget = -1;
    m_rcCaptionQuickAccess.SetRectEmpty();
    m_rcCaptionText.SetRectEmpty();
    m_rcQuickAccess.SetRectEmpty();
    m_nCachedCaptionHeight = m_nCachedFrameBorder = -1;
    m_nLastNcHitCode = -1;
    // May delete the bar.
    CExtRibbonPage::PostNcDestroy();
}

void CExtRibbonBar::OnPaintManagerChanged(CExtPaintManager* pm)
{
    m_rcCaptionQuickAccess.SetRectEmpty();
    m_rcCaptionText.SetRectEmpty();
    // The measurements came from the old theme and must go before GetCaptionBandHeight is asked
    // below, or the old height would be returned.
    m_nCachedCaptionHeight = m_nCachedFrameBorder = -1;
    if (GetSafeHwnd() != NULL)
        FindNcFrameImpl();
    CWnd* frame = m_pNcFrameImpl != NULL ? m_pNcFrameImpl->GetHostWnd() : NULL;
    // A band height above 0 implies an integrated caption. Only a visible top-level frame is
    // measured again here.
    if (frame != NULL && GetCaptionBandHeight() > 0 && ::IsWindow(frame->m_hWnd) && frame->IsWindowVisible() &&
        (frame->GetStyle() & WS_CHILD) == 0)
        RemeasureCaptionUnderCover(frame);
    CExtRibbonPage::OnPaintManagerChanged(pm);
    // With no themed frame found, the parent's ordinary caption has to be put back in order.
    if (GetSafeHwnd() != NULL && m_pNcFrameImpl == NULL)
        RestorePlainNonClient();
}

void CExtRibbonBar::RestorePlainNonClient()
{
    // A theme that drew the caption on glass left the parent extended into it.
    CWnd* target = GetParentFrame();
    if (target == NULL)
    {
        // The direct parent serves as a fallback only if it is not itself a child window, since
        // the calls below act on a top-level window's frame.
        target = GetParent();
        if (target != NULL && (target->GetStyle() & WS_CHILD) != 0)
            target = NULL;
    }
    if (target == NULL || !::IsWindow(target->m_hWnd))
        return;
    CExtDWM& dwm = g_PaintManagerHolder.m_dwmApi;
    if (dwm.IsCompositionEnabled())
    {
        const DWMNCRENDERINGPOLICY policy = DWMNCRP_ENABLED;
        dwm.DwmSetWindowAttribute(target->m_hWnd, DWMWA_NCRENDERING_POLICY, &policy, sizeof(policy));
        const BOOL allow = FALSE;
        dwm.DwmSetWindowAttribute(target->m_hWnd, DWMWA_ALLOW_NCPAINT, &allow, sizeof(allow));
    }
    // Zero margins end the extension of the glass into the client area.
    const MARGINS none = {0, 0, 0, 0};
    dwm.DwmExtendFrameIntoClientArea(target->m_hWnd, &none);
    // A wParam of 1 stands for the whole frame, not an update region.
    target->SendMessage(WM_NCPAINT, 1);
}

void CExtRibbonBar::RemeasureCaptionUnderCover(CWnd* frame)
{
    // The frame's caption and the ribbon change size in several steps: a
    // cover keeps the half-laid-out states off the screen.
    CRect rc;
    frame->GetWindowRect(&rc);
    CWnd cover;
    // The cover has the frame's rectangle, is disabled and is shown without activation, so it
    // takes neither input nor focus. If it cannot be created, the steps below still run, just
    // visibly.
    const bool covered = cover.CreateEx(0, _T("Static"), _T(""), WS_POPUP | WS_DISABLED, rc, frame, 0) != FALSE;
    if (covered)
        cover.ShowWindow(SW_SHOWNOACTIVATE);
    // The order matters: old group sizes are dropped, the caption and the frame are measured, and
    // only then are the buttons placed against the new caption.
    ResetGroupSizes();
    m_pNcFrameImpl->RecalcCaptionLayout();
    m_pNcFrameImpl->RecalcFrame();
    RecalcButtonPositions();
    if (covered)
        cover.DestroyWindow();
    CExtPaintManager::PumpPaintMessagesAll();
}

bool CExtRibbonBar::IsCaptionIntegrated() const
{
    // Tests the bar's own WS_VISIBLE bit, not IsWindowVisible, so a bar shown inside a frame that
    // is still hidden counts as integrated.
    if (m_pNcFrameImpl == NULL || m_hWnd == NULL || !::IsWindow(m_hWnd) || (GetStyle() & WS_VISIBLE) == 0)
        return false;
    HWND frame = m_pNcFrameImpl->GetHostHwnd();
    return frame != NULL && ::IsWindow(frame) && m_pNcFrameImpl->IsNcFrameThemed();
}

bool CExtRibbonBar::IsCaptionComposited() const
{
    return IsCaptionIntegrated() && m_pNcFrameImpl->IsDwmFrameMode();
}

bool CExtRibbonBar::IsQuickAccessInCaption() const
{
    // This is the theme's wish only and says nothing about the frame; callers combine it with
    // IsCaptionIntegrated or a band height of at least 1.
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    return pm != NULL && pm->IsRibbonFrameIntegrated();
}

int CExtRibbonBar::GetCaptionBandHeight(int* border) const
{
    int ignored = 0;
    // Lets the code below write the border without testing for NULL each time. It is 0 whenever
    // the caption is not integrated.
    int& frameBorder = border != NULL ? *border : ignored;
    frameBorder = 0;
    if (!IsCaptionIntegrated())
        return 0;
    CWnd* frame = m_pNcFrameImpl->GetHostWnd();
    const bool zoomed = Zoomed(frame);
    if (m_pNcFrameImpl->IsDwmFrameMode())
    {
        const int cyFrame = ::GetSystemMetrics(SM_CYFRAME);
        frameBorder = zoomed ? 0 : cyFrame;
        // With a caption of 23 and a frame of 4, a restored window gives 27 and a border of 4; a
        // zoomed one gives 31 and a border of 0.
        return ::GetSystemMetrics(SM_CYCAPTION) + cyFrame + (zoomed ? cyFrame : 0);
    }
    // -1 marks the cache as unmeasured, and height and border are filled together. The zoomed test
    // stays outside the cache, so maximizing or restoring changes the reported border without a
    // new measurement.
    if (m_nCachedCaptionHeight < 0)
    {
        CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
        RECT borders = {};
        if (pm != NULL)
            pm->GetNcFrameMetrics(&borders, NULL, frame);
        m_nCachedCaptionHeight = pm != NULL ? std::max(0, pm->GetNcFrameCaptionHeight(true, frame)) : 0;
        m_nCachedFrameBorder = std::max(0, (int)borders.top);
    }
    frameBorder = zoomed ? 0 : m_nCachedFrameBorder;
    return m_nCachedCaptionHeight;
}

CRect CExtRibbonBar::CaptionStripRect() const
{
    CRect client;
    GetClientRect(&client);
    int border = 0;
    const int band = GetCaptionBandHeight(&border);
    return CRect(client.left, client.top + band, client.right, client.top + 2 * band + border);
}

bool CExtRibbonBar::LayoutCaptionQuickAccess(CDC& dc)
{
    if (m_pFileButton == NULL || !IsCaptionIntegrated())
        return false;
    CExtPaintManager* pm = Pm();
    // On true the theme has placed the file button. On false the caller centres it on the tab
    // line.
    if (!pm->GetRibbonFileButtonLayout(this, m_pFileButton, this))
        return false;
    // Still true, because the file button is done; PlaceTabLine then places the quick access
    // buttons itself.
    if (!IsQuickAccessInCaption() || !IsQuickAccessAbove())
        return true;
    int border = 0;
    const int band = GetCaptionBandHeight(&border);
    CRect client;
    GetClientRect(&client);
    CRect strip(m_pFileButton->Rect().right + 2, client.top, client.right, client.top + band + 1);
    // Without composition the strip lies further down in the bar's client area: with a band of 30
    // and a border of 4, 0 to 31 becomes 34 to 65.
    if (!IsCaptionComposited())
        strip.OffsetRect(0, band + border);
    // kNotMeasured stays in last when no button is shown, and the recorded rectangle is then
    // emptied.
    int x = strip.left, last = kNotMeasured;
    for (int i = 0; i < GetQuickAccessButtonCount(); i++)
    {
        CExtBarButton* button = GetQuickAccessButton(i);
        if (!Shown(button))
            continue;
        const CSize size = button->CalculateLayout(dc, GetDefaultButtonSize(), true);
        CRect rect(CPoint(x, strip.top + (strip.Height() - size.cy) / 2), size);
        POINT offset = {0, 0};
        // The theme's offset moves this button alone: x advances by the plain width, so the next
        // button is not shifted, while last follows the moved rectangle.
        pm->GetRibbonQuickAccessCustomizeButtonOffset(offset, this, button);
        rect.OffsetRect(offset);
        button->SetRect(rect);
        x += size.cx;
        last = rect.right;
    }
    if (last == kNotMeasured)
        m_rcCaptionQuickAccess.SetRectEmpty();
    else
        m_rcCaptionQuickAccess.SetRect(strip.left, strip.top, last + 2, strip.bottom);
    return true;
}

// ---------------------------------------------------------------------------
// The frame's bridge

void CExtRibbonBar::OverPaint(CDC& dc, int wl, int wt, int, int, int cl, int ct, int, int)
{
    // A composited caption is not painted from here, and the flag test keeps this out while the
    // bar is already painting its caption.
    if (m_pNcFrameImpl == NULL || IsCaptionComposited() || (m_dwBarPaintFlags & barPaintingCaption) != 0)
        return;
    // Moves the origin from the window's corner to the client's, so PaintBackground can draw in
    // client coordinates: with wl 100 and cl 104 it shifts 4 to the right.
    const CPoint origin = dc.OffsetViewportOrg(cl - wl, ct - wt);
    // The flag is up only while PaintBackground runs, to tell it that the non-client area is the
    // target.
    m_dwBarPaintFlags |= barPaintingNonClient;
    PaintBackground(dc);
    m_dwBarPaintFlags &= ~(DWORD)barPaintingNonClient;
    dc.SetViewportOrg(origin);
}

void CExtRibbonBar::PaintCaptionText(CDC& dc, LPCTSTR text, const RECT& rect)
{
    if (text == NULL || text[0] == 0 || !dc.RectVisible(&rect))
        return;
    CExtPaintManager* pm = Pm();
    RECT r = rect;
    pm->AdjustRibbonFrameCaptionTextRect(r, this);
    const CString all(text);
    // Find gives the first match. With the separator " - ", the text "Report - Editor" yields the
    // document "Report"; a missing separator, or one at position 0, yields an empty document.
    const int at = m_strCaptionSeparator.IsEmpty() ? -1 : all.Find(m_strCaptionSeparator);
    const CString document = at > 0 ? all.Left(at) : CString();
    pm->PaintRibbonFrameCaptionText(dc, all, document, r.left, r.top, r.right, r.bottom,
                                    m_pNcFrameImpl != NULL ? m_pNcFrameImpl->GetHostWnd() : NULL, this);
}

HRGN CExtRibbonBar::GetRegion()
{
    // A zoomed frame gets no region here, whereas GetSizingRegion does not look at the zoomed
    // state.
    if (!IsCaptionIntegrated() || Zoomed(m_pNcFrameImpl->GetHostWnd()))
        return NULL;
    return Pm()->GetRibbonCaptionRegion(m_pNcFrameImpl->GetHostWnd(), 0);
}

HRGN CExtRibbonBar::GetSizingRegion()
{
    if (!IsCaptionIntegrated())
        return NULL;
    return Pm()->GetRibbonCaptionRegionMirrored(m_pNcFrameImpl->GetHostWnd(), 0);
}

// True when the quick access buttons have used up the room for the title. GetTextRect moves the
// text's left edge to their right end: with a text right of 300 and buttons ending at 340, left
// passes right and the caption buttons give way. This depends on GetTextRect having run since the
// last layout; an emptied text rectangle gives false.
bool CExtRibbonBar::HidesCaptionButtons() const
{
    return GetCaptionBandHeight() >= 1 && IsQuickAccessInCaption() && IsQuickAccessAbove() &&
           !m_rcCaptionQuickAccess.IsRectEmpty() && m_rcCaptionText.right < m_rcCaptionText.left;
}

bool CExtRibbonBar::GetCaptionButtonRect(UINT, RECT* rect)
{
    if (rect == NULL || !HidesCaptionButtons())
        return false;
    *rect = kHiddenRect;
    return true;
}

bool CExtRibbonBar::GetHitTestRect(RECT& rect, UINT hitCode, bool screen, bool, bool, MINMAXINFO*,
                                   const RECT* windowRect)
{
    if (!IsCaptionIntegrated() || !IsQuickAccessInCaption())
        return false;
    switch (hitCode)
    {
    case HTCAPTION:
    {
        CRect r = CaptionStripRect();
        if (m_pFileButton != NULL)
            r.left = std::max(r.left, m_pFileButton->Rect().right);
        if (IsQuickAccessAbove() && !m_rcCaptionQuickAccess.IsRectEmpty())
            r.left = std::max(r.left, m_rcCaptionQuickAccess.left);
        ClientToScreen(&r);
        // The rectangle is in screen coordinates at this point. For a window-relative answer the
        // window's corner is subtracted, taken from windowRect when the caller supplies it.
        if (!screen)
        {
            CRect window;
            if (windowRect != NULL)
                window = *windowRect;
            else
                ::GetWindowRect(m_pNcFrameImpl->GetHostHwnd(), &window);
            r.OffsetRect(-window.left, -window.top);
        }
        rect = r;
        return true;
    }
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTCLOSE:
    case HTHELP:
        if (!HidesCaptionButtons())
            return false;
        // A one-pixel rectangle at far negative coordinates keeps the button out of reach of the
        // pointer.
        rect = kHiddenRect;
        return true;
    case HTSYSMENU:
        // The file button takes the system menu's place.
        rect = kHiddenRect;
        return true;
    }
    return false;
}

bool CExtRibbonBar::GetIconRect(RECT&)
{
    return !(GetCaptionBandHeight() >= 1 && IsQuickAccessInCaption());
}

bool CExtRibbonBar::GetTextRect(RECT& rect, UINT& drawTextFlags)
{
    if (!IsCaptionIntegrated())
        return true;
    CExtPaintManager* pm = Pm();
    drawTextFlags = pm->GetRibbonFrameCaptionTextFlags(m_pNcFrameImpl->GetHostWnd());
    if (GetCaptionBandHeight() >= 1 && IsQuickAccessInCaption() && !m_rcCaptionQuickAccess.IsRectEmpty())
    {
        if (IsQuickAccessAbove())
            rect.left = std::max(rect.left, m_rcCaptionQuickAccess.right);
        // Stored before the theme adjusts it, and possibly with left beyond right:
        // HidesCaptionButtons reads exactly that.
        m_rcCaptionText = rect;
        pm->AdjustRibbonFrameCaptionTextRect(rect, this);
    }
    return false;
}

void CExtRibbonBar::OnBeforePlacementChange(WINDOWPLACEMENT& wp)
{
    if (ShowsFrame(wp))
        ResetGroupSizes();
}

void CExtRibbonBar::OnAfterPlacementChange(WINDOWPLACEMENT& wp)
{
    if (ShowsFrame(wp))
        ::LockWindowUpdate(NULL);
}

// ---------------------------------------------------------------------------
// Messages between bar and frame

LRESULT CExtRibbonBar::CaptionNcHitTest(CPoint point)
{
    // Callers must have checked IsCaptionIntegrated, since the frame is used here without a test.
    CWnd* frame = m_pNcFrameImpl->GetHostWnd();
    const LPARAM lParam = MAKELPARAM(point.x, point.y);
    if (m_pNcFrameImpl->IsDwmFrameMode())
    {
        LRESULT code = HTNOWHERE;
        // HTTRANSPARENT makes the system try the window below, here the frame, so DWM's own
        // buttons and the sizing edges react. HTMINBUTTON to HTBORDER is 8 to 18 and takes in
        // HTMAXBUTTON; HTCLOSE and HTHELP lie outside it at 20 and 21.
        if (g_PaintManagerHolder.m_dwmApi.DwmDefWindowProc(frame->GetSafeHwnd(), WM_NCHITTEST, 0, lParam, &code) &&
            ((code >= HTMINBUTTON && code <= HTBORDER) || code == HTCLOSE || code == HTHELP))
            return HTTRANSPARENT;
        CRect window;
        frame->GetWindowRect(&window);
        const int cyFrame = ::GetSystemMetrics(SM_CYFRAME);
        // For a restored window at 100 with a frame of 4 and a caption of 23, y up to 103 is the
        // top edge, 104 to 126 is the caption, and from 127 the frame is asked.
        if (point.y < window.top + cyFrame)
            return HTTOP;
        if (point.y < window.top + ::GetSystemMetrics(SM_CYCAPTION) + cyFrame + (Zoomed(frame) ? cyFrame : 0))
            return HTCAPTION;
    }
    const LRESULT code = frame->SendMessage(WM_NCHITTEST, 0, lParam);
    m_nLastNcHitCode = (int)code;
    if (code == HTCLIENT)
    {
        // The frame has no capture while the pointer is over the bar: a hot
        // caption button the pointer has left is cleared here.
        const CRect hot(m_pNcFrameImpl->GetHotCaptionButtonRect());
        CPoint client(point);
        ScreenToClient(&client);
        if (!hot.IsRectEmpty() && !hot.PtInRect(client))
            m_pNcFrameImpl->ClearHotCaptionButton();
    }
    // Only the sizing codes are passed on. All others, HTCAPTION included, become HTCLIENT, so the
    // bar receives client mouse messages and RouteCaptionMouseMessage can forward those over the
    // band.
    return code >= HTLEFT && code <= HTBORDER ? code : HTCLIENT;
}

void CExtRibbonBar::RouteCaptionMouseMessage(UINT message, UINT flags, CPoint point)
{
    (void)flags;
    // The quick access buttons in the caption handle their own mouse messages. A composited
    // caption already reports HTCAPTION and does not need this path.
    if (!IsCaptionIntegrated() || IsCaptionComposited() || m_rcCaptionQuickAccess.PtInRect(point))
        return;
    const UINT nc = NonClientForm(message);
    if (nc == 0)
        return;
    CRect client;
    GetClientRect(&client);
    int border = 0;
    const int band = GetCaptionBandHeight(&border);
    // With a band of 30 and a border of 4 the strip runs from 34 to 68 below the client top.
    const CRect strip(client.left, client.top + band + border, client.right, client.top + 2 * (band + border));
    if (!strip.PtInRect(point))
        return;
    CPoint screen(point);
    ClientToScreen(&screen);
    CWnd* frame = m_pNcFrameImpl->GetHostWnd();
    const LPARAM lParam = MAKELPARAM(screen.x, screen.y);
    // Plain handles can still be tested after the sends, when reading a member might touch a
    // deleted bar; IsWindow(self) therefore comes before m_pNcFrameImpl below.
    const HWND frameHwnd = frame->GetSafeHwnd(), self = m_hWnd;
    // A non-client message carries its hit code in wParam, so the frame is asked for one at this
    // point first.
    const LRESULT hit = frame->SendMessage(WM_NCHITTEST, 0, lParam);
    frame->SendMessage(nc, (WPARAM)hit, lParam);
    // Either call may have closed the frame (and this bar with it).
    if ((message == WM_MOUSEMOVE || message == WM_LBUTTONUP) && ::IsWindow(self) && ::IsWindow(frameHwnd) &&
        m_pNcFrameImpl != NULL)
        m_pNcFrameImpl->RetrackCaptionButtons(screen);
}

LRESULT CExtRibbonBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
        // True means the painting is done, and the base class must not paint again.
        if (PaintClientOnGlass())
            return 0;
        break;
    case WM_NCHITTEST:
        // The casts to short keep the sign: coordinates are negative on a monitor left of or above
        // the primary one.
        if (IsCaptionIntegrated())
            return CaptionNcHitTest(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
        break;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCMOUSEMOVE:
        // A message equal to the last one forwarded under composition goes to the base class
        // instead of back to the frame. The record is cleared, so this happens once per forwarded
        // message.
        if (message == m_ncEcho.message && wParam == m_ncEcho.wParam && lParam == m_ncEcho.lParam)
        {
            m_ncEcho = MSG();
            break;
        }
        if (IsCaptionIntegrated())
        {
            // The frame may destroy the bar while it handles the message; m_ncEcho is written only
            // if the window still exists.
            const HWND hWnd = m_hWnd;
            const LRESULT result = m_pNcFrameImpl->GetHostWnd()->SendMessage(message, wParam, lParam);
            if (::IsWindow(hWnd) && IsCaptionComposited())
            {
                m_ncEcho.message = message;
                m_ncEcho.wParam = wParam;
                m_ncEcho.lParam = lParam;
            }
            return result;
        }
        break;
    case WM_NCRBUTTONUP:
        if (IsCaptionIntegrated())
        {
            CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
            ScreenToClient(&point);
            // Off the buttons, the release goes to the frame; over a button the base class handles
            // it.
            if (HitTestButton(point.x, point.y) < 0)
                return m_pNcFrameImpl->GetHostWnd()->SendMessage(message, wParam, lParam);
        }
        break;
    default:
        // The frame gets its copy first, and the bar then handles the message as usual unless its
        // window has gone.
        if (NonClientForm(message) != 0)
        {
            const HWND hWnd = m_hWnd;
            RouteCaptionMouseMessage(message, (UINT)wParam, CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
            if (!::IsWindow(hWnd))
                return 0;
        }
        break;
    }
    return CExtRibbonPage::WindowProc(message, wParam, lParam);
}

// A click in the band's top-left square (where the frame's icon would be)
// drops the frame's system menu below that square instead of at the point.
bool CExtRibbonBar::TrackSystemMenu(CWnd* pWnd, const POINT* pt, bool bSelectFirst, const RECT* exclude,
                                    int nTrackFlags, bool bCombined)
{
    if (pt == NULL || pWnd == NULL || pWnd->GetSafeHwnd() == NULL || (pWnd->GetStyle() & WS_CHILD) != 0 ||
        !IsCaptionIntegrated())
        return CExtRibbonPage::TrackSystemMenu(pWnd, pt, bSelectFirst, exclude, nTrackFlags, bCombined);
    const int band = GetCaptionBandHeight();
    // With a band of 30 the square is 30 by 30 at the client origin, moved down to 30 without
    // composition, so the menu then opens at client y 60.
    CRect square(0, 0, band, band);
    if (!IsCaptionComposited())
        square.OffsetRect(0, band);
    ClientToScreen(&square);
    if (band <= 0 || !square.PtInRect(*pt))
        return CExtRibbonPage::TrackSystemMenu(pWnd, pt, bSelectFirst, exclude, nTrackFlags, bCombined);
    // The square is also passed as the rectangle to exclude, in place of the caller's.
    const POINT below = {square.left, square.bottom};
    return CExtRibbonPage::TrackSystemMenu(pWnd, &below, bSelectFirst, &square, nTrackFlags, bCombined);
}
