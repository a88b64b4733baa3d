// Cells that show a bitmap: CExtGridCellPictureBase paints one at its natural
// size, tiled or stretched (read-only, no editor); CExtGridCellPicture owns
// its bitmap, CExtGridCellPictureRef shows one owned by someone else, who
// keeps it alive while the cell shows it.
#pragma once

#include "ExtGridCellText.h"
#include "paint/ExtBitmap.h"

class CExtGridCellPictureBase : public CExtGridCellEx
{
    DECLARE_SERIAL(CExtGridCellPictureBase)
public:
    enum e_draw_mode_t
    {
        DM_NATURAL = 0,
        DM_TILE = 1,
        DM_STRETCH = 2,
    };

    explicit CExtGridCellPictureBase(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    virtual bool OwnsBitmap() const;
    virtual CExtBitmap* GetBitmap() const;

    // Other modes paint nothing.
    DWORD GetDrawMode() const { return m_dwDrawMode; }
    void SetDrawMode(DWORD dwMode) { m_dwDrawMode = dwMode; }

    bool IsEmpty() const override;
    void SetEmpty(bool bEmpty = true) override;
    void CopyFrom(const CExtGridCell& other) override;
    int Compare(const CExtGridCell& other, DWORD dwStyleMask = __EGCS_CHK_MASK, DWORD dwStyleExMask = 0) const override;
    void GetVariant(VARIANT& varCopy) const override;
    void Serialize(CArchive& ar) override;
    CSize Measure(const CExtGridWnd& wndGrid, CDC& dc, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo, LONG nRowNo,
                  INT nColType, INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    CSize MeasureText(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                      DWORD dwHelperPaintFlags) const override;
    void PaintText(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                   const RECT& rcCellText, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    HWND CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo, LONG nRowNo,
                              INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                              const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo) override;

    // The picture into the rectangle by the draw mode; nothing for an
    // undefined cell or without a non-empty bitmap.
    void PaintPicture(CDC& dc, const RECT& rcText) const;

protected:
    bool IsUndefined() const { return (GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) != 0; }
    // The bitmap when it holds an image, else null.
    CExtBitmap* ShownBitmap() const;

    DWORD m_dwDrawMode;
};

class CExtGridCellPicture : public CExtGridCellPictureBase
{
    DECLARE_SERIAL(CExtGridCellPicture)
public:
    // Every change of the image makes the cell non-empty.
    class CExtBitmapInternal : public CExtBitmap
    {
    public:
        explicit CExtBitmapInternal(CExtGridCellPicture& cell) : m_cell(cell) {}
        void OnContentChanged() override;

    private:
        CExtGridCellPicture& m_cell;
    };

    explicit CExtGridCellPicture(CExtGridDataProvider* pDataProvider = NULL);
    ~CExtGridCellPicture() override;
    EXT_GRID_CELL_DECLARE_CLONE()

    bool OwnsBitmap() const override;
    CExtBitmap* GetBitmap() const override;

protected:
    mutable CExtBitmapInternal m_bitmap;
};

class CExtGridCellPictureRef : public CExtGridCellPictureBase
{
    DECLARE_SERIAL(CExtGridCellPictureRef)
public:
    explicit CExtGridCellPictureRef(CExtGridDataProvider* pDataProvider = NULL, CExtBitmap* pBitmap = NULL);
    ~CExtGridCellPictureRef() override;
    EXT_GRID_CELL_DECLARE_CLONE()

    CExtBitmap* GetBitmap() const override;
    virtual void SetBitmapRef(CExtBitmap* pBitmap);

protected:
    CExtBitmap* m_pBitmapRef;
};
