// The mileage report's own cells: the "View Detail" and "Edit..." push
// buttons, and the text cells with a button that edit a trip's comment or
// its expenses. A pressed cell sends its notification only after the grid's
// click handling has unwound (PostReportNotify): the notification refills
// the grid, which frees the cell.
#pragma once

#include "ExtGridCellButton.h"
#include "ExtGridCellText.h"

class CSportTrack;

// Runs the trip properties dialog for the trip (IDOK or IDCANCEL). Tests
// may replace it; by default the trip page's dialog.
typedef int (*RunTripDialog_F)(CSportTrack* trip, CWnd* parent);
extern RunTripDialog_F g_pfnRunTripDialog;

// Sends the notification (sender -1) from the message loop, once. code 1003
// carries {0, null}; 1005 a record whose first field is the trip.
void PostReportNotify(int code, CSportTrack* trip);
// True while a cell's dialog is open: a refill then would free the cell
// under its own click (the trip dialog sends 1003 itself on OK). The refill
// is owed and comes with the 1003 the cell posts once its dialog has ended.
bool DeferReportRefill();

class CButtonGridCell : public CExtGridCellButton
{
    DECLARE_SERIAL(CButtonGridCell)
public:
    enum
    {
        ModeEdit = 1,
        ModeViewDetail = 2
    };
    explicit CButtonGridCell(CExtGridDataProvider* pDataProvider = NULL);
    CExtGridCell* Clone(IMalloc* pMalloc = NULL) const override;
    bool OnButtonPressed(CExtGridWnd& wndGrid, INT nButtonType, const RECT& rcCellExtra, const RECT& rcCell,
                         LONG nColNo, LONG nRowNo, INT nColType, INT nRowType) override;

    CSportTrack* m_pTrack;
    int m_nMode;
};

class CEditGridCell : public CExtGridCellString
{
    DECLARE_SERIAL(CEditGridCell)
public:
    enum
    {
        ModeComment = 1,
        ModeExpense = 2
    };
    explicit CEditGridCell(CExtGridDataProvider* pDataProvider = NULL);
    void CopyFrom(const CExtGridCell& other) override;
    CExtGridCell* Clone(IMalloc* pMalloc = NULL) const override;
    bool OnButtonPressed(CExtGridWnd& wndGrid, INT nButtonType, const RECT& rcCellExtra, const RECT& rcCell,
                         LONG nColNo, LONG nRowNo, INT nColType, INT nRowType) override;

    CSportTrack* m_pTrack;
    int m_nMode;
};

// Registered with the grid but created by nothing in the program.
class CEditTrackNameGridCell : public CExtGridCellString
{
    DECLARE_SERIAL(CEditTrackNameGridCell)
public:
    explicit CEditTrackNameGridCell(CExtGridDataProvider* pDataProvider = NULL);
    void CopyFrom(const CExtGridCell& other) override;
    CExtGridCell* Clone(IMalloc* pMalloc = NULL) const override;
    bool OnMouseClick(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, UINT nButton, UINT nEvent,
                      UINT nFlags) override;
    bool OnButtonPressed(CExtGridWnd& wndGrid, INT nButtonType, const RECT& rcCellExtra, const RECT& rcCell,
                         LONG nColNo, LONG nRowNo, INT nColType, INT nRowType) override;
    // The base tip, shown as a balloon.
    bool OnShowTooltip(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo) override;
};
