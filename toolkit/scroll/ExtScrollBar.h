// CExtScrollBar: the themed scroll-bar control. A subclassed system scroll
// bar that in themed mode paints through the paint manager, tracks hover,
// presses, auto-repeat and thumb drags in its own modal loop, shows part
// tips, and lays itself out inside its parent's layout rectangle with two
// optional attached windows. Outside themed mode every handler defers to the
// system bar. CExtZoomScrollBar is the zoom-slider variant.
#pragma once

#include <afxwin.h>
#include <afxpriv.h>

#include "bars/ExtAnimationSite.h"

class CExtPopupMenuTipWnd;

class CExtScrollBar : public CScrollBar, public CExtAnimationSingleton
{
    DECLARE_DYNCREATE(CExtScrollBar)
public:
    enum
    {
        // flags A
        SBA_AUTO_DELETE = 0x01,
        SBA_PARENT_LAYOUT = 0x02,
        SBA_NO_SIBLING_LINK = 0x04,
        SBA_PAINT_OPTION = 0x08,
        SBA_ROOM_AT_START = 0x10,
        SBA_ROOM_AT_END = 0x20,
        SBA_THEMED = 0x40,
        SBA_MEMORY_DC = 0x80,
        // flags B
        SBB_HIDE_FIRST = 0x01,
        SBB_HIDE_SECOND = 0x02,
        SBB_TIPS = 0x04,
        SBB_TIPS_PRESSED = 0x08,
        // state flags
        SBS_PRESSED = 0x01,
        SBS_PRESSED_OUTSIDE = 0x02,
        SBS_HOVER = 0x04,
        SBS_CANCELLING = 0x08,
        SBS_TRACKING = 0x10,
        // the tracking loop's timer
        TIMER_TRACK = 401,
    };

    CExtScrollBar();
    ~CExtScrollBar() override;

    virtual void LinkSiblingBar(CExtScrollBar* other);
    // 0 horizontal top, 1 horizontal bottom, 2 vertical left, 3 vertical right.
    virtual int GetBarAlignment() const;
    virtual void PaintBar(CDC& dc);
    virtual bool IsStateChangingMessage(UINT message) const;
    virtual int GetBarPos(bool trackPos);
    virtual void SetBarPos(int pos, bool trackPos, bool redraw, bool notify);
    virtual CExtPopupMenuTipWnd* GetTipWindow();
    virtual bool GetPartTip(CExtPopupMenuTipWnd* tip, int part, bool pressed, CRect& screenRect, CString& text);
    virtual void ShowPartTip(CExtPopupMenuTipWnd* tip, const CRect& screenRect, const CString& text, bool pressed);
    virtual void UpdatePartTip(CExtPopupMenuTipWnd* tip, int part, bool pressed);
    virtual void SyncBarMetrics();

    bool IsThemed() const { return (m_nFlagsA & SBA_THEMED) != 0; }
    // The own tracking loop runs and the thumb is the pressed part.
    bool IsThumbTracking() const { return (m_nStateFlags & SBS_TRACKING) != 0 && m_nHotPart == 3; }
    // The button extent and minimum thumb of the bar's axis.
    void GetAxisMetrics(bool horizontal, int& buttonSize, int& minThumb) const;
    // The bar that holds the capture and drags its thumb, for the tip rule.
    static bool IsThumbTrackingWindow(HWND wnd);

    // CExtAnimationSite / CExtAnimationClient
    HWND GetSiteWindow() const override { return m_hWnd; }
    bool IsEnabled() const override { return CExtAnimationClient::IsEnabled() && IsThemed(); }
    void OnPaintAnimationFrame(CDC& dc, const RECT& rect, bool start, int type) override;
    const CExtAnimationParameters* GetAnimationParameters(int type) const override;
    void OnPaintManagerChanged(CExtPaintManager* pm) override;

    int m_nAlignment;
    BYTE m_nFlagsA;
    BYTE m_nFlagsB;
    HWND m_hWndFirst;
    HWND m_hWndSecond;
    CString m_strTipFirstArrow, m_strTipSecondArrow, m_strTipPageBefore, m_strTipPageAfter, m_strTipThumb;
    int m_nHorzHeight, m_nVertWidth, m_nHorzArrow, m_nVertArrow, m_nHorzMinThumb, m_nVertMinThumb;
    BYTE m_nStateFlags;
    int m_nHotPart;
    int m_nTrackPos;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;
    void PostNcDestroy() override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnCancelMode();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct TrackContext;

    void ResetState();
    void ResetAnimation();
    // Invalidates, and paints at once while the bar holds the capture.
    void Repaint();
    void HideTip();
    int HitTestClient(CPoint point);
    // Captures the from-frame; true when an animation may start afterwards.
    bool AnimationCaptureBefore(int type);
    void AnimationStartAfter(bool captured, int type);
    bool ForeignMenuTracks() const;
    bool OtherButtonsOrMenuStop() const;
    // One arrow or page step for the cursor at the given client point.
    bool TrackStep(TrackContext& ctx, CPoint cursor);
    void TrackThumb(TrackContext& ctx, CPoint cursor);
    void NotifyParent(UINT code, int pos);
    void LayoutAttached(AFX_SIZEPARENTPARAMS* params, CRect& bar, CRect attached[2], bool show[2]);
};

class CExtZoomScrollBar : public CExtScrollBar
{
    DECLARE_DYNCREATE(CExtZoomScrollBar)
};

// Made by dialogs that subclass their scroll bars: deletes itself with its window.
class CExtScrollBarDynamic : public CExtScrollBar
{
    DECLARE_DYNCREATE(CExtScrollBarDynamic)
public:
    CExtScrollBarDynamic() { m_nFlagsA |= SBA_AUTO_DELETE; }
};
