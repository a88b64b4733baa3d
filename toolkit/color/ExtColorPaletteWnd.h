// CExtColorPaletteWnd: a scrollable grid of colour cells, optionally led by
// foreground and background swatches. A left click on a cell sets the
// foreground colour, a right click the background; tips name the colour.
// The geometry lives in CExtColorPaletteLayout.
#pragma once

#include <afxcmn.h>

#include "ColorPaletteLayout.h"
#include "ExtScrollBar.h"
#include "ExtScrollWnd.h"

#define __EXT_COLORPALETTEWND_CLASS_NAME _T("Calvadi-ColorPaletteWindow")

class CExtColorPaletteWnd;

// The window's geometry: every slot is answered by the window's own virtual
// operation, so painting, hit testing and scrolling follow a derived palette.
class CExtColorPaletteWndLayout : public CExtColorPaletteLayout
{
public:
    explicit CExtColorPaletteWndLayout(CExtColorPaletteWnd& wnd) : m_wnd(wnd) {}
    int CalcColumnCount() const override;
    CRect GetCellRect(int index) const override;
    void GetSpecialRects(CRect& area, CRect& fore, CRect& back) const override;
    int CalcContentHeight() const override;
    bool GetVisibleRows(int& first, int& last, bool& swatches) const override;
    bool GetRowCells(int row, int& first, int& last) const override;

private:
    CExtColorPaletteWnd& m_wnd;
};

class CExtColorPaletteWnd : public CExtScrollWnd
{
    DECLARE_DYNCREATE(CExtColorPaletteWnd)
public:
    CExtColorPaletteWnd();
    ~CExtColorPaletteWnd() override;
    static bool RegisterWndClass();

    void SetColors(const CArray<COLORREF, COLORREF>& colours, bool clear, bool redraw);
    void RemoveDuplicates(bool redraw);
    int FindColor(COLORREF colour) const { return m_layout.FindColor(colour); }
    int GetColorCount() const { return (int)m_layout.colors.size(); }
    COLORREF GetColor(int index) const { return m_layout.colors[index]; }
    COLORREF SetForegroundColor(COLORREF colour, bool redraw);
    COLORREF SetBackgroundColor(COLORREF colour, bool redraw);
    COLORREF GetForegroundColor() const { return m_layout.foreground; }
    COLORREF GetBackgroundColor() const { return m_layout.background; }
    DWORD GetPaletteStyle() const { return m_layout.style; }
    DWORD ModifyPaletteStyle(DWORD remove, DWORD add, bool redraw);
    int GetMinColumns() const { return m_layout.GetMinColumns(); }
    int GetMaxColumns() const { return m_layout.GetMaxColumns(); }
    // Client coordinates; -2 foreground, -3 background swatch, -1 nothing.
    int HitTest(int x, int y, RECT* cell, COLORREF* colour);
    // The layout as the window shows it now (content size and scroll position).
    const CExtColorPaletteLayout& Layout();

    // Cell size, gap between cells and margin around the grid; every layout
    // of the window is made with them.
    virtual void GetMetrics(SIZE& cell, SIZE& gap, SIZE& margin) const;
    // The geometry slots answer for the content size and scroll position of
    // the last Layout(); the window's own entry points refresh it first.
    virtual void GetCellRect(int index, RECT& rect, int columns, const SIZE& cell, const SIZE& gap, const SIZE& margin);
    virtual void GetSpecialRects(RECT& area, RECT& fore, RECT& back);
    virtual int CalcColumnCount(int minColumns, int maxColumns);
    virtual int CalcContentHeight();
    virtual bool GetVisibleRows(int& first, int& last, bool& swatches);
    virtual bool GetRowCells(int row, int& first, int& last);
    virtual CString& GetCellTipText(CString& out, int index, int x, int y, const RECT& cell, COLORREF colour);
    virtual bool OnCellClick(int index, DWORD flags, bool pressed, int x, int y, const RECT& cell, COLORREF colour);
    virtual bool OnSpecialColorChanged(bool foreground, COLORREF oldColour, COLORREF newColour, bool redraw);
    virtual void DrawCell(CDC& dc, int index, const RECT& rect, COLORREF colour, COLORREF border);
    virtual int GetTipMaxWidth() { return 250; }
    virtual bool CreateScrollBar();
    virtual void FocusOnClick();
    virtual void UpdatePalette();
    virtual void CancelTracking();

    // CExtScrollWnd
    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    CSize GetTotalSize() const override;
    CSize GetPageSize(int direction) const override;
    CSize GetLineSize(int direction) const override;
    bool HandleMouseWheel(UINT flags, short delta, LONG x, LONG y) override;
    void PaintContent(CDC& dc) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_nMinColumns;
    int m_nMaxColumns;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnButton(bool down, DWORD button, UINT flags, CPoint point);

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT, CPoint) {}
    afx_msg void OnRButtonDblClk(UINT, CPoint) {}
    afx_msg void OnMButtonDblClk(UINT, CPoint) {}
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    DECLARE_MESSAGE_MAP()

    CExtColorPaletteWndLayout m_layout;
    int m_nPressed;
    DWORD m_dwPressFlags;
    CToolTipCtrl m_wndToolTip;
    bool m_styleFromWindow;
    CExtScrollBar m_wndScrollBarV;
};
