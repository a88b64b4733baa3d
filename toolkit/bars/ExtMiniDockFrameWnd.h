// CExtMiniDockFrameWnd: the small popup frame a floating bar lives in. The
// theme measures and paints its borders and caption; the caption carries
// the floating bar's caption buttons; the frame resizes in a loop of its
// own, re-docks a floating tool bar on a caption double click, and keeps
// its caption inside the monitor's work area.
#pragma once

#include "ExtControlBar.h"
#include "paint/ExtPmBridge.h"

class CExtMiniDockFrameWnd : public CMiniDockFrameWnd, public CExtMouseCaptureSink, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtMiniDockFrameWnd)
public:
    CExtMiniDockFrameWnd();
    ~CExtMiniDockFrameWnd() override;

    BOOL Create(CWnd* pParent, DWORD dwBarStyle) override;
    using CMiniDockFrameWnd::Create;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;

    // CExtPmBridge
    void RegisterWithPaintManager() override;
    void UnregisterFromPaintManager() override;
    HWND GetBridgedHwnd() override { return m_hWnd; }
    CExtPaintManager* GetPaintManager() override;
    void OnPaintManagerChanged(CExtPaintManager* pm) override;
    // Re-frames and redraws the frame for the current theme.
    void RefreshOnPaintManagerChange();

    virtual CExtControlBar* GetSingleBar() const;
    virtual void PaintFrame(CDC& dc);
    virtual void GetFrameNcMetrics(int& nBorderX, int& nBorderY, int& nCaptionHeight) const;

    CExtControlBar* GetFloatingBar() const;
    CControlBar* GetFloatingWindow() const;
    static bool FindSingleVisibleBar(CDockBar* pDockBar, CExtControlBar*& pBar);
    bool GetDockedBarsText(CString& strText) const;

    void TrackResizing(UINT nHitTest, CPoint ptScreen);
    void ApplyResizing(CPoint ptScreen);
    void StopResizing(bool bCancel);
    void UpdateCaptionHover(CPoint ptScreen, bool bShowTip);
    // Moves the frame so its caption lies in the work area; true when moved.
    bool ClampToWorkArea();

    CRect m_rcFrameCaption; // window coordinates
    CRect m_rcBtnHideBar;   // the frame's own close box, window coordinates
    bool m_bBtnHideBarHover;
    UINT m_nResizingHT;
    CRect m_rcResizeStart;
    CPoint m_ptResizeStart;
    CToolTipCtrl m_wndToolTip;

protected:
    bool m_bMovingSelf;
    static bool g_bInResizing;
    static bool g_bInWorkAreaFix;
    bool m_bPmRegistered;

    void StripFrameStyles();
    void RecalcCaptionRects();
    CFrameWnd* TopLevelParentFrame();

    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
    // The panels menu of a right press on the caption; false when none opened.
    bool OpenCaptionPanelsMenu();
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnSysColorChange();
    afx_msg void OnDisplayChange(UINT nBitsPerPixel, int cx, int cy);
    afx_msg LRESULT OnThemeChanged();
    DECLARE_MESSAGE_MAP()
};
