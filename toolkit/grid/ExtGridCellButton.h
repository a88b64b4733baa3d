// CExtGridCellButton: a text cell painted as one push button with its icon,
// check box and text on the face. The whole face is the cell's ellipsis
// button, so a click released over it runs OnButtonPressed (type 0), which a
// derived cell overrides with its action. It is never edited.
#pragma once

#include "ExtGridCellText.h"

class CExtGridCellButton : public CExtGridCellString
{
    DECLARE_SERIAL(CExtGridCellButton)
public:
    explicit CExtGridCellButton(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    void Paint(const CExtGridWnd& wndGrid, CDC& dc, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo, LONG nRowNo,
               INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell, const RECT& rcVisibleRange,
               DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    void PaintButton(const CExtGridWnd& wndGrid, CDC& dc, INT nButtonType, const RECT& rcButton, LONG nColNo,
                     LONG nRowNo, INT nColType, INT nRowType, DWORD dwAreaFlags,
                     DWORD dwHelperPaintFlags) const override;
    void CalcLayout(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                    const RECT& rcCellExtra, const RECT& rcCell, RECT* pRects, DWORD dwAreaFlags,
                    DWORD dwHelperPaintFlags = 0) const override;
    CRect GetTextMargins(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                         INT nRowType) const override;
    COLORREF GetTextColor(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                          DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    HWND CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo, LONG nRowNo,
                              INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                              const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo) override;

    // Indexes of the part rectangles CalcLayout fills.
    enum
    {
        RECT_TEXT = 1,
        RECT_ICON = 3,
        RECT_CHECK = 4,
        RECT_FACE = 9, // the ellipsis button's slot
        RECT_COUNT = 10,
    };
};
