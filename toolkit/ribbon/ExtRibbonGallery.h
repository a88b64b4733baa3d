// Ribbon galleries: the gallery window (a tool box of choices), its in-place
// three-part scroll bar (up, down, expand), the gallery button that shows
// the strip inside the ribbon and opens the gallery popup, the popup that
// hosts a whole gallery above its menu items, and the file button whose
// popup is the file menu with its Options and Exit footer buttons.
// Gallery events go from the window to its gallery button and on to the
// ribbon page's gallery hooks. Scroll bar: ExtRibbonGalleryScrollBar.cpp;
// popup and file menu: ExtRibbonGalleryPopup.cpp.
#pragma once

#include "ExtRibbonButtons.h"
#include "menus/PopupControlMenuWnd.h"
#include "foundation/HookSpy.h"
#include "tabs/ExtToolBoxWnd.h"
#include "ExtRibbonGalleryEvents.h"

class CExtRibbonButtonGallery;
class CExtRibbonGalleryPopupMenuWnd;
class CExtRibbonNodeGallery;
class CExtRibbonBar;

class CExtRibbonGalleryInplaceScrollBar : public CExtScrollBar
{
    DECLARE_DYNCREATE(CExtRibbonGalleryInplaceScrollBar)
public:
    enum
    {
        partUp = 0,
        partDown = 1,
        partExpand = 2,
        partNone = 3,
    };
    enum
    {
        stateDisabled = 0,
        stateNormal = 1,
        stateHot = 2,
        statePressed = 3,
    };
    static constexpr UINT kTimerBase = 432;
    static constexpr UINT kTimerInterval = 10;
    static constexpr int kStepsPerTick = 5;
    // Posted to refresh the part states after the position or state changed.
    static constexpr UINT kMsgRefresh = 867;

    CExtRibbonGalleryInplaceScrollBar();

    virtual void UpdatePartStates(bool resetHot, bool resetPressed);
    // The part under a client point; (-1, -1) asks for the cursor.
    virtual int HitTestPart(CPoint point) const;
    virtual CRect GetPartRect(int part) const;
    // Sets the position and refreshes the parts.
    virtual void SetPositionNotify(int position);
    // The view, moved down by offset, starts exactly at an item row.
    virtual bool IsAtRowBoundary(int offset);

    int GetPartState(int part) const { return part >= 0 && part < 3 ? m_states[part] : stateDisabled; }
    int GetTrackedPart() const { return m_nTrackedPart; }
    bool IsPressed() const { return m_bPressed; }
    static int GetBarWidth();
    // One timer step of a part (what WM_TIMER 432 + part runs).
    void OnPartTimer(int part);
    // Part-state changes fade through the bar's own animation client.
    enum
    {
        animHover = 0,
        animPress = 2,
        animRelease = 3,
    };
    bool IsPartAnimationRunning() const { return GetClientTimer(this) != 0; }
    void OnPaintAnimationFrame(CDC& dc, const RECT& rect, bool start, int type) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnLeftDown(CPoint point);
    void OnLeftUp(CPoint point);
    void OnMove(CPoint point);
    void OnCancel();
    void KillPartTimers();
    void PaintParts(CDC& dc);
    int ScrollMaximum() const;
    // Frame 0 before a part-state change, when no animation runs; true
    // when the change is then played (AnimatePartsAfter).
    bool AnimatePartsBefore(int type);
    void AnimatePartsAfter(bool captured, int type);

    bool m_bPressed;
    bool m_bWasAtRow;
    bool m_bInCancel;
    int m_nTrackedPart;
    int m_states[3];
};

class CExtRibbonGalleryWnd : public CExtToolBoxWnd
{
    DECLARE_DYNCREATE(CExtRibbonGalleryWnd)
public:
    enum : BYTE
    {
        modeInRibbon = 0x1,
        modeNoWheel = 0x2,
    };
    // The tool box style of every gallery window.
    static const DWORD kToolBoxStyle = 0xC287;
    // Items lower than this are measured this high.
    static const int kMinItemHeight = 22;

    CExtRibbonGalleryWnd();

    CExtRibbonButtonGallery* GetOwnerButton() const { return m_pOwnerButton; }
    void SetOwnerButton(CExtRibbonButtonGallery* button) { m_pOwnerButton = button; }
    void SetInRibbon(bool on);
    BYTE GetMode() const { return m_nMode; }
    void ModifyMode(BYTE add, BYTE remove) { m_nMode = (BYTE)((m_nMode & ~remove) | add); }
    // The popup hosting this gallery, or null.
    CExtRibbonGalleryPopupMenuWnd* GetPopup() const;

    virtual bool IsOwnerMenuOpen() const;
    virtual bool IsInplace() const { return (m_nMode & modeInRibbon) != 0; }
    // A press (released false) or release of a scroll bar part; true when taken.
    virtual bool OnScrollBarButton(int part, bool released);
    CExtRibbonGalleryInplaceScrollBar& GetInplaceScrollBar() { return m_wndInplaceScrollBar; }
    // Right button down: its button's context menu from the ribbon bar (the
    // owner chain's bar for a gallery in a popup page); true when shown.
    virtual bool TrackGalleryContextMenu(CPoint point);

    // CExtToolBoxWnd
    bool CreateScrollBar() override;
    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    bool HandleMouseWheel(UINT flags, short delta, LONG x, LONG y) override;
    bool HandleMouseWheel(UINT keys, short delta, bool fromMessage) override;
    void SetScrollPos(int position, bool update) override;
    void RecalcLayout(bool bringSelectionIntoView, int pass = 0) override;
    void OnPaintBackground(CDC& dc, const RECT& rect) override;
    SIZE OnMeasureItem(Item* item, CDC& dc) override;
    CFont* OnQueryItemFont(Item* item) override;
    void OnPaintItem(Item* item, const RECT& rect, CDC& dc) override;
    void OnItemClick(Item* item) override;
    void OnItemInserted(Item* item) override;
    void OnItemRemoved(Item* item) override;
    void OnActiveGroupChanged(Item* oldGroup, Item* newGroup) override;
    void OnSelectionChanged(Item* oldItem, Item* newItem) override;
    void OnHoverItemChanged(Item* oldItem, Item* newItem) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override {}
    void RefreshInplaceScrollBar();
    // The ribbon page that hears this gallery's events when no button owns it.
    CExtRibbonPage* GetEventPage() const;

    CExtRibbonButtonGallery* m_pOwnerButton;
    BYTE m_nMode;
    CExtRibbonGalleryInplaceScrollBar m_wndInplaceScrollBar;
};

class CExtRibbonButtonGallery : public CExtRibbonButton
{
    DECLARE_DYNCREATE(CExtRibbonButtonGallery)
public:
    enum : BYTE
    {
        statePopupOpen = 0x1,
    };
    explicit CExtRibbonButtonGallery(CExtToolControlBar* bar = NULL, UINT cmdId = 0, UINT style = 0);
    ~CExtRibbonButtonGallery() override;

    virtual void OnGalleryCreated(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup);
    virtual void SetPopupOpen(bool open);
    virtual bool IsInplaceGalleryShown() const;
    virtual CExtRibbonGalleryWnd* GetGalleryWnd() { return &m_wndGallery; }
    virtual void CreateInplaceGallery();
    virtual void OnGalleryItemClicked(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                      CExtToolBoxWnd::Item* item);
    virtual void OnGalleryItemInserted(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                       CExtToolBoxWnd::Item* item);
    virtual void OnGalleryItemRemoved(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                      CExtToolBoxWnd::Item* item);
    virtual void OnGalleryExpandedChanged(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                          CExtToolBoxWnd::Item* oldItem, CExtToolBoxWnd::Item* newItem);
    virtual void OnGallerySelectionChanged(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                           CExtToolBoxWnd::Item* oldItem, CExtToolBoxWnd::Item* newItem);
    virtual void OnGalleryHoverChanged(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                       CExtToolBoxWnd::Item* oldItem, CExtToolBoxWnd::Item* newItem);

    bool IsPopupOpen() const { return (m_nGalleryState & statePopupOpen) != 0; }
    CExtRibbonNodeGallery* GetGalleryNode() const;

    // CExtBarButton
    void SetBar(CExtToolControlBar* bar) override;
    CSize CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz) override;
    CSize MeasureRibbonButton(CDC& dc, int mode = -1) override;
    bool IsPressed() const override;
    void RedrawButton(bool bUpdateNow = false) override;
    void Paint(CDC& dc) override;
    int OnTrackPopup(CPoint point, bool bSelectAny, bool bForceNoAnimation) override;
    CPoint KeyTipGetGuideLines() const override;
    void KeyTipInvokeAction(bool& bContinue) override;
    // After the page placed the button: shows, hides and moves the strip.
    virtual void OnRibbonLayoutDone();
    // Placing the button places the strip (the page has no per-button layout hook).
    void SetRect(const RECT& rc) override;

protected:
    // The popup to open (the file button makes the file menu).
    virtual CExtRibbonGalleryPopupMenuWnd* NewGalleryPopup();
    // Point, flags and exclusion for the popup; false cancels.
    virtual bool PreparePopup(CExtRibbonGalleryPopupMenuWnd* popup, CPoint& point, UINT& flags, CRect& exclude,
                              bool& excludeValid);
    bool CanTrackGalleryPopup() const;
    int TrackGalleryPopup(CPoint point, bool keyboard, bool noAnimation);
    void ForwardToPage(int event, CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                       CExtToolBoxWnd::Item* a, CExtToolBoxWnd::Item* b);

    CExtRibbonGalleryWnd m_wndGallery;
    BYTE m_nGalleryState;
    bool m_bGalleryCreationTried;
};

class CExtRibbonButtonFile : public CExtRibbonButtonGallery
{
    DECLARE_DYNCREATE(CExtRibbonButtonFile)
public:
    enum : BYTE
    {
        stateInCaption = 0x1,
    };
    // The footer buttons of the file menu.
    static const DWORD kFooterOptions = 0x400000;
    static const DWORD kFooterExit = 0x800000;

    explicit CExtRibbonButtonFile(CExtToolControlBar* bar = NULL, UINT cmdId = 0, UINT style = 0);

    // A footer button's icon and text: may change the defaults it is given.
    virtual bool QueryFooterButton(DWORD code, CExtCmdIcon& icon, CString& text)
    {
        return (void)code, (void)icon, (void)text, false;
    }
    // A footer button was chosen; true when handled here.
    virtual bool OnFooterButton(DWORD code) { return (void)code, false; }

    CString GetText() const override;
    CExtCustomizeCmdTreeNode* GetCmdNode(bool bInitial = false) const override;
    CSize CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz) override;
    void OnUpdateCmdUI(CWnd* pTarget, bool bDisableIfNoHandler, int nIndex) override;
    void Paint(CDC& dc) override;
    // The theme's file button (ExtRibbonPaint.cpp); Paint when it has none.
    void PaintButton(CDC& dc, bool bPaintParentChain, bool bPaintChildren, bool bChildrenNearestOnly) override;
    CPoint KeyTipGetGuideLines() const override;
    bool IsInplaceGalleryShown() const override { return false; }
    void CreateInplaceGallery() override {}
    void OnRibbonLayoutDone() override {}
    CSize MeasureRibbonButton(CDC& dc, int mode = -1) override;
    // Mouse move, click and double click at points the bar translated.
    void OnHover(CPoint point, bool bHover, bool& bSuspendTips) override;
    void OnClick(CPoint point, bool bDown) override;
    bool OnDblClick(CPoint point) override;
    // The file node's entries drop down (the button holds no node of its own).
    using CExtBarButton::IsAbleToTrackMenu;
    bool IsAbleToTrackMenu(bool bCustomizeMode) const override;

    CExtCmdIcon m_icon;
    BYTE m_nFileState;

protected:
    CExtRibbonGalleryPopupMenuWnd* NewGalleryPopup() override;
    bool PreparePopup(CExtRibbonGalleryPopupMenuWnd* popup, CPoint& point, UINT& flags, CRect& exclude,
                      bool& excludeValid) override;
};

class CExtRibbonGalleryPopupMenuWnd : public CExtPopupControlMenuWnd, public CExtHookSpy
{
    DECLARE_DYNCREATE(CExtRibbonGalleryPopupMenuWnd)
public:
    enum : BYTE
    {
        flagKeyboardInGallery = 0x1,
        flagFileMenuLayout = 0x2,
        flagKeyInProgress = 0x4,
    };
    static const UINT kGalleryId = 59397;
    // The file menu's bottom border, where its footer buttons sit.
    static const int kFileMenuFooterHeight = 30;

    CExtRibbonGalleryPopupMenuWnd(HWND owner = NULL, CExtRibbonButtonGallery* button = NULL);
    ~CExtRibbonGalleryPopupMenuWnd() override;

    CExtRibbonGalleryWnd& GetGalleryWnd() { return m_wndGallery; }
    CExtRibbonButtonGallery* GetGalleryButton() const { return m_pButton; }
    // The page of the owner window, or its own owner page when that page is
    // itself popup-hosted; null when the window is gone.
    CExtRibbonPage* GetOwnerPage() const;
    BYTE GetGalleryFlags() const { return m_nFlags; }
    void ModifyGalleryFlags(BYTE add, BYTE remove) { m_nFlags = (BYTE)((m_nFlags & ~remove) | add); }
    // Takes the node's control, minimum and maximum sizes.
    void TakeNodeSizes(const CExtRibbonNodeGallery* node);
    // The owner page's button still at the remembered index.
    bool IsButtonStillOwned() const;

    // CExtPopupControlMenuWnd
    HWND OnCreateChildControl(const RECT& rect) override;
    RECT& GetControlRect(RECT& rect) override;
    RECT& GetMenuMargins(RECT& margins) const override;
    SIZE& GetLevelWindowSize(SIZE& size) override;
    void RecalcLayout() override;
    bool TranslateMouseClickEvent(UINT nMessage, int x, int y, bool& bPassOn) override;
    bool TranslateMouseWheelEvent(UINT nMessage, MOUSEHOOKSTRUCTEX* data, bool& bPassOn) override;
    // Keys (ExtRibbonGalleryKeys.cpp): the menu's processing and the spy's
    // moving between gallery and menu items; true when the key was taken.
    bool TranslateKeyboardEvent(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags, bool& bPassOn) override;
    bool OnHookSpyKeyMsg(MSG* pMSG) override;
    virtual bool HandleGalleryKey(UINT nVirtualKey);

    // CExtHookSpy: the mouse ends a key press in progress; the wheel goes
    // to the gallery first (ExtRibbonGalleryPopupHook.cpp).
    bool OnHookSpyMouseWheelMsg(MSG* pMSG) override;
    bool OnHookSpyMouseClickMsg(MSG* pMSG) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The first or last selectable menu item; -1 none.
    int FindEdgeMenuItem(bool last) const;
    // The keyboard goes into the gallery at its first or last item, or
    // out of it onto the first or last menu item.
    void EnterGallery(bool atLast);
    void LeaveGallery(bool toLast);
    // Letters and digits go to the menu items' key tips.
    static bool IsKeyTipKey(UINT nVirtualKey);
    bool MatchItemKeyTip(UINT nVirtualKey);
    // The key-tip characters typed so far.
    CExtCustomizeCmdKeyTip m_keyTipTyped;
    // Stops the spy and clears the button's open state (once).
    void ReleaseButton();

    HWND m_hWndOwner;
    BYTE m_nFlags;
    CExtRibbonButtonGallery* m_pButton;
    int m_nButtonIndex;
    CExtRibbonGalleryWnd m_wndGallery;
};
