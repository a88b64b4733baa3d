// CExtToolControlBar: the toolkit's docking tool bar, a control bar whose
// client area shows an ordered list of bar buttons it owns. This file holds
// the class; the button list is ExtToolControlBar.cpp, layout and painting
// ExtToolControlBarLayout.cpp and ExtToolControlBarPaint.cpp, mouse input,
// menu tracking and command update ExtToolControlBarInput.cpp.
// Invariant: the content-expand button, when there is one, is the last button.
#pragma once

#include <afxtempl.h>

#include "ExtBarButton.h"
#include "ExtControlBar.h"
#include "ExtCustomizeTips.h"

class CExtBarContentExpandButton;
class CExtPopupScreenTipWnd;

class CExtToolControlBar : public CExtControlBar
{
    DECLARE_DYNCREATE(CExtToolControlBar)
public:
    typedef CArray<CExtBarButton*, CExtBarButton*> ButtonArray_t;

    CExtToolControlBar();
    ~CExtToolControlBar() override;

    // ---- process-wide state -----------------------------------------------------
    static bool g_bMenuTracking; // a button's popup menu is being tracked
    static bool g_bMenuTrackingExpanded;
    // The button the popup callback is painting under its open menu (null
    // otherwise): themes read it to draw the joined look.
    static CExtBarButton* g_pBtnPaintedUnderMenu;
    static bool g_bLargeIcons, g_bShowScreenTips, g_bShowShortcutKeysInTips;
    static UINT g_nMsgTrackButtonMenu;
    static UINT g_nMsgContinueTrackMenu;
    // Closes what any tool bar tracks, and tells every tool bar that menus closed.
    static void CancelAllTracking();
    // The popup callback of a button's menu (cookie: the bar): paints the
    // bar's menu-tracking button joined to the menu.
    static void PaintTrackedButtonInMenu(LPVOID cookie, CDC& dc, CExtPopupMenuWnd& menu, const RECT& rcArea, int side);
    static void BroadcastMenuClosed();
    // Start-up and teardown: the popups' questions about tool-bar tracking.
    static void BuildProcessData();
    static void FreeProcessData();

    // ---- CControlBar / CExtControlBar -----------------------------------------
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void DoPaint(CDC* pDC) override;
    // A bar shown or hidden late lays its buttons out for where it now is.
    DWORD RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool IsFullRowMode() const override;
    CSize GetMinDockedSize(bool bHorz) const override;
    OuterRowData* GetOuterRowData() override { return IsPanelLayout() ? NULL : &m_rowData; }
    int GetHelpHitTestResult(int x, int y) const override;
    bool OnTrackingMouseMove(UINT nFlags, int x, int y) override;
    void OnTimerReleased(UINT nTimerId) override;

    // ---- own operations --------------------------------------------------------
    virtual bool QueryThemeNcMetrics();
    virtual void RemoveAllButtons();
    virtual int GetButtonsCount() const { return (int)m_buttons.GetSize(); }
    // Repaints the whole bar (erasing) now; lays nothing out (RequestRecalc does).
    virtual void RedrawToolBar();
    virtual bool LoadToolBar(UINT nResourceID, COLORREF clrTransparent = RGB(192, 192, 192));
    virtual bool InsertButton(int nPos = -1, UINT nCmdID = 0, bool bDoRecalcLayout = true);
    virtual bool InsertSpecButton(int nPos, CExtBarButton* pButton, bool bDoRecalcLayout = true);
    virtual bool RemoveButton(int nPos, bool bDoRecalcLayout = true);
    virtual bool IsButtonHoverAllowedWhenDisabled(const CExtBarButton*) const { return true; }
    virtual bool SetButtons(CExtCustomizeCmdTreeNode* node);
    virtual bool SetButtonsFromArray(const UINT* ids, int count);
    virtual void GetButtonRect(int nIndex, LPRECT rect) const;
    virtual bool IsKeyTipMode() const { return (m_nOptions & kOptKeyTips) != 0; }
    virtual void SetKeyTipMode(bool on);
    // Keyboard access (ExtBarButtonKeyTips.cpp): the menu bar calls these.
    virtual const CExtCustomizeCmdKeyTip& GetKeyTip() const { return m_keyTip; }
    virtual void SetKeyTip(const CExtCustomizeCmdKeyTip& tip) { m_keyTip.AssignFromOther(tip); }
    void ClearKeyTip() { m_keyTip.RemoveAllKeys(); }
    // The first button taking nChar as its next key; -1 when none.
    virtual int FindButtonByKeyTip(DWORD nChar, CExtCustomizeCmdKeyTip& chain, bool bComplete, bool& bContinue);
    virtual void FilterKeyTips(const CExtCustomizeCmdKeyTip& chain);
    // Shows every button's key tip (positions deferred into *pDefer when given).
    virtual bool OnKeyboardAccessStart(HDWP* pDefer = NULL);
    virtual void OnKeyboardAccessEnd();
    virtual bool IsLargeIcons() const { return g_bLargeIcons; }
    virtual bool IsShowScreenTips() const { return g_bShowScreenTips; }
    virtual bool IsShowShortcutKeysInTips() const { return g_bShowShortcutKeysInTips; }
    virtual CExtBarButton* CreateButtonObject(UINT nCmdID, UINT nStyle = 0);
    virtual CExtBarContentExpandButton* CreateContentExpandButton();
    virtual COLORREF GetButtonIconColor(CDC&, const CExtBarButton*) { return COLORREF(-1); }
    virtual bool TrackButtonMenu(int nIndex, bool bSelectAny = false, bool bDelayedTracking = false,
                                 bool bNoAnimation = false);
    virtual CExtBarButton* GetButtonPtr(int nIndex) const;
    virtual void RedrawButton(int nIndex, bool bUpdateNow = false);
    virtual void UpdateButtonCmdUI(int nIndex);
    virtual void ResolveClientPoint(CPoint& point) const;
    // True when the hover button (or its arrow part) changed.
    virtual bool UpdateHover(int x = -1, int y = -1, bool bUpdateWindow = true);
    // Every visible button but keep that still looks hot loses that look;
    // true when one did.
    bool ClearStaleHover(const CExtBarButton* keep);
    bool UpdateHoverAt(CPoint point, bool bUpdateWindow);
    bool ChangeHover(int hover, CPoint point, bool onArrow);
    // Tells a button it is (or no longer is) the hover button; false when the bar went away.
    bool TellHover(CExtBarButton* b, CPoint point, bool bHover);
    // Every shown, enabled button under the point looks hot (a group together
    // with its hovered button); every other one loses the look. The result is
    // the hover candidate, -1 for none.
    int UpdateHotButtons(CPoint point);
    bool IsHoverNotificationAllowed(CExtBarButton* b) const;
    bool StartsWithMdiDocButton() const;
    int CountOrdinaryButtons() const;
    virtual bool IsMirroredLayout() const { return false; }
    virtual bool IsReversedOrder() const { return false; }
    virtual void RecalcButtonPositions();
    virtual void CalcInsideRectEx(CRect& rect, bool bHorz);
    virtual CSize CalcLayoutSize(int nLength, DWORD dwMode);
    virtual CSize CalcWrappedSize(bool bVertical);
    virtual void WrapToLength(int nLength, bool bVertical);
    virtual int WrapToHeight(int nHeight);
    virtual int WrapToWidth(int nWidth, int nHeight = 32767);
    virtual CSize GetDefaultButtonSize() const { return CSize(23, 22); }
    virtual bool IsChevronBarContentsMenu() const { return true; }
    virtual void OnMenuClosed() {}
    virtual int BeginUpdateLock() { return ++m_nUpdateLock; }
    virtual int EndUpdateLock() { return --m_nUpdateLock; }
    virtual bool IsUpdateLocked() const { return m_nUpdateLock != 0; }
    virtual bool CanUpdateHostedControls(const CExtBarButton*) const { return !IsUpdateLocked(); }
    virtual void UpdateHostedControls();
    virtual bool IsMultiRowLayout() const;
    virtual bool IsMenuBarLike() const { return false; }
    virtual bool IsHotKeptDuringTracking() const { return false; }
    virtual int HitTestButton(int x, int y) const;
    // The visible button at the point having all required and none of the
    // excluded style bits; with nearest, else the closest one, buttons in
    // line with the point first. -1 when none.
    virtual int FindButtonByPoint(int x, int y, UINT required, UINT excluded, bool nearest) const;
    virtual bool AllowsMenuSwitchOnHover(const CExtBarButton*) const { return true; }
    virtual CExtCustomizeSite* GetBarCustomizeSite() const { return m_pBarSite; }
    virtual bool SetBarCustomizeSite(CExtCustomizeSite* site);
    virtual void FillCustomizeBarInfo(CExtCustomizeSite::TOOLBAR_INFO* info);
    virtual void RebuildFromCustomizeNode(CExtCustomizeCmdTreeNode* node, bool bRecalcLayout = true);
    // One check item per customizable button; picking it shows or hides the button.
    virtual void FillChevronCustomizeMenu(CExtPopupMenuWnd* popup);
    virtual int CountNodeButtonsBefore(int nIndex, bool* pbSeparatorBefore = NULL) const;
    virtual bool HasCustomizableButtons() const;
    virtual int FindButtonByMnemonic(TCHAR ch) const;
    virtual int NavigateByKey(UINT nVK, int nCurrent);
    virtual bool AcceptNavigationTarget(UINT, int, CExtBarButton*, CExtBarButton*) { return true; }
    virtual bool GetTabOrderButtons(ButtonArray_t& arr) const;
    virtual bool IsNavigationLineRequired(CExtBarButton*, UINT) const { return false; }
    // Last changes to a button's screen tip and its exclusion rectangle
    // (screen coordinates) before the tip shows.
    virtual void PrepareScreenTip(CExtBarButton*, CExtCustomizeCmdScreenTip&, CRect&) {}
    bool IsCustomizeMode() override;
    // CExtCustomizeSite::ICustomizeDropTarget
    int OnCustomizeDragOver(CExtCustomizeSite::CCmdDragInfo& data, CPoint point, DWORD keyState) override;
    void OnCustomizeDragLeave() override;
    bool OnCustomizeDrop(CExtCustomizeSite::CCmdDragInfo& data, CPoint point, DWORD effect) override;
    // CExtCustomizeSite::ICustomizeDropSource
    void OnCustomizeDragComplete(DWORD effect, bool cancelled, bool* keepActive) override;
    // Customize mode: entering registers the bar's drop target and gives a
    // docked bar with hidden buttons a row of its own; leaving does nothing.
    virtual void OnCustomizeModeEnter();
    virtual void OnCustomizeModeLeave() {}
    // A press on a button in customize mode (or with Alt) selects it and
    // drags its command; true when the press was taken.
    virtual bool OnCustomizePress(int nIndex, CPoint point);
    // A press on the resize edge of the site's active field tracks its
    // width; true when the press was taken for that.
    bool TrackFieldResize(CExtBarButton* button, CPoint point);
    // WM_SETCURSOR over a button: the button may set the cursor.
    bool SetButtonCursor();
    // A right click on a button in customize mode: the site's button
    // context menu; true when the click was taken.
    virtual bool OnCustomizeContextMenu(int nIndex, CPoint point);

    int GetNextVisibleButton(int nFrom, bool bForward, bool bSkipDisabled) const;
    virtual bool OnDeliverButtonCmd(CExtBarButton*) { return false; }

    // ---- non-virtual helpers -------------------------------------------------------
    CExtBarButton* GetButton(int nIndex) const { return GetButtonPtr(nIndex); }
    int CommandToIndex(UINT nCmdID) const;
    int FindButtonIndex(const CExtBarButton* button) const;
    // Removes a button in customize mode with its node (the context menu's
    // "Delete"). The separator in front of it goes with it; without one, the
    // separator behind it goes and the next button joins the group before.
    void RemoveCustomizedButton(int index);
    UINT GetButtonID(int nIndex) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    bool IsContentExpandButton(int nIndex) const;
    bool EnsureContentExpandButton();
    CExtBarContentExpandButton* GetContentExpandButton() const { return m_pContentExpand; }
    bool SetButtonCtrl(int nIndex, CWnd* wnd, bool bSelfDeleting = false);
    bool SetButtonMenu(int nIndex, HMENU hMenu, bool bMenuBarPopup = false, bool bDestroy = true, bool bRecalc = true);
    bool SetButtonAppendMdiWindowsMenu(int nIndex, bool on = true);
    int GetWrapKind() const;
    bool IsPanelLayout() const { return (m_nOptions & kOptPanelLayout) != 0; }
    bool IsHorzLayout() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || IsPanelLayout(); }
    // The bar's re-layout request: base request, positions, repaint.
    virtual void RequestRecalc();
    int GetMenuTrackingButton() const { return m_nBtnIdxMenuTracking; }
    int GetPressedButton() const { return m_nBtnIdxCapture; }
    int GetHoverButton() const { return m_nBtnIdxHover; }
    void SetMenuTrackingButton(int nIndex);
    // The font the bar measures and paints its texts with.
    virtual CFont* GetBarFont(bool bHorz) const;
    // Row strips behind the buttons of a floating bar, in client coordinates.
    bool CalcRowRects(CArray<CRect, CRect>* rows, CDC* pDC);
    // The tool bar a child window sits in, climbing no further than the first
    // top-level (non-child) window; null when there is none.
    static CExtToolControlBar* FindHostingBar(HWND hWnd);
    // Paints the row strips of the bar hosting child behind it; false when
    // the child sits in no bar with split row backgrounds.
    static bool ToolBarRowQuery(CWnd* child, CDC& dc, bool bClientCoords = true);

    enum : BYTE
    {
        kOptShowHidePanels = 0x01,
        kOptPanelLayout = 0x02,
        // A bar in a dialog that paints its chevron's joint as a framed bar does.
        kOptFramedLook = 0x04,
        kOptKeyTips = 0x10,
    };
    enum : BYTE
    {
        kLayoutFullRow = 0x01,
        kLayoutReentry = 0x02,
    };

    CExtBarContentExpandButton* m_pContentExpand;
    ButtonArray_t m_buttons;
    BYTE m_nOptions;
    CExtCustomizeCmdKeyTip m_keyTip;
    CPoint m_ptHover;
    OuterRowData m_rowData;
    BYTE m_nLayoutFlags;
    int m_nBtnIdxMenuTracking, m_nBtnIdxCapture, m_nBtnIdxHover;
    int m_nUpdateLock;
    CExtCustomizeSite* m_pBarSite;
    CExtBarButton* m_pDragSourceButton;
    CExtBarButton* m_pDropTargetButton;
    int m_nDropPos;
    BYTE m_nCustomizeFlags;
    // Bit 0: at the last hover update the pointer was on the hover button's
    // arrow part; bits 1 and 2: arrow navigation (ribbon pages only).
    BYTE m_nStateFlags;
    enum : BYTE
    {
        kStateHoverOnArrow = 0x01,
    };
    // The hovered button's node screen tip; made on first use, owned.
    CExtPopupScreenTipWnd* m_pScreenTipWnd;

protected:
    void PlaceContentExpand(const CRect& rcClient, CRect& rcUsable, bool bHorz, bool bFloat);
    // The bar's own tip of the hovered button: its text in the shared tip
    // window, or its node's screen tip in the bar's screen-tip window. True
    // when a tip already on screen was moved over another rectangle.
    bool ShowHoverTip(CPoint point);
    void HideScreenTip();
    void DeleteButton(CExtBarButton* button);
    void RemoveDraggedButton(int index);
    void RemoveNodeButton(int index, CExtCustomizeCmdTreeNode* node, bool ownSeparator, bool nextSeparator);
    CExtBarButton* GroupNeighbour(int index, bool front) const;
    int MoveGroupMark(int c, int pos);
    void ApplyGroupMark(int index);
    bool RemoveSeparatorAt(int index);
    void RelayoutAfterCustomize();
    bool InsertAt(int nPos, CExtBarButton* button, bool bRecalc);
    bool IsShownInLayout(int i) const;
    int NcExtent(bool bHorz) const;
    bool IsResizingOrDragging() const;
    // The screen position of a client point lies over this bar (or a frameless ribbon's parent).
    bool IsScreenPointOverBar(CPoint point) const;
    void ClearIndices() { m_nBtnIdxMenuTracking = m_nBtnIdxCapture = m_nBtnIdxHover = -1; }

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg LRESULT OnTrackButtonMenu(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The chevron at the end of a docked bar: it lists the buttons that did
// not fit (not owned: they stay the bar's), the frame's panels and the
// add-or-remove entries. ExtBarContentExpandButton.cpp.
class CExtBarContentExpandButton : public CExtBarButton
{
    DECLARE_DYNCREATE(CExtBarContentExpandButton)
public:
    explicit CExtBarContentExpandButton(CExtToolControlBar* bar = NULL);
    bool IsContentExpandButton() const override { return true; }
    CSize CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz) override;
    void PaintButton(CDC& dc, bool bPaintParentChain, bool bPaintChildren, bool bChildrenNearestOnly) override;
    CString GetText() const override { return CString(); }
    bool IsAbleToTrackMenu() const override { return true; }
    bool IsAbleToTrackMenu(bool) const override { return true; }
    bool PutToPopupMenu(CExtPopupMenuWnd*) override { return false; }
    UINT GetTrackPopupFlags() const override;
    int OnTrackPopup(CPoint point, bool bSelectAny, bool bForceNoAnimation) override;
    void OnClick(CPoint point, bool bDown) override;
    int OnToolHitTest(CPoint point, TOOLINFO* pTI) override;
    bool IsCustomizeDropTarget() const override { return false; }
    CExtCustomizeCmdTreeNode* GetCmdNode(bool = false) const override { return NULL; }
    void SetInitialCmdNode(CExtCustomizeCmdTreeNode*) override {}
    void SetCmdNode(CExtCustomizeCmdTreeNode*) override {}
    CExtCustomizeCmdTreeNode* OnCustomizeNodeInit(CExtCustomizeSite*, CExtCustomizeCmdTreeNode*) override
    {
        return NULL;
    }
    // No hidden buttons and no panel list: nothing to open.
    bool IsEmptyChevron() const;
    // Fills the chevron's popup; the popup's track flags are already set.
    bool FillChevronMenu(CExtPopupMenuWnd* popup);

    CArray<CExtBarButton*, CExtBarButton*>& GetButtons() { return m_arrHidden; }
    CArray<CExtBarButton*, CExtBarButton*> m_arrHidden;
};
