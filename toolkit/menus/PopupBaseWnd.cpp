/*
 * Runs a popup window from its reveal to its end: StartAnimation settles the effect and starts a
 * timer, OnTimer passes the ticks to OnAnimationTick, and OnPaint draws either the current frame
 * or, once m_bAnimationDone is set, the full content through the virtual DoPaint. The time of the
 * last frame is shared by all popups. TakeDesktopImage and TakeImageOfOwnWindows fill the same
 * bitmap, from which a shadow painter gets its background, so one of them has to run before
 * ShadowBackgroundFromDesktop has any effect. Clicks outside an embedded child control do not
 * activate the window.
 */
#include "PopupBaseWnd.h"

#include <stdlib.h>

#include "PopupEffects.h"
#include "PopupMenuSite.h"
#include "PopupMenuWnd.h"
#include "SoundPlayer.h"
#include "paint/PaintManager.h"
#include "ResourceManager.h"

// The class library's context-help cursor, written by tools/gen-resources.py.
#define AFX_IDC_CONTEXTHELP 30977

IMPLEMENT_DYNCREATE(CExtPopupBaseWnd, CWnd)

UINT CExtPopupBaseWnd::g_nMsgTranslateKeyboardEvent = 0;
UINT CExtPopupBaseWnd::g_nMsgTranslateMouseClickEvent = 0;
UINT CExtPopupBaseWnd::g_nMsgTranslateMouseMoveEvent = 0;
UINT CExtPopupBaseWnd::g_nMsgTranslateMouseWheelEvent = 0;
double CExtPopupBaseWnd::g_dTimeScale = 1.0;
clock_t (*CExtPopupBaseWnd::g_pfnClock)() = &clock;
clock_t CExtPopupBaseWnd::g_tLastFrame = 0;

BEGIN_MESSAGE_MAP(CExtPopupBaseWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(WM_GETFONT, OnGetFont)
    ON_WM_SETCURSOR()
    ON_WM_MOUSEACTIVATE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace
{

// Indexed by animation type, so the order must follow the enumeration from atNone to
// atLastSelectable; a new selectable type needs its name here too.
const LPCTSTR kAnimationNames[CExtPopupBaseWnd::atLastSelectable + 1] = {_T("(none)"),
                                                                         _T("Random select"),
                                                                         _T("Roll"),
                                                                         _T("Slide"),
                                                                         _T("Fade"),
                                                                         _T("Roll and stretch"),
                                                                         _T("Slide and stretch"),
                                                                         _T("Noise"),
                                                                         _T("Boxes"),
                                                                         _T("Circles"),
                                                                         _T("Holes")};

// The internal types survive random resolution and low colour depths.
bool IsRandomFreeType(int type)
{
    return type == CExtPopupBaseWnd::atInstant || type == CExtPopupBaseWnd::atExpand;
}

} // namespace

CExtPopupBaseWnd::CExtPopupBaseWnd()
    : m_rcExcludeArea(), m_ptRequested(), m_bExcludeAreaValid(false), m_bMenuPlacement(false),
      m_bCallbackEnabled(false), m_bAnimationDone(false), m_bPrinting(false), m_pCallbackCookie(NULL),
      m_pfnItemPaintCallback(NULL), m_nAnimationType(CExtPopupMenuWnd::g_nMenuAnimationType), m_nFinishSound(0),
      m_pBitsBefore(NULL), m_pBitsAfter(NULL), m_pBitsFrame(NULL), m_nProgress(0), m_nProgressPrev(0), m_sizeContent(),
      m_nExcludeSide(0), m_hFont(NULL)
{
    m_sizeContent.cx = m_sizeContent.cy = 1;
    // InitAnimation and RegisterWithPaintManager are virtual, but during construction the versions
    // of this class run, so a derived AdjustAnimationType has no say until StartAnimation
    // initialises again.
    InitAnimation();
    RegisterWithPaintManager();
}

CExtPopupBaseWnd::~CExtPopupBaseWnd()
{
    UnregisterFromPaintManager();
    FreeAnimationBitmaps();
    if (m_wndShadow.GetSafeHwnd() != NULL)
        m_wndShadow.DestroyWindow();
}

void CExtPopupBaseWnd::RegisterWithPaintManager()
{
    g_PaintManagerHolder.RegisterBridge(this);
}

void CExtPopupBaseWnd::UnregisterFromPaintManager()
{
    // Asking the slot first keeps a popup that dies late from going through the holder when no
    // paint manager is built.
    if (g_PaintManagerHolderSlot.IsBuilt())
        g_PaintManagerHolder.UnregisterBridge(this);
}

CExtPaintManager* CExtPopupBaseWnd::GetPaintManager()
{
    return g_PaintManagerHolder.GetPaintManager();
}

// Values out of range, among them atInstant and atExpand, give an empty string. For atFade the
// string id is 30358 + 4 = 30362.
CString CExtPopupBaseWnd::GetAnimationName(int type)
{
    CString text;
    if (type < 0 || type > atLastSelectable)
        return text;
    if (!g_ResourceManagerHolder->LoadString(text, kAnimationFirstName + type) || text.IsEmpty())
        text = kAnimationNames[type];
    return text;
}

UINT CExtPopupBaseWnd::ScaledPeriod(UINT ms)
{
    // Rounds to the nearest millisecond but never below 1: 30 ms at scale 0.5 gives 15, and at
    // 0.01 the product 0.3 gives 1.
    double scaled = ms * g_dTimeScale;
    return scaled < 1.0 ? 1u : (UINT)(scaled + 0.5);
}

BOOL CExtPopupBaseWnd::DestroyWindow()
{
    // The shadow is a window of its own and goes first. A popup without a live window counts as
    // destroyed, so a second call returns TRUE.
    if (m_wndShadow.GetSafeHwnd() != NULL)
        m_wndShadow.DestroyWindow();
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return TRUE;
    return CWnd::DestroyWindow();
}

bool CExtPopupBaseWnd::IsRightToLeft() const
{
    return (g_ResourceManagerHolder->IsRightToLeft() & 1) != 0;
}

bool CExtPopupBaseWnd::IsOwnItemPaintCallback() const
{
    const CExtPopupMenuWnd* menu = DYNAMIC_DOWNCAST(CExtPopupMenuWnd, const_cast<CExtPopupBaseWnd*>(this));
    return menu != NULL && m_pfnItemPaintCallback != NULL &&
           m_pfnItemPaintCallback == CExtPopupMenuWnd::GetOwnItemPaintCallback();
}

// Turns the requested type into one that can run, and resets progress and frames. m_bmpDesktop is
// left alone, because the image under the window may already have been taken for the shadow.
void CExtPopupBaseWnd::InitAnimation()
{
    m_nProgress = m_nProgressPrev = 0;
    AdjustAnimationType(m_nAnimationType);
    if (m_nAnimationType == atRandom)
    {
        // The draw covers 0 to 10, and the two values that name no effect, 0 and 1, become atFade,
        // so a fade takes 3 of the 11 draws.
        m_nAnimationType = rand() % (atLastSelectable + 1);
        if (m_nAnimationType == atNone || m_nAnimationType == atRandom)
            m_nAnimationType = atFade;
    }
    else if ((m_nAnimationType < atNone || m_nAnimationType > atLastSelectable) && !IsRandomFreeType(m_nAnimationType))
        m_nAnimationType = atNone;
    if (CExtPaintManager::GetDisplayBitsPerPixel() <= 8 && !IsRandomFreeType(m_nAnimationType))
    {
        m_nAnimationType = atNone;
        m_bAnimationDone = true;
    }
    else
        m_bAnimationDone = m_nAnimationType == atNone;
    m_bmpAfter.DeleteObject();
    m_bmpBefore.DeleteObject();
    m_bmpFrame.DeleteObject();
    m_pBitsAfter = m_pBitsBefore = m_pBitsFrame = NULL;
}

void CExtPopupBaseWnd::StartAnimation()
{
    InitAnimation();
    // No timer is needed: InitAnimation has already set m_bAnimationDone for atNone, so OnPaint
    // draws the whole content at once.
    if (m_nAnimationType == atNone)
        return;
    if (m_hWnd != NULL)
        SetTimer(kAnimationTimer, ScaledPeriod(kAnimationPeriod));
    g_tLastFrame = g_pfnClock();
}

// The shadow is either painted inside the popup or shown by the layered window, and these two
// tests exclude each other. GetShadowSize therefore reserves room only for the painted kind.
bool CExtPopupBaseWnd::IsShadowEnabled() const
{
    return CExtPopupMenuWnd::g_bMenuShadows && !m_wndShadow.IsAvailable();
}

bool CExtPopupBaseWnd::IsShadowWindowEnabled() const
{
    return CExtPopupMenuWnd::g_bMenuShadows && m_wndShadow.IsAvailable();
}

int CExtPopupBaseWnd::GetShadowSize() const
{
    return IsShadowEnabled() ? g_PaintManagerHolder->GetMenuShadowSize() : 0;
}

void CExtPopupBaseWnd::PostDelayedRepaint()
{
    // No timer is set: the message is posted as if kRepaintTimer had fired, so the painting waits
    // for the message queue and OnTimer then draws without needing an invalid region.
    if (m_hWnd != NULL)
        PostMessage(WM_TIMER, kRepaintTimer, 0);
}

void CExtPopupBaseWnd::GetContentRect(RECT* rect) const
{
    ::GetClientRect(m_hWnd, rect);
}

void CExtPopupBaseWnd::FreeAnimationBitmaps()
{
    m_bmpAfter.DeleteObject();
    m_bmpBefore.DeleteObject();
    m_bmpDesktop.DeleteObject();
    m_bmpFrame.DeleteObject();
    m_pBitsAfter = m_pBitsBefore = m_pBitsFrame = NULL;
}

void CExtPopupBaseWnd::TakeDesktopImage()
{
    // The old image goes first, so an early return leaves no bitmap and
    // ShadowBackgroundFromDesktop then does nothing.
    m_bmpDesktop.DeleteObject();
    CRect rc;
    if (m_hWnd == NULL || !::GetWindowRect(m_hWnd, &rc) || rc.IsRectEmpty())
        return;
    CWindowDC screen(NULL);
    CDC mem;
    if (!mem.CreateCompatibleDC(&screen) || !m_bmpDesktop.CreateCompatibleBitmap(&screen, rc.Width(), rc.Height()))
        return;
    CBitmap* old = mem.SelectObject(&m_bmpDesktop);
    mem.BitBlt(0, 0, rc.Width(), rc.Height(), &screen, rc.left, rc.top, SRCCOPY);
    // A bitmap can be selected into only one device context at a time, so it is released here for
    // ShadowBackgroundFromDesktop to select later.
    mem.SelectObject(old);
}

void CExtPopupBaseWnd::TakeImageOfOwnWindows()
{
    m_bmpDesktop.DeleteObject();
    CRect rc;
    if (m_hWnd == NULL || !::GetWindowRect(m_hWnd, &rc) || rc.IsRectEmpty())
        return;
    // The program's windows below this one, front to back.
    CArray<HWND, HWND> beneath;
    for (HWND w = ::GetWindow(m_hWnd, GW_HWNDNEXT); w != NULL; w = ::GetWindow(w, GW_HWNDNEXT))
    {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(w, &pid);
        CRect wr;
        TCHAR cls[32] = {};
        ::GetClassName(w, cls, 32);
        // Keeps visible windows of this process that overlap the popup, without the shadow
        // windows. wr only serves the overlap test and is read again before copying.
        if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(w) && !::IsIconic(w) &&
            _tcscmp(cls, CExtShadowCtrl::g_strClassName) != 0 && ::GetWindowRect(w, &wr) && wr.IntersectRect(wr, rc))
            beneath.Add(w);
    }
    CWindowDC screen(NULL);
    CDC mem;
    if (!mem.CreateCompatibleDC(&screen) || !m_bmpDesktop.CreateCompatibleBitmap(&screen, rc.Width(), rc.Height()))
        return;
    CBitmap* old = mem.SelectObject(&m_bmpDesktop);
    // Where no window of the program lies, a plain face rather than black.
    mem.FillSolidRect(0, 0, rc.Width(), rc.Height(), ::GetSysColor(COLOR_3DFACE));
    // Copies from back to front, so a nearer window covers those behind it. With the popup at left
    // 300 and a window at left 100 the target x is -200, and GDI clips what falls outside the
    // bitmap.
    for (INT_PTR i = beneath.GetSize() - 1; i >= 0; --i)
    {
        CRect wr;
        ::GetWindowRect(beneath[i], &wr);
        // A window DC starts at the window's own top left corner, frame included, which is why the
        // copy reads from 0, 0.
        HDC own = ::GetWindowDC(beneath[i]);
        if (own == NULL)
            continue;
        ::BitBlt(mem.GetSafeHdc(), wr.left - rc.left, wr.top - rc.top, wr.Width(), wr.Height(), own, 0, 0, SRCCOPY);
        ::ReleaseDC(beneath[i], own);
    }
    mem.SelectObject(old);
}

void CExtPopupBaseWnd::ShadowBackgroundFromDesktop(CExtWndShadow& shadow, const RECT& rcWindow, int nSize)
{
    if (m_bmpDesktop.GetSafeHandle() == NULL)
        return;
    CWindowDC screen(NULL);
    CDC mem;
    if (!mem.CreateCompatibleDC(&screen))
        return;
    CBitmap* old = mem.SelectObject(&m_bmpDesktop);
    shadow.TakeBackground(mem, rcWindow, nSize);
    mem.SelectObject(old);
}

void CExtPopupBaseWnd::PlaySoundKind(int kind)
{
    if (kind == 0)
        return;
    CExtSoundPlayer* player = g_SoundPlayerHolder.GetPlayer();
    if (player != NULL)
        player->PlayEventSound(kind);
}

LRESULT CExtPopupBaseWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Printing bypasses CWnd and draws the full content even in the middle of an animation.
    // m_bPrinting is set just while DoPaint runs.
    if (message == WM_PRINT || message == WM_PRINTCLIENT)
    {
        HDC hdc = (HDC)wParam;
        if (hdc == NULL)
            return 0;
        m_bPrinting = true;
        CDC dc;
        dc.Attach(hdc);
        DoPaint(&dc, true);
        // The HDC belongs to the sender; without Detach the CDC destructor would delete it.
        dc.Detach();
        m_bPrinting = false;
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CExtPopupBaseWnd::OnPaint()
{
    CPaintDC dc(this);
    if (::IsWindow(m_hWnd) && IsWindowVisible())
        CExtPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), m_hWnd);
    if (m_bAnimationDone)
        DoPaint(&dc, true);
    else
        PaintAnimationFrame(dc);
}

BOOL CExtPopupBaseWnd::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, so no plain fill flashes up before the popup's own
    // painting.
    return TRUE;
}

// Leaving the proposed rectangle untouched makes the client area as large as the window, so there
// is no frame left for OnNcPaint to draw.
void CExtPopupBaseWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {}

void CExtPopupBaseWnd::OnNcPaint() {}

void CExtPopupBaseWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    Invalidate(FALSE);
}

LRESULT CExtPopupBaseWnd::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    // Only the handle is kept and it is not deleted here, so the font must live as long as the
    // popup uses it.
    m_hFont = (HFONT)wParam;
    if (lParam != 0)
        Invalidate(TRUE);
    return 0;
}

LRESULT CExtPopupBaseWnd::OnGetFont(WPARAM, LPARAM)
{
    return (LRESULT)m_hFont;
}

HCURSOR CExtPopupBaseWnd::GetContextHelpCursor()
{
    LPCTSTR name = MAKEINTRESOURCE(AFX_IDC_CONTEXTHELP);
    HCURSOR hCursor = ::LoadCursor(AfxGetResourceHandle(), name);
    if (hCursor == NULL)
        hCursor = ::LoadCursor(::GetModuleHandle(NULL), name);
    return hCursor != NULL ? hCursor : ::LoadCursor(NULL, IDC_HELP);
}

BOOL CExtPopupBaseWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (IsContextHelpMode())
    {
        ::SetCursor(GetContextHelpCursor());
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// While customising, the click is delivered without activation. Otherwise it is swallowed unless
// the cursor is over a direct child; the style test matters because GetParent also returns the
// owner of a popup window.
int CExtPopupBaseWnd::OnMouseActivate(CWnd*, UINT, UINT)
{
    if (IsCustomizeMode())
    {
        CExtPopupMenuWnd* menu = DYNAMIC_DOWNCAST(CExtPopupMenuWnd, this);
        if (menu != NULL)
            menu->RedrawMenuChain();
        else
            SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        return MA_NOACTIVATE;
    }
    if (::GetWindow(m_hWnd, GW_CHILD) != NULL)
    {
        POINT pt;
        if (::GetCursorPos(&pt))
        {
            HWND under = ::WindowFromPoint(pt);
            if (under != NULL && (::GetWindowLong(under, GWL_STYLE) & WS_CHILD) != 0 && ::GetParent(under) == m_hWnd)
                return MA_ACTIVATE;
        }
    }
    return MA_NOACTIVATEANDEAT;
}

void CExtPopupBaseWnd::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent)
    {
    case kAnimationTimer:
        OnAnimationTick();
        return;
    // Works as a one-shot: the timer is killed before the popup shows, and SW_SHOWNA leaves the
    // activation where it is.
    case kShowTimer:
        KillTimer(kShowTimer);
        ShowWindow(SW_SHOWNA);
        Invalidate(FALSE);
        UpdateWindow();
        return;
    case kRepaintTimer:
    {
        KillTimer(kRepaintTimer);
        CClientDC dc(this);
        DoPaint(&dc, true);
        return;
    }
    case kTipKeepTimer:
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

void CExtPopupBaseWnd::OnAnimationTick()
{
    if (!m_bAnimationDone)
    {
        const clock_t now = g_pfnClock();
        const double period = kAnimationPeriod * g_dTimeScale * CLOCKS_PER_SEC / 1000.0;
        // Counts timer periods since the last frame, rounded: with 1000 clocks per second and
        // scale 1.0 a period is 30 clocks, so 45 clocks give 2.
        const int elapsed = (int)((now - g_tLastFrame) / period + 0.5);
        if (m_nAnimationType == atInstant)
            m_bAnimationDone = true;
        else if ((m_nAnimationType >= atRoll && m_nAnimationType <= atLastSelectable) || m_nAnimationType == atExpand)
        {
            m_nProgressPrev = m_nProgress;
            // Progress runs 20, 40, 60, 80, 100, and 100 does not yet end the effect; the sixth
            // tick goes beyond it and sets the done flag.
            m_nProgress += 20;
            if (m_nProgress > (elapsed + 5) * 20)
            {
                m_nProgress = 101;
                m_bAnimationDone = true;
            }
            else if (m_nProgress > 100)
                m_bAnimationDone = true;
        }
        if (m_bAnimationDone)
        {
            if (!IsCustomizeMode())
            {
                // Cleared before it is played, so a requested sound is heard at most once.
                const int sound = m_nFinishSound;
                m_nFinishSound = 0;
                PlaySoundKind(sound);
            }
            if (m_hWnd != NULL)
                KillTimer(kAnimationTimer);
            // InitAnimation may have replaced atRandom by a concrete effect; restoring the global
            // choice lets the next start draw again.
            m_nAnimationType = CExtPopupMenuWnd::g_nMenuAnimationType;
        }
        if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        {
            if (m_bAnimationDone)
                OnAnimationFinished();
            else
            {
                Invalidate(FALSE);
                UpdateWindow();
            }
        }
        g_tLastFrame = now;
    }
    // The colour menu's input handlers swallow events while the site names an animating menu, so
    // leaving this entry set would keep the menu deaf.
    if (m_bAnimationDone && IsKindOf(RUNTIME_CLASS(CExtPopupMenuWnd)))
        if (CExtPopupMenuSite* site = g_PopupMenuSiteSlot.Peek())
            site->SetAnimatingMenu(NULL);
}

// The later step wins where r does not fit: with a limit of 0 to 100 and r from 50 to 170, the
// right step gives -20 to 100 and the left step 0 to 120, so the left and top edges stay inside.
void CExtPopupBaseWnd::PushRectInto(CRect& r, const RECT& limit)
{
    if (r.right > limit.right)
        r.OffsetRect(limit.right - r.right, 0);
    if (r.left < limit.left)
        r.OffsetRect(limit.left - r.left, 0);
    if (r.bottom > limit.bottom)
        r.OffsetRect(0, limit.bottom - r.bottom);
    if (r.top < limit.top)
        r.OffsetRect(0, limit.top - r.top);
}
