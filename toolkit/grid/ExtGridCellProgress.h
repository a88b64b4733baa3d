// CExtGridCellProgress: a display cell that fills itself with a progress
// bar (the visual style's, or a flat or gradient bar with a light frame)
// and may show its text, the percentage or the position, in another colour
// where the text lies over the bar. The painted bar never leaves the cell.
#pragma once

#include "ExtGridCellText.h"

// |(position - lower) / (upper - lower)|, 0 for equal bounds; may exceed 1.
double ProgressFraction(LONG nLower, LONG nUpper, LONG nPosition);
// The part of rcCell the bar covers: the fraction limited to 0..1, from the
// filling end (left, right when reversed; bottom, top when reversed).
CRect ProgressBarRect(const RECT& rcCell, double lfFraction, bool bVertical, bool bReversed);
// The text of a mode (0-5) with leading blanks removed; the percentage is
// the fraction times 100, truncated.
CString ProgressText(int nMode, LPCTSTR sLabel, double lfFraction, LONG nPosition);

class CExtGridCellProgress : public CExtGridCellString
{
    DECLARE_SERIAL(CExtGridCellProgress)
public:
    explicit CExtGridCellProgress(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    void GetRange(LONG& nLower, LONG& nUpper) const
    {
        nLower = m_nLower;
        nUpper = m_nUpper;
    }
    void SetRange(LONG nLower, LONG nUpper)
    {
        m_nLower = nLower;
        m_nUpper = nUpper;
    }
    double GetFraction() const { return ProgressFraction(m_nLower, m_nUpper, m_nPosition); }

    bool m_bVertical, m_bReversed, m_bGradientAcross, m_bTextInBar;
    LONG m_nPosition, m_nStep;
    COLORREF m_clrBar, m_clrBarEnd, m_clrText, m_clrTextOverBar;
    // 0 none, 1 text, 2 percentage, 3 position, 4 text and percentage, 5 text and position.
    INT m_nTextMode;

    void SetEmpty(bool bEmpty = true) override;
    void CopyFrom(const CExtGridCell& other) override;
    int Compare(const CExtGridCell& other, DWORD dwStyleMask = __EGCS_CHK_MASK, DWORD dwStyleExMask = 0) const override;
    void SetText(LPCTSTR str, bool bAllowChangeDataType = false) override;
    void PaintText(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                   const RECT& rcCellText, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    HWND CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo, LONG nRowNo,
                              INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                              const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo) override;
    void Serialize(CArchive& ar) override;

protected:
    // True when the visual style drew the background (and the bar, when it could).
    bool PaintThemedBar(const CExtGridWnd& wndGrid, CDC& dc, const CRect& rcCell, const CRect& rcBar) const;
    void PaintFlatBar(const CExtGridWnd& wndGrid, CDC& dc, CRect rcBar) const;
    void PaintBarText(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                      const CRect& rcCell, const CRect& rcBar, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const;

    LONG m_nLower, m_nUpper;
};
