// CExtPopupMenuWnd: one level of a themed popup menu and the container of
// its items. A program creates one with new, CreatePopupMenu, fills it
// (from a Win32 menu, a menu resource, a command tree node or item by item)
// and calls TrackPopupMenu; from then on the open tree owns and deletes its
// menus. Also here: the process-wide menu switches, the list of live menus,
// the track-flag word, the closing fade-out, and the static services every
// toolkit control asks before it reacts to the mouse. Keyboard and mouse
// routing through the site's hooks is in PopupMenuKeyboard.cpp and
// PopupMenuMouse.cpp.
#pragma once

#include <afxtempl.h>

#include "ExplicitGlobal.h"
#include "HookSink.h"

#include "PopupBaseWnd.h"
#include "PopupMenuItems.h"
#include "PopupTipWnd.h"
#include "paint/PaintManager.h"
#include "toolbars/ExtCustomizeSite.h"
#include "toolbars/ExtCustomizeTips.h"

class CExtControlBar;
class CExtPopupMenuSite;

class CExtPopupMenuWnd : public CExtPopupBaseWnd,
                         public CExtCustomizeSite::ICustomizeDropTarget,
                         public CExtCustomizeSite::ICustomizeDropSource
{
    DECLARE_DYNCREATE(CExtPopupMenuWnd)
public:
    // Bits of the track-flag word this part reads.
    enum : DWORD
    {
        kTrackNoShadow = 0x1000,
        kTrackForCustomize = 0x4000,
        kTrackNoAnimation = 0x8000,
        kTrackStandalone = 0x80000,
        kTrackFadeOutChain = 0x100000,
        kTrackNoFadeOut = 0x1000000,
        kTrackNoShadowWindow = 0x2000000,
        kTrackContextHelp = 0x2000,
        kTrackNoAccelTextExport = 0x20000000,
        kTrackAlignMask = 0xF,
        kTrackCombineMask = 0x30,
        kTrackCombineJoined = 0x10,
        kTrackCombineByTheme = 0x20,
        kTrackSelectFirst = 0x40,
        kTrackModal = 0x80,
        kTrackShowAll = 0x100,
        kTrackResultOnly = 0x200,
        kTrackNoCmdUI = 0x400,
        kTrackOwnerDraw = 0x800,
        kTrackRowLayout = 0x10000,
        kTrackRowBarBackground = 0x20000,
        kTrackTearOff = 0x40000,
        kTrackRibbonFileMenu = 0x200000,
        kTrackRibbonOptions = 0x400000,
        kTrackRibbonExit = 0x800000,
        kTrackResizable = 0x4000000,
        kTrackResizeHeightOnly = 0x8000000,
        kTrackKeyTips = 0x10000000
    };
    enum
    {
        kCloseTimer = 664,
        kOpenTimer = 667,
        kFadeOutTimer = 674,
        kExpandTimer = 675,
        kScrollTimer = 668,
        kExpandHoverTimer = 670
    };
    // Posted to the menu (screen point in LPARAM): start resizing.
    enum : UINT
    {
        kMsgStartResize = WM_USER + 98,
        kMsgStartTearOff = WM_USER + 99
    };
    // Hit codes of HitTest beside item positions.
    enum
    {
        kHitNone = -1,
        kHitScrollUp = -2,
        kHitScrollDown = -3,
        kHitExpand = -4,
        kHitTearOff = -5,
        kHitRibbonOptions = -6,
        kHitRibbonExit = -7
    };

    typedef CExtPopupMenuItemData MENUITEMDATA;
    // The default edit window of in-place edit items (PopupMenuInplaceEdit.h).
    class CInPlaceEditWnd;
    // Sent by address (WPARAM, LPARAM 0) to an edit item's receiver while
    // the menu window is made; a handler that makes its own edit window
    // stores it through m_ppWnd.
    struct INPLACE_EDIT_CREATE_DATA
    {
        CWnd** m_ppWnd;
        CExtPopupMenuWnd* m_pPopup;
        MENUITEMDATA* m_pItem;
        CString* m_pValue;
        MENUITEMDATA::InplaceValidateFn m_pCbValidate;
        MENUITEMDATA::InplaceChangedFn m_pCbChanged;
        MENUITEMDATA::InplaceKeyFn m_pCbKey;
        void* m_pCookie;
        RECT m_rcEdit;
    };
    static UINT g_nMsgCreateInplaceEdit;

    // Sent by address (WPARAM, the menu in LPARAM) with the two prepare
    // messages; a handler answers through the flag bits.
    struct PREPARE_MENU_DATA
    {
        enum : DWORD
        {
            kChanged = 0x01,
            kCancel = 0x02,
            kOneLevel = 0x04
        };
        DWORD m_dwFlags;
        CExtPopupMenuWnd* m_pPopup;
    };
    // Owner drawing: LPARAM is the record, a non-zero result means painted.
    struct DRAWITEMDATA
    {
        enum : BYTE
        {
            kOwnerDraw = 0x01,
            kPopup = 0x02,
            kRarely = 0x04,
            kRarelyPrev = 0x08,
            kRarelyNext = 0x10
        };
        CDC* m_pDC;
        RECT m_rcItem, m_rcItemWithIndents;
        MENUITEMDATA* m_pItemData;
        CExtPopupMenuWnd* m_pPopup;
        BYTE m_nFlags;
    };
    struct DRAWBACKGROUNDDATA
    {
        enum : BYTE
        {
            kBackgroundPainted = 0x01,
            kBorderPainted = 0x02
        };
        CDC* m_pDC;
        RECT m_rcContent;
        BYTE m_nFlags;
        CExtPopupMenuWnd* m_pPopup;
    };
    struct DRAWLEFTAREADATA
    {
        CDC* m_pDC;
        RECT m_rcLeftArea;
        CExtPopupMenuWnd* m_pPopup;
    };
    // One visible item of a level, for painting.
    struct VisibleItemDefinition_t
    {
        enum : BYTE
        {
            kRarely = 0x01,
            kRarelyPrev = 0x02,
            kRarelyNext = 0x04,
            kSeparator = 0x08,
            kPopup = 0x10
        };
        int m_nIndex;
        BYTE m_nFlags;
        UINT m_nCmdID;
        RECT m_rcItem, m_rcItemWithIndents;
    };
    typedef CArray<VisibleItemDefinition_t, VisibleItemDefinition_t&> visible_items_t;
    // Sent by address with g_nMsgItemCoveringNotification (LPARAM 0).
    struct ITEM_COVERING_DATA
    {
        enum : BYTE
        {
            kOpenSubmenu = 0x01,
            kSelectFirst = 0x02,
            kSuppressTips = 0x04
        };
        CExtPopupMenuWnd* m_pPopup;
        void* m_pBarButton;
        int m_nKind; // 0 deselected, 1 selected, 2 submenu item hovered
        int m_nIndex;
        BYTE m_nFlags;
    };
    // Paints what a joined menu covers of its area (the cookie given to TrackPopupMenu).
    typedef void (*PaintCombinedContentFn)(LPVOID cookie, CDC& dc, CExtPopupMenuWnd& menu, const RECT& rcArea,
                                           int side);

    // Which menus are in the middle of an item-focus change.
    class ItemFocusTracker_t
    {
    public:
        explicit ItemFocusTracker_t(CExtPopupMenuWnd* menu) : m_pMenu(menu) { Enter(); }
        virtual ~ItemFocusTracker_t() { Leave(); }
        virtual void Enter();
        virtual void Leave();
        virtual bool IsActive() const;

    private:
        CExtPopupMenuWnd* m_pMenu;
    };

    // The command-update object through which items take their enabled,
    // checked, radio and text states from the receiver's update handlers.
    class CExtPopupMenuCmdUI : public CCmdUI
    {
    public:
        CExtPopupMenuCmdUI(CExtPopupMenuWnd* menu, MENUITEMDATA* item) : m_pPopup(menu), m_pItem(item) {}
        void Enable(BOOL bOn = TRUE) override;
        void SetCheck(int nCheck = 1) override;
        void SetRadio(BOOL bOn = TRUE) override;
        void SetText(LPCTSTR text) override;
        CExtPopupMenuWnd* m_pPopup;
        MENUITEMDATA* m_pItem;
    };

    CExtPopupMenuWnd();
    virtual ~CExtPopupMenuWnd();

    CExtPopupMenuTipWnd& GetTipWnd() { return m_wndToolTip; }
    CExtPopupScreenTipWnd& GetScreenTipWnd() { return m_wndScreenTip; }

    // Runs the command update of every command item with the receiver's
    // frame as target; items without a handler are disabled.
    virtual void UpdateItemsCmdUI();

    // Building (the menu keeps its receiver; every build first empties it).
    virtual bool CreatePopupMenu(HWND hWndCmdReceiver);
    virtual bool LoadMenuResource(HWND receiver, UINT resId, bool bPopupOnly = true, bool bNoRefToCmdMngr = false);
    virtual bool UpdateFromMenu(HWND receiver, CMenu* menu, bool bPopupOnly = true, bool bTopLevel = true,
                                bool bNoRefToCmdMngr = false);
    virtual bool BuildItemsFromMenu(CMenu* menu, bool bTopLevel, bool bNoRefToCmdMngr = false);
    virtual bool LoadFromMenu(HWND receiver, CExtCustomizeCmdTreeNode* node, bool bTopLevel = true);
    virtual bool AppendMdiWindowsList(HWND receiver = NULL);
    // Shows the tree; false leaves the menu to the caller. With kTrackModal
    // it returns after the tree closed; the object may be gone by then.
    virtual bool TrackPopupMenu(UINT flags, int x, int y, LPCRECT exclude = NULL, LPVOID cookie = NULL,
                                PaintCombinedContentFn paint = NULL, UINT* pnResultCmdID = NULL,
                                bool bCookieIsObject = false);

    // Measuring, window and parts.
    virtual bool CreatePopupWindow(CWnd* parent);
    virtual void RecalcLayout();
    virtual RECT& GetMenuMargins(RECT& margins) const;
    virtual int HitTest(const POINT& ptClient, bool* pbInplaceEdit = NULL, bool* pbInplaceDropDown = NULL) const;
    virtual int GetTearOffBarHeight() const;
    // The lowest scroll offset of a scrolling menu (0 or negative).
    virtual int GetScrollMin() const;
    virtual bool IsTearOffEnabled() const;
    virtual bool IsRowLayout() const { return (m_dwTrackFlags & kTrackRowLayout) != 0; }
    // Flags a submenu carries before it is shown (row layout of an image grid).
    void ModifyTrackFlags(DWORD add, DWORD remove = 0) { m_dwTrackFlags = (m_dwTrackFlags & ~remove) | add; }
    // The ribbon file-menu bit belongs to the top level only.
    virtual DWORD GetTrackFlags() const
    {
        return m_bTopLevel ? m_dwTrackFlags : (m_dwTrackFlags & ~(DWORD)kTrackRibbonFileMenu);
    }
    virtual void SetTrackFlags(DWORD flags) { m_dwTrackFlags = flags; }
    bool IsResizable() const;
    bool IsRibbonFileMenu() const;
    // The parent when it is a top-level ribbon file menu, else null: its
    // submenus cover its content window.
    CExtPopupMenuWnd* GetRibbonFileMenuParent() const;
    CExtPaintManager* GetMenuPaintManager() const { return g_PaintManagerHolder.GetPaintManager(); }

    // Item geometry and the visible-item list.
    virtual int SyncItems();
    virtual bool GetItemRect(int nIndex, RECT* pRect, bool bWithoutMargins = false);
    virtual void BuildVisibleItems(HDC hClipDC, visible_items_t& list);
    virtual int SyncItemsRows();
    virtual void GetItemRectRows(int nIndex, RECT* pRect, bool bWithoutMargins);
    virtual void BuildVisibleItemsRows(HDC hClipDC, visible_items_t& list);
    virtual bool IsRowEnd(int nIndex) const;
    virtual void WrapRows(bool bAuto = true, int nFirst = 0, int nLast = -1);
    bool IntersectsChain(const RECT& rect, bool bParents) const;
    void ResetItemRects();
    MENUITEMDATA* InsertItemAt(int nPos, MENUITEMDATA* item);
    CString GetMenuCaption() const { return m_sMenuCaption; }
    void SetMenuCaption(LPCTSTR text);
    SIZE MeasureMenuCaption();
    void PaintMenuCaption(CDC& dc, const RECT& rect);
    void SetLeftAreaWidth(int width) { m_nLeftAreaWidth = width; }
    int GetLeftAreaWidth() const { return m_nLeftAreaWidth; }

    // Showing a level.
    virtual bool ShowLevel(UINT nTrackFlags, int x, int y, LPCRECT pAreaNotToCover, LPVOID pCookie,
                           PaintCombinedContentFn paint, bool bCookieToTheme);
    virtual SIZE& GetLevelWindowSize(SIZE& size);
    virtual RECT& CalcPlacementRect(RECT& rect);

    // Painting.
    void DoPaint(CDC* pDC, bool bUseMemoryDC) override;
    virtual void PaintItems(CDC* dc);
    virtual void PaintRowItems(CDC* dc);
    virtual void PaintItem(DRAWITEMDATA& data, bool bNoIcon = false, bool bNoText = false, bool bNoSelection = false,
                           bool bForceEnabled = false, bool bNoHover = false);
    static void PaintParentItemInCombinedArea(LPVOID cookie, CDC& dc, CExtPopupMenuWnd& menu, const RECT& rcArea,
                                              int side);

    // Current item, submenus and ending the tracking.
    int GetCurrentIndex() const { return m_nCurIndex; }
    virtual void SetCurrentItem(int nIndex, bool bOpenSubmenu = true, bool bRepaint = true,
                                bool bSelectFirstInSubmenu = false, bool bKeepOtherSubmenus = false);
    virtual void ResetCurrentItem(bool bRepaint = true, bool bHideTips = true, bool bDelayedSubmenuClose = false);
    virtual void HoverItem(int nIndex, bool* pbSwitched = NULL);
    virtual bool CloseMenuTree(bool bItemsOnly = false);
    virtual void MarkTreeDone();
    virtual bool IsTreeDone() const { return m_bTreeDone; }
    virtual bool IsItemFocusChanging() const;
    static bool IsItemFocusChangeInProgress();
    virtual void TakeFocus();
    virtual CExtPopupMenuWnd* GetFocusMenu();
    virtual void DropFocus();
    virtual LRESULT ExpandMenu();
    virtual bool EndTracking(UINT nCmdID, HWND hWndDeliver = NULL);
    void ExecuteItem(MENUITEMDATA& item);
    virtual void HideTips(bool bRedraw = false);
    virtual bool IsTipShownForMenu() const;
    virtual void ReleaseAppearance();
    // Shows the level again at once, without moving it (the parents first).
    virtual void ReshowInstantly();
    static CExtPopupMenuSite& GetSite();
    // The standard status prompt of a window command (0xEF00...), 0 for others.
    static UINT GetSystemCommandPrompt(UINT id);
    // Closes a submenu tree at once, without the fade-out.
    static void CloseWithoutFade(CExtPopupMenuWnd* menu);
    // The first selectable displayed item, -1 when none.
    int GetFirstSelectableIndex() const;
    // A level just shown selects its target of code -101: the item already
    // current, else the first selectable one (or the expand button).
    void SelectFirstOnShow(bool bRepaint);
    bool IsItemSelectable(int pos) const;
    // Sends the item-covering notification; false when the window died.
    bool NotifyItemCovering(int kind, int index, BYTE flags);

    // The item interface. Positions outside 0..count-1 give false, 0, null
    // or "" and change nothing, except where a call says it throws.
    int GetItemCount() const { return (int)m_items.GetSize(); }
    MENUITEMDATA& GetItem(int pos); // throws for a bad position
    int GetItemPos(const MENUITEMDATA* item) const;
    UINT GetItemCmdID(int pos) const;
    CExtCmdIcon& GetItemIcon(int pos); // never null: a shared empty icon
    CString GetItemText(int pos) const;
    CString GetItemAccelText(int pos) const;
    int FindItemByCmdID(UINT id, int startAfter = -1) const;
    bool SetItemIcon(int pos, const CExtCmdIcon& icon);
    bool SetItemText(int pos, LPCTSTR text);
    bool SetItemAccelText(int pos, LPCTSTR text);
    CExtPopupMenuWnd* GetItemPopup(int pos) const;
    bool IsItemDisplayed(int pos); // throws for a bad position
    void SetItemDisplayed(int pos, bool displayed);
    bool DeleteItem(int pos);
    int RemoveSeparators();
    bool GetItemWrap(int pos) const { return Bit1(pos, MENUITEMDATA::kRowWrap); }
    bool SetItemWrap(int pos, bool on) { return SetBit1(pos, MENUITEMDATA::kRowWrap, on); }
    bool GetItemButtonStyle(int pos) const { return Bit1(pos, MENUITEMDATA::kButtonStyle); }
    bool SetItemButtonStyle(int pos, bool on) { return SetBit1(pos, MENUITEMDATA::kButtonStyle, on); }
    bool IsItemEnabled(int pos) const;
    bool EnableItem(int pos, bool on);
    bool IsItemBold(int pos) const { return Bit1(pos, MENUITEMDATA::kBold); }
    bool SetItemBold(int pos, bool on) { return SetBit1(pos, MENUITEMDATA::kBold, on); }
    bool IsItemDefault(int pos) const;
    bool SetItemDefault(int pos, bool on);
    bool GetItemUserMark(int pos) const;
    bool SetItemUserMark(int pos, bool on);
    bool InsertItem(UINT id, int pos = -1, LPCTSTR text = NULL, const CExtCmdIcon* icon = NULL, HWND receiver = NULL);
    bool InsertItem(UINT id, int pos, LPCTSTR text, HICON icon, HWND receiver = NULL);
    bool InsertItemWithText(UINT id, int pos, LPCTSTR text, LPCTSTR accelText, const CExtCmdIcon& icon,
                            int checkKind = 0, HWND receiver = NULL);
    bool InsertItemWithText(UINT id, int pos, LPCTSTR text, LPCTSTR accelText, HICON icon, int checkKind = 0,
                            HWND receiver = NULL);
    bool InsertPopup(CExtPopupMenuWnd* child, int pos, LPCTSTR text, const CExtCmdIcon& icon);
    int FindItemByMnemonic(WCHAR ch, int startAfter = -1, bool bWrap = true, bool bDisplayedOnly = true) const;
    int FindItemByText(LPCTSTR text, int startAfter = -1) const;
    virtual bool AreAllItemsHidden() const;
    // A Win32 popup menu of the items; the caller owns the handle.
    HMENU ExportToMenu(bool bDeep = true) const;
    void SetItemsCmdReceiver(HWND receiver, bool bThisLevelOnly = false);
    static CString GetAnimationName(int type) { return CExtPopupBaseWnd::GetAnimationName(type); }

    // Type of the next show animation of every popup (the customize page stores it).
    static int g_nMenuAnimationType;
    // All popup shadows on or off.
    static bool g_bMenuShadows;
    // Placement keeps popups inside the monitor's work area, not the whole monitor.
    static bool g_bUseDesktopWorkArea;
    static bool g_bHideRarelyUsedItems;
    static bool g_bHighlightRarelyUsedItems;
    static bool g_bLargeIcons;
    static bool g_bImplicitMnemonics;
    static bool g_bIdleWhileTracking;
    static bool g_bItemContextHelp;
    static int g_nFadeOutStepCount;
    static int g_nFadeOutPeriod;

    // Every live menu; a menu appends itself when constructed.
    static CExtExplicitGlobal<CList<CExtPopupMenuWnd*, CExtPopupMenuWnd*>> g_listAllMenus;
    // Menus whose current item is changing, with the nesting depth of each.
    static CExtExplicitGlobal<CMap<CExtPopupMenuWnd*, CExtPopupMenuWnd*, int, int>> g_mapFocusChanges;
    static bool IsLiveMenu(const CExtPopupMenuWnd* menu);
    // The window still exists and the menu object was not deleted with it.
    static bool IsAlive(HWND self, const CExtPopupMenuWnd* menu);

    // The toolkit's own item paint callback (a row-layout parent item joined to its submenu).
    static void* GetOwnItemPaintCallback() { return (void*)&PaintParentItemInCombinedArea; }

    // Tracking services of every toolkit control.
    static bool IsMenuTracking();
    static bool CancelMenuTracking();
    static bool IsHoverAllowed(HWND hWnd, HWND hWndOther, bool bCheckEnabled = true, bool bCheckVisible = true,
                               bool bFailWhileMenuTracking = true);
    static void PumpPendingMessages(bool bIdle = false);
    static bool IsValidCmdID(UINT nCmdID) { return nCmdID >= 1 && nCmdID <= 0x7FFFFFFF; }
    // The tear-off drag: its record and tracker, the drag in progress (null
    // when none runs), and the drag started at the cursor.
    class TEAROFFNOTIFICATON;
    static TEAROFFNOTIFICATON* GetTearOffTracker();
    virtual void StartTearOff();
    static UINT g_nMsgTearOff;
    static UINT g_nMsgCustomFloatPos;

    // Thread hooks of an open tree: keys and mouse go to the focus menu.
    static LRESULT CALLBACK MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam);

    // Sent by address (WPARAM, LPARAM 0) to the receiver before the menu
    // handles a mouse move or click (point in the menu's client
    // coordinates); a handler that sets kHandled takes the event over.
    struct TRANSLATE_MOUSE_EVENT_DATA
    {
        enum : BYTE
        {
            kHandled = 0x01,
            kPassOn = 0x02
        };
        CExtPopupMenuWnd* m_pPopup;
        BYTE m_nFlags;
        UINT m_nMsg;
        int m_x, m_y;
    };
    struct TRANSLATE_MOUSE_WHEEL_EVENT_DATA
    {
        CExtPopupMenuWnd* m_pPopup;
        BYTE m_nFlags; // as TRANSLATE_MOUSE_EVENT_DATA
        UINT m_nMsg;
        MOUSEHOOKSTRUCTEX* m_pHookData;
    };
    // Mouse events of the focus menu, x and y in client coordinates; true
    // consumes the event, false with bPassOn lets it reach its window.
    virtual bool TranslateMouseMoveEvent(UINT nMessage, int x, int y, bool& bPassOn);
    virtual bool TranslateMouseClickEvent(UINT nMessage, int x, int y, bool& bPassOn);
    virtual bool TranslateMouseWheelEvent(UINT nMessage, MOUSEHOOKSTRUCTEX* data, bool& bPassOn);
    // Scrolls while the cursor rests on scroll button nHit (-2 or -3).
    virtual bool StartAutoScroll(int nHit);
    // The window under the screen point is this menu's.
    virtual bool IsPointInWindow(int x, int y) const;
    // The modal resize loop of a resizable menu (screen point).
    virtual void TrackResize(int x, int y, bool bHeightOnly);
    virtual bool IsResizing() const { return m_bResizing; }
    // Whether a parent may open this menu as the submenu of its selected item.
    virtual bool CanOpenAsSubmenu() const { return true; }
    // Detaches the owner's callbacks once the owner may be gone (control menus).
    virtual void ResetPopupCallbacks() {}
    virtual void OnResized(int dx, int dy) { (void)dx, (void)dy; }
    virtual SIZE GetMinResizeSize() const { return m_sizeResizeMin; }
    virtual void SetMinResizeSize(SIZE size) { m_sizeResizeMin = size; }
    virtual SIZE GetMaxResizeSize() const { return m_sizeResizeMax; }
    virtual void SetMaxResizeSize(SIZE size) { m_sizeResizeMax = size; }
    virtual int GetItemTipType() const { return IsRowLayout() ? 4 : g_nItemTipType; }
    // Item callbacks (m_pCbItem): act in place, the menu stays open.
    typedef bool (*ItemCallbackFn)(CExtPopupMenuWnd* menu, MENUITEMDATA* item);
    static bool g_bEatClosingClick;
    static bool g_bExpandAfterDelay;
    static bool g_bShowMenuScreenTips;
    static bool g_bAccelerateScrolling;
    static int g_nScrollStepMax;
    static int g_nItemTipType;
    static int g_nTearOffTipType;
    static LRESULT CALLBACK KeyboardHookProc(int nCode, WPARAM wParam, LPARAM lParam);

    // Sent by address (WPARAM, LPARAM 0) to the receiver before the menu
    // handles a key; a handler that sets kHandled takes the key over.
    struct TRANSLATE_KEYBOARD_EVENT_DATA
    {
        enum : BYTE
        {
            kHandled = 0x01,
            kPassOn = 0x02
        };
        CExtPopupMenuWnd* m_pPopup;
        BYTE m_nFlags;
        UINT m_nChar, m_nRepCnt, m_nKeyFlags;
    };
    // One key-down of the focus menu; bPassOn set with false lets the key
    // reach the focused window (an in-place edit).
    virtual bool TranslateKeyboardEvent(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags, bool& bPassOn);
    // The item for navigation code -100 ... -107: -1 none, -4 expand first.
    virtual int FindNavigationTarget(int nCode);
    int FindDefaultItem() const;
    // The item-help key (F1) while g_bItemContextHelp is set, else null.
    virtual const ACCEL* GetItemHelpAccel() const { return g_bItemContextHelp ? &g_accelHelp : NULL; }
    static const ACCEL g_accelHelp;
    static bool IsModifierKeyDown(LPARAM keyData);
    // Key-downs closer than this many milliseconds are dropped.
    static UINT g_nKeyRepeatMinInterval;
    // The clock of that throttle (tests replace it).
    static DWORD (*g_pfnKeyClock)();
    // Posted (WPARAM 0, LPARAM the menu) to the receiver: the menu bar opens its next or previous menu.
    static UINT g_nMsgPopupNext;
    static UINT g_nMsgPopupPrev;

    // Sent (WPARAM 0, LPARAM the menu) to the receiver and the notify window when a tree closes.
    static UINT g_nMsgNotifyMenuClosed;
    static UINT g_nMsgPrepareMenu;
    static UINT g_nMsgPrepareOneMenuLevel;
    static UINT g_nMsgPopupDrawItem;
    static UINT g_nMsgPopupDrawBackground;
    static UINT g_nMsgPopupDrawLeftArea;
    static UINT g_nMsgPrepareDesktopBk;
    static UINT g_nMsgItemCoveringNotification;
    static UINT g_nMsgNotifyMenuExpanded;
    // A ribbon file menu asks its owner for a footer button's look (WPARAM
    // the RIBBON_FILE_MENU_BUTTON_QUERY) and tells it which was chosen
    // (WPARAM the button kind).
    static UINT g_nMsgRibbonFileMenuButtonQuery;
    static UINT g_nMsgRibbonFileMenuButtonInvocation;

    struct RIBBON_FILE_MENU_BUTTON_QUERY
    {
        enum : DWORD
        {
            kindOptions = 0x400000,
            kindExit = 0x800000,
        };
        enum : BYTE
        {
            flagPressed = 0x01, // painting: the cursor is on the button with the left button down
            flagAnswered = 0x04,
        };
        CExtPopupMenuWnd* m_pMenu;
        DWORD m_nButtonKind;
        CDC* m_pDC;       // null when measuring
        int m_nValues[5]; // [0]: the answered button width
        BYTE m_nFlags;
        CExtCmdIcon m_icon;
        CString m_strText;

        RIBBON_FILE_MENU_BUTTON_QUERY(CExtPopupMenuWnd* menu, DWORD kind, CDC* dc)
            : m_pMenu(menu), m_nButtonKind(kind), m_pDC(dc), m_nValues{0, 0, 0, 0, 0}, m_nFlags(0)
        {
        }
    };

    // Sends the query to the receiver, then, unanswered, to m_hWndNotify;
    // true when a handler answered.
    bool SendRibbonButtonQuery(RIBBON_FILE_MENU_BUTTON_QUERY& query) const;

    static bool g_bMdiListUseCheckMark;
    static bool g_bAnimateExpanding;
    static int g_nSubmenuCloseDelay;
    static int g_nSubmenuOpenDelay;
    static int g_nAutoExpandDelay;
    // Disables the size, move and maximize system commands (off in this program).
    static bool g_bFrameLocked;

    bool IsFadeOutEnabled() const override;
    bool IsRightToLeft() const override;
    bool IsCustomizeMode() const override;
    // The menu's own customize site, else its parent's; null outside customizing.
    virtual CExtCustomizeSite* GetCustomizeSite() const;
    virtual HWND GetCmdReceiverHWND() const { return m_hWndCmdReceiver; }
    bool IsContextHelpMode() const override;
    bool IsShadowEnabled() const override;
    bool IsShadowWindowEnabled() const override;
    void GetContentRect(RECT* rect) const override { *rect = m_rcContent; }
    void StartAnimation() override;
    void OnAnimationFinished() override;
    // Sets or takes away the window's appearing mark (PopupAppearing.h).
    void MarkAppearing(bool appearing);
    virtual bool IsFadeOutChain() const;
    void AdjustAnimationType(int& type) override;
    BOOL DestroyWindow() override;
    void DestroyInplaceEdits();

    // Starts the closing fade-out of this menu and its parents (timer 674).
    void StartFadeOut();
    // One step of the fade-out; the last step destroys the chain and deletes this menu.
    void FadeOutStep();
    // Alpha of fade step s of n: 223, 191, ... 0 for n = 8.
    static BYTE FadeAlpha(int s, int n) { return (BYTE)::MulDiv(n - s - 1, 255, n); }

    // Brings this menu and its parents to the top of the z-order.
    void RedrawMenuChain();
    // ShowWindow on this menu and on each open submenu along the current items.
    void ShowMenuChain(int nCmdShow);

    // Key tips (track flag kTrackKeyTips): letters over the items; typing
    // one runs its item.
    virtual bool IsKeyTipMode() const;
    virtual void ShowKeyTips(bool bShow);
    // The item that took the key through pnItem.
    virtual bool ProcessKeyTipKey(UINT nKey, int* pnItem = NULL);

    // ---- customize mode: the menu as command drop target and drag source
    // (PopupMenuCustomize.cpp). Effects: 0 none, 1 copy, 2 move.
    int OnCustomizeDragOver(CExtCustomizeSite::CCmdDragInfo& data, CPoint point, DWORD keyState) override;
    void OnCustomizeDragLeave() override;
    bool OnCustomizeDrop(CExtCustomizeSite::CCmdDragInfo& data, CPoint point, DWORD effect) override;
    void OnCustomizeDragComplete(DWORD effect, bool cancelled, bool* keepActive) override
    {
        OnCustomizeDragEnd((int)effect, cancelled, keepActive);
    }
    virtual void OnCustomizeDragEnd(int nDropEffect, bool bCancelled, bool* pbOut);
    // The drop-insertion mark before item pos (-1 none); repaints on change.
    void SetDropInsertIndex(int pos);
    // Hides, lays out and shows the window again after its items changed.
    void ReplaceAfterChange();
    // Empties the items and builds them again from m_pNode.
    void RebuildFromNode();
    // Registers with the site as drop target while shown in customize mode.
    void RegisterCustomizeTarget();
    void UnregisterCustomizeTarget();

    bool m_bDragStarted : 1;
    bool m_bDragLeftMenu : 1;
    bool m_bDraggedOverSelf : 1;
    // The last drop put the dragged item back on its own place.
    bool m_bDropKeptSource : 1;
    POINT m_ptDragStart;
    int m_nDragSourceIndex;

    CTypedPtrArray<CPtrArray, MENUITEMDATA*> m_items;
    int m_nCurIndex;
    int m_nPendingHover;
    int m_nLastHover;
    int m_nDropInsertIndex;
    int m_nScrollOffset;
    int m_nLeftAreaWidth;
    CExtCustomizeCmdTreeNode* m_pNode;
    CExtCustomizeCmdTreeNode* m_pDragSourceNode;
    CExtCustomizeSite* m_pCustomizeSite;
    RECT m_rcScrollUp, m_rcScrollDown, m_rcExpandButton, m_rcTearOffBar, m_rcRibbonOptionsButton, m_rcRibbonExitButton;
    CRgn m_rgnWindow;
    CString m_sMenuCaption;
    SIZE m_sizeMenuCaption;
    bool m_bScrolling : 1;
    bool m_bHasHiddenItems : 1;
    bool m_bExpanded : 1;
    bool m_bDelayedClosePending : 1;
    bool m_bTreeDone : 1;
    bool m_bSuppressTips : 1;
    bool m_bResizing : 1;
    int m_nScrollStep;
    int m_nScrollAccel;
    int m_nExpandHover;
    SIZE m_sizeResizeMin, m_sizeResizeMax;
    CExtPopupMenuWnd* m_pWndParentMenu;
    HWND m_hWndCmdReceiver;
    HWND m_hWndNotify;
    DWORD m_dwTrackFlags;
    bool m_bTopLevel : 1;
    bool m_bFadingOut : 1;
    bool m_bRebuildShadow : 1;
    RECT m_rcContent;
    CExtPopupMenuTipWnd m_wndToolTip;
    CExtPopupScreenTipWnd m_wndScreenTip;
    int m_nFadeStep;
    int m_nFadeStepCount;
    int m_nFadeStepPeriod;
    // What was typed so far of a key tip.
    CExtCustomizeCmdKeyTip m_keyTipTyped;
    // The key tips of a ribbon file menu's Options and Exit buttons.
    CExtCustomizeCmdKeyTip m_keyTipOptions, m_keyTipExit;

protected:
    // The expand effect's items: the visible ones, those a rarely used band
    // holds being the ones the expansion revealed.
    bool GetExpandItems(CArray<ExpandItem, ExpandItem&>& items) override;
    bool Bit1(int pos, BYTE bit) const;
    bool SetBit1(int pos, BYTE bit, bool on);
    // The ribbon file menu's Options and Exit buttons (kHitRibbonOptions,
    // kHitRibbonExit): their key tip windows, and closing for a chosen one.
    void UpdateFooterKeyTip(int nHit, bool bShow, HDWP* pDefer);
    bool ProcessFooterKeyTip(UINT nKey);
    void CloseForFooterButton(int nHit);
    CExtPopupKeyTipWnd* m_pKeyTipWndOptions = NULL;
    CExtPopupKeyTipWnd* m_pKeyTipWndExit = NULL;
    int ResolveInsertPos(int pos) const;
    void InsertAndSync(MENUITEMDATA* item, int pos);
    void RemoveAllItems();
    // Empties every submenu item's child without fading, then removes all items.
    void EmptyItems(bool bNoRefToCmdMngr);
    // Items for the application's recent files at insertAt: the count, -1 on failure.
    int InsertRecentFiles(int insertAt, bool separatorAfter);
    bool SendPrepare(UINT msg, DWORD flags);
    void SyncSystemCommands();
    void InitMenuState();
    void ScrollItemIntoView(int nIndex);
    bool IsCursorOnItem(int pos);
    void ModalWait(UINT flags);
    void ClipSpecialParts(CDC& dc, const RECT& content, const RECT& margins);
    void PaintSpecialParts(CDC& dc);
    void PaintCombinedArea(CDC& dc, const RECT& content);
    void PaintRibbonFileMenuButtons(CDC& dc);
    // Drop insert mark and source frame of customize mode.
    void PaintCustomizeMarks(CDC& dc, const DRAWITEMDATA& data);
    // The DRAWITEMDATA flags of a visible entry (rarely-used marks only while highlighted).
    static BYTE DrawFlagsOf(const VisibleItemDefinition_t& vi, bool ownerDraw);
    bool CalcPlacementOnce(RECT& rect, bool& again);
    // Hides the window before it is placed again; false when it died meanwhile.
    bool HideForNewPlacement();
    // Places and shows again a menu grown by its hidden items; false when it died.
    bool PlaceExpanded();
    // Gives the window a copy of m_rgnWindow, when there is one.
    void ApplyWindowRegion();
    void PostNcDestroy() override;
    bool m_bDeleteOnNcDestroy;

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnNcDestroy();
    afx_msg void OnCancelMode();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    // Customize mode: the width of a resizable field item (edge strip hit).
    // The side of the selected field's edit whose strip holds the point: -1, 1, or 0 for none.
    int HitFieldEdge(int index, CPoint point, RECT& edit);
    bool TrackFieldWidth(int index, CPoint point);
    void StartItemDrag(int index, CPoint point);
    bool IsDroppedOnOwnPlace(CExtCustomizeCmdTreeNode* dragged, int siblingIndex) const;
    void RemoveDraggedItem(CExtCustomizeCmdTreeNode* node, bool nextLosesGroup = false);
    void TrimEdgeSeparators();
    void OnMenuTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnStartResize(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStartTearOff(WPARAM wParam, LPARAM lParam);
    void OnScrollTick();
    void OnExpandHoverTick();
    // A click no menu translated: on a menu of the chain it stays there,
    // elsewhere the tree closes; true swallows it.
    static bool OnClickOutsideTree(UINT msg, const POINT& pt);
    static bool FilterTearOffMouse(UINT msg, POINT pt);
    bool MoveInsideOnItem(int hit, bool bDropDownPart);
    // Offer an event to the receiver's translate messages first; true when
    // the receiver took it over (bPassOn holds its answer) or the menu died.
    bool OfferKeyboardEvent(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags, bool& bPassOn);
    bool OfferMouseEvent(UINT nRegMsg, UINT nMessage, int x, int y, bool& bPassOn);
    bool OfferWheelEvent(UINT nMessage, MOUSEHOOKSTRUCTEX* data, bool& bPassOn);
    // The pointer rests on the tear-off bar: focus, move cursor and its tip.
    void HoverTearOffBar();
    bool MoveOutside(UINT nMessage, const POINT& ptScreen, bool& bPassOn);
    bool ClickUpOutside(UINT nMessage, const POINT& ptScreen, bool& bPassOn);
    bool ClickOnNegativeHit(UINT nMessage, int hit, const POINT& ptClient, bool bUp, bool& bPassOn);
    bool ClickUpOnItem(int hit, bool bEdit, bool bDropDown);
    void ShowItemTip(int index);
    int FindItemOfChild(HWND child) const;
    void RunItemCallback(int index);
    void ResizeTo(int cx, int cy, SIZE& size);
    // One edit window per in-place item, made with the menu window.
    void CreateInplaceEdits();
    // The site's focus menu when it is live, else the deepest live menu of
    // the tree (which takes the focus); with none the tree closes.
    static CExtPopupMenuWnd* RecoverFocusMenu();
    int FindRowTarget(bool bNext, int cur, int none);
    void SelectNavigationTarget(int nCode);
    void GoBackOneLevel();
    void PostBarStep(bool bNext);
    // bSplitRuns: a split drop-down runs its command instead of opening (Enter).
    bool ActivateItem(int index, bool bRequireFocus, bool bSplitRuns = false);
    void KeyRight(int cur, bool bFromEnter);
    bool KeyEnter(bool& bPassOn);
    bool TranslateMnemonic(UINT nVirtualKey, bool ctrl, bool shift, bool& bPassOn);
    bool TranslateHelpKey(UINT nVirtualKey, bool& bPassOn);
    // Tells the receiver and the notify window that the tree closed.
    void NotifyMenuClosed();
    void TellBarsMenuClosed();
    DECLARE_MESSAGE_MAP()
};

// The tear-off drag of one menu and the record sent with g_nMsgTearOff
// (wParam the record). The handler of the query names the bar window; the
// tracker then drags the bar's floating frame while the menu disappears.
// It lives on the stack of StartTearOff; its hooks never outlive it.
class CExtPopupMenuWnd::TEAROFFNOTIFICATON : public CExtHookSink
{
public:
    enum : DWORD
    {
        kDetached = 0x01,
        kHiding = 0x02,
        kCancelled = 0x04,
        kDone = 0x08
    };
    enum : int
    {
        kPhaseQuery = 0,
        kPhaseDrag = 1,
        kPhaseEnd = 2
    };
    HWND m_hWndBar;
    HWND m_hWndMenu;
    HWND m_hWndHooked;
    CExtPopupMenuWnd* m_pMenu;
    CExtControlBar* m_pBar;
    POINT m_ptStart;
    SIZE m_sizeThreshold;
    RECT m_rcStart;
    RECT m_rcCustomFloat;
    DWORD m_dwFlags;
    int m_nPhase;

    TEAROFFNOTIFICATON(CExtPopupMenuWnd* menu, POINT ptStart);
    ~TEAROFFNOTIFICATON() override;
    bool OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage, WPARAM& wParam, LPARAM& lParam) override;
    virtual bool Start();
    virtual bool TrackLoop();
    virtual void DragStep(bool bFinal = false);
    virtual bool IsInTearOffZone(POINT pt) const;
    // The filters, fed by the menu hooks while this is the current
    // tracker; true swallows the input.
    virtual bool FilterWheel();
    virtual bool FilterMouseMove(UINT nMessage, int x, int y);
    virtual bool FilterButton(UINT nMessage, int x, int y);
    virtual bool FilterKey(UINT nVirtualKey, UINT nRepCnt, UINT nFlags);

    bool IsEnded() const { return (m_dwFlags & (kDone | kCancelled)) != 0; }
    static TEAROFFNOTIFICATON* g_pCurrent;

private:
    // Sends the record in phase nPhase; false when the menu window is gone.
    bool Notify(int nPhase);
    bool IsCurrent() const { return g_pCurrent == this; }
    void EndDrag();
    void ShowMenuAgain();
    void DetachFromMenu(CWnd* frame);
    void RepaintChain(bool bOverlappingOnly);
    bool m_bHadCapture;
};
