// CExtDynAutoHideSlider: the one window per frame that shows an auto-hidden
// panel's content on demand. It slides out of the side's auto-hide area,
// borrows the panel's content window while shown, draws the panel's caption
// and caption buttons, lets the inner edge be dragged, and slides back when
// the mouse has left it and the area for half a second. Thread mouse and
// keyboard hooks serve its caption buttons, edge and keys while the focus is
// elsewhere; they are removed on every way out (slide-out, destruction, lost
// capture, WM_QUIT seen by the hook).
#pragma once

#include "ExtControlBar.h"

class CExtDynAutoHideArea;
class CExtBarNcAreaButton;

class CExtDynAutoHideSlider : public CWnd
{
    DECLARE_DYNCREATE(CExtDynAutoHideSlider)
public:
    enum : BYTE
    {
        kShown = 0x01,
        kFocused = 0x02,
        kHideTimer = 0x04,
        kAnimating = 0x08,
    };
    enum : UINT_PTR
    {
        kWatchTimer = 1,
        kHideTimerId = 2,
    };
    static constexpr int kMinSpace = 20; // no slider below this free space
    static constexpr int kEdge = 5;      // the sizing edge facing the frame's interior
    static constexpr int kBorder = 2;

    CExtDynAutoHideSlider();

    // The slider of pFrame (a child with id 1, hidden).
    virtual bool Create(CWnd* pFrame);
    // The frame's slider and its four areas; false when any is refused.
    static CExtDynAutoHideSlider* CreateFrameSet(CFrameWnd* pFrame);
    void SlideBar(CExtControlBar* pBar, bool bShow, bool bAnimate = true, bool bUnused = false);
    CExtControlBar* GetBar() const;
    CExtDynAutoHideArea* GetArea() const;
    CWnd* GetTipWnd() const;
    bool IsShown() const { return (m_nSliderFlags & kShown) != 0; }
    bool IsAnimating() const { return (m_nSliderFlags & kAnimating) != 0; }
    bool IsFocused() const { return (m_nSliderFlags & kFocused) != 0; }
    // The side the slider comes from (the area's id), before mirroring.
    UINT GetSide() const;
    // The slider that shows pBar now, or NULL.
    static CExtDynAutoHideSlider* FindSliderShowing(const CExtControlBar* pBar);

    // The hooks' work: true swallows the input.
    bool OnHookMouseButton(int nButton, bool bDown, bool bNonClient, int x, int y);
    bool OnHookMouseMove(bool bNonClient, int x, int y);
    void TrackNcButtonHover();
    // Border and caption widths of each side (left, top, right, bottom).
    CRect CalcNcInsets() const;
    // Window coordinates: inner area, outer border and caption.
    void GetSliderRects(CRect& rcInner, CRect& rcBorder, CRect& rcCaption) const;
    UINT HitTestSlider(CPoint ptScreen) const;

    static const TCHAR g_szClassName[];
    static int g_nAnimationStepCount;
    static int g_nAnimationStepTime;
    static bool g_bNoAnimationOnShow;
    static bool g_bNoAnimationOnHide;
    // The watch and hide timers' periods are scaled by this (tests).
    static double g_dTimeScale;
    // The slider the thread hooks serve, or NULL when none are installed.
    static CExtDynAutoHideSlider* GetHookTarget();
    static bool AreHooksInstalled();

    HWND m_hWndArea;
    HWND m_hWndBar;
    CSize m_sizeContent;
    BYTE m_nSliderFlags;
    int m_nSizingHitTest;
    int m_nSizingAnchorX, m_nSizingAnchorY;
    CExtBarNcAreaButton* m_pHoverButton;
    CExtBarNcAreaButton* m_pTipButton;
    CExtBarNcAreaButton* m_pPressedButton;
    CToolTipCtrl m_wndToolTip;
    CRect m_rcLimits;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;

protected:
    static bool RegisterSliderClass();
    bool InstallHooks();
    void RemoveHooks();
    static LRESULT CALLBACK HookMouseProc(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK HookKeyboardProc(int nCode, WPARAM wParam, LPARAM lParam);
    bool SlideIn(CExtControlBar* pBar, bool bAnimate);
    void SlideOut(bool bAnimate);
    bool CalcFreeSpace(CFrameWnd* pFrame, bool bRtl, CRect& rcFree, CRect& rcLimits) const;
    CRect CalcFinalRect(UINT nSide, const CRect& rcFree, CSize size) const;
    void Animate(UINT nSide, const CRect& rcFull, bool bIn, HWND hContent);
    void PlaceContent(UINT nSide, HWND hContent, const CRect& rcSlider);
    bool IsCursorNear() const;
    bool FocusTo(HWND hWnd);
    CFrameWnd* GetFrame() const;
    UINT ScaledPeriod(UINT nMs) const;
    bool IsLiveShown() const;
    bool IsInSlider(HWND hWnd) const;
    bool IsInCaption(CPoint ptScreen) const;
    void OnWatchTimer();
    void OnHideTimer();
    void PaintNc(CDC& dc);
    void OnSliderContextMenu(CPoint ptScreen);
    bool TranslateOleAccelerator(MSG* pMsg);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
