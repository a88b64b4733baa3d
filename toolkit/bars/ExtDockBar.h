// The toolkit's dock bars. CExtDockBar keeps the class library's bar array
// (bars in rows, a null after each row, placeholders below 0x10000) and adds
// docking circles (rings of four side dock bars nested inward), a row
// layout that keeps bars where they were put and wraps fixed bars into new
// rows, and themed painting. CExtDockOuterBar is the outermost circle: it
// holds the tool bars and the menu bar, shrinks a row's bars toward their
// minimum before it wraps, and keeps each bar's preferred place and
// priority in the bar's OuterRowData.
#pragma once

#include "ExtControlBar.h"
#include "paint/ExtPmBridge.h"

class CExtDockBar : public CDockBar, public CExtPmBridge
{
    DECLARE_DYNAMIC(CExtDockBar)
public:
    explicit CExtDockBar(UINT nCircleNo = 0);
    ~CExtDockBar() override;

    static bool RegisterDockBarClass();
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) override;

    // CExtPmBridge
    void RegisterWithPaintManager() override;
    void UnregisterFromPaintManager() override;
    HWND GetBridgedHwnd() override { return m_hWnd; }
    CExtPaintManager* GetPaintManager() override;

    BOOL DestroyWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void DoPaint(CDC* pDC) override;
    void DrawBorders(CDC* pDC, CRect& rect) override;
    void DrawGripper(CDC*, const CRect&) override {}

    // The class library's entry (the frame reaches it through a virtual call).
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = NULL) override { DockControlBar(pBar, lpRect, false); }
    virtual void DockControlBar(CControlBar* pBar, LPCRECT lpRect, bool bReposition);
    BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0) override
    {
        return RemoveControlBar(pBar, nPosExclude, nAddPlaceHolder, true);
    }
    virtual BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder, bool bDelayLayout);
    void RemovePlaceHolder(CControlBar* pBar, bool bSearchOthers, bool* pbRemoved = NULL);
    void RemovePlaceHolder(UINT nID, bool bSearchOthers, bool* pbRemoved = NULL);
    void RemoveAllPlaceHolders(bool bSearchOthers);
    static void RemovePlaceHolderInFrame(CFrameWnd* pFrame, UINT nID, bool* pbRemoved = NULL);
    void DetachAllBars();

    // Circles.
    UINT GetCircleNo() const { return m_nCircleNo; }
    CExtDockBar* GetOuterLink() const { return m_pDockBarOuter; }
    CExtDockBar* GetInnerLink() const { return m_pDockBarInner; }
    UINT EnsureInnerCircle();
    static UINT CreateInnerCircle(CFrameWnd* pFrame);
    CExtDockBar* GetCircleDockBar(UINT nCircleNo);
    CExtDockBar* FindDockBarInCircle(UINT nID, bool bCreate);
    static CExtDockBar* FindDockBarInFrame(CFrameWnd* pFrame, UINT nCircleNo, UINT nID, bool bCreate);
    void InsertCircle(UINT nCircleNo);
    static void InsertCircleInFrame(CFrameWnd* pFrame, UINT nCircleNo);
    void InsertInnerCircle() { InsertCircle(m_nCircleNo + 1); }
    void CompressCircles();
    static void CompressCirclesInFrame(CFrameWnd* pFrame);
    void RemoveFromCircle();
    bool IsEmptyOfEntries() const;
    void DockControlBarFirstOrLast(CControlBar* pBar, bool bAtStart);
    void DockControlBarInNewRow(CControlBar* pRefBar, CControlBar* pBar, bool bBefore);

    // Rows of the outer dock bars (tool bars dragged in and across rows).
    bool SlideBarInRow(CControlBar* pBar, int nOffset, bool* pbFull = NULL);
    bool MoveBarToRow(CControlBar* pBar, ExtLibraryBarArray_t& arrRowBars, int nOffset);
    void RaiseRowPriority(CControlBar* pBar);
    // Appends "Add or Remove Buttons" for a tool bar its customize site
    // knows; false when pBar is not a tool bar.
    static bool BuildAddRemoveButtonsMenu(CExtPopupMenuWnd* pMenu, CExtControlBar* pBar);
    // The tool-bar submenus of "Add or Remove Buttons" (with a site).
    static void FillAddRemoveBars(CExtPopupMenuWnd* pSub, CExtCustomizeSite* pSite, CExtControlBar* pBar);
    // The array position of the first docked bar, -1 when none.
    int GetFirstBarPos() const;

    virtual bool AutoHideHookFirst() { return false; }
    virtual bool AutoHideHookSecond() { return false; }
    virtual CWnd* GetAutoHideArea() const { return m_pWndAutoHideArea; }
    void SetAutoHideArea(CWnd* pArea) { m_pWndAutoHideArea = pArea; }
    virtual void LockRelayout(bool bLock) { m_bLockedRelayout = bLock; }
    bool IsRelayoutLocked() const { return m_bLockedRelayout; }
    virtual void RecalcNestedLayout();
    virtual void OptimizeContainers();

    // The maximum row size of the running layout (layout rectangle or the
    // parent frame's client size).
    CSize GetMaxLayoutSize() const;
    // Ends a row layout: applies the moves, sizes the result, lays out nested bars.
    CSize FinishLayout(AFX_SIZEPARENTPARAMS& layout, CSize sizeResult, BOOL bStretch, BOOL bHorz);
    bool IsHorizontal() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }
    CFrameWnd* DockSiteFrame() const;

    CRect m_rcLastInvisiblePreCalc; // remembered inner edge (screen)

    // Closes a row of a layout: the pen moves across by the row's thickness.
    static void EndRow(int& nThickness, CSize& sizeResult, CPoint& ptPen, bool bHorz);

protected:
    UINT m_nCircleNo;
    CExtDockBar* m_pDockBarOuter;
    CExtDockBar* m_pDockBarInner;
    CWnd* m_pWndAutoHideArea;
    bool m_bLockedRelayout;
    bool m_bInNestedRecalc;
    bool m_bRegisteredWithPm;

    bool ValidPos(INT_PTR nPos) const { return nPos >= 0 && nPos < m_arrBars.GetSize(); }
    void CollapseDoubleNullAt(INT_PTR nPos);
    void RemoveEntry(INT_PTR nPos);
    void UnlinkCircle();
    void SetBarStyleFromDockBar(CControlBar* pBar);
    void MarkFrameForLayout();
    void CollapseInnerEdge(CRect& rc, bool bRtl) const;
    static CRect NewInnerEdge(CExtDockBar* pOuter);
    // A dock bar of a circle on one side (index into top, bottom, left,
    // right), linked between pOuter and pInner (either may be NULL), with
    // the bar style and auto-hide area of pLike, placed after hAfter in the
    // layout order (hAfter becomes the new one); NULL when not created.
    static CExtDockBar* CreateRingDockBar(CFrameWnd* pFrame, UINT nCircleNo, int nSide, CExtDockBar* pOuter,
                                          CExtDockBar* pInner, CExtDockBar* pLike, HWND& hAfter);
    // Keeps the frame's auto-hide areas behind the frame-side dock bars.
    static void RestackAutoHideAreas(CFrameWnd* pFrame);

    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCancelMode();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnDestroy();
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    DECLARE_MESSAGE_MAP()

    friend class CExtControlBar;
};

class CExtDockOuterBar : public CExtDockBar
{
    DECLARE_DYNAMIC(CExtDockOuterBar)
public:
    CExtDockOuterBar() : CExtDockBar(0) {}

    // One bar of a row during one layout.
    struct OuterLayoutItemData
    {
        CControlBar* m_pBar = NULL;
        bool m_bVisible = false;
        CSize m_size, m_sizeMin;
        CRect m_rcNew, m_rcCurrent;
    };
    typedef CArray<OuterLayoutItemData, OuterLayoutItemData&> OuterItemsArray_t;
    typedef CArray<INT_PTR, INT_PTR> OrderArray_t;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void LayoutRow(CSize& sizeResult, CSize sizeMax, CPoint& ptPen, bool bHorz, AFX_SIZEPARENTPARAMS& layout,
                   OuterItemsArray_t& items, int* pnRowCount = NULL, bool* pbFull = NULL);
    static bool FitRow(OuterItemsArray_t& items, INT_PTR nFirst, INT_PTR nLast, int nLength, bool bHorz,
                       bool& bNotWrapped, bool* pbFull = NULL);
    static void OrderRowItems(bool bHorz, OrderArray_t& order, OuterItemsArray_t& items, bool bAssign,
                              INT_PTR nFirst = 0, INT_PTR nLast = -1);
    static void EqualizeRowThickness(bool bHorz, OuterItemsArray_t& items, INT_PTR nFirst, INT_PTR nLast);
    static void PushTowardPreferred(bool bHorz, OuterItemsArray_t& items, INT_PTR nIndex,
                                    const CExtControlBar::OuterRowData& rec, int nLength);
    static void SlideTowardPreferred(bool bHorz, OuterItemsArray_t& items, INT_PTR nIndex,
                                     const CExtControlBar::OuterRowData& rec, int nLength);
    void MakeItem(CControlBar* pBar, bool bHorz, CSize sizeMax, OuterLayoutItemData& item);
    // The two bars exchange their array entries; item j moves to position i.
    void SwapBarsInRow(OuterItemsArray_t& items, INT_PTR i, INT_PTR j);
    // CExtDockBar::SlideBarInRow of an outer dock bar.
    bool SlideInRow(CControlBar* pBar, int nOffset, bool* pbFull);

protected:
    bool m_bMeasuringRow = false; // a LayoutRow that moves nothing
    // The items of the row holding array position nPos; false without one.
    bool MakeRowItems(INT_PTR nPos, bool bHorz, CSize sizeMax, OuterItemsArray_t& items);
    // Lays out that row again at its cross position; optionally only measures.
    void LayoutRowAt(CControlBar* pBar, bool bMeasure, OuterItemsArray_t& items, int* pnRows, bool* pbFull);
    bool KeepsPlaceInRow(OuterItemsArray_t& items, INT_PTR nDrag, int nOffset, int nRows, bool bFull);
    void SwapWithNeighbour(OuterItemsArray_t& items, INT_PTR nDrag, int nOffset);

    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnSysColorChange();
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnDisplayChange(UINT nBitsPerPixel, int cx, int cy);
    afx_msg LRESULT OnThemeChanged();
    DECLARE_MESSAGE_MAP()
};
