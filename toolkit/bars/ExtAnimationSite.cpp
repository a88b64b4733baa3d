/*
 * Fades a themed item from its last captured look to its new one. A capture turns the old to-frame
 * into the from-frame, stores the new look and has the site give the client a timer; each tick
 * then arrives through the window hook, raises the client's step and invalidates its rectangle,
 * and the next paint blends the two frames for that step. Two maps hold the running state: client
 * to timer id, and step time to timer id, so clients with equal step times share a timer. The site
 * window must exist before the hook is installed or a fade is started.
 */
#include "ExtAnimationSite.h"

#include "MemoryDC.h"
#include "paint/PaintManager.h"

#include "paint/ExtAnimationParameters.h"

// ---------------------------------------------------------------------------
// Client

CExtAnimationClient::CExtAnimationClient(CExtAnimationSite* site, bool enabled, bool ncArea, int step, int stepCount,
                                         int stepTime, const RECT* rect)
    : m_pSite(site), m_nStep(step), m_nStepCount(stepCount), m_nStepTime(stepTime), m_bEnabled(enabled),
      m_bNcArea(ncArea), m_rcItem(), m_nLockCount(0), m_nAnimationType(0)
{
    if (rect != NULL)
        m_rcItem = *rect;
    if (site != NULL && site->FindClient(this) < 0)
        site->AddClient(this);
}

CExtAnimationClient::~CExtAnimationClient()
{
    // The client is already being destroyed, so the site must only let go of it, not delete it.
    // The stop notification this may cause reaches the base class version, because the derived
    // part is gone by now.
    if (m_pSite != NULL)
        m_pSite->RemoveClient(this, false);
}

void CExtAnimationClient::ResetFrames()
{
    // With both frames empty CanStartAnimation fails, so the owner paints the item itself until
    // something is captured again.
    m_bmpFrom.Empty();
    m_bmpTo.Empty();
}

BYTE CExtAnimationClient::StepAlpha(int step, int count)
{
    if (count <= 0)
        return 255;
    // The step counts from zero and is taken as one further, so the first frame already shows some
    // of the new look. With a count of 5, steps 0 to 4 give 51, 102, 153, 204 and 255.
    const int alpha = (step + 1) >= count ? 255 : (step + 1) * 255 / count;
    return (BYTE)(alpha > 255 ? 255 : alpha);
}

const CExtAnimationParameters* CExtAnimationClient::GetAnimationParameters(int type) const
{
    return g_PaintManagerHolder->GetAnimationParameters(type, NULL, (LPARAM)this, 0);
}

int CExtAnimationClient::GetStepCountFor(int type) const
{
    if (const CExtAnimationParameters* p = GetAnimationParameters(type))
        return p->GetStepCount();
    return m_nStepCount;
}

int CExtAnimationClient::GetStepTimeFor(int type) const
{
    if (const CExtAnimationParameters* p = GetAnimationParameters(type))
        return p->GetStepTime();
    return m_nStepTime;
}

// Serves both as the test before a fade and as the test that one is still running: a finished
// client has its step at the count and fails the last condition. One filled frame is enough to
// pass here; PaintAnimationFrame checks for both.
bool CExtAnimationClient::CanStartAnimation(int type) const
{
    if (m_pSite == NULL || m_pSite->FindClient(this) < 0 || !IsEnabled())
        return false;
    if (AreFramesEmpty() || ::IsRectEmpty(&m_rcItem))
        return false;
    const int count = GetStepCountFor(type);
    return count > 0 && m_nStep < count;
}

bool CExtAnimationClient::StartAnimationFromDC(CDC& dc, const RECT& rect, bool start, int type)
{
    if (m_pSite == NULL || m_pSite->FindClient(this) < 0 || !IsEnabled() || GetStepCountFor(type) <= 0)
        return false;
    // The previous target becomes the start of the new fade, so a fade interrupted halfway
    // restarts from its full target look, not from the blend on screen. After the first capture
    // the from-frame is still empty, and the owner paints normally.
    m_bmpFrom = m_bmpTo;
    m_bmpTo.FromSurface(dc.GetSafeHdc(), rect);
    m_bmpTo.Make32();
    OnFrameCaptured(m_bmpTo);
    m_rcItem = rect;
    m_nStep = 0;
    if (start)
        m_pSite->StartClientAnimationLater(this, type);
    else
        m_pSite->StopClientAnimation(this);
    return true;
}

// Has the owner paint the new look into a memory surface, then captures that surface as the
// to-frame, without changing what is on screen.
void CExtAnimationClient::StartAnimationInSite(bool start, int type)
{
    if (m_pSite == NULL || m_pSite->FindClient(this) < 0 || !IsEnabled() || GetStepCountFor(type) <= 0)
        return;
    const HWND hWnd = m_pSite->GetSiteWindow();
    if (hWnd == NULL || !::IsWindow(hWnd))
        return;
    HDC hdc = NULL;
    if (m_bNcArea)
    {
        hdc = ::GetWindowDC(hWnd);
        // A window DC has its origin at the window's corner, so the client rectangle goes to
        // screen coordinates and back by the window's position. With the window at 100,100 and its
        // client area at 108,130 on screen, the excluded part starts at 8,30.
        RECT client, window;
        ::GetClientRect(hWnd, &client);
        ::MapWindowPoints(hWnd, NULL, (POINT*)&client, 2);
        ::GetWindowRect(hWnd, &window);
        ::OffsetRect(&client, -window.left, -window.top);
        ::ExcludeClipRect(hdc, client.left, client.top, client.right, client.bottom);
    }
    else
        hdc = ::GetDC(hWnd);
    if (hdc == NULL)
        return;
    {
        CDC dc;
        dc.Attach(hdc);
        // Copied so that painting and capturing use the same rectangle even if the paint callback
        // changes the item's own.
        const RECT rect = m_rcItem;
        CExtMemoryDC mem(&dc, &rect, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
        OnPaintAnimationFrame(mem, rect, start, type);
        StartAnimationFromDC(mem, rect, start, type);
        mem.FlushBuffer(false); // captured, never shown
        // The CDC destructor would delete a handle it still owns, but this one has to go back
        // through ReleaseDC.
        dc.Detach();
    }
    ::ReleaseDC(hWnd, hdc);
}

void CExtAnimationClient::OnAnimationStep()
{
    const HWND hWnd = m_pSite != NULL ? m_pSite->GetSiteWindow() : NULL;
    // No background erase is asked for, since the blended frame covers the item and erasing would
    // flicker.
    if (hWnd != NULL)
        ::InvalidateRect(hWnd, &m_rcItem, FALSE);
}

bool CExtAnimationClient::PaintAnimationFrame(CDC& dc)
{
    if (IsAnimationLocked() || !CanStartAnimation(m_nAnimationType))
        return false;
    // A clipped item counts as painted: there is nothing to draw, and the owner need not draw it
    // either.
    if (!dc.RectVisible(&m_rcItem))
        return true;
    if (m_bmpFrom.IsEmpty() || m_bmpTo.IsEmpty())
        return false;
    const BYTE alpha = StepAlpha(m_nStep, GetStepCountFor(m_nAnimationType));
    CExtPaintManager::CExtPaintManagerAutoPtr& holder = g_PaintManagerHolder;
    // HALFTONE stretching is only supported on the NT line of Windows.
    const int oldMode = dc.SetStretchBltMode(holder.m_bOsNT ? HALFTONE : COLORONCOLOR);
    // Under composition the frames blend as DIB sections for the time of the blend.
    const bool composed = holder.m_bOsVistaLater && holder.m_dwmApi.IsCompositionEnabled();
    const DWORD fromFlags = m_bmpFrom.GetDibFlags(), toFlags = m_bmpTo.GetDibFlags();
    if (composed)
    {
        m_bmpFrom.SetDibFlags(fromFlags | 0x2);
        m_bmpTo.SetDibFlags(toFlags | 0x2);
    }
    // The old look goes down at full strength and the new one over it at the step's alpha. For
    // opaque frames, a channel going from 100 to 200 at alpha 51 comes out as 120.
    m_bmpFrom.AlphaBlendRect(dc.GetSafeHdc(), m_rcItem, 255);
    if (alpha > 0)
        m_bmpTo.AlphaBlendRect(dc.GetSafeHdc(), m_rcItem, alpha);
    if (composed)
    {
        m_bmpFrom.SetDibFlags(fromFlags);
        m_bmpTo.SetDibFlags(toFlags);
    }
    dc.SetStretchBltMode(oldMode);
    return true;
}

// ---------------------------------------------------------------------------
// Site

CExtAnimationSite::CExtAnimationSite(bool enabled) : m_bAnimationEnabled(enabled), m_hookSink(this)
{
    // During construction this resolves to the class's own version, even if a derived class
    // overrides it.
    RegisterWithPaintManager();
}

CExtAnimationSite::~CExtAnimationSite()
{
    // The hook goes first, so no message can reach the client list while it is being emptied.
    RemoveHook();
    // Clients outlive the site's bookkeeping: they are only let go.
    while (m_arrClients.GetSize() > 0)
    {
        CExtAnimationClient* client = m_arrClients[0];
        StopClientAnimation(client);
        m_arrClients.RemoveAt(0);
        // SetSite may have pointed the client at another site in the meantime; that link must
        // survive.
        if (client->m_pSite == this)
            client->m_pSite = NULL;
    }
    UnregisterFromPaintManager();
}

void CExtAnimationSite::RegisterWithPaintManager()
{
    g_PaintManagerHolder.RegisterBridge(this);
}

void CExtAnimationSite::UnregisterFromPaintManager()
{
    if (g_PaintManagerHolderSlot.IsBuilt())
        g_PaintManagerHolder.UnregisterBridge(this);
}

CExtPaintManager* CExtAnimationSite::GetPaintManager()
{
    return g_PaintManagerHolder.GetPaintManager();
}

CExtAnimationClient* CExtAnimationSite::GetClientAt(INT_PTR index) const
{
    return (index >= 0 && index < m_arrClients.GetSize()) ? m_arrClients[index] : NULL;
}

void CExtAnimationSite::InsertClient(INT_PTR index, CExtAnimationClient* client)
{
    if (client == NULL || FindClient(client) >= 0)
        return;
    // An index out of range appends; a null or already listed client was turned away above, so the
    // list holds no duplicates.
    if (index < 0 || index > m_arrClients.GetSize())
        index = m_arrClients.GetSize();
    m_arrClients.InsertAt(index, client);
    client->m_pSite = this;
}

INT_PTR CExtAnimationSite::FindClient(const CExtAnimationClient* client) const
{
    for (INT_PTR i = 0; i < m_arrClients.GetSize(); ++i)
        if (m_arrClients[i] == client)
            return i;
    return -1;
}

INT_PTR CExtAnimationSite::RemoveClients(INT_PTR index, INT_PTR count, bool bDelete)
{
    if (index < 0 || index >= m_arrClients.GetSize())
        return 0;
    // A negative count means up to the end, and a count too large is cut: with 5 clients, index 3
    // and count 4 remove 2.
    if (count < 0 || index + count > m_arrClients.GetSize())
        count = m_arrClients.GetSize() - index;
    for (INT_PTR i = 0; i < count; ++i)
    {
        // The index stays put because each removal moves the next client into its place. The
        // animation is stopped while the client is still alive, as stopping reads its rectangle
        // and notifies it.
        CExtAnimationClient* client = m_arrClients[index];
        StopClientAnimation(client);
        m_arrClients.RemoveAt(index);
        // Must precede the delete, or the client's destructor would call back into this site to
        // remove itself.
        client->m_pSite = NULL;
        if (bDelete)
            delete client;
    }
    return count;
}

bool CExtAnimationSite::RemoveClient(CExtAnimationClient* client, bool bDelete)
{
    const INT_PTR index = FindClient(client);
    return index >= 0 && RemoveClients(index, 1, bDelete) == 1;
}

UINT CExtAnimationSite::GetClientTimer(const CExtAnimationClient* client) const
{
    WORD id = 0;
    return m_mapClientTimer.Lookup(const_cast<CExtAnimationClient*>(client), id) ? id : 0;
}

bool CExtAnimationSite::IsTimerInUse(UINT nTimerId) const
{
    for (POSITION pos = m_mapPeriodTimer.GetStartPosition(); pos != NULL;)
    {
        WORD period = 0, id = 0;
        m_mapPeriodTimer.GetNextAssoc(pos, period, id);
        if (id == nTimerId)
            return true;
    }
    return false;
}

bool CExtAnimationSite::StartClientAnimation(CExtAnimationClient* client, int type)
{
    // Stopping comes before the type changes, so the stop notification still carries the old type.
    // It also gives up the old timer, which may have a different period.
    StopClientAnimation(client);
    client->SetAnimationType(type);
    const HWND hWnd = GetSiteWindow();
    if (hWnd == NULL)
        return false;
    const WORD period = (WORD)client->GetStepTimeFor(type);
    WORD id = 0;
    // An existing timer with the same period is reused. Two clients at 40 ms share id 8700, and
    // one at 30 ms then gets 8701; when the whole id range is taken the start fails.
    if (!m_mapPeriodTimer.Lookup(period, id))
    {
        UINT candidate = GetFirstTimerId();
        while (candidate <= GetLastTimerId() && IsTimerInUse(candidate))
            ++candidate;
        if (candidate > GetLastTimerId())
            return false;
        id = (WORD)candidate;
        m_mapPeriodTimer.SetAt(period, id);
        ::SetTimer(hWnd, id, period, NULL);
    }
    m_mapClientTimer.SetAt(client, id);
    // By default this sets the step back to 0, which is needed because stopping a running fade
    // left it at the count.
    client->OnAnimationStarted(type);
    return true;
}

// Does nothing for a client without a timer, so it can be called repeatedly and notifies once per
// running fade.
void CExtAnimationSite::StopClientAnimation(CExtAnimationClient* client)
{
    WORD id = 0;
    if (!m_mapClientTimer.Lookup(client, id))
        return;
    // The client's own entry goes first, so the search below finds only other users of the timer.
    m_mapClientTimer.RemoveKey(client);
    bool shared = false;
    for (POSITION pos = m_mapClientTimer.GetStartPosition(); pos != NULL && !shared;)
    {
        CExtAnimationClient* other = NULL;
        WORD otherId = 0;
        m_mapClientTimer.GetNextAssoc(pos, other, otherId);
        shared = otherId == id;
    }
    const HWND hWnd = GetSiteWindow();
    if (!shared)
    {
        for (POSITION pos = m_mapPeriodTimer.GetStartPosition(); pos != NULL;)
        {
            WORD period = 0, periodId = 0;
            m_mapPeriodTimer.GetNextAssoc(pos, period, periodId);
            if (periodId == id)
            {
                // Dropping the period lets a later start with the same step time set up a fresh
                // timer. The walk ends here, as the map has just been changed.
                m_mapPeriodTimer.RemoveKey(period);
                break;
            }
        }
        if (hWnd != NULL)
            ::KillTimer(hWnd, id);
    }
    if (hWnd != NULL)
        ::InvalidateRect(hWnd, &client->m_rcItem, FALSE);
    // By default this moves the step to the count, so the repaint requested above finds no running
    // fade and the owner draws the final look.
    client->OnAnimationStopped(client->GetAnimationType());
    if (!shared)
        OnTimerReleased(id);
}

bool CExtAnimationSite::OnAnimationTimer(UINT nTimerId)
{
    if (GetSiteWindow() == NULL || !IsTimerInUse(nTimerId))
        return false;
    int stepped = 0;
    // Stopping and stepping call virtual methods that may remove clients, hence the backward walk
    // and the renewed bounds check.
    for (INT_PTR i = m_arrClients.GetSize() - 1; i >= 0; --i)
    {
        if (i >= m_arrClients.GetSize())
            continue;
        CExtAnimationClient* client = m_arrClients[i];
        const UINT id = GetClientTimer(client);
        if (id == 0)
            continue;
        const int type = client->GetAnimationType();
        // Tested before the timer id is compared, so a client that was disabled or lost its frames
        // is stopped on the tick of whichever site timer comes first.
        if (!client->CanStartAnimation(type))
        {
            StopClientAnimation(client);
            continue;
        }
        if (id != nTimerId)
            continue;
        // With a count of 5, four ticks show steps 1 to 4 and the fifth reaches the count and ends
        // the fade, about 200 ms after the start at 40 ms a step.
        client->SetStep(client->GetStep() + 1);
        if (client->CanStartAnimation(type))
        {
            // At most eleven clients step per tick; the rest jump to their end.
            if (++stepped >= 12)
                StopClientAnimation(client);
            else
                client->OnAnimationStep();
        }
        else
            StopClientAnimation(client);
    }
    return true;
}

bool CExtAnimationSite::OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage, WPARAM& wParam, LPARAM&)
{
    if (nMessage == WM_TIMER && hWndHooked == GetSiteWindow() && OnAnimationTimer((UINT)wParam))
    {
        lResult = 0;
        return true;
    }
    return false;
}

bool CExtAnimationSite::AnimationHookSink::OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage,
                                                        WPARAM& wParam, LPARAM& lParam)
{
    if (nMessage == WM_DESTROY || nMessage == WM_NCDESTROY)
    {
        // Stopping the clients while the window still exists lets their timers be killed with it.
        for (INT_PTR i = 0; i < m_pSite->GetClientCount(); ++i)
            m_pSite->StopClientAnimation(m_pSite->GetClientAt(i));
        HookWindow(hWndHooked, true);
        // With the flag cleared a later RemoveHook does nothing; returning false leaves the
        // message to the window's own handling.
        m_bInstalled = false;
        return false;
    }
    return m_pSite->OnHookWndMsg(lResult, hWndHooked, nMessage, wParam, lParam);
}

void CExtAnimationSite::InstallHook(bool bAddToHead)
{
    // Removing an earlier hook first keeps a repeated call from hooking twice and lets the site
    // move to a new window.
    RemoveHook();
    const HWND hWnd = GetSiteWindow();
    if (hWnd == NULL || !::IsWindow(hWnd))
        return;
    if (m_hookSink.HookWindow(hWnd, false, bAddToHead))
    {
        m_hookSink.m_bInstalled = true;
        OnHookInstalled();
    }
}

void CExtAnimationSite::RemoveHook()
{
    if (!m_hookSink.m_bInstalled)
        return;
    m_hookSink.RemoveAllWindowHooks();
    m_hookSink.m_bInstalled = false;
    OnHookRemoved();
}

// Lets fades and mouse tracking go on while the caller keeps the normal message loop from running.
// Painting is pumped only if something was dispatched, since otherwise no step has changed.
void CExtAnimationSite::PumpAnimationMessages()
{
    if (!IsAnimationEnabled())
        return;
    const HWND hWnd = GetSiteWindow();
    if (hWnd == NULL)
        return;
    bool dispatched = false;
    MSG msg;
    while (::PeekMessage(&msg, hWnd, WM_TIMER, WM_TIMER, PM_REMOVE))
    {
        ::DispatchMessage(&msg);
        dispatched = true;
    }
    while (::PeekMessage(&msg, hWnd, WM_MOUSEFIRST, 0x20D, PM_REMOVE))
    {
        ::DispatchMessage(&msg);
        dispatched = true;
    }
    if (dispatched)
        CExtPaintManager::PumpPaintMessagesAll();
}

void CExtAnimationSite::OnPaintManagerChanged(CExtPaintManager* pm)
{
    for (INT_PTR i = 0; i < m_arrClients.GetSize(); ++i)
    {
        // Frames captured under the old theme must not blend with the new one, so fades end and
        // both frames are dropped.
        StopClientAnimation(m_arrClients[i]);
        m_arrClients[i]->ResetFrames();
    }
    CExtPmBridge::OnPaintManagerChanged(pm);
}

// ---------------------------------------------------------------------------

CExtAnimationSingleton::CExtAnimationSingleton(bool enabled, int step, int stepCount, int stepTime, const RECT* rect)
    : CExtAnimationSite(enabled), CExtAnimationClient(NULL, enabled, false, step, stepCount, stepTime, rect)
{
    // The client base was built without a site; the object joins its own list only here, when both
    // bases exist.
    m_pSite = this;
    AddClient(this);
}

void CExtAnimationSingleton::ResetToWindow(const CWnd* wnd)
{
    // The object may have been removed from its own list, and a client that is not listed cannot
    // start a fade.
    if (FindClient(this) < 0)
        AddClient(this);
    StopClientAnimation(this);
    ResetFrames();
    CRect rc;
    if (wnd->GetSafeHwnd() != NULL)
        wnd->GetClientRect(&rc);
    SetRect(rc);
}

CExtAnimationSingleton::~CExtAnimationSingleton()
{
    // The object leaves its own list without being deleted, as it is already being destroyed. With
    // the site pointer cleared too, the client base's destructor makes no call into the site.
    RemoveClients(0, -1, false);
    m_pSite = NULL;
}
