// CExtWA<TBase>: anchoring of child windows. Each anchored child keeps its
// top-left and bottom-right corners at a percentage of the parent's client
// size plus a pixel offset; every WM_SIZE moves all anchored children in one
// deferred batch. The first WM_SIZE fixes the minimum tracking size; the
// maximum and maximised values count once a derived class sets their bits.
// Windows that contain OLE controls also tell each anchored control its new
// object rectangles, through the step the control-hosting layer installs.
#pragma once

#include <afxwin.h>

#include <utility>

#include "PaintManager.h"
#include <vector>

// The OLE-control step of the relayout: after the children moved, a window
// flagged as a control container calls it for every live anchored child.
// ExtTellAnchoredControl is the step; tests may replace it (NULL puts it back).
typedef void (*ExtAnchorOleStep_F)(CWnd* parent, HWND child);
void ExtSetAnchorOleStep(ExtAnchorOleStep_F step);
ExtAnchorOleStep_F ExtGetAnchorOleStep();
// Tells a hosted control in child its extent (HIMETRIC) and its object
// rectangles, and its site the new position; other children are left alone.
void ExtTellAnchoredControl(CWnd* parent, HWND child);

// The relayout of one child: pure arithmetic, shared and tested alone.
struct ExtAnchorRecord
{
    int leftPercent, topPercent, leftOffset, topOffset;
    int rightPercent, bottomPercent, rightOffset, bottomOffset;
};
// The record for a child at rc (client coordinates) in a client of cx, cy;
// right and bottom both -1 keep the size and follow the top-left anchor.
ExtAnchorRecord ExtMakeAnchor(const RECT& rc, int cx, int cy, int l, int t, int r, int b);
// Where the child goes in a client of cx, cy (MulDiv rounding).
RECT ExtPlaceAnchored(const ExtAnchorRecord& a, int cx, int cy);

template <class TBase> class CExtWA : public TBase
{
public:
    typedef ExtAnchorRecord URDI_t;
    enum
    {
        WA_INITIAL_SIZE = 0x01,
        WA_MAX_TRACK = 0x02,
        WA_MIN_TRACK = 0x04,
        WA_MAX_POS = 0x08,
    };
    static constexpr SIZE AnchorLeftTop = {0, 0};
    static constexpr SIZE AnchorRightTop = {100, 0};
    static constexpr SIZE AnchorLeftBottom = {0, 100};
    static constexpr SIZE AnchorRightBottom = {100, 100};
    static constexpr SIZE AnchorNone = {-1, -1};

    template <typename... Args>
    explicit CExtWA(Args&&... args)
        : TBase(std::forward<Args>(args)...), m_nWaFlags(WA_MIN_TRACK), m_sizeMinTrack(0, 0), m_sizeMaxTrack(0, 0),
          m_ptMaxPos(0, 0), m_sizeMaxSize(0, 0)
    {
    }

    bool AnchorDlgItem(UINT id, int l, int t, int r = -1, int b = -1)
    {
        if ((l == -1 && t == -1) || this->GetSafeHwnd() == NULL || !::IsWindow(this->m_hWnd))
            return false;
        HWND child = ::GetDlgItem(this->m_hWnd, (int)id);
        return child != NULL && AnchorWindow(child, l, t, r, b);
    }
    bool AnchorDlgItem(UINT id, SIZE lt, SIZE rb = AnchorNone) { return AnchorDlgItem(id, lt.cx, lt.cy, rb.cx, rb.cy); }

    virtual bool AnchorWindow(HWND child, int l, int t, int r = -1, int b = -1)
    {
        HWND self = this->GetSafeHwnd();
        if ((l == -1 && t == -1) || self == NULL || !::IsWindow(self) || !::IsWindow(child) || !::IsChild(self, child))
            return false;
        CRect client, rc;
        ::GetClientRect(self, &client);
        ::GetWindowRect(child, &rc);
        ::MapWindowPoints(NULL, self, (LPPOINT)&rc, 2);
        m_mapAnchors.SetAt(child, ExtMakeAnchor(rc, client.Width(), client.Height(), l, t, r, b));
        return true;
    }
    bool AnchorWindow(HWND child, SIZE lt, SIZE rb) { return AnchorWindow(child, lt.cx, lt.cy, rb.cx, rb.cy); }

    virtual void ArrangeAnchoredWindows(int cx = -1, int cy = -1)
    {
        if (m_mapAnchors.GetCount() == 0 || this->GetSafeHwnd() == NULL)
            return;
        if (cx < 0 || cy < 0)
        {
            CRect client;
            ::GetClientRect(this->m_hWnd, &client);
            cx = client.Width();
            cy = client.Height();
        }
        HDWP batch = ::BeginDeferWindowPos((int)m_mapAnchors.GetCount());
        std::vector<HWND> gone;
        POSITION pos = m_mapAnchors.GetStartPosition();
        while (pos != NULL)
        {
            HWND child;
            URDI_t a;
            m_mapAnchors.GetNextAssoc(pos, child, a);
            if (!::IsWindow(child))
            {
                gone.push_back(child);
                continue;
            }
            RECT to = ExtPlaceAnchored(a, cx, cy);
            CRect now;
            ::GetWindowRect(child, &now);
            ::MapWindowPoints(NULL, this->m_hWnd, (LPPOINT)&now, 2);
            UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
            if (now.left == to.left && now.top == to.top)
                flags |= SWP_NOMOVE;
            if (now.Width() == to.right - to.left && now.Height() == to.bottom - to.top)
                flags |= SWP_NOSIZE;
            if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE))
                continue;
            if (batch != NULL)
                batch = ::DeferWindowPos(batch, child, NULL, to.left, to.top, to.right - to.left, to.bottom - to.top,
                                         flags);
        }
        if (batch != NULL)
            ::EndDeferWindowPos(batch);
        for (HWND h : gone)
            m_mapAnchors.RemoveKey(h);
        ExtAnchorOleStep_F step = ExtGetAnchorOleStep();
        if (step == NULL || !(this->m_nFlags & WF_OLECTLCONTAINER))
            return;
        pos = m_mapAnchors.GetStartPosition();
        while (pos != NULL)
        {
            HWND child;
            URDI_t a;
            m_mapAnchors.GetNextAssoc(pos, child, a);
            if (::IsWindow(child))
                step(this, child);
        }
    }

    // The current paint manager: a plain window base (the main frame's
    // child view) has no bridge of its own to ask.
    CExtPaintManager* GetPaintManager() { return g_PaintManagerHolder.GetPaintManager(); }

    bool IsAnchored(HWND child) const
    {
        URDI_t a;
        return m_mapAnchors.Lookup(child, a) != FALSE;
    }

    CMap<HWND, HWND, URDI_t, URDI_t> m_mapAnchors;
    BYTE m_nWaFlags;
    CSize m_sizeMinTrack;
    CSize m_sizeMaxTrack;
    CPoint m_ptMaxPos;
    CSize m_sizeMaxSize;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message)
        {
        case WM_GETMINMAXINFO:
            OnGetMinMax((MINMAXINFO*)lParam);
            return 0;
        case WM_SIZE:
        {
            LRESULT result = TBase::WindowProc(message, wParam, lParam);
            OnSizeArrange(wParam, lParam);
            return result;
        }
        case WM_DESTROY:
        case WM_NCDESTROY:
        {
            HWND self = this->m_hWnd;
            LRESULT result = TBase::WindowProc(message, wParam, lParam);
            // The object may be gone with its window: look before touching it.
            if (self != NULL && ::IsWindow(self) && CWnd::FromHandlePermanent(self) == this)
                m_mapAnchors.RemoveAll();
            return result;
        }
        default:
            return TBase::WindowProc(message, wParam, lParam);
        }
    }

    void OnGetMinMax(MINMAXINFO* info)
    {
        if (!(m_nWaFlags & WA_INITIAL_SIZE) || info == NULL)
            return;
        if (m_nWaFlags & WA_MIN_TRACK)
            info->ptMinTrackSize = CPoint(m_sizeMinTrack.cx, m_sizeMinTrack.cy);
        if (m_nWaFlags & WA_MAX_TRACK)
            info->ptMaxTrackSize = CPoint(m_sizeMaxTrack.cx, m_sizeMaxTrack.cy);
        if (m_nWaFlags & WA_MAX_POS)
        {
            info->ptMaxPosition = m_ptMaxPos;
            info->ptMaxSize = CPoint(m_sizeMaxSize.cx, m_sizeMaxSize.cy);
        }
    }

    void OnSizeArrange(WPARAM type, LPARAM lParam)
    {
        if (type == SIZE_MINIMIZED || this->GetSafeHwnd() == NULL)
            return;
        if (!(m_nWaFlags & WA_INITIAL_SIZE))
        {
            CRect rc;
            ::GetWindowRect(this->m_hWnd, &rc);
            m_sizeMinTrack = rc.Size();
            m_nWaFlags |= WA_INITIAL_SIZE;
            ArrangeAnchoredWindows(-1, -1);
            return;
        }
        if (type == SIZE_MAXSHOW || type == SIZE_MAXHIDE)
            return;
        ArrangeAnchoredWindows(LOWORD(lParam), HIWORD(lParam));
    }
};

// The adapters between the resource-managed bases and the layers above;
// they add no behaviour.
template <class TBase> class CExtADLG : public TBase
{
public:
    template <typename... Args> explicit CExtADLG(Args&&... args) : TBase(std::forward<Args>(args)...) {}
};
template <class TBase> class CExtAPPG : public TBase
{
public:
    template <typename... Args> explicit CExtAPPG(Args&&... args) : TBase(std::forward<Args>(args)...) {}
};
template <class TBase> class CExtAPSH : public TBase
{
public:
    template <typename... Args> explicit CExtAPSH(Args&&... args) : TBase(std::forward<Args>(args)...) {}
};
