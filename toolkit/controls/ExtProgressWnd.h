// CExtProgressWnd: the system progress bar painted wholly by the toolkit:
// the theme's background, an optional border, and a smooth (gradient) bar
// or a row of blocks. Range and position messages repaint a visible bar at
// once. ExtProgressBlocks is the block layout, kept apart for its tests.
#pragma once

#include "ExtSelfDeleting.h"

#include <afxcmn.h>

#include <vector>

#include "ExtResDlg.h"

// The blocks of a bar that fills `bar` inside `inner`: block length
// MulDiv(inner thickness, num, den) (at least 1) and gap pixels apart, from
// the left (horizontal) or the bottom (vertical) while a block starts inside
// the bar; each block is cut to `inner`.
void ExtProgressBlocks(const RECT& inner, const RECT& bar, bool horizontal, int gap, int num, int den,
                       std::vector<RECT>& blocks);

class CExtProgressWnd : public CProgressCtrl, public CExtWndPmBridge
{
    DECLARE_DYNCREATE(CExtProgressWnd)
public:
    enum Options
    {
        OPT_BORDER = 0x01,
        OPT_GRADIENT_DIRECTION = 0x02,
        OPT_REPAINT_AT_ONCE = 0x04,
        OPT_THEME_FIRST = 0x08,
    };

    CExtProgressWnd();

    virtual void DoPaint(CDC& dc, const CRect& rc);

    COLORREF m_clrBar;
    COLORREF m_clrBarEnd;
    COLORREF m_clrBackground;
    COLORREF m_clrBorderTopLeft;
    COLORREF m_clrBorderBottomRight;
    double m_dLightnessStart;
    double m_dLightnessEnd;
    int m_nMarginH, m_nMarginV;
    int m_nGapH, m_nGapV;
    int m_nBlockNumH, m_nBlockDenH, m_nBlockNumV, m_nBlockDenV;
    BYTE m_nOptions;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

    void BarColors(COLORREF& start, COLORREF& end, CDC& dc) const;
    void FillBar(CDC& dc, const RECT& rc, COLORREF start, COLORREF end) const;
};

class CExtProgressWndDynamic : public CExtSelfDeleting<CExtProgressWnd>
{
};
