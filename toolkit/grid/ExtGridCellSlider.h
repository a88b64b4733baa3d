// Slider cells. CExtGridCellSlider holds an integer edited in the slider
// editor over the cell. CExtGridCellInplaceSlider draws a small scroll bar
// in the rest of the cell beside its caption and is dragged, clicked and
// keyed without an editor; its layout is a pure function of sizes, range
// and position.
#pragma once

#include "ExtGridCellVariant.h"

class CExtGridCellSlider : public CExtGridCellVariant
{
    DECLARE_SERIAL(CExtGridCellSlider)
public:
    explicit CExtGridCellSlider(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    LONG m_nLineSize, m_nPageSize, m_nRangeMin, m_nRangeMax;

    HWND CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo, LONG nRowNo,
                              INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                              const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo) override;
    void CommitInplaceNumber(HWND hWndInplaceControl, CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                             LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, LONG nNew, bool bSave) override;
    void CopyFrom(const CExtGridCell& other) override;
    void Serialize(CArchive& ar) override;
};

// The slider's parts, as laid out, painted and hit-tested.
enum e_slider_part_t
{
    __ESP_REST = 0,
    __ESP_SLIDER = 1,
    __ESP_TRACK = 2,
    __ESP_PAGE_BEFORE = 3,
    __ESP_PAGE_AFTER = 4,
    __ESP_BUTTON_START = 5,
    __ESP_BUTTON_END = 6,
    __ESP_THUMB = 7,
    __ESP_COUNT = 8,
};

struct SliderGeometry
{
    bool bVertical;
    INT nSliderExtent; // 0: the whole area along the axis
    INT nButtonExtent;
    UINT nPosition, nPageSize, nTotalRange;
};

// The largest position: 0 when the page is not below the total; else the
// total less the page with buttons, the total itself without.
UINT SliderRange(const SliderGeometry& g);
// The eight part rectangles of a slider in rcArea (all empty to start).
void CalcSliderRects(const SliderGeometry& g, const RECT& rcArea, RECT* pRects);

class CExtGridCellInplaceSlider : public CExtGridCellVariant
{
    DECLARE_SERIAL(CExtGridCellInplaceSlider)
public:
    explicit CExtGridCellInplaceSlider(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    // --- slots added after those of the variant cell; setters return the previous value ---
    virtual UINT GetSliderTotalRange() const;
    virtual UINT SetSliderTotalRange(UINT nTotal);
    virtual UINT GetSliderPosition() const;
    virtual UINT SetSliderPosition(UINT nPosition);
    // Stores the position and, with a grid, tells it the value changed.
    virtual UINT ScrollPosSetEx(UINT nPosition, CExtGridWnd* pGrid, LONG nColNo = -1, LONG nRowNo = -1,
                                INT nColType = 0, INT nRowType = 0);
    virtual UINT GetSliderPageSize() const;
    virtual UINT SetSliderPageSize(UINT n);
    virtual INT GetButtonExtentHorz() const;
    virtual INT SetButtonExtentHorz(INT n);
    virtual INT GetButtonExtentVert() const;
    virtual INT SetButtonExtentVert(INT n);
    virtual INT GetThumbExtentHorz() const;
    virtual INT SetThumbExtentHorz(INT n);
    virtual INT GetThumbExtentVert() const;
    virtual INT SetThumbExtentVert(INT n);
    virtual void CalcSliderLayout(const RECT& rcArea, RECT* pRects) const;
    virtual void PaintSliderPart(CDC& dc, INT nPart, const RECT& rcPart, bool bEnabled, bool bHot, bool bPressed,
                                 const CExtGridWnd& wndGrid) const;

    UINT GetSliderRange() const;
    SliderGeometry Geometry() const;
    // The cell being tracked (one in the program) and its parts, -1 for none.
    static CExtGridCellInplaceSlider* g_pTracked;
    static INT g_nTrackedPart, g_nPressedPart;

    void SetEmpty(bool bEmpty = true) override;
    void CopyFrom(const CExtGridCell& other) override;
    // The text is the caption; the position is not touched.
    void SetText(LPCTSTR str, bool bAllowChangeDataType = false) override;
    void ValueTextConvert(CString& strText, const VARIANT* pValue = NULL) const override;
    void GetInplaceText(CString& strText) const override;
    HWND CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo, LONG nRowNo,
                              INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                              const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo) override;
    void CommitInplaceText(HWND hWndInplaceControl, CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                           LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, LPCTSTR sTextNew, bool bSave) override;
    void PaintRest(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                   const RECT& rcCellRest, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    CRect GetRestMargins(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                         INT nRowType) const override;
    bool OnMouseClick(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, UINT nButton, UINT nEvent,
                      UINT nFlags) override;
    bool OnSysKeyEvent(CExtGridWnd& wndGrid, bool bKeyDownEvent, UINT nChar, UINT nRepCnt, UINT nFlags) override;
    EXT_GRID_CELL_DECLARE_STEPS()
    void Serialize(CArchive& ar) override;

protected:
    // The slider area of a cell on the grid (the rest area less margins).
    bool SliderAreaOf(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, CRect& rcArea) const;
    void TrackSlider(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, const CRect& rcArea, INT nPart,
                     const CPoint& ptStart);

    UINT m_nTotalRange, m_nPageSize;
    INT m_nButtonExtentHorz, m_nButtonExtentVert, m_nThumbExtentHorz, m_nThumbExtentVert;
    CString m_strCaption;
};
