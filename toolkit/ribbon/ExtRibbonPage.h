// CExtRibbonPage: a menu bar that shows the buttons of one ribbon node tree
// and is its own customization site; it sorts its buttons into groups, tab
// pages, right-side and quick access buttons. CExtRibbonBar: the docked
// ribbon with the tab line, the selected tab page, the file button and the
// minimised mode. Layout and painting come in their own files.
#pragma once

#include <vector>

#include "foundation/ExtNcFrame.h"
#include "toolbars/ExtCustomizeSite.h"
#include "toolbars/ExtMenuControlBar.h"

#include "ExtRibbonGalleryEvents.h"

class CExtRibbonNode;
class CExtRibbonButton;
class CExtRibbonButtonGroup;
class CExtRibbonButtonFile;
class CExtRibbonButtonQuickAccessContentExpand;
class CExtRibbonPopupMenuWnd;
class CExtPopupMenuWnd;

class CExtRibbonPage : public CExtMenuControlBar, public CExtCustomizeSite, public IExtRibbonGalleryEvents
{
    DECLARE_DYNCREATE(CExtRibbonPage)
public:
    // Host flags.
    enum : DWORD
    {
        hostPopup = 0x1,
        hostMinimizedPage = 0x2,
    };
    // Ribbon flags.
    enum : DWORD
    {
        ribbonExpanded = 0x1,
        ribbonQuickAccessAbove = 0x2,
    };
    // Layout flags.
    enum : DWORD
    {
        layoutCacheEnabled = 0x1,
        layoutCollapsePass = 0x2,
        layoutResetPending = 0x4,
    };
    // A layout value that is not measured yet.
    static const int kNotMeasured = -32767;

    CExtRibbonPage();
    ~CExtRibbonPage() override;

    // ---- tool bar ------------------------------------------------------------
    CExtBarButton* CreateButtonObject(UINT nCmdID, UINT nStyle = 0) override;
    // Inserts, then sorts the button into the page's lists.
    bool InsertSpecButton(int nPos, CExtBarButton* pButton, bool bDoRecalcLayout = true) override;
    void RemoveAllButtons() override;
    bool RemoveButton(int nPos, bool bDoRecalcLayout = true) override;
    void RecalcButtonPositions() override;
    // Zero borders and no gripper, whatever the theme says.
    bool QueryThemeNcMetrics() override;
    // Builds the buttons of a ribbon node tree; any other node leaves the
    // page empty with no root.
    bool SetButtons(CExtCustomizeCmdTreeNode* node) override;
    // Only clears the ribbon.
    bool SetButtonsFromArray(const UINT* ids, int count) override;
    // Maps the page to its frame's profile and attaches the page's own
    // customization site (not for a popup-hosted page).
    void PreSubclassWindow() override;
    // No rebuild from the frame's menu; in an MDI frame the document
    // button among the right-side buttons follows the active child.
    bool UpdateMenuBar(bool bRelayout = true) override;
    // The last right-side button, when an MDI document button, shows while
    // a maximised child is active and is bound to it; true on a change.
    bool SyncMdiButtons(bool bRecalc) override;
    bool OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage, WPARAM& wParam, LPARAM& lParam) override;

    // ---- page operations -------------------------------------------------------
    virtual int GetSelectedTabPageIndex() const { return -1; }
    virtual bool SelectTabPage(int index, bool animate = false) { return (void)index, (void)animate, false; }
    virtual void RegisterCommandCategories(CExtCustomizeCmdTreeNode* node, LPCTSTR category);
    virtual void ResetGroupSizes();
    virtual void ResetLayout(bool deferred = false);
    virtual bool IsLayoutCacheEnabled() const { return (m_dwLayoutFlags & layoutCacheEnabled) != 0; }
    virtual void EnableLayoutCache(bool on);
    virtual void UpdateRibbonLayout();
    virtual bool IsRibbonExpanded() const { return (m_dwRibbonFlags & ribbonExpanded) != 0; }
    virtual void SetRibbonExpanded(bool expanded, bool update = true);
    virtual bool IsQuickAccessAbove() const { return (m_dwRibbonFlags & ribbonQuickAccessAbove) != 0; }
    virtual void SetQuickAccessAbove(bool above, bool update = true);
    virtual void ComputeSizeLevelRange();
    // ---- layout (ExtRibbonLayout.cpp) -------------------------------------------
    // Every child of parent (every group when null) not hidden-styled goes to
    // the level; shown or hidden under a parent; groups uncollapsed on request.
    virtual void ApplyGroupSizeLevel(CExtBarButton* parent, int level, bool show = true, bool hide = false,
                                     bool uncollapse = false);
    // The number of changes made to bring the button to the level.
    virtual int ReduceGroup(CExtBarButton* button, int level, bool collapseMode);
    // Right to left, at most maxChanges; direction 0 takes items above the
    // level, 1 those below; byCollapse compares collapse levels.
    virtual int ReduceGroups(CExtBarButton* parent, int level, int maxChanges, int direction, bool byCollapse);
    // Total width and height of the visible groups; count receives their number.
    virtual CSize MeasureGroups(CDC& dc, int x, int y, int* count = NULL);
    virtual void PlaceGroups(CDC& dc, const CRect& area);
    virtual void PlaceTabLine(CDC& dc, int left, int top, int right, int bottom);
    virtual CRect GetGroupAreaMargins() const { return CRect(3, 3, 3, 3); }
    virtual int GetTabLineHeight() const { return 0; }
    virtual int GetTabLineOverlap() const { return 0; }
    virtual void AdjustTabLineRect(CRect& rect) { (void)rect; }
    // Lays out in a client rectangle of the given size (the window's when
    // none); the layout of RecalcButtonPositions.
    void LayoutInClient(CDC& dc, const CRect& client);
    virtual int GetToolGroupRowCount() const { return 2; }
    // The ribbon's height: caption band, tab line, group area and quick
    // access below; width the given length, or the parent's client width.
    CSize CalcLayoutSize(int nLength, DWORD dwMode) override;
    // The quick access toolbar below the ribbon: its strip height (0 above
    // or on a plain page), the theme's strip height and alignment (0 centred,
    // 1 right, others left).
    virtual int GetQuickAccessBelowHeight() const { return 0; }
    virtual int GetQuickAccessStripHeight() const;
    virtual int GetQuickAccessStripAlignment() const;
    // Space the frame caption takes above the tab line (caption band, and
    // border and band again when integrated without composition).
    int GetCaptionBandSpace() const { return GetTabLineTop(); }

    // ---- group metrics (the theme's answers) ----------------------------------
    virtual int GetGroupAreaHeight(const CExtRibbonButtonGroup* group) const;
    virtual int GetGroupCaptionHeight(const CExtRibbonButtonGroup* group) const;
    virtual bool IsGroupCaptionOnTop(const CExtRibbonButtonGroup* group) const;
    virtual bool HasGroupCaption(const CExtRibbonButtonGroup* group) const;
    virtual CRect GetGroupCaptionRect(const CExtRibbonButtonGroup* group) const;
    // The group's rectangle less its margins and caption.
    virtual CRect GetButtonContentRect(const CExtRibbonButtonGroup* group) const;
    // Spacing between groups.
    virtual int GetButtonSpacing() const;
    // Margins of a button inside its group, and of a group on the page: the
    // theme's, asked here so that a page can change them.
    virtual CRect GetButtonMargins(const CExtRibbonButton* button) const;
    virtual CRect GetButtonMargins(const CExtRibbonButtonGroup* group) const;
    virtual DWORD GetButtonNodeFlags(const CExtBarButton* button) const;
    // A popup-hosted page that shows one collapsed group's content.
    bool IsShowingCollapsedGroup() const { return (m_dwHostFlags & (hostPopup | hostMinimizedPage)) == hostPopup; }
    virtual BYTE GetTabSeparatorIntensity() const { return m_nTabSeparatorIntensity; }

    int FindGroupButton(const CExtBarButton* button) const { return Find(m_arrGroups, button); }
    CExtBarButton* GetGroupButton(int i) const { return At(m_arrGroups, i); }
    int GetGroupButtonCount() const { return (int)m_arrGroups.GetSize(); }
    int FindTabPageButton(const CExtBarButton* button) const { return Find(m_arrTabPages, button); }
    CExtBarButton* GetTabPageButton(int i) const { return At(m_arrTabPages, i); }
    int GetTabPageButtonCount() const { return (int)m_arrTabPages.GetSize(); }
    int FindRightButton(const CExtBarButton* button) const { return Find(m_arrRight, button); }
    CExtBarButton* GetRightButton(int i) const { return At(m_arrRight, i); }
    int GetRightButtonCount() const { return (int)m_arrRight.GetSize(); }
    int FindQuickAccessButton(const CExtBarButton* button) const { return Find(m_arrQuickAccess, button); }
    CExtBarButton* GetQuickAccessButton(int i) const { return At(m_arrQuickAccess, i); }
    int GetQuickAccessButtonCount() const { return (int)m_arrQuickAccess.GetSize(); }
    CExtRibbonButtonQuickAccessContentExpand* GetQuickAccessExpandButton() const { return m_pQuickAccessExpand; }

    // The page this one forwards to: itself when not in a popup; the
    // owner's page (walked while that is popup-hosted); null when the owner
    // window is gone.
    CExtRibbonPage* GetOwnerRibbonPage();
    // Hosting in a popup: owner and opener pages.
    void SetPopupHost(HWND owner, HWND opener, bool minimizedPage);
    bool IsPopupHosted() const { return (m_dwHostFlags & hostPopup) != 0; }
    CExtRibbonNode* GetRibbonRoot() const { return m_pRibbonNode; }

    // ---- painting (ExtRibbonPaint.cpp) ------------------------------------------
    void DoPaint(CDC* pDC) override;
    // The theme's ribbon font, the default font while it has none.
    CFont* GetBarFont(bool bHorz) const override;
    void PaintBackground(CDC& dc) override;
    // Height of the frame caption band above the tab line; the frame border
    // in *border. A page has none.
    virtual int GetCaptionBandHeight(int* border = NULL) const { return (border != NULL ? *border = 0 : 0), 0; }
    virtual bool IsCaptionIntegrated() const { return false; }
    virtual bool IsCaptionComposited() const { return false; }
    // Top of the tab line: the caption band, twice with the frame border
    // when the band is integrated without composition.
    int GetTabLineTop() const;
    DWORD GetLayoutFlags() const { return m_dwLayoutFlags; }
    int GetMinSizeLevel() const { return m_nLevelMin; }
    int GetMaxSizeLevel() const { return m_nLevelMax; }

    // ---- customization site, forwarded to the owner page ---------------------
    CWnd* GetFrame() override;
    CWnd* GetAccelFrame() override;
    bool IsCustomizeMode() const override;
    LPVOID SetActiveItem(LPVOID item, HWND hWnd = NULL) override;
    LPVOID GetActiveItem(HWND* hWnd = NULL) override;
    CExtCustomizeCmdTreeNode* GetDraggedNode() override;
    CExtCustomizeCmdTreeNode* SetDraggedNode(CExtCustomizeCmdTreeNode* node) override;
    bool DoDragCommand(CExtCustomizeSite::ICustomizeDropSource* source, DWORD_PTR initialNode,
                       CExtCustomizeCmdTreeNode* node, const RECT* startRect = NULL) override;
    CExtCustomizeCmdTreeNode* FindNodeByCmd(UINT id) override;
    // (ExtRibbonPageCommands.cpp)
    HWND GetCustomizeFormWnd() override;
    LPVOID GetAuxObject() override;
    bool SetAuxObject(LPVOID object) override;
    CExtPopupMenuWnd* TrackCustomizePopup(CExtCustomizeCmdTreeNode* node, const RECT* exclude, int x, int y,
                                          UINT flags) override;
    CExtCustomizeCmdTreeNode* GetCustomizePopupNode() override;
    CExtPopupMenuWnd* GetCustomizePopup() override;
    CExtBarButton* CreateButtonFromNode(CExtToolControlBar* bar, CExtCustomizeCmdTreeNode* initial,
                                        CExtCustomizeCmdTreeNode* node, bool flag = false) override;
    void InsertNodeButton(CCmdDragInfo& data, CExtToolControlBar* bar, int index, bool recalc = true) override;
    bool ButtonContextMenu(CExtBarButton* button, CPoint point, CWnd* wnd) override;
    bool ButtonContextMenu(CExtCustomizeCmdTreeNode* initial, CExtCustomizeCmdTreeNode* node, CExtCmdItem* cmd,
                           bool* deleteRequested, bool allowGroup, CObject* owner) override;
    // Refreshes and redraws the page's shown buttons of the command; their count.
    int UpdateCmdButtons(UINT id = 0, bool updateNow = false) override;
    bool IsCmdForAllCommands(CExtCmdItem* item) override;
    bool IsCmdForAllCommandsEx(CExtCmdItem* item) override;
    bool IsCmdCustomizable(CExtCmdItem* item) override;
    void GetButtonImageSet(CExtCustomizeCmdTreeNode* initial, CExtCustomizeCmdTreeNode* node, CExtCmdItem* cmd,
                           CObject* owner, UINT* firstId, CExtBitmap* images, int* columns, int* rows, CSize* cell,
                           COLORREF* transparent) override;
    bool DoCustomize(bool post = false) override;
    bool RegisterDropTarget(CExtCustomizeSite::ICustomizeDropTarget* target, CWnd* wnd) override;
    bool UnregisterDropTarget(CExtCustomizeSite::ICustomizeDropTarget* target) override;
    bool OnCustomizeDrop(CExtCustomizeSite::CCmdDragInfo& data, CPoint point, DWORD effect) override;
    void OnCustomizeDragComplete(DWORD effect, bool cancelled, bool* keepActive) override;

    // ---- popups (ExtRibbonPopups.cpp) ------------------------------------------
    bool IsShowingMinimizedPage() const { return (m_dwHostFlags & hostMinimizedPage) != 0; }
    // The popups this page opened; both owned by the page and reused.
    CExtRibbonPopupMenuWnd* GetGroupPopup() const { return m_pPopupGroup; }
    CExtRibbonPopupMenuWnd* GetMinimizedPagePopup() const { return m_pPopupPage; }
    // A collapsed group's content in a popup below its button; false when
    // nothing opened.
    virtual bool ShowGroupPopup(CExtBarButton* group, bool byKeyboard = false);
    // Destroys the windows of both popups; the objects stay for reuse.
    void ClosePopups();
    // Posts WM_CLOSE to the popup of every popup-hosted page up the owner chain.
    void ClosePopupChain();
    // A popup-menu tree closed somewhere: popups not in use close.
    void OnMenuClosed() override;
    // A command chosen in a popup-hosted page closes the popup chain.
    bool OnDeliverButtonCmd(CExtBarButton* button) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A colour, setting, display or theme change reaches the node tree too.
    void NotifyRootOfSystemChange(UINT message, WPARAM wParam, LPARAM lParam);
    // A new theme: the tree's icons follow it and the layout is reset.
    void OnPaintManagerChanged(CExtPaintManager* pm) override;
    // Not for a page in a popup.
    void ActivateHostFrame() override;
    // The deepest visible button at the point (a child before its group).
    int HitTestButton(int x, int y) const override;

    // ---- input (ExtRibbonInput.cpp) --------------------------------------------
    // The wheel over the ribbon; true when it switched the tab page. A page never does.
    virtual bool OnRibbonMouseWheel(UINT flags, short delta, CPoint point)
    {
        return (void)flags, (void)delta, (void)point, false;
    }
    // Visible, shown, enabled and without child buttons.
    static bool IsKeyboardReachable(const CExtBarButton* button);
    // Keyboard mode on the first keyboard-reachable button (a popup opened
    // from the keyboard); nothing without one.
    void TrackFirstReachableButton();
    // Hover tracking never updates the window at once (ExtRibbonHover.cpp).
    bool UpdateHover(int x = -1, int y = -1, bool bUpdateWindow = true) override;
    // The command's shortcut in parentheses after the caption (or the text
    // without one); a tip of the groups opens just below the ribbon.
    void PrepareScreenTip(CExtBarButton* button, CExtCustomizeCmdScreenTip& tip, CRect& exclude) override;
    // g_nMsgNotifyMenuClosed: a non-zero wParam closes the popup chain;
    // passed down to the pages of the open popups.
    void OnRibbonMenuClosedMsg(WPARAM wParam, LPARAM lParam);
    // ---- keyboard (ExtRibbonKeyboard.cpp) -------------------------------------
    // File button, quick access above, selected tab page, right-side
    // buttons, the groups' buttons, quick access below.
    bool GetTabOrderButtons(ButtonArray_t& arr) const override;
    // Small and medium ribbon buttons and tool group members move along their row.
    bool IsNavigationLineRequired(CExtBarButton* button, UINT nVK) const override;
    // Left and Right never go from a child button onto a tab page button.
    bool AcceptNavigationTarget(UINT nVK, int pass, CExtBarButton* from, CExtBarButton* to) override;
    // A refused arrow keeps the tracked button.
    int NavigateByKey(UINT nVK, int nCurrent) override;
    // Showing a minimised tab page, keys go to the open group popup's page.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // ---- the file menu's footer buttons (ExtRibbonGalleryPopup.cpp) -----------
    // Asked and run by the file menu through its registered messages. The
    // icon and text of Options (0x400000) or Exit (0x800000): the resources'
    // unless given, then the file button's answer (stored in *byFileButton);
    // false for another code.
    virtual bool QueryFileMenuFooterButton(DWORD code, CExtCmdIcon& icon, CString& text, bool* byFileButton = NULL);
    // The file button's handler, else Options opens the bar's options dialog
    // and Exit closes the frame.
    virtual void OnFileMenuFooterButton(DWORD code);
    // Closes the frame (WM_SYSCOMMAND SC_CLOSE) unless it is a child window.
    void CloseRibbonFrame();

    // ---- right button (ExtRibbonContextMenu.cpp) ----------------------------------
    // The button's context menu, else (unless buttonOnly) the ribbon's, at a
    // client point; a popup-hosted page asks its owner bar, with that bar's
    // button of the same command. True when a menu was shown.
    virtual bool TrackContextMenuAt(CExtBarButton* button, UINT flags, CPoint point, bool buttonOnly = false);
    // The page's top-level-or-child button that stands for a button of a
    // popup-hosted copy: same class and command, and for id 0 the same node name.
    CExtBarButton* FindSameCommandButton(const CExtBarButton* button) const;

    // ---- key tips (ExtRibbonKeyTips.cpp) ---------------------------------------
    // The automatic key tips of the visible quick access buttons.
    virtual void AssignQuickAccessKeyTips();
    // The key tips of the tab line (top level: file button, quick access,
    // tab pages, right side) and of the groups; both false ends the display.
    virtual void ShowKeyTips(bool topLevel, bool groups);
    // Alt: the top-level key tips when armed (a popup-hosted page: always its
    // groups'), else the groups'; nothing while the application is losing
    // activation or the page may not hover.
    bool OnKeyboardAccessStart(HDWP* pDefer = NULL) override;
    // Hides every key tip and arms the top level again.
    void OnKeyboardAccessEnd() override;
    bool IsTopLevelKeyTipsArmed() const { return m_bTopLevelKeyTips; }
    void SetTopLevelKeyTipsArmed(bool on) { m_bTopLevelKeyTips = on; }
    // Entry i of the quick access key tips: "1".."9", "09".."01", then a digit
    // and a letter ("0A".."9Z"); empty past the end.
    static CString GetQuickAccessKeyTipText(int index);
    static const int kQuickAccessKeyTipCount = 278;

protected:
    // The menu bar's filter for a key, activation or wheel message of the
    // frame; true when taken.
    bool FilterFrameKey(LRESULT& lResult, HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);

public:
    // ---- saved state (ExtRibbonQuickAccess.cpp) ------------------------------------
    // The site's state, then the ribbon flags (quick access above, expanded).
    bool SerializeState(CArchive& ar, bool enableThrow = false) override;

    // ---- gallery events (ExtRibbonPageGallery.cpp) -----------------------------
    // A popup-hosted page passes each on to its owner page; any other page
    // ignores them, except that an item click ends the menus.
    void OnGalleryCreated(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup) override;
    void OnGalleryItemClicked(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                              CExtToolBoxWnd::Item* item) override;
    void OnGalleryItemInserted(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                               CExtToolBoxWnd::Item* item) override;
    void OnGalleryItemRemoved(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                              CExtToolBoxWnd::Item* item) override;
    void OnGalleryExpandedChanged(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                  CExtToolBoxWnd::Item* oldItem, CExtToolBoxWnd::Item* newItem) override;
    void OnGallerySelectionChanged(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                   CExtToolBoxWnd::Item* oldItem, CExtToolBoxWnd::Item* newItem) override;
    void OnGalleryHoverChanged(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                               CExtToolBoxWnd::Item* oldItem, CExtToolBoxWnd::Item* newItem) override;
    // Posted to the page by an item click: the clicked gallery is still in
    // its own message then, so its popup may not go at once. lParam: the
    // gallery's parent popup menu window, or null.
    static UINT GalleryMenusEndMessage();
    void EndGalleryMenus(HWND galleryMenu);
    // The popup hosting this page and the page it passes gallery events to; null outside a popup.
    CExtRibbonPopupMenuWnd* GetHostPopup() const;
    CExtRibbonPage* GetGalleryEventsOwner() const;

protected:
    // The mouse button messages the page takes for itself (right button
    // down, swallowed ups and double clicks, activation in a popup).
    bool OnRibbonMouseButton(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

protected:
    typedef CArray<CExtBarButton*, CExtBarButton*> Buttons_t;
    static int Find(const Buttons_t& list, const CExtBarButton* button);
    static CExtBarButton* At(const Buttons_t& list, int i);
    void ClassifyButton(CExtBarButton* button);
    // A command below a tab page that the page's profile knows: its icon
    // from the node at 16 x 16, and its entry in the category.
    void RegisterNodeCommand(CExtCustomizeCmdTreeNode* node, LPCTSTR category);
    void ForgetButton(CExtBarButton* button);
    // Steps shared by the page's and the bar's SetButtons; false when the
    // root did not change or is gone.
    bool TakeRoot(CExtCustomizeCmdTreeNode* node);
    void RegisterRoot();
    void DeleteOwnedRoot();
    void DeletePopups();
    void CloseMinimizedPagePopup();
    // The cached reduction; false when the groups keep their places.
    bool ReduceCached(CDC& dc, CRect& area, int width);
    void ReduceUncached(CDC& dc, CRect& area, int width);
    bool FitsAtLevel(CDC& dc, CRect& area, int width, int level, int startLevel, bool collapse, CSize& measured);

    HWND m_hWndOwner;
    HWND m_hWndOpener;
    DWORD m_dwHostFlags;
    CExtRibbonNode* m_pRibbonNode;
    Buttons_t m_arrGroups;
    Buttons_t m_arrTabPages;
    Buttons_t m_arrRight;
    Buttons_t m_arrQuickAccess;
    CExtRibbonButtonQuickAccessContentExpand* m_pQuickAccessExpand;
    int m_nLevelMin;
    int m_nLevelMax;
    int m_nCachedWidth;
    int m_nNeededWidth;
    int m_nReachedLevel;
    DWORD m_dwLayoutFlags;
    DWORD m_dwRibbonFlags;
    BYTE m_nTabSeparatorIntensity;
    // The client rectangle of the last layout.
    CRect m_rcLayoutClient;
    // Set while the client paints into a 32-bit memory DC over glass.
    bool m_bPaintOnGlass = false;
    CExtRibbonPopupMenuWnd* m_pPopupGroup;
    CExtRibbonPopupMenuWnd* m_pPopupPage;
    // The next Alt shows the top-level key tips.
    bool m_bTopLevelKeyTips = true;
    // The frame message the keyboard filter saw last.
    MSG m_msgLastFrameKey = {};
};

class CExtRibbonNodeTabPageCollection;

class CExtRibbonBar : public CExtRibbonPage, public CExtNcFrameImpl::IExtNcFrameImplBridge
{
    DECLARE_DYNCREATE(CExtRibbonBar)
public:
    CExtRibbonBar();
    ~CExtRibbonBar() override;

    bool SetButtons(CExtCustomizeCmdTreeNode* node) override;
    int GetSelectedTabPageIndex() const override;
    bool SelectTabPage(int index, bool animate = false) override;
    // Called around a selection change; a false answer refuses it.
    virtual bool OnTabPageSelecting(int oldIndex, int newIndex, bool animate);
    virtual void OnTabPageSelected(int oldIndex, int newIndex);
    virtual bool IsMinimizedPagePopupEnabled() const { return m_bMinimizedPagePopup; }
    virtual void EnableMinimizedPagePopup(bool on);
    // The selected tab page in a popup below the tab line of a minimised
    // ribbon (ExtRibbonPopups.cpp); false when it did not open.
    virtual bool ShowMinimizedPagePopup(CExtBarButton* tabButton, bool byKeyboard = false);
    // A tab page button selects its page and, minimised, opens it in the popup.
    bool OnDeliverButtonCmd(CExtBarButton* button) override;
    virtual void SetRibbonExpandedUpdate(bool expanded);
    // The file button at index 0; false (and no button) when it cannot be inserted.
    virtual bool CreateFileButton();
    CExtRibbonButtonFile* GetFileButton() const { return m_pFileButton; }
    // A client point over the file button as the button may use it: kept on
    // glass or where the bar and its top-level window answer HTCLIENT, else
    // (32767, 32767), which drops the event (ExtRibbonFileButtonInput.cpp).
    CPoint TranslateFileButtonPoint(CPoint point) const;
    static const int kPointDropped = 32767;
    // Runs the options dialog modally (ExtRibbonOptionsDialog.cpp); pageIndex
    // is the template id of the page shown first, 0 the quick access page.
    virtual void ShowOptionsDialog(int pageIndex = -1);
    // Appends the options dialog's page classes: the quick access page's.
    virtual void QueryOptionsPages(CArray<CRuntimeClass*, CRuntimeClass*>& pages);

    // ---- input (ExtRibbonInput.cpp) --------------------------------------------
    // Steps to the neighbouring tab page: no wrap-around, nothing while
    // minimised, in keyboard mode or with the focus inside the bar.
    bool OnRibbonMouseWheel(UINT flags, short delta, CPoint point) override;
    // Left and Right travel the tab line: file button, quick access, tab
    // pages, right-side buttons; landing on a tab page selects it.
    int NavigateByKey(UINT nVK, int nCurrent) override;
    // A point over the file button hovers nothing unless the caption is
    // composited or bar and frame both take it as client (ExtRibbonHover.cpp).
    bool UpdateHover(int x = -1, int y = -1, bool bUpdateWindow = true) override;
    // The wheel reaching the frame over this bar or its parent switches the
    // tab page (the bar may be out of the focus chain); else the menu bar's filter.
    bool FilterFrameMessage(MSG* pMsg) override;

    // ---- tab line (ExtRibbonBarLayout.cpp) -------------------------------------
    int GetTabLineHeight() const override;
    int GetQuickAccessBelowHeight() const override;
    // The file button, then the quick access toolbar below the ribbon or on
    // the tab line, then the page's tab and right-side buttons.
    void PlaceTabLine(CDC& dc, int left, int top, int right, int bottom) override;
    // Where the quick access toolbar was placed; empty when none.
    CRect GetQuickAccessRect() const { return m_rcQuickAccess; }

    // ---- quick access toolbar and saved state (ExtRibbonQuickAccess.cpp) -----------
    // The page's state, then the quick access entries: defaults visible or
    // hidden and the user-added commands, which load after all defaults.
    bool SerializeState(CArchive& ar, bool enableThrow = false) override;
    // The button index the last button context menu was opened for; -1 none.
    int GetContextMenuTarget() const { return m_nContextMenuTarget; }
    void SetContextMenuTarget(int index) { m_nContextMenuTarget = index; }
    // The quick access menu's commands (add, remove, customize, reset,
    // below, above, minimise); false for any other id.
    virtual bool OnQuickAccessCommand(UINT id);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The operations behind the commands; the target is a button index.
    virtual bool QuickAccessAdd(int target);
    virtual bool QuickAccessRemove(int target);
    // Asks first (Yes resets); false when refused.
    virtual bool QuickAccessReset(bool ask = true);
    virtual void QuickAccessPlace(bool above);
    // A quick access button whose node the user added.
    static bool IsUserQuickAccessButton(const CExtBarButton* button);
    // Menu 30510 for a button (null: free ribbon space) with the items that
    // apply; null when it cannot be loaded. The caller owns it.
    virtual CExtPopupMenuWnd* CreateQuickAccessMenu(CExtBarButton* target);
    // The context menus at a client point; true when a menu was shown.
    virtual bool TrackRibbonContextMenu(UINT flags, CPoint point);
    virtual bool TrackButtonContextMenu(CExtBarButton* button, UINT flags, CPoint point);

protected:
    CExtRibbonNodeTabPageCollection* GetTabPageCollection() const;

public:
    // ---- painting and the frame caption (ExtRibbonPaint.cpp, ExtRibbonCaption.cpp)
    // The off-screen rectangle that tells the frame a caption element has no place.
    static const RECT kHiddenRect;
    enum : DWORD
    {
        barPaintingNonClient = 0x1,
        barPaintingCaption = 0x2,
    };
    void DoPaint(CDC* pDC) override;
    void PaintBackground(CDC& dc) override;
    bool IsCaptionIntegrated() const override;
    bool IsCaptionComposited() const override;
    int GetCaptionBandHeight(int* border = NULL) const override;
    // Places the file button and (above, in the caption) the quick access
    // buttons in the caption band; false when the caption does not take them.
    virtual bool LayoutCaptionQuickAccess(CDC& dc);
    // Turns a client mouse message in the caption strip into its non-client
    // form for the frame; the bar handles the message afterwards in any case.
    virtual void RouteCaptionMouseMessage(UINT message, UINT flags, CPoint point);
    // Asks each non-child window up the parent chain for its themed frame.
    CExtNcFrameImpl* FindNcFrameImpl();
    CExtNcFrameImpl* GetNcFrameImpl() const { return m_pNcFrameImpl; }
    const CRect& GetCaptionQuickAccessRect() const { return m_rcCaptionQuickAccess; }
    const CRect& GetCaptionTextRect() const { return m_rcCaptionText; }
    const CString& GetCaptionSeparator() const { return m_strCaptionSeparator; }
    // The paint manager draws the quick access toolbar in this bar's caption.
    bool IsQuickAccessInCaption() const;
    bool TrackSystemMenu(CWnd* pWnd, const POINT* pt, bool bSelectFirst, const RECT* exclude = NULL,
                         int nTrackFlags = -1, bool bCombined = false) override;

    // ---- the frame's bridge ---------------------------------------------------------
    HWND GetBridgeHwnd() const override { return m_hWnd; }
    bool IsCaptionBridged() const override { return IsCaptionIntegrated(); }
    void OverPaint(CDC& dc, int wl, int wt, int wr, int wb, int cl, int ct, int cr, int cb) override;
    void PaintCaptionText(CDC& dc, LPCTSTR text, const RECT& rect) override;
    HRGN GetRegion() override;
    HRGN GetSizingRegion() override;
    bool GetCaptionButtonRect(UINT sc, RECT* rect) override;
    bool GetHitTestRect(RECT& rect, UINT hitCode, bool screen, bool layoutH, bool layoutV, MINMAXINFO* mmi,
                        const RECT* windowRect) override;
    bool GetIconRect(RECT& rect) override;
    bool GetTextRect(RECT& rect, UINT& drawTextFlags) override;
    void OnBeforePlacementChange(WINDOWPLACEMENT& wp) override;
    void OnAfterPlacementChange(WINDOWPLACEMENT& wp) override;

protected:
    void PreSubclassWindow() override;
    // Resets the caption rectangles, caches and the context-menu target.
    void PostNcDestroy() override;
    // The caption band is measured anew (the frame covered meanwhile when
    // the bar sits in its caption), then the page's handling.
    void OnPaintManagerChanged(CExtPaintManager* pm) override;
    void RemeasureCaptionUnderCover(CWnd* frame);
    // Without a themed frame: the parent's ordinary non-client rendering.
    void RestorePlainNonClient();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The composited client through a black 32-bit memory DC; false when
    // the ordinary painting applies.
    bool PaintClientOnGlass();
    LRESULT CaptionNcHitTest(CPoint screenPoint);
    // The caption strip: the client width from top + band to top + 2 x band + border.
    CRect CaptionStripRect() const;
    bool HidesCaptionButtons() const;
    void PaintIntegratedCaption(CDC& dc);
    void PaintQuickAccessButtons(CDC& dc);

    CExtNcFrameImpl* m_pNcFrameImpl = NULL;
    CRect m_rcCaptionQuickAccess = CRect(0, 0, 0, 0);
    CRect m_rcCaptionText = CRect(0, 0, 0, 0);
    DWORD m_dwBarPaintFlags = 0;
    mutable int m_nCachedCaptionHeight = -1;
    mutable int m_nCachedFrameBorder = -1;
    int m_nLastNcHitCode = -1;
    // The caption message last sent on to a composited frame, which posts
    // it back to its bridge: that copy stays with the bar.
    MSG m_ncEcho = {};

protected:
    bool m_bMinimizedPagePopup;
    CExtRibbonButtonFile* m_pFileButton;
    CString m_strCaptionSeparator;
    CRect m_rcQuickAccess;

    int m_nContextMenuTarget = -1;

private:
    // A user-added node (owned by the collection) gets its quick access button.
    bool AddUserQuickAccessNode(CExtRibbonNode* node);
    void DeleteUserQuickAccessButton(CExtBarButton* button);
    // User-added entries deleted, defaults shown again.
    void RemoveUserQuickAccessEntries();
    void OnQuickAccessChanged();
    bool TrackQuickAccessPopup(CExtPopupMenuWnd* popup, UINT flags, CPoint point);
    void PlaceQuickAccessBelow(const std::vector<CExtBarButton*>& buttons, const std::vector<CSize>& sizes, int total);
    // After a tab page rebuilt the groups: the keyboard follows its button,
    // or keyboard mode ends when the button went with the old groups.
    void RetrackAfterRebuild(CExtBarButton* tracked);
    // The look of a tab before its selection changes; false when it will not fade.
    static bool BeginTabFade(CExtBarButton* button, int type);
    static void EndTabFade(CExtBarButton* button, int type);
    // The groups of the page at index replace those shown.
    void RebuildGroups(CExtRibbonNodeTabPageCollection* pages, int index);
    // The command-UI pass of the buttons, once.
    void UpdateButtonsCmdUI();
    void ClearHoverButton();
};
