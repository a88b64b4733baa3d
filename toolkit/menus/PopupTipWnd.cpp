/*
 * Shows small tip windows next to a target rectangle, as plain rectangles, balloons with a tail,
 * key tips or screen tips. Show creates the window if needed, has CalcRegion measure the content
 * and choose the flips, places the window, and then starts a delay timer and two watch timers.
 * OnTimer makes the tip visible and later hides it when the cursor leaves the target or some input
 * ends it. Key tips skip the timers and are shown directly through layered-window calls.
 * m_rcExcludeArea, m_ptRequested and m_nFlipBits carry the state between measuring, placing and
 * painting, so that order matters. Measuring and painting must agree on the same margins, icon
 * space and tail height.
 */
#include "PopupTipWnd.h"

#include "PopupMenuSite.h"
#include "PopupMenuWnd.h"
#include "PopupSeams.h"
#include "bars/ExtControlBar.h"
#include "ToolkitArt.h"
#include "paint/PaintManager.h"
#include "scroll/ExtScrollBar.h"

IMPLEMENT_DYNCREATE(CExtPopupMenuTipWnd, CExtPopupBaseWnd)
IMPLEMENT_DYNCREATE(CExtPopupKeyTipWnd, CExtPopupMenuTipWnd)
IMPLEMENT_DYNCREATE(CExtPopupScreenTipWnd, CExtPopupMenuTipWnd)

CExtExplicitGlobal<CList<CExtPopupMenuTipWnd*, CExtPopupMenuTipWnd*>> CExtPopupMenuTipWnd::g_listAllTips;

BEGIN_MESSAGE_MAP(CExtPopupMenuTipWnd, CExtPopupBaseWnd)
    ON_WM_TIMER()
    ON_WM_ACTIVATEAPP()
END_MESSAGE_MAP()

namespace
{

const UINT kPlaceFlags = 0x794; // no z-order, no activation, hidden, no redraw of owner
const UINT kHideFlags = 0x797;

} // namespace

// A shadow size of -1 means that the paint manager decides, and kNoCentre means that no fixed
// centre is set. The animation starts out as finished, so a plain tip appears in one step. Each
// tip joins g_listAllTips here and leaves it in the destructor.
CExtPopupMenuTipWnd::CExtPopupMenuTipWnd()
    : m_rcAnchor(), m_nDelayQuick(20), m_nDelayNormal(500), m_sizeIcon(), m_nMarginX(3), m_nMarginY(2),
      m_nBalloonCornerX(12), m_nBalloonCornerY(10), m_nTailWidth(25), m_nTailHeight(25), m_nIconGap(5),
      m_nBalloonAnchorOffset(12), m_nCursorGap(13), m_nShadowSize(-1), m_nFlipBits(0), m_nTipType(1), m_nKeyTipBits(0),
      m_ptFixedCentre(), m_nAlpha(255)
{
    m_sizeIcon.cx = m_sizeIcon.cy = 16;
    m_ptFixedCentre.x = m_ptFixedCentre.y = kNoCentre;
    m_icon.m_bmpNormal.LoadFromBuffer(g_arrTipInfoIcon[0], (UINT)sizeof(g_arrTipInfoIcon[0]));
    m_icon.OnIconChanged();
    m_bAnimationDone = true;
    m_nAnimationType = atNone;
    g_listAllTips->AddTail(this);
}

CExtPopupMenuTipWnd::~CExtPopupMenuTipWnd()
{
    // Peek may give NULL, in which case there is no list to leave.
    if (CList<CExtPopupMenuTipWnd*, CExtPopupMenuTipWnd*>* list = g_listAllTips.Peek())
    {
        POSITION pos = list->Find(this);
        if (pos != NULL)
            list->RemoveAt(pos);
    }
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        DestroyWindow();
}

// NULL counts as empty text. The window is not measured again here; new text gets its size at the
// next Show that goes past the same-target check.
void CExtPopupMenuTipWnd::SetText(LPCTSTR text)
{
    m_strText = text != NULL ? text : _T("");
    m_strText.Trim();
}

void CExtPopupMenuTipWnd::SetShadowSize(int size)
{
    if (size == m_nShadowSize)
        return;
    // The cached shadow was built for the old size.
    m_shadowTip.Reset();
    m_nShadowSize = size;
}

int CExtPopupMenuTipWnd::GetEffectiveShadowSize() const
{
    // A separate shadow window draws the shadow outside the tip, so no room is reserved inside it.
    // Without one, the result is added to the window size in CalcRegionForContent and taken off
    // again in PaintFrame.
    if (m_wndShadow.IsAvailable())
        return 0;
    if (m_nShadowSize >= 0)
        return m_nShadowSize;
    const int s = g_PaintManagerHolder->GetTipShadowSize();
    return s < 0 ? 0 : s;
}

bool CExtPopupMenuTipWnd::HasIcon() const
{
    return !m_icon.IsEmpty();
}

// Falls back from the paint manager's tip font to its normal font and then to a stock font.
// CalcRegion and DoPaint both use it, so the measured text fits the painted text.
HFONT CExtPopupMenuTipWnd::TipFont() const
{
    CFont* font = g_PaintManagerHolder->GetTipFont(const_cast<CExtPopupMenuTipWnd*>(this));
    if (font != NULL && font->GetSafeHandle() != NULL)
        return (HFONT)font->GetSafeHandle();
    if (HFONT normal = (HFONT)g_PaintManagerHolder->m_fontNormal.GetSafeHandle())
        return normal;
    return (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}

void CExtPopupMenuTipWnd::GetLimitArea(const RECT& rc, RECT& limit) const
{
    CExtPaintManager::MonitorInfoRec info;
    CExtPaintManager::GetMonitorParms(info, rc);
    limit = CExtPopupMenuWnd::g_bUseDesktopWorkArea ? info.m_rcWorkArea : info.m_rcMonitor;
}

// Decided once, when the window is created, from the key-tip bits and the alpha. Bit 1 marks a key
// tip and bit 2 says that its alpha is to be applied, so both must be set before Show.
bool CExtPopupMenuTipWnd::NeedsLayering() const
{
    if ((m_nKeyTipBits & 1) == 0)
        return false;
    CExtPaintManager::CExtPaintManagerAutoPtr& holder = g_PaintManagerHolder;
    return (holder.m_bOsWin2000Later && (m_nAlpha < 255 || (m_nKeyTipBits & 2) != 0)) ||
           (holder.m_bOsVistaLater && holder.m_dwmApi.IsCompositionEnabled());
}

bool CExtPopupMenuTipWnd::CreateTipWindow(CWnd* parent)
{
    DWORD exStyle = WS_EX_TOPMOST;
    // Keeps a mirrored parent from mirroring the tip's coordinates.
    if (g_PaintManagerHolder.m_bOsWin2000Later)
        exStyle |= WS_EX_NOINHERITLAYOUT;
    const bool layered = NeedsLayering();
    if (layered)
        exStyle |= WS_EX_LAYERED;
    LPCTSTR cls = AfxRegisterWndClass(CS_SAVEBITS, ::LoadCursor(NULL, IDC_ARROW));
    if (!CreateEx(exStyle, cls, _T(""), WS_POPUP, 0, 0, 0, 0, parent->GetSafeHwnd(), NULL))
        return false;
    // A layered key tip starts fully transparent.
    if (layered && g_PaintManagerHolder.m_pfnSetLayeredWindowAttributes != NULL)
        g_PaintManagerHolder.m_pfnSetLayeredWindowAttributes(m_hWnd, 0, 0, LWA_ALPHA);
    return true;
}

// Returns false without a target or when the window cannot be created. With the type kTypeNone it
// just hides the tip and reports success.
bool CExtPopupMenuTipWnd::Show(CWnd* parent, const RECT* target, bool bNoDelay, HDWP* pDefer)
{
    if (m_nTipType == kTypeNone)
    {
        Hide();
        return true;
    }
    if (target == NULL)
        return false;
    CRect rcTarget(*target);
    rcTarget.NormalizeRect();
    int delay = m_nDelayNormal;
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
    {
        // The tip already serves this target, so its timers go on undisturbed. Hide empties
        // m_rcExcludeArea, so a tip that was hidden does not stop here for an ordinary target.
        if (rcTarget == CRect(m_rcExcludeArea))
            return true;
        const bool wasVisible = IsWindowVisible() != FALSE;
        Hide();
        // Moving from one target straight to another uses the short delay, by default 20 instead
        // of 500.
        if (!bNoDelay && wasVisible)
            delay = m_nDelayQuick;
        // The window stays with the parent it was created for, so another parent needs a new
        // window.
        if (::GetParent(m_hWnd) != parent->GetSafeHwnd())
            DestroyWindow();
    }
    if ((m_hWnd == NULL || !::IsWindow(m_hWnd)) && !CreateTipWindow(parent))
        return false;
    // Must come after Hide, which empties this rectangle. The placing methods and the leave timer
    // read it.
    m_rcExcludeArea = rcTarget;
    CClientDC dc(this);
    SIZE size = {0, 0};
    HRGN rgn = NULL;
    // Relies on the rectangular types having consecutive values, with the two "above" types after
    // the two cursor types.
    if (m_nTipType >= kTypeRectIconCursor && m_nTipType <= kTypeRectAbove)
    {
        // The placement the region's flips are judged against.
        m_ptRequested.x = rcTarget.CenterPoint().x;
        // For a target from y 100 to 120 and a gap of 13, a tip below is judged from 133 and a tip
        // above from 100.
        m_ptRequested.y = m_nTipType >= kTypeRectIconAbove ? rcTarget.top : rcTarget.bottom + m_nCursorGap;
        rgn = CalcRegion(&dc, &size);
        PlaceRectangular(rgn, size);
    }
    else
    {
        // Half of the anchor offset puts the balloon's tail tip just inside the target's top left
        // corner, 6 pixels in by default.
        m_ptRequested.x = rcTarget.left + m_nBalloonAnchorOffset / 2;
        m_ptRequested.y = rcTarget.top + m_nBalloonAnchorOffset / 2;
        rgn = CalcRegion(&dc, &size);
        PlaceBalloon(rgn, size);
    }
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    // A fixed centre overrides the placement above and is not pushed into the monitor. A tip of 20
    // by 16 centred on (100, 50) covers (90, 42) to (110, 58).
    if (m_ptFixedCentre.x != kNoCentre && m_ptFixedCentre.y != kNoCentre)
    {
        rcWnd.SetRect(m_ptFixedCentre.x - size.cx / 2, m_ptFixedCentre.y - size.cy / 2, 0, 0);
        rcWnd.right = rcWnd.left + size.cx;
        rcWnd.bottom = rcWnd.top + size.cy;
    }
    else
    {
        // The anchor serves for one showing: the tip goes to its lower left corner, and the anchor
        // is then emptied.
        if (!::IsRectEmpty(&m_rcAnchor))
        {
            rcWnd.OffsetRect(m_rcAnchor.left - rcWnd.left, m_rcAnchor.bottom - rcWnd.top);
            ::SetRectEmpty(&m_rcAnchor);
        }
        RECT limit;
        GetLimitArea(rcTarget, limit);
        CExtPopupBaseWnd::PushRectInto(rcWnd, limit);
    }
    SetWindowPos(NULL, rcWnd.left, rcWnd.top, rcWnd.Width(), rcWnd.Height(), kPlaceFlags);
    // Key tips get no watch timers, so leaving the target or pressing a button does not hide them
    // through OnTimer.
    if ((m_nKeyTipBits & 1) != 0)
    {
        ShowKeyTipNow(pDefer);
        return true;
    }
    // Sending the message runs the show branch of OnTimer before this call returns, so the tip is
    // visible before the watch timers start.
    if (bNoDelay)
        SendMessage(WM_TIMER, kShowTimer);
    else
        SetTimer(kShowTimer, ScaledPeriod(delay));
    // The watches also run during the delay. If the cursor leaves early, Hide kills the show timer
    // and the tip does not appear.
    SetTimer(kLeaveTimer, ScaledPeriod(kPeriodWatch));
    SetTimer(kTipKeepTimer, ScaledPeriod(kPeriodWatch));
    return true;
}

void CExtPopupMenuTipWnd::PlaceRectangular(HRGN rgn, SIZE size)
{
    const CRect rcTarget(m_rcExcludeArea);
    int x = rcTarget.CenterPoint().x;
    // With the target from x 90 to 110 and a tip 60 wide, x goes from 100 to 100 - 80 = 20, so the
    // tip ends at 80, left of the target.
    if ((m_nFlipBits & 1) != 0)
        x -= rcTarget.Width() + size.cx;
    int y = rcTarget.bottom + m_nCursorGap;
    // Leaves 3 pixels between tip and target: top 200 and height 30 give y 167.
    if (m_nTipType >= kTypeRectIconAbove)
        y = rcTarget.top - size.cy - 3;
    else
    {
        POINT pt;
        ICONINFO ii = {};
        HCURSOR arrow = ::LoadCursor(NULL, IDC_ARROW);
        if (::GetCursorPos(&pt) && rcTarget.PtInRect(pt) && arrow != NULL && ::GetIconInfo(arrow, &ii))
        {
            BITMAP bm = {};
            ::GetObject(ii.hbmMask, sizeof(bm), &bm);
            // A cursor without a colour bitmap keeps two masks stacked in one bitmap, so its real
            // height is half of that.
            int cursorHeight = ii.hbmColor != NULL ? bm.bmHeight : bm.bmHeight / 2;
            if (!g_PaintManagerHolder.m_bOsWinXPLater && cursorHeight > 16)
                cursorHeight = 16;
            x = pt.x - ((m_nFlipBits & 1) != 0 ? size.cx : 0);
            // Keeps the tip clear of both the target and the arrow. With the target's bottom at
            // 120, the cursor at y 110 and a height of 32, the result is 142.
            y = std::max((int)rcTarget.bottom, (int)pt.y + cursorHeight);
            // GetIconInfo creates both bitmaps for the caller, who must delete them.
            if (ii.hbmMask != NULL)
                ::DeleteObject(ii.hbmMask);
            if (ii.hbmColor != NULL)
                ::DeleteObject(ii.hbmColor);
        }
    }
    m_ptRequested.x = x;
    m_ptRequested.y = y;
    // After a successful call the system owns the region, so it must not be deleted or used here
    // again.
    if (rgn != NULL)
        SetWindowRgn(rgn, TRUE);
    if ((m_nFlipBits & 2) != 0)
        y = m_nTipType >= kTypeRectIconAbove ? rcTarget.bottom + 13 : rcTarget.top - 13;
    CRect r(x, y, x + size.cx, y + size.cy);
    RECT limit;
    GetLimitArea(rcTarget, limit);
    CExtPopupBaseWnd::PushRectInto(r, limit);
    SetWindowPos(NULL, r.left, r.top, size.cx, size.cy, kPlaceFlags);
}

// Turns the requested tail point into the window position. With the default sizes, a body of 100
// by 40 gives a window 65 high; the point (206, 106) puts its corner at (118, 51), and the tail
// tip at (88, 55) inside it lands on the point again.
void CExtPopupMenuTipWnd::PlaceBalloon(HRGN rgn, SIZE size)
{
    const CRect rcTarget(m_rcExcludeArea);
    int x = m_ptRequested.x, y = m_ptRequested.y;
    const int cornerX = m_nBalloonCornerX;
    // Moves the tail to the target's right side. For a target from x 200 to 240 and a width of
    // 100, x goes from 206 to 310 and the window's left edge to 222; the tail tip, 12 further in,
    // is at 234.
    if ((m_nFlipBits & 1) != 0)
        x += rcTarget.Width() + size.cx - 2 * cornerX - cornerX;
    if ((m_nFlipBits & 2) != 0)
        y += rcTarget.Height() + size.cy - 2 * cornerX - cornerX;
    m_ptRequested.x = x;
    m_ptRequested.y = y;
    if (rgn != NULL)
        SetWindowRgn(rgn, TRUE);
    SetWindowPos(NULL, x + cornerX - size.cx, y + m_nBalloonCornerY - size.cy, size.cx, size.cy, kPlaceFlags);
}

// The flips are judged on the parent's monitor. Without a parent window the target rectangle picks
// the monitor.
void CExtPopupMenuTipWnd::GetParentLimitArea(RECT& limit) const
{
    CRect rcParent;
    HWND parent = m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
    if (parent != NULL)
        ::GetWindowRect(parent, &rcParent);
    else
        rcParent = m_rcExcludeArea;
    GetLimitArea(rcParent, limit);
}

// Measures the text and leaves shape, size and flips to CalcRegionForContent. The caller gets the
// region and must pass it on or delete it; it may be NULL, but the size is set even then.
HRGN CExtPopupMenuTipWnd::CalcRegion(CDC* dc, SIZE* size)
{
    // CalcRegionForContent just adds bits, so old flips must be cleared first.
    m_nFlipBits = 0;
    RECT limit;
    GetParentLimitArea(limit);
    HGDIOBJ oldFont = ::SelectObject(dc->GetSafeHdc(), TipFont());
    CRect r(0, 0, 0, 0);
    ::DrawText(dc->GetSafeHdc(), m_strText, m_strText.GetLength(), &r, DT_CALCRECT);
    ::SelectObject(dc->GetSafeHdc(), oldFont);
    r.OffsetRect(-r.left, -r.top);
    return CalcRegionForContent(r, limit, size);
}

// Builds the window shape around measured content and records in m_nFlipBits which sides lack
// room. For a balloon, bit 1 means no room to the left and bit 2 none above; for a rectangle they
// mean none to the right and none below.
HRGN CExtPopupMenuTipWnd::CalcRegionForContent(CRect r, const RECT& limit, SIZE* size)
{
    if (m_nTipType == kTypeBalloonIcon || m_nTipType == kTypeBalloon)
    {
        // Text of 80 by 20 with the default corners gives a body of 104 by 40. TextRectOf undoes
        // these steps when painting, so change both together.
        r.InflateRect(m_nBalloonCornerX, m_nBalloonCornerY);
        if (m_nTipType == kTypeBalloonIcon && HasIcon())
        {
            r.right += m_nIconGap + m_sizeIcon.cx;
            if (r.Height() < m_sizeIcon.cy)
                r.bottom = r.top + m_sizeIcon.cy;
        }
        const int W = r.Width(), H = r.Height();
        POINT tail[3] = {{W - 12, H - 10}, {W - 12, H + 15}, {W - 37, H - 10}};
        // With the tail point at x 50, a width of 104 and the limit at 0, the body would start at
        // -54, so the tail moves to its left end.
        if (m_ptRequested.x - W < limit.left)
        {
            m_nFlipBits |= 1;
            tail[0].x = tail[1].x = 12;
            tail[2].x = 37;
        }
        bool below = false;
        if (m_ptRequested.y - H - 20 < limit.top)
        {
            m_nFlipBits |= 2;
            tail[0].y = 10;
            tail[1].y = -15;
            tail[2].y = H - 20;
            below = true;
        }
        HRGN body = ::CreateRoundRectRgn(0, 0, W, H, m_nBalloonCornerX, m_nBalloonCornerY);
        HRGN rgnTail = ::CreatePolygonRgn(tail, 3, ALTERNATE);
        if (body == NULL || rgnTail == NULL)
        {
            if (body != NULL)
                ::DeleteObject(body);
            if (rgnTail != NULL)
                ::DeleteObject(rgnTail);
            // Without a region the window stays a plain rectangle of the same size, and PaintFrame
            // then fills the whole client area.
            size->cx = W;
            size->cy = H + m_nTailHeight;
            return NULL;
        }
        ::CombineRgn(body, body, rgnTail, RGN_OR);
        ::DeleteObject(rgnTail);
        // Moves the shape down so that a tail above the body has no negative coordinates: a tail
        // tip at -15 ends up at 10.
        if (below)
            ::OffsetRgn(body, 0, m_nTailHeight);
        size->cx = W;
        size->cy = H + m_nTailHeight;
        return body;
    }
    if ((m_nTipType == kTypeRectIconCursor || m_nTipType == kTypeRectIconAbove) && HasIcon())
    {
        r.right += m_nIconGap + m_sizeIcon.cx;
        if (r.Height() < m_sizeIcon.cy)
            r.bottom = r.top + m_sizeIcon.cy;
    }
    r.InflateRect(m_nMarginX, m_nMarginY);
    const int s = GetEffectiveShadowSize();
    // Text of 100 by 14 becomes 106 by 18 with the default margins, and 110 by 22 with a shadow of
    // 4 on the right and bottom.
    const int W = r.Width() + s, H = r.Height() + s;
    HRGN rgn = ::CreateRectRgn(0, 0, W, H);
    if (rgn != NULL)
    {
        RECT rc = {0, 0, W, H};
        g_PaintManagerHolder->AdjustTipWindowRegion(rgn, rc, m_wndShadow.IsAvailable() && (m_nKeyTipBits & 1) == 0, s,
                                                    this);
    }
    if (m_ptRequested.x + W > limit.right)
        m_nFlipBits |= 1;
    if (m_ptRequested.y + H > limit.bottom)
        m_nFlipBits |= 2;
    size->cx = W;
    size->cy = H;
    return rgn;
}

void CExtPopupMenuTipWnd::ShowKeyTipNow(HDWP* pDefer)
{
    // A disabled window takes no mouse or keyboard input.
    EnableWindow(FALSE);
    if ((GetExStyle() & WS_EX_LAYERED) == 0)
        return; // only before layered windows existed: not shown here
    CExtPaintManager::CExtPaintManagerAutoPtr& holder = g_PaintManagerHolder;
    // The tip joins the caller's batch of window moves. DeferWindowPos may return another handle,
    // or NULL on failure, so the caller's handle is replaced; after a NULL, later key tips take
    // the direct way below.
    if (pDefer != NULL && *pDefer != NULL && holder.m_bOsVistaLater && holder.m_dwmApi.IsCompositionEnabled())
    {
        ApplyLayeredAlpha();
        *pDefer = ::DeferWindowPos(*pDefer, m_hWnd, NULL, 0, 0, 0, 0, 0x257);
        if ((m_nKeyTipBits & 2) == 0)
            return;
    }
    if (holder.m_pfnSetLayeredWindowAttributes != NULL)
        holder.m_pfnSetLayeredWindowAttributes(m_hWnd, 0, 1, LWA_ALPHA);
    ShowWindow(SW_SHOWNA);
    if ((m_nKeyTipBits & 2) == 0)
    {
        Invalidate(FALSE);
        UpdateWindow();
    }
    ApplyLayeredAlpha();
}

// True also means that there was nothing to apply; false means that the layered-window call is
// unavailable or failed.
bool CExtPopupMenuTipWnd::ApplyLayeredAlpha()
{
    if ((m_nKeyTipBits & 2) == 0 || !g_PaintManagerHolder.m_bOsWin2000Later || m_hWnd == NULL)
        return true;
    return g_PaintManagerHolder.m_pfnSetLayeredWindowAttributes != NULL &&
           g_PaintManagerHolder.m_pfnSetLayeredWindowAttributes(m_hWnd, 0, m_nAlpha, LWA_ALPHA);
}

bool CExtPopupMenuTipWnd::ApplyLayeredAlphaToAll(CRuntimeClass* filter)
{
    bool all = true;
    for (POSITION pos = g_listAllTips->GetHeadPosition(); pos != NULL;)
    {
        CExtPopupMenuTipWnd* tip = g_listAllTips->GetNext(pos);
        // The call stands before "&& all" so that one failure does not keep the remaining tips
        // from being updated.
        if (filter == NULL || tip->IsKindOf(filter))
            all = tip->ApplyLayeredAlpha() && all;
    }
    return all;
}

// Stops all timers and drops the target and both kinds of shadow, but keeps the window for the
// next Show. It can be called before a window exists.
void CExtPopupMenuTipWnd::Hide()
{
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
    {
        for (UINT id : {(UINT)kShowTimer, (UINT)kLeaveTimer, (UINT)kTipKeepTimer, (UINT)kAnimationTimer})
            KillTimer(id);
        SetWindowPos(NULL, 0, 0, 0, 0, kHideFlags);
    }
    ::SetRectEmpty(&m_rcExcludeArea);
    m_shadowTip.Reset();
    if (m_wndShadow.GetSafeHwnd() != NULL)
        m_wndShadow.DestroyWindow();
}

void CExtPopupMenuTipWnd::HideOtherTips()
{
    // Key tips label many items at once; every other tip is the only one.
    if ((m_nKeyTipBits & 1) != 0)
        return;
    for (POSITION pos = g_listAllTips->GetHeadPosition(); pos != NULL;)
    {
        CExtPopupMenuTipWnd* tip = g_listAllTips->GetNext(pos);
        HWND hwnd = tip->GetSafeHwnd();
        // Tips whose windows belong to another thread are left alone, as are key tips.
        if (tip == this || (tip->m_nKeyTipBits & 1) != 0 || hwnd == NULL ||
            ::GetWindowThreadProcessId(hwnd, NULL) != ::GetCurrentThreadId())
            continue;
        tip->Hide();
    }
}

// Applies to rectangular tips; a balloon gets no shadow window. A second call does nothing while
// the shadow window exists.
void CExtPopupMenuTipWnd::CreateShadowWindow()
{
    if (m_nTipType < kTypeRectIconCursor || !m_wndShadow.IsAvailable() || m_wndShadow.GetSafeHwnd() != NULL)
        return;
    const int s = m_nShadowSize >= 0 ? m_nShadowSize : g_PaintManagerHolder->GetTipShadowSize();
    if (s > 0)
        m_wndShadow.Create(m_hWnd, s);
}

// The animated way through OnTimer returns before it creates the shadow, so that is made up for
// here.
void CExtPopupMenuTipWnd::OnAnimationFinished()
{
    CExtPopupBaseWnd::OnAnimationFinished();
    CreateShadowWindow();
}

// Polls the state because the clicks and keys that should end a tip usually go to other windows.
bool CExtPopupMenuTipWnd::ShouldHideOnInput() const
{
    const bool button = (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0 ||
                        (::GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0 ||
                        (::GetAsyncKeyState(VK_MBUTTON) & 0x8000) != 0;
    // Dragging a scroll bar thumb holds a button down too, but must not hide the tip.
    if (button && !CExtScrollBar::IsThumbTrackingWindow(::GetCapture()))
        return true;
    if ((::GetAsyncKeyState(VK_MENU) & 0x8000) != 0)
        return true;
    if (CExtControlBar::GetDraggedBar() != NULL)
        return true;
    // A modal window runs over the window the tip explains.
    HWND root = ::GetAncestor(::GetParent(m_hWnd), GA_ROOT);
    if (root != NULL && !::IsWindowEnabled(root))
        return true;
    // While the menu site is not empty, a tip survives just when its parent is a popup menu
    // window.
    if (!g_PopupMenuSite.IsEmpty())
    {
        CWnd* parent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
        if (parent == NULL || !parent->IsKindOf(RUNTIME_CLASS(CExtPopupMenuWnd)))
            return true;
    }
    return false;
}

void CExtPopupMenuTipWnd::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent)
    {
    case kShowTimer:
    {
        // A window timer repeats until killed, and the tip is to be shown once.
        KillTimer(kShowTimer);
        HideOtherTips();
        // What lies beneath, for the fade's first frame and the shadow.
        TakeDesktopImage();
        CExtPaintManager::CExtPaintManagerAutoPtr& holder = g_PaintManagerHolder;
        const bool alpha = holder.m_bOsWin2000Later && m_nAlpha < 255 && holder.m_pfnSetLayeredWindowAttributes;
        if (m_nAnimationType != atNone)
        {
            // In the animated case the painting is left to StartAnimation, and OnAnimationFinished
            // adds the shadow.
            SetWindowPos(NULL, 0, 0, 0, 0, 0x75F);
            StartAnimation();
            return;
        }
        if (alpha)
            holder.m_pfnSetLayeredWindowAttributes(m_hWnd, 0, 1, LWA_ALPHA);
        SetWindowPos(NULL, 0, 0, 0, 0, 0x757);
        Invalidate(FALSE);
        UpdateWindow();
        if (alpha)
        {
            holder.m_pfnSetLayeredWindowAttributes(m_hWnd, 0, m_nAlpha, LWA_ALPHA);
            Invalidate(FALSE);
            UpdateWindow();
        }
        CreateShadowWindow();
        return;
    }
    case kLeaveTimer:
    {
        POINT pt;
        if (!::GetCursorPos(&pt) || !::PtInRect(&m_rcExcludeArea, pt))
            Hide();
        return;
    }
    case kTipKeepTimer:
        if (ShouldHideOnInput())
            Hide();
        return;
    }
    CExtPopupBaseWnd::OnTimer(nIDEvent);
}

void CExtPopupMenuTipWnd::OnActivateApp(BOOL, DWORD)
{
    Hide();
}

// Finds the text area inside a client area by taking off what CalcRegionForContent added. For a
// flipped balloon the text moves down by the tail height.
CRect CExtPopupMenuTipWnd::TextRectOf(const CRect& client) const
{
    CRect r(client);
    if (m_nTipType == kTypeBalloonIcon || m_nTipType == kTypeBalloon)
    {
        r.DeflateRect(m_nBalloonCornerX, m_nBalloonCornerY);
        if (m_nTipType == kTypeBalloonIcon && HasIcon())
            r.left += m_nIconGap + m_sizeIcon.cx;
        if ((m_nFlipBits & 2) != 0)
            r.OffsetRect(0, m_nTailHeight);
    }
    else
        r.DeflateRect(m_nMarginX, m_nMarginY);
    return r;
}

// Paints everything behind the content and returns the rectangle left for it, so DoPaint and the
// screen tip need not know about shadow or margins.
CRect CExtPopupMenuTipWnd::PaintFrame(CDC* pDC, CExtPaintManager* pm)
{
    CRect client;
    GetClientRect(&client);
    if (m_nTipType == kTypeBalloonIcon || m_nTipType == kTypeBalloon)
    {
        CRgn rgn;
        // GetWindowRgn copies into an existing region, so an empty one is created first.
        rgn.CreateRectRgn(0, 0, 0, 0);
        CBrush back, face, dark;
        back.CreateSolidBrush(::GetSysColor(COLOR_INFOBK));
        face.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
        dark.CreateSolidBrush(::GetSysColor(COLOR_3DDKSHADOW));
        if (::GetWindowRgn(m_hWnd, (HRGN)rgn.GetSafeHandle()) != ERROR)
        {
            pDC->FillRgn(&rgn, &back);
            // The wide light frame goes first; the thin dark one then covers its outer edge.
            pDC->FrameRgn(&rgn, &face, 3, 3);
            pDC->FrameRgn(&rgn, &dark, 1, 1);
        }
        else
            pDC->FillRect(&client, &back);
        return TextRectOf(client);
    }
    CRect r(client);
    const int s = GetEffectiveShadowSize();
    if (s > 0)
    {
        // The shadow strip lies inside the window, so background and content must stay out of it.
        r.right -= s;
        r.bottom -= s;
        const RECT none = {0, 0, 0, 0};
        ShadowBackgroundFromDesktop(m_shadowTip, r, s);
        m_shadowTip.Paint(pm, *pDC, r, none, none, s, 70, 95, true, true);
    }
    const bool flag = m_nShadowSize > 0 || (m_wndShadow.GetSafeHwnd() != NULL && m_wndShadow.IsWindowVisible());
    // The paint manager may decline by returning false; a flat box with a dark border is drawn
    // then.
    if (!pm->PaintTipBackground(*pDC, r, flag, this))
    {
        pDC->FillSolidRect(&r, ::GetSysColor(COLOR_INFOBK));
        pDC->Draw3dRect(&r, pm->GetColor(COLOR_3DDKSHADOW, this), pm->GetColor(COLOR_3DDKSHADOW, this));
    }
    r.DeflateRect(m_nMarginX, m_nMarginY);
    return r;
}

void CExtPopupMenuTipWnd::DoPaint(CDC* pDC, bool)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    HGDIOBJ oldFont = ::SelectObject(pDC->GetSafeHdc(), TipFont());
    COLORREF text = pm->GetTipTextColor(this);
    // This value means that the paint manager has no tip text colour of its own.
    if (text == COLORREF(-1))
        text = pm->GetColor(COLOR_INFOTEXT, this);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldText = pDC->SetTextColor(text);
    CRect r = PaintFrame(pDC, pm);
    if (m_nTipType == kTypeBalloonIcon || m_nTipType == kTypeBalloon)
    {
        pDC->DrawText(m_strText, &r, DT_LEFT | DT_TOP);
        if (m_nTipType == kTypeBalloonIcon && HasIcon())
            m_icon.Paint(pm, pDC->GetSafeHdc(), m_nBalloonCornerX,
                         m_nBalloonCornerY + ((m_nFlipBits & 2) != 0 ? m_nTailHeight : 0), 16, 16);
    }
    else
    {
        if ((m_nTipType == kTypeRectIconCursor || m_nTipType == kTypeRectIconAbove) && HasIcon())
        {
            m_icon.Paint(pm, pDC->GetSafeHdc(), r.left, r.top + (r.Height() - 16) / 2, 16, 16);
            r.left += m_nIconGap + m_sizeIcon.cx;
        }
        pDC->DrawText(m_strText, &r, DT_VCENTER);
    }
    pDC->SetTextColor(oldText);
    pDC->SetBkMode(oldMode);
    ::SelectObject(pDC->GetSafeHdc(), oldFont);
}

// ---------------------------------------------------------------------------

CExtPopupKeyTipWnd::CExtPopupKeyTipWnd()
{
    // Bit 1 makes Show take the direct way and keeps HideOtherTips from touching this tip.
    m_nKeyTipBits |= 1;
    m_nShadowSize = 0;
    m_nTipType = kTypeRectCursor;
}

// Centres the tip on the point (x, y). Alpha and bits are set before Show because the window style
// depends on them; a disabled item gets a half-transparent tip.
bool CExtPopupKeyTipWnd::ShowKeyTip(CWnd* parent, int x, int y, LPCTSTR text, bool bEnabled, HDWP* pDefer)
{
    SetText(text);
    m_ptFixedCentre.x = x;
    m_ptFixedCentre.y = y;
    m_nKeyTipBits |= 2;
    m_nAlpha = (!bEnabled && g_PaintManagerHolder.m_bOsWin2000Later) ? 128 : 255;
    // Show needs a target, so a small one is made around the point: x 100 gives 99 to 101.
    RECT target = {x - 1, y - 1, x + 1, y + 1};
    return Show(parent, &target, true, pDefer);
}

// ---------------------------------------------------------------------------

CExtPopupScreenTipWnd::CExtPopupScreenTipWnd()
{
    // Screen tips fade in, so unlike the plain tip they start with the animation still to be done.
    m_nAnimationType = atFade;
    m_bAnimationDone = false;
    m_nDelayQuick = 500;
    m_nDelayNormal = 900;
    m_nMarginX = m_nMarginY = 0;
    m_nTipType = kTypeRectCursor;
}

// Measures the command's screen tip through the paint manager, or the plain text when there is
// none. DoPaint tests the same condition, so what is painted matches what was measured.
HRGN CExtPopupScreenTipWnd::CalcRegion(CDC* dc, SIZE* size)
{
    if (m_cmdScreenTip.IsEmpty())
        return CExtPopupMenuTipWnd::CalcRegion(dc, size);
    m_nFlipBits = 0;
    RECT limit;
    GetParentLimitArea(limit);
    SIZE content = {0, 0};
    g_PaintManagerHolder->MeasureScreenTip(content, *dc, m_cmdScreenTip, this);
    return CalcRegionForContent(CRect(0, 0, content.cx, content.cy), limit, size);
}

void CExtPopupScreenTipWnd::DoPaint(CDC* pDC, bool bClientDC)
{
    if (m_cmdScreenTip.IsEmpty())
    {
        CExtPopupMenuTipWnd::DoPaint(pDC, bClientDC);
        return;
    }
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    const CRect r = PaintFrame(pDC, pm);
    pm->PaintScreenTip(*pDC, r, m_cmdScreenTip, this);
}
