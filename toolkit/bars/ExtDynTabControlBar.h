// Tab groups of resizable panels. CExtDynTabControlBar is a container whose
// members lie stacked in one rectangle; only the selected one is seen and a
// tab strip (CExtDynTabWnd) below them switches between them. Its inner
// dock bar, CExtDockDynTabBar, gives every member the whole area.
// CExtDynamicTabbedControlBar is the group kind made for dynamic bars.
#pragma once

#include <afxole.h>

#include "ExtDynControlBar.h"
#include "ExtTabHoverDropTarget.h"
#include "tabs/ExtTabWnd.h"

class CExtDynTabControlBar;

class CExtDynTabWnd : public CExtTabWnd
{
    DECLARE_DYNCREATE(CExtDynTabWnd)
public:
    enum : DWORD
    {
        kItemInvisible = 0x01,
        kItemTemporary = 0x10, // previews a drag; no member yet
        kItemNoIcon = 0x40,
    };
    typedef CExtTabHoverDropTarget<CExtDynTabWnd> CDynDropTarget;

    CExtDynTabWnd();
    CExtDynTabControlBar* GetGroup() const;
    CExtControlBar* GetBarAt(int nIndex, bool bSkipTemporary) const;
    // The item under a screen point; -1 when none.
    int HitTestScreen(POINT ptScreen);
    void RemoveTemporaryItems(bool bUpdate);
    bool HasTemporaryItems() const;
    // The drag preview's look: while temporary items exist the selected
    // member's tab looks unselected, and the first tab of each run of
    // temporary ones looks selected.
    bool IsItemPaintedSelected(int nIndex) const;
    int CountVisibleItems() const;
    int SelectBar(CExtControlBar* pBar);
    // Ctrl+Page Up / Page Down: the previous or next visible member.
    bool CycleSelection(bool bNext);
    // What a drag over the strip at a client point does (the drop target's work).
    void OnDragHover(CPoint ptClient);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    bool OnItemMouseButton(int index, bool pressed, int button, UINT keyFlags) override;
    bool OnSelectionChange(int oldIndex, int newIndex, bool before) override;
    bool CanDragItem(int index) const override;
    void DoItemDrag(int index) override;
    bool CanMoveItem(int, int) const override { return false; }
    CExtCmdIcon* GetItemIcon(TAB_ITEM_INFO* item) override;
    LPCTSTR GetItemText(const TAB_ITEM_INFO* item) const override;
    void DrawItem(CDC* dc, const RECT& strip, int index, TAB_ITEM_INFO* item, bool topOrLeft, bool horizontal,
                  bool selected, bool centerText, bool grouped, bool groupCurrent, bool rotated90, const RECT& itemRect,
                  const SIZE& textSize, CFont* font, LPCTSTR text, CExtCmdIcon* icon) override;

    static bool g_bEnableKeys;       // Ctrl+Page Up / Page Down switch members
    static bool g_bEnableDropTarget; // register the OLE drop target

    CDynDropTarget m_dropTarget;
    int m_nDragIndex; // the dragged member's tab when its drag began; -1 when none

protected:
    mutable CString m_strItemText;
    CExtCmdIcon m_iconItem;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnMemberDblClk(CPoint point);
    // A member's command from the context menu selects it.
    bool OnMemberCommand(UINT nID);
    void OnContextMenu(CWnd* pWnd, CPoint point);
};

class CExtDynTabControlBar : public CExtDynControlBar
{
    DECLARE_DYNCREATE(CExtDynTabControlBar)
public:
    CExtDynTabControlBar();

    bool IsTabGroup() const override { return true; }
    CExtDockDynBar* CreateInnerDockBar() override;
    CSize CalcMinimumSize() const override;
    int GetMinWidth() const override { return CalcMinimumSize().cx; }
    int GetMinHeight() const override { return CalcMinimumSize().cy; }
    void FitChildWindow(int cx = -1, int cy = -1, bool bRepaint = true) override;
    bool CanTabWith(CExtControlBar* pBar) const override { return CExtDynControlBar::CanTabWith(pBar); }
    bool IsBarWithGripper(bool* pbGripperAtTop = NULL, bool* pbTextOnGripper = NULL) const override;
    void ShowBar(bool bShow, bool bDelay, bool bActiveTabOnly = false) override;
    bool IsCloseActiveTabOnly() const override;
    void GetBarCaption(CString& strCaption) const override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The caption buttons act on the selected member: only it is asked (every
    // member while none is selected).
    bool OnNcAreaButtonClick(CExtBarNcAreaButton* pBtn, CPoint pt) override;
    void OnNcAreaButtonClickDone(CExtBarNcAreaButton* pBtn, CPoint pt) override;
    bool OnQueryNcAreaButtonVisibility(CExtBarNcAreaButton* pBtn, bool* pbVisible) override;
    bool OnPaintNcAreaButton(CExtBarNcAreaButton* pBtn, CDC& dc) override;
    bool OnNcAreaButtonHitTest(CExtBarNcAreaButton* pBtn, UINT* pnHit, CPoint pt) override;
    bool OnNcAreaButtonQueryCursor(CExtBarNcAreaButton* pBtn, HCURSOR* phCursor, CPoint pt) override;
    bool OnNcAreaButtonReposition(CExtBarNcAreaButton* pBtn, CExtBarNcAreaButton* pPrev) override;
    bool OnNcAreaButtonToolHitTest(CExtBarNcAreaButton* pBtn, int* pnResult, CPoint pt, TOOLINFO* pTI) override;

    void InsertBarAt(CExtControlBar* pBar, int nIndex, bool bRecalc);
    void InsertBar(CExtControlBar* pBar, int* pIndex);
    void InsertTabItem(CExtDynTabWnd& strip, CExtControlBar* pBar, int nIndex, bool bTemporary, bool bUpdate);
    void InsertTemporaryItems(CExtControlBar* pBar, int nIndex, bool bUpdate);
    // The preview of a drop of pBar at nIndex (-1: at the end) while a drag
    // hovers the group; bShow false takes it away.
    void ShowDropPreview(CExtControlBar* pBar, int nIndex, bool bShow);
    void RemoveBarItem(CExtControlBar* pBar);
    void RemoveSelectedItem();
    void SelectVisibleItem(int n, bool bEnsureVisible, bool bUpdate);
    void OnMemberVisibilityChanged(CExtControlBar* pMember);
    void EnsureSelection();
    int CalcTabStripHeight();
    // Before (bBefore) and after a switch of the visible member; the base agrees.
    virtual bool OnTabSwitch(int nOld, int nNew, bool bBefore);
    // The member whose tab is selected (temporary items skipped), or NULL.
    CExtControlBar* GetSelectedMember() const;
    CExtDynTabWnd& GetTabWnd() { return m_wndTabs; }

    CExtDynTabWnd m_wndTabs;

protected:
    void ShowSelectedMember(int nNew);
    void InsertTemporaryItemsAt(CExtControlBar* pBar, int& nIndex);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

    friend class CExtDynTabWnd;
};

// The group made for dynamic bars (ExtDynamicControlBar.h). The two hooks
// below replace the dynamic bars' answers when installed (tests); NULL
// asks the dynamic bars themselves.
class CExtDynamicTabbedControlBar : public CExtDynTabControlBar
{
    DECLARE_DYNCREATE(CExtDynamicTabbedControlBar)
public:
    int m_nDynamicState = 0;

    bool CanTabWith(CExtControlBar* pBar) const override { return CanTabWithEx(pBar); }
    // Refuses a dynamic bar that is not in its docked state (1).
    virtual bool CanTabWithEx(CExtControlBar* pBar) const;
    void CreateNcButtons() override;

    // The dynamic state of a bar, -1 when it is no dynamic bar.
    typedef int (*DynamicBarStateFn)(const CExtControlBar* pBar);
    static DynamicBarStateFn g_pfnDynamicBarState;
    // Adds the dynamic bars' Close, Auto Hide and Menu caption buttons to a
    // group that has none; false leaves the plain buttons to be made.
    typedef bool (*CreateDynamicNcButtonsFn)(CExtDynamicTabbedControlBar* pGroup);
    static CreateDynamicNcButtonsFn g_pfnCreateDynamicNcButtons;
};

class CExtDockDynTabBar : public CExtDockDynBar
{
    DECLARE_DYNCREATE(CExtDockDynTabBar)
public:
    CExtDockDynTabBar() : CExtDockDynBar(0) {}

    CExtDynTabControlBar* GetGroup() const;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void RecalcNestedLayout() override;
    void OptimizeContainers() override;
    void CollectBars(ExtControlBarArray_t& arr) override { GetBarsInTabOrder(arr); }
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Every member gets the whole client area.
    void LayoutMembers(SIZE* pSize, bool bForce);
    // Members take the group's sizes; a group without selection selects one.
    void SyncMemberSizes(bool bCopySizes, bool bEnsureSelection);
    void GetBarsInTabOrder(ExtControlBarArray_t& arr);
};
