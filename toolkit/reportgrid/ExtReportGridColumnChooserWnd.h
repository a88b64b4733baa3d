// The column chooser ("Field Chooser") of a report grid: a one-column grid
// of copies of the hidden columns of one category, docked along a side of
// the grid or floating in a mini frame, with a category combo box on top.
// A row dragged onto the header shows the column there; dropped into the
// visible group area it groups by the column. The grid creates all three
// windows; each object deletes itself when its window goes.
#pragma once

#include "ExtGridWnd.h"
#include "ExtReportGridWnd.h"
#include "controls/ExtComboBox.h"
#include "scroll/ExtScrollBar.h"

class CExtReportGridColumnChooserWnd : public CExtGridWnd
{
    DECLARE_DYNAMIC(CExtReportGridColumnChooserWnd)
public:
    // The dock-bar identifiers.
    enum
    {
        DOCK_TOP = 59419,
        DOCK_LEFT = 59420,
        DOCK_RIGHT = 59421,
        DOCK_BOTTOM = 59422,
        DOCK_FLOATING = 59423,
    };
    explicit CExtReportGridColumnChooserWnd(CExtReportGridWnd* pGrid);
    ~CExtReportGridColumnChooserWnd() override;

    // Hidden child of the grid, control id 7000.
    bool CreateChooser();
    virtual void GetDockedExtents(INT& l, INT& t, INT& r, INT& b) const;
    virtual void SetDockedExtents(INT l, INT t, INT r, INT b);
    virtual INT GetDockPosition() const { return m_nDockPosition; }
    virtual void SetDockPosition(INT nId);
    // Rows: copies of the inactive columns of the category, sorted by text (null: none).
    void Reload(LPCTSTR sCategory);
    CExtReportGridWnd* GetOwnerGrid() const { return m_pGrid; }
    // The chooser row being dragged in this process, or null.
    static CExtReportGridColumn* GetDraggedRow();
    // Only the vertical axis has a bar of its own; the single column never scrolls sideways.
    CScrollBar* GetScrollBarCtrl(int nBar) const override;

    void PaintForeground(CDC& dc, bool focused) override;
    void PaintBackground(CDC& dc, bool focused) override;

protected:
    friend class CExtReportGridWnd;
    // The modal drag of row nRow, pressed at ptPress over rcCell, and its drop.
    void TrackRowDrag(LONG nRow, CPoint ptPress, const CRect& rcCell);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    CExtReportGridWnd* m_pGrid;
    INT m_nExtents[4];
    INT m_nDockPosition;
    CExtScrollBar m_wndScrollBarV;
};

class CExtReportGridColumnChooserMiniFrameWnd : public CMiniFrameWnd
{
    DECLARE_DYNAMIC(CExtReportGridColumnChooserMiniFrameWnd)
public:
    explicit CExtReportGridColumnChooserMiniFrameWnd(CExtReportGridWnd* pGrid) : m_pGrid(pGrid) {}
    // Window class "Calvadi-ColumnChooser-MiniFrame"; the system menu keeps Size, Move and Close.
    bool CreateFrame(bool bVisible);
    CExtReportGridWnd* GetOwnerGrid() const { return m_pGrid; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    void LayoutChooser();

    CExtReportGridWnd* m_pGrid;
};

class CExtReportGridCategoryComboBox : public CExtComboBox
{
    DECLARE_DYNAMIC(CExtReportGridCategoryComboBox)
public:
    explicit CExtReportGridCategoryComboBox(CExtReportGridWnd* pGrid) : m_pGrid(pGrid) {}
    ~CExtReportGridCategoryComboBox() override;
    // Fills the chooser with the selected category's hidden columns.
    void ReloadChooser();
    CExtReportGridWnd* GetOwnerGrid() const { return m_pGrid; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    CExtReportGridWnd* m_pGrid;
};
