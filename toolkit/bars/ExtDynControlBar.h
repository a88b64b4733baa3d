// Containers of resizable panels. CExtDynControlBar takes one panel's place
// in its dock bar and holds an inner CExtDockDynBar in which several panels
// lie side by side or in stacked rows; the inner dock bar covers the
// container's client area exactly and dissolves the container when one
// panel or none is left. ExtDynLayout is the pixel distribution itself,
// free of windows. Tab groups (ExtDynTabControlBar.h) derive from both.
#pragma once

#include <memory>
#include <vector>

#include "ExtControlBar.h"
#include "ExtDockBar.h"

class CExtDockDynBar;

namespace ExtDynLayout
{

// One bar of a row: its length along the row, its least length, and the
// frozen mark (it keeps its length while the others absorb a change).
struct Bar
{
    int nLength = 0;
    int nMinLength = 0;
    bool bFrozen = false;
};

struct Row
{
    std::vector<Bar> bars;
    int nThickness = 0;
    int nMinThickness = 0;
};

// Brings the rows' thicknesses to nAcross one pixel per row in turn;
// shrinking stops at rows at their minimum (the rest stays uncovered).
void DistributeThickness(std::vector<Row>& rows, int nAcross);
// Brings the row's lengths to nAlong one pixel per bar in turn; frozen bars
// give way only when the others cannot absorb it. Clears the frozen marks.
void DistributeLengths(Row& row, int nAlong);

} // namespace ExtDynLayout

class CExtDynControlBar : public CExtControlBar
{
    DECLARE_DYNCREATE(CExtDynControlBar)
public:
    CExtDynControlBar();

    CExtDockDynBar* GetInnerDockBar() const { return m_pWndDockBar; }
    virtual CSize CalcMinimumSize() const;
    virtual bool IsTabGroup() const { return false; }
    virtual CExtDockDynBar* CreateInnerDockBar();

    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void DoPaint(CDC* pDC) override;
    bool FlashCaption(int, int, COLORREF, COLORREF) override { return false; }
    bool IsBarWithGripper(bool* pbGripperAtTop = NULL, bool* pbTextOnGripper = NULL) const override;
    void ShowBar(bool bShow, bool bDelay, bool bActiveTabOnly = false) override;
    void PaintNonClientArea(CDC& dc) override;
    void PaintBackground(CDC& dc) override;
    int GetMinWidth() const override;
    int GetMinHeight() const override;
    CSize GetMinFloatingSize() const override { return CalcMinimumSize(); }
    bool IsRowResizeAllowed() const override;
    bool IsRowRecalcAllowed() const override;
    bool IsDragAllowed() const override;
    bool IsDockingChangeAllowed() const override;
    bool IsMenuButtonAllowed() const override;
    bool IsCloseButtonAllowed() const override;
    bool IsAutoHideButtonAllowed() const override;
    void OnDragBroadcast(CExtControlBar* pSender, INT_PTR nValue, bool bBegin, bool bEnd) override;
    void OnFloatingActivate() override;
    bool CanTabWith(CExtControlBar* pBar) const override;
    void* GetOpaquePointer() const override { return NULL; }
    void SetOpaquePointer(void*) override {}
    bool IsRowSizeFrozen() const override;
    void SetRowSizeFrozen(bool b) override;
    bool OnNcAreaButtonClick(CExtBarNcAreaButton* pBtn, CPoint pt) override;
    void OnNcAreaButtonClickDone(CExtBarNcAreaButton* pBtn, CPoint pt) override;
    bool OnQueryNcAreaButtonVisibility(CExtBarNcAreaButton* pBtn, bool* pbVisible) override;
    bool OnPaintNcAreaButton(CExtBarNcAreaButton* pBtn, CDC& dc) override;
    bool OnNcAreaButtonHitTest(CExtBarNcAreaButton* pBtn, UINT* pnHit, CPoint pt) override;
    bool OnNcAreaButtonQueryCursor(CExtBarNcAreaButton* pBtn, HCURSOR* phCursor, CPoint pt) override;
    bool OnNcAreaButtonReposition(CExtBarNcAreaButton* pBtn, CExtBarNcAreaButton* pPrev) override;
    bool OnNcAreaButtonToolHitTest(CExtBarNcAreaButton* pBtn, int* pnResult, CPoint pt, TOOLINFO* pTI) override;

    // The control bars of the inner dock bar in array order (placeholders
    // and row ends skipped).
    void GetInnerBars(ExtControlBarArray_t& arr) const;

protected:
    CExtDockDynBar* m_pWndDockBar;
    bool m_bOwnFrozen;

    // The eight caption-button hooks as the container answers them: with an
    // active bar only that bar is asked, without one every inner bar.
    bool OnNcAreaButtonClick(CExtBarNcAreaButton* pBtn, CPoint pt, CExtControlBar* pActive);
    void OnNcAreaButtonClickDone(CExtBarNcAreaButton* pBtn, CPoint pt, CExtControlBar* pActive);
    bool OnQueryNcAreaButtonVisibility(CExtBarNcAreaButton* pBtn, bool* pbVisible, CExtControlBar* pActive);
    bool OnPaintNcAreaButton(CExtBarNcAreaButton* pBtn, CDC& dc, CExtControlBar* pActive);
    bool OnNcAreaButtonHitTest(CExtBarNcAreaButton* pBtn, UINT* pnHit, CPoint pt, CExtControlBar* pActive);
    bool OnNcAreaButtonQueryCursor(CExtBarNcAreaButton* pBtn, HCURSOR* phCursor, CPoint pt, CExtControlBar* pActive);
    bool OnNcAreaButtonReposition(CExtBarNcAreaButton* pBtn, CExtBarNcAreaButton* pPrev, CExtControlBar* pActive);
    bool OnNcAreaButtonToolHitTest(CExtBarNcAreaButton* pBtn, int* pnResult, CPoint pt, TOOLINFO* pTI,
                                   CExtControlBar* pActive);

    // The inner bars' windows, gathered before calls that may destroy them.
    virtual void GatherClickTargets(std::vector<HWND>& out, bool bForClick) const;
    // Paints the floating look (inherited background or the theme's colour).
    void PaintFloatingArea(CDC& dc, const CRect& rc);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    DECLARE_MESSAGE_MAP()
};

class CExtDockDynBar : public CExtDockBar
{
    DECLARE_DYNCREATE(CExtDockDynBar)
public:
    explicit CExtDockDynBar(UINT nCircleNo = 0);

    // One row of visible bars, built for one layout.
    struct VisibleLayoutItem_t
    {
        std::vector<CExtControlBar*> m_arrBars;
        int m_nThickness = 0;
        int m_nMinThickness = 0;
        int m_nTotalLength = 0;
        int m_nMinLength = 0;
    };
    struct VisibleLayout
    {
        std::vector<std::unique_ptr<VisibleLayoutItem_t>> m_arrRows;
        int m_nSumThickness = 0;
        int m_nSumMinThickness = 0;
        int m_nMaxMinLength = 0;
        int m_nBarCount = 0;
        bool IsEmpty() const { return m_arrRows.empty() || (m_arrRows.size() == 1 && m_arrRows[0]->m_arrBars.empty()); }
    };

    // Horizontal rows for the top and bottom ids, vertical otherwise.
    bool IsHorzRows() const;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void CollectVisibleLayout(VisibleLayout& layout);
    void DistributeLayout(VisibleLayout& layout);
    CWnd* GetAutoHideArea() const override;
    void LockRelayout(bool bLock) override;
    void RecalcNestedLayout() override;
    void OptimizeContainers() override;
    virtual void CollectBars(ExtControlBarArray_t& arr);
    CExtDynControlBar* GetContainer() const;
    // Takes this dock bar out of the dock site's bar list (once).
    void LeaveFrameBarList();

    BYTE m_nDynFlags; // 1: left the dock site's bar list

protected:
    // The one bar left takes the container's place; then the container goes.
    void ReplaceContainerBy(CControlBar* pBar);
    void DropContainer();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
