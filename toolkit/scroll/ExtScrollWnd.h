// CExtScrollWnd: the scrollable window base. An axis is served either by
// the window's own scroll bar or by a child scroll-bar control returned by
// GetScrollBarCtrl; positions, ranges and pages live in those bars. Content
// is painted through a memory DC shifted by the scroll position.
#pragma once

#include <afxwin.h>
#include <afxpriv.h>

#include "ExtResDlg.h"
#include "MemoryDC.h"

class CExtScrollWnd : public CWnd, public CExtMouseCaptureSink, public CExtWndPmBridge
{
    DECLARE_DYNCREATE(CExtScrollWnd)
public:
    enum
    {
        // behaviour flags A
        SCRW_A_PHYSICAL_SCROLL = 0x01,
        SCRW_A_NO_ERASE_BKGND = 0x02,
        SCRW_A_PAINT_CLIENT_ONLY = 0x04,
        SCRW_A_DOUBLE_BUFFER = 0x08,
        SCRW_A_INVALIDATE_ON_SCROLL = 0x10,
        SCRW_A_ERASE_ON_SCROLL = 0x20,
        SCRW_A_UPDATE_ON_SCROLL = 0x40,
        SCRW_A_UPDATE_ON_REPAINT = 0x80,
        SCRW_A_DEFAULT = 0x1A,
        // behaviour flags B
        SCRW_B_REPAINT_INVALIDATES = 0x01,
        SCRW_B_REPAINT_ERASES = 0x02,
        SCRW_B_32BIT_POSITIONS = 0x04,
        SCRW_B_DEFAULT = 0x05,
    };

    CExtScrollWnd();
    ~CExtScrollWnd() override;

    // The control serving bar (SB_HORZ/SB_VERT), or NULL for the own bar.
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const;

    virtual CSize GetTotalSize() const;
    virtual CSize GetPageSize(int direction) const;
    virtual CSize GetLineSize(int direction) const;
    virtual void RecalcBarsLayout(RECT* out, bool apply, const RECT* in = NULL);
    virtual CRect GetContentRect();
    virtual bool IsAutoHideScrollBar(bool horz);
    virtual bool IsScrollEnabled(bool horz) const;
    virtual void EnableScrollBarCtrl(int nBar, bool enable);
    virtual bool SetBarScrollInfo(int nBar, SCROLLINFO& info, bool redraw = true);
    virtual void SetBarScrollRange(int nBar, int minPos, int maxPos, bool redraw = true);
    virtual bool IsThumbTrackingEnabled(bool horz) const;
    virtual LONG GetBarScrollLimit(int nBar);
    virtual void GetBarScrollInfo(int nBar, LONG* minPos, LONG* maxPos, LONG* page, LONG* pos, LONG* trackPos);
    virtual LONG GetBarScrollPos(int nBar, bool trackPos = false);
    virtual void SetBarScrollPos(int nBar, LONG pos, bool redraw = true);
    virtual CPoint GetScrollPosPoint();
    virtual CPoint GetPaintScrollOffset();
    virtual void ScrollToPosition(LONG x, LONG y);
    virtual void GetScrollBarState(CSize client, CSize& need, CSize& range, CPoint& move, bool insideClient);
    virtual CSize GetScrollBarSizes();
    virtual bool GetTrueClientSize(CSize& size, CSize& barSizes);
    virtual INT GetWheelScrollLines(UINT flags, short delta, CPoint point);
    virtual bool HandleMouseWheel(UINT flags, short delta, LONG x, LONG y);
    virtual bool OnScrollCode(UINT codes, UINT pos, bool doScroll = true);
    virtual bool ScrollBy(LONG dx, LONG dy, bool doScroll = true);
    virtual void UpdateScrollBars();
    virtual void ScrollContent(LONG dx, LONG dy, const RECT* scrollRect = NULL, const RECT* clipRect = NULL);
    virtual void ScrollPointIntoView(CPoint point);
    virtual void InvalidateContent(bool erase = false);
    virtual void UpdateNow();
    virtual void RequestRepaint();
    virtual void PaintContent(CDC& dc);
    virtual void PaintBarsCorner(CDC& dc, const RECT& rect);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPaintManagerChanged(CExtPaintManager* pm) override;

    BYTE m_nScrollWndFlagsA;
    BYTE m_nScrollWndFlagsB;
    HFONT m_hFont;
    LONG m_nUpdateDepth;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The square where two visible bar controls meet, empty otherwise.
    CRect GetBarsCornerRect() const;
    // Target positions for scroll-bar codes (low byte horizontal, high byte
    // vertical) from old; false when a thumb-track code came while tracking
    // is off, that axis then stays.
    bool ScrollCodeTargets(UINT codes, UINT pos, CPoint old, LONGLONG target[2]);
    // ScrollBy to the target, then UpdateNow when scrolling updates.
    bool ScrollToTarget(CPoint old, const LONGLONG target[2], bool doScroll);
    static LONG ClampScrollPos(LONGLONG value, LONG limit);
    // Scrolls the content by the position change times step and moves the bars.
    void MoveContentAndBars(CPoint old, LONG x, LONG y, CSize step);
    // The size the bars are laid out in: the parent's answer to
    // WM_RECALCPARENT (bars outside) or the true client size; false, with the
    // bars turned off, when there is none.
    bool MeasureBarsClient(CSize& client, CSize& bars, bool& insideClient);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSysColorChange();
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnDisplayChange(UINT nImageDepth, int cxScreen, int cyScreen);
    afx_msg LRESULT OnThemeChanged();
    DECLARE_MESSAGE_MAP()
};
