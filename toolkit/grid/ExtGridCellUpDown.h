// Up-down cells: a number cell with up and down buttons at its right edge,
// and three that edit part of another object: one edge of a rectangle (with
// an icon naming the edge), one component of an RGB colour (0-255, with a
// swatch and a list of values) and a font weight (1-900, with named weights).
#pragma once

#include "ExtGridCellNumber.h"

class CExtCmdIcon;

// The leading decimal number of a text: blanks and a sign allowed before
// the digits, 0 when there are none; clamped to the range of LONG.
LONG LeadingDecimal(LPCTSTR sText);

class CExtGridCellUpDown : public CExtGridCellNumber
{
    DECLARE_SERIAL(CExtGridCellUpDown)
public:
    explicit CExtGridCellUpDown(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

protected:
    // Drop-down lists of the two that have one: each text measured with the
    // list font, widened by nExtraWidth; items of nMinItemHeight at least.
    static CSize ListSize(const CStringArray& texts, const CSize& margins, int nExtraWidth, int nMinItemHeight);
    // A refusal of text whose integer lies outside nMin..nMax.
    HRESULT ParseInRange(LPCTSTR sText, LONG nMin, LONG nMax) const;
};

class CExtGridCellUpDownRectPart : public CExtGridCellUpDown
{
    DECLARE_SERIAL(CExtGridCellUpDownRectPart)
public:
    // 0 none, 1 left, 2 top, 3 right, 4 bottom.
    explicit CExtGridCellUpDownRectPart(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    int GetEdge() const { return m_nEdge; }
    void SetEdge(int nEdge) { m_nEdge = nEdge; }
    // The icon of an edge, shared by all cells; null for edges outside 1-4.
    static CExtCmdIcon* EdgeIcon(int nEdge);

    CExtGridProviderIcon* GetIcon() const override;
    void CopyFrom(const CExtGridCell& other) override;
    void Serialize(CArchive& ar) override;

protected:
    int m_nEdge;
};

class CExtGridCellUpDownColorPart : public CExtGridCellUpDown
{
    DECLARE_SERIAL(CExtGridCellUpDownColorPart)
public:
    // 0 none, 1 red, 2 green, 3 blue.
    explicit CExtGridCellUpDownColorPart(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    virtual void GetValueList(CArray<int, int>& values) const;
    int GetComponent() const { return m_nComponent; }
    void SetComponent(int n) { m_nComponent = n; }
    CSize GetSwatchSize() const { return CSize(m_nSwatchWidth, m_nSwatchHeight); }
    void SetSwatchSize(const CSize& size)
    {
        m_nSwatchWidth = size.cx;
        m_nSwatchHeight = size.cy;
    }
    // The colour of a component value: the chosen channel only.
    COLORREF ComponentColor(int nValue) const;

    CSize GetIconSize() const override;
    void PaintIcon(const CExtGridWnd& wndGrid, CDC& dc, const RECT& rcIcon, LONG nColNo, LONG nRowNo, INT nColType,
                   INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    bool CanStepUp() const override;
    bool CanStepDown() const override;
    HRESULT ParseText(LPCTSTR sText) const override;
    CSize GetDropDownDefaultSize(const CExtGridWnd& wndGrid, CExtPopupListBoxMenuWnd* pPopup) const override;
    bool OnDropDownInitContent(CExtPopupInplaceListBox& list, DropDownTrackInfo& info) override;
    bool OnDropDownDrawItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info, LPDRAWITEMSTRUCT pDIS) override;
    bool OnDropDownMeasureItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info,
                               LPMEASUREITEMSTRUCT pMIS) override;
    void CopyFrom(const CExtGridCell& other) override;
    void Serialize(CArchive& ar) override;

protected:
    int m_nComponent;
    int m_nSwatchWidth;
    int m_nSwatchHeight;
};

class CExtGridCellUpDownFontWeight : public CExtGridCellUpDown
{
    DECLARE_SERIAL(CExtGridCellUpDownFontWeight)
public:
    explicit CExtGridCellUpDownFontWeight(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    virtual void GetWeightList(CStringArray& texts, CArray<int, int>& weights) const;

    bool CanStepUp() const override;
    bool CanStepDown() const override;
    HRESULT ParseText(LPCTSTR sText) const override;
    CSize GetDropDownDefaultSize(const CExtGridWnd& wndGrid, CExtPopupListBoxMenuWnd* pPopup) const override;
    bool OnDropDownInitContent(CExtPopupInplaceListBox& list, DropDownTrackInfo& info) override;
    bool OnDropDownSelEndOK(CExtPopupInplaceListBox& list, DropDownTrackInfo& info) override;
};
