// Docking markers of a resizable bar's drag: the small translucent arrow
// windows at the frame's edges and over the target under the cursor, and the
// highlight of the place the bar would dock to. Kinds: 0 top, 1 bottom,
// 2 left, 3 right, 4 compass background, 8 tab.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include "ExplicitGlobal.h"
#include "paint/ExtBitmap.h"
#include "paint/ExtPmBridge.h"

class CExtControlBar;
class CExtDynDockHighlightWnd;

#define ZV_DOCK_MARKER_CLASS _T("Calvadi-DynDockMarker")
#define ZV_DOCK_HIGHLIGHT_CLASS _T("Calvadi-DynDockHighlightWnd")

typedef CTypedPtrArray<CPtrArray, class CExtDynDockMarkerWnd*> ExtDockMarkerArray_t;

class CExtDynDockMarkerWnd : public CWnd, public CExtPmBridge
{
    DECLARE_DYNAMIC(CExtDynDockMarkerWnd)
public:
    enum : UINT_PTR
    {
        kWatchTimer = 77, // hover and target watch, 50 ms
        kFadeTimer = 88,  // one fade step, 1 ms
    };
    enum : BYTE
    {
        kFadeDestroy = 1, // destroy the window when the fade ends
        kFadeRunning = 2,
        kFadeIn = 4,
    };
    // Creates the (hidden) window at once; without a window the caller deletes
    // the object. The region is taken over in every case.
    CExtDynDockMarkerWnd(CExtControlBar* pTargetBar, HWND hWndTarget, int eMarkerType, const CExtBitmap& bmpHover,
                         const CExtBitmap& bmpNormal, HRGN hRgn, const RECT& rcScreen, const CExtBitmap* pBmpBackground,
                         int nImageOffsetX, int nImageOffsetY, CFrameWnd* pDockSite, bool bOuterMarker);
    ~CExtDynDockMarkerWnd() override;

    void ShowMarker(bool bShow, bool bAnimate);
    bool ShowHighlight(bool bShow);
    static void HideOtherHighlights(CExtDynDockMarkerWnd* pKeep, bool bPumpPaint);
    static CExtDynDockMarkerWnd* FindMarker(HWND hWndTarget, int eMarkerType, bool bOuter);
    // The marker of the two sets at a screen point, or NULL.
    static CExtDynDockMarkerWnd* FromScreenPoint(CPoint ptScreen);
    // Visible, and the point lies in its window region.
    bool HitTest(CPoint ptScreen) const;
    int GetDragStateKind() const;
    bool IsTargetMarker() const;
    void StartFade(bool bFadeIn);
    void StopFade();
    virtual void DoPaint(CDC* pDC);
    // Layered windows can be used and the screen is deeper than 8 bits.
    static bool CanUseLayers();
    // The hidden owner of every marker and highlight window; NULL when none can be made.
    static CWnd* GetHostWnd();
    static void DestroyHostWnd();

    BOOL DestroyWindow() override;

    // CExtPmBridge: a theme installed during a drag repaints the markers.
    void RegisterWithPaintManager() override;
    void UnregisterFromPaintManager() override;
    HWND GetBridgedHwnd() override { return m_hWnd; }
    CExtPaintManager* GetPaintManager() override;

    bool m_bOuterMarker;
    int m_eMarkerType;
    HWND m_hWndHotChild;
    CExtDynDockHighlightWnd* m_pHighlightWnd;
    HWND m_hWndTarget;
    CExtControlBar* m_pTargetBar;
    CExtBitmap m_bmpHover, m_bmpNormal, m_bmpBackground;
    CPoint m_ptImageOffset;
    CRgn m_rgnShape;
    int m_nHoverState;
    BYTE m_nFadeFlags;
    int m_nFadePercent;
    CFrameWnd* m_pDockSite;
    bool m_bRegisteredWithPm = false;

    static CExtExplicitGlobal<ExtDockMarkerArray_t> g_arrOuterMarkers;
    static CExtExplicitGlobal<ExtDockMarkerArray_t> g_arrInnerMarkers;
    static CWnd* g_pHostWnd;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnWatchTimer();
    void OnFadeStep();
    // Fading is allowed by the layers and the paint manager's marker look.
    bool CanFade() const;
    void SetAlpha(BYTE nAlpha);
};

class CExtDynDockHighlightWnd : public CWnd, public CExtPmBridge
{
    DECLARE_DYNAMIC(CExtDynDockHighlightWnd)
public:
    // Creates and shows the window when a bar is being dragged and the
    // marker's kind has a highlight.
    explicit CExtDynDockHighlightWnd(CExtDynDockMarkerWnd* pMarker);
    ~CExtDynDockHighlightWnd() override;

    void RegisterWithPaintManager() override;
    void UnregisterFromPaintManager() override;
    HWND GetBridgedHwnd() override { return m_hWnd; }
    CExtPaintManager* GetPaintManager() override;

    // The screen rectangle of the highlight for pMarker and the dragged bar; empty when none.
    static CRect CalcHighlightRect(CExtDynDockMarkerWnd* pMarker, CExtControlBar* pDragged);
    // The area and tab parts of a tab highlight of the given size (origin 0, 0).
    static void CalcTabShape(int cx, int cy, bool bRTL, CRect& rcArea, CRect& rcTab);

    static const int g_nMinHorzThickness = 30;
    static const int g_nMinVertThickness = 30;

    CExtDynDockMarkerWnd* m_pMarker;
    CExtBitmap m_bmpCache;
    bool m_bRegisteredWithPm = false;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PaintCached(CDC& dc);
    bool IsRTL() const;
};
