// CExtTabWnd: the toolkit's tab strip. It owns its items (TAB_ITEM_INFO, in
// display order, also chained to their neighbours for grouped mode), keeps one
// selected item and the style words. Items, styles, selection, creation,
// layout, hit testing, painting and the strip buttons are here; mouse
// tracking, drag, tips and several-rows mode are here too.
// Indexes are display positions from 0; a bad index answers NULL, -1 or false
// and never throws. Changes take an update flag: false only marks the layout
// dirty, true also lays out and repaints a visible window at once.
#pragma once

#include <afxcmn.h>
#include <afxpriv.h>
#include <afxwin.h>

#include "ExtCmdIcon.h"
#include "ExtResDlg.h"
#include "MemoryDC.h"

#define ZV_TAB_WND_CLASS _T("Calvadi-TabWindow")

class CExtBitmap;
class CExtPopupMenuTipWnd;
// Makes a loaded bitmap 32 bits with its magenta pixels fully transparent,
// as the toolkit's built-in glyphs are drawn.
void ExtKeyOutMagenta(CExtBitmap& bitmap);

// Tab-window style word.
enum : DWORD
{
    __ETWS_ORIENT_TOP = 0x0,
    __ETWS_ORIENT_BOTTOM = 0x1,
    __ETWS_ORIENT_LEFT = 0x2,
    __ETWS_ORIENT_RIGHT = 0x3,
    __ETWS_ORIENT_MASK = 0x3,
    __ETWS_EQUAL_WIDTHS = 0x4,
    __ETWS_SHOW_BTN_HELP = 0x8,
    __ETWS_SHOW_BTN_CLOSE = 0x10,
    __ETWS_INVERT_VERT_FONT = 0x20,
    __ETWS_BOLD_SELECTION = 0x40,
    __ETWS_GROUPED = 0x80,
    __ETWS_ENABLED_BTN_HELP = 0x100,
    __ETWS_ENABLED_BTN_CLOSE = 0x200,
    __ETWS_ENABLED_BTN_UP = 0x400,
    __ETWS_ENABLED_BTN_DOWN = 0x800,
    __ETWS_CENTERED_TEXT = 0x1000,
    __ETWS_FULL_WIDTH = 0x2000,
    __ETWS_AUTOHIDE_SCROLL = 0x4000,
    __ETWS_SCROLL_BY_PAGE = 0x10000,
    __ETWS_SHOW_BTN_SCROLL_HOME = 0x80000,
    __ETWS_SHOW_BTN_SCROLL_END = 0x100000,
    __ETWS_SHOW_BTN_TAB_LIST = 0x200000,
    __ETWS_ENABLED_BTN_TAB_LIST = 0x400000,
    __ETWS_GROUPED_EXPAND_ITEMS = 0x800000,
    __ETWS_ITEM_DRAGGING = 0x1000000,
    __ETWS_HIDE_ICONS = 0x2000000,
    __ETWS_ENABLED_BTN_SCROLL_HOME = 0x4000000,
    __ETWS_ENABLED_BTN_SCROLL_END = 0x8000000,
    __ETWS_MULTI_ROW = 0x10000000,
    __ETWS_STABLE_ITEM_SIZE = 0x20000000,
    __ETWS_HOVER_SELECT = 0x80000000,
};

// Extended style word.
enum : DWORD
{
    __ETWS_EX_CLOSE_ON_TABS = 0x1,
    __ETWS_EX_CLOSE_ON_SELECTED_ONLY = 0x2,
};

// Item style bits, and the item's extended style.
enum : DWORD
{
    __ETWI_INVISIBLE = 0x01,
    __ETWI_GROUP_START = 0x02,
    __ETWI_SELECTED = 0x04,
    __ETWI_IN_GROUP_ACTIVE = 0x08,
    __ETWI_DISABLED = 0x20,
    __ETWI_CENTERED_TEXT = 0x40,
    __ETWI_EX_NO_CLOSE_ON_TAB = 0x1,
};

class CExtTabWnd : public CWnd, public CExtMouseCaptureSink, public CExtWndPmBridge
{
    DECLARE_DYNCREATE(CExtTabWnd)
public:
    class TAB_ITEM_INFO : public CObject
    {
    public:
        // Links itself between prev and next (either may be NULL).
        TAB_ITEM_INFO(CExtTabWnd* owner, TAB_ITEM_INFO* prev, TAB_ITEM_INFO* next, LPCTSTR text,
                      const CExtCmdIcon* icon, DWORD style, LPARAM lParam);
        // Unlinks itself, joining its neighbours.
        ~TAB_ITEM_INFO() override;

        CExtTabWnd* GetTabWnd() const { return m_pWndTab; }
        DWORD GetItemStyle() const;
        DWORD GetItemStyleEx() const;
        DWORD ModifyItemStyle(DWORD remove, DWORD add);
        DWORD ModifyItemStyleEx(DWORD remove, DWORD add);

        bool IsVisible() const { return (GetItemStyle() & __ETWI_INVISIBLE) == 0; }
        bool IsEnabled() const { return (GetItemStyle() & __ETWI_DISABLED) == 0; }
        bool IsSelected() const { return (GetItemStyle() & __ETWI_SELECTED) != 0; }
        bool IsGroupStart() const { return (GetItemStyle() & __ETWI_GROUP_START) != 0; }
        bool IsGroupCurrent() const { return (GetItemStyle() & __ETWI_IN_GROUP_ACTIVE) != 0; }
        bool IsRowEnd() const { return (m_nLayoutFlags & 0x2) != 0; }
        void SetRowEnd(bool rowEnd);
        bool IsTruncated() const { return (m_nLayoutFlags & 0x1) != 0; }
        // Returns the old visibility.
        bool SetVisible(bool visible);

        LPCTSTR GetText() const;
        void SetText(LPCTSTR text) { m_sText = text != NULL ? text : _T(""); }
        LPCTSTR GetTooltipText() const;
        void SetTooltipText(LPCTSTR text) { m_sTooltipText = text != NULL ? text : _T(""); }
        CExtCmdIcon* GetIconPtr();
        CSize GetIconSize();
        LPARAM LParamGet() const { return m_lParam; }
        void LParamSet(LPARAM lParam) { m_lParam = lParam; }
        void SetUserPtr(void* p) { m_pUserPtr = p; }
        void* GetUserPtr() const { return m_pUserPtr; }
        // Names callers use for the user pointer.
        void SetExtraData(void* p) { m_pUserPtr = p; }
        void* GetAssociatedObject() const { return m_pUserPtr; }

        int GetItemIndex() const;
        TAB_ITEM_INFO* GetPrev() const { return m_pPrev; }
        TAB_ITEM_INFO* GetNext() const { return m_pNext; }
        // First and last member of this item's group.
        TAB_ITEM_INFO* GetFirstNonChildItem();
        TAB_ITEM_INFO* GetLastChildItem();

        const CRect& GetItemRect() const { return m_rcItem; }
        void SetItemRect(const RECT& rc) { m_rcItem = rc; }
        const CRect& GetCloseButtonRect() const { return m_rcCloseButton; }
        void SetCloseButtonRect(const RECT& rc) { m_rcCloseButton = rc; }
        const CRect& GetCloseRect() const { return m_rcCloseButton; }
        const CSize& GetSize() const { return m_size; }
        const CSize& GetTextSize() const { return m_sizeText; }
        const CSize& GetMeasuredIconSize() const { return m_sizeIcon; }
        // pt is in the item rectangle's own coordinates.
        bool HitTest(const POINT& pt) const;
        // Measures with the strip's item font; a window DC of the strip when dc is NULL.
        void Measure(SIZE& out, CDC* dc = NULL);

    protected:
        CExtTabWnd* m_pWndTab;
        DWORD m_dwItemStyle;
        DWORD m_dwItemStyleEx;
        CString m_sText;
        CString m_sTooltipText;
        CExtCmdIcon m_icon;
        CSize m_size;
        CSize m_sizeText;
        CSize m_sizeIcon;
        CRect m_rcItem;
        CRect m_rcCloseButton;
        LPARAM m_lParam;
        void* m_pUserPtr;
        BYTE m_nLayoutFlags;
        TAB_ITEM_INFO* m_pPrev;
        TAB_ITEM_INFO* m_pNext;

        friend class CExtTabWnd;
    };

    CExtTabWnd();
    ~CExtTabWnd() override;

    using CWnd::Create;
    virtual bool Create(CWnd* parent, const RECT& rect = CRect(0, 0, 0, 0), UINT id = (UINT)AFX_IDW_PANE_FIRST,
                        DWORD windowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                        DWORD tabStyle = __ETWS_ORIENT_TOP, CCreateContext* context = NULL);
    static bool RegisterTabWndClass();
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    virtual bool InitAfterCreate();

    // Style.
    virtual DWORD GetTabWndStyle() const { return m_dwTabWndStyle; }
    virtual DWORD ModifyTabWndStyle(DWORD remove = 0, DWORD add = 0, bool update = false);
    virtual DWORD GetTabWndStyleEx() const { return m_dwTabWndStyleEx; }
    virtual DWORD ModifyTabWndStyleEx(DWORD remove = 0, DWORD add = 0, bool update = false);
    virtual int GetOrientation() const { return (int)(GetTabWndStyle() & __ETWS_ORIENT_MASK); }
    virtual int SetOrientation(int orientation, bool update = false);
    bool IsHorizontal() const { return GetOrientation() <= 1; }
    bool IsVertical() const { return !IsHorizontal(); }
    bool IsTopOrLeft() const { return GetOrientation() == 0 || GetOrientation() == 2; }
    bool IsBoldSelection() const;
    void SetBoldSelection(bool on, bool update = false);
    virtual bool IsMdiTabWnd() const { return false; }
    virtual bool IsOneNoteTabWnd() const { return false; }
    bool IsMdiTabStrip() const { return IsMdiTabWnd(); }
    virtual bool IsStableItemSize() const { return (GetTabWndStyle() & __ETWS_STABLE_ITEM_SIZE) != 0; }
    virtual bool IsMultiRow() const { return (GetTabWndStyle() & __ETWS_MULTI_ROW) != 0; }
    virtual bool IsScrollable() const { return m_nScrollMaxPos > 0; }
    virtual bool IsScrollAnimating() const { return m_nPendingScrollDistance != 0; }
    virtual int GetRowGap() const { return 0; }
    virtual bool AreToolTipsEnabled() const { return true; }

    // Items.
    int GetItemCount() const { return (int)m_arrItems.GetSize(); }
    int ItemGetVisibleCount() const { return m_nVisibleItemCount; }
    TAB_ITEM_INFO* ItemGet(int index) const;
    TAB_ITEM_INFO* ItemInsert(LPCTSTR text = NULL, const CExtCmdIcon& icon = CExtCmdIcon(), DWORD itemStyle = 0,
                              int index = -1, LPARAM lParam = 0, bool update = false);
    // copyIcon: the icon is copied and the handle stays the caller's;
    // otherwise the strip takes the handle and destroys it.
    TAB_ITEM_INFO* ItemInsert(LPCTSTR text, HICON icon, bool copyIcon, DWORD itemStyle = 0, int index = -1,
                              LPARAM lParam = 0, bool update = false);
    // An index outside 0..count-1 removes nothing and answers 0.
    int ItemRemove(int index, int count = 1, bool update = false);
    virtual void ItemRemoveAll(bool update = false);
    int ItemGetIndexOf(const TAB_ITEM_INFO* item) const;
    int ItemFindByLParam(LPARAM value, int startAfter = -1, bool findVisible = true, bool findInvisible = true) const;
    int ItemFindByStyle(DWORD mustHave, DWORD mustNotHave = 0, int startAfter = -1) const;
    virtual int ItemFindByMnemonic(WCHAR ch, int startAfter = -1, bool wrap = true);
    void ItemGetGroupRange(int index, int& first, int& last, TAB_ITEM_INFO** firstItem = NULL,
                           TAB_ITEM_INFO** lastItem = NULL) const;
    LPARAM GetItemLParam(int index) const;
    void SetItemText(int index, LPCTSTR text, bool update = false);
    bool IsItemEnabled(int index) const;
    bool ItemMove(int from, int to, bool update = false);
    void UpdateTabWnd(bool update = false);
    bool EnsureVisible(int index, bool update = false);

    // Selection.
    int GetSelectionIndex() const { return m_nSelIndex; }
    TAB_ITEM_INFO* GetSelectedItem() const;
    // Returns the old selection, or the current one when the change was refused.
    int SetSelection(int index, bool ensureVisible = false, bool update = false);

    // Layout: true when every visible item was placed (also when nothing was to do).
    virtual bool RecalcLayout();
    virtual void GetLayoutRect(CRect& out);
    // out: the strip rectangle for that layout rectangle, or the window
    // rectangle (screen) when the strip came out empty.
    virtual void CalcLayoutForRect(CRect& out, const RECT& in);
    // Hit codes: >= 0 item, -1 outside, -2 beside the strip, -3 strip without
    // item, -4 previous, -5 next, -6 help, -7 close, -8 tab list, -9 home, -10 end.
    enum
    {
        __ETWH_NOWHERE = -1,
        __ETWH_BORDER_AREA = -2,
        __ETWH_ITEMS_AREA = -3,
        __ETWH_BUTTON_LEFTUP = -4,
        __ETWH_BUTTON_RIGHTDOWN = -5,
        __ETWH_BUTTON_HELP = -6,
        __ETWH_BUTTON_CLOSE = -7,
        __ETWH_BUTTON_TAB_LIST = -8,
        __ETWH_BUTTON_SCROLL_HOME = -9,
        __ETWH_BUTTON_SCROLL_END = -10,
    };
    int ItemHitTest(const POINT& clientPoint);
    // smooth: the movement runs on timer 1, 10 pixels every 20 ms; with page
    // scrolling one strip length, else all the way to that end.
    virtual void ScrollBy(int delta, bool smooth = false);
    // Distance between the strip and the content beside it.
    virtual int GetContentGap(int orientation) const;
    int GetScrollPos() const { return m_nScrollPos; }
    int GetScrollMaxPos() const { return m_nScrollMaxPos; }
    int GetFirstVisibleIndex() const { return m_nFirstVisibleIndex; }
    int GetLastVisibleIndex() const { return m_nLastVisibleIndex; }
    bool IsSomeItemTruncated() const { return m_bTextTruncated; }
    const CRect& GetStripRect() const { return m_rcStrip; }
    const CRect& GetRemainderRect() const { return m_rcRemainder; }
    // Rectangles of the strip buttons by hit code (-4 .. -10); NULL for others.
    const CRect* GetButtonRect(int hitCode) const;
    virtual HFONT OnQueryItemFont() const { return NULL; }
    virtual void CreateItemFont(CFont& out, bool selected, int orientation = -1);
    virtual void AdjustItemSize(TAB_ITEM_INFO* item, CDC& dc, SIZE& size);
    virtual void GetItemAreaMargins(int& leading, int& trailing, int& edge);
    virtual void GetStripButtonSize(CSize& out);
    virtual int CalcStripButtonsExtent(int size, int gap);
    virtual void LayoutStripButtons(CRect& last, int size, int gap);
    // The item close button's size; 0 x 0 (no close buttons) until its glyph exists.
    virtual void MeasureItemCloseButton(CSize& out, TAB_ITEM_INFO* item);
    // The item font of a layout pass, made once per pass; NULL outside one.
    CFont* GetLayoutItemFont(bool selected);
    bool IsLayoutDirty() const { return m_bLayoutDirty; }

    // Painting: the paint manager draws, the strip decides what, where and
    // in which state (ExtTabWndDraw.cpp).
    virtual void PaintTabWnd(CDC* dc, const RECT& client);
    virtual void PaintStrip(CDC* dc, const RECT& client);
    virtual void PaintBackground(CDC* dc, const RECT& client, const RECT& strip, const RECT& remainder, int orientation,
                                 bool grouped);
    virtual void PaintItem(CDC* dc, int index);
    virtual void DrawItem(CDC* dc, const RECT& strip, int index, TAB_ITEM_INFO* item, bool topOrLeft, bool horizontal,
                          bool selected, bool centerText, bool grouped, bool groupCurrent, bool rotated90,
                          const RECT& itemRect, const SIZE& textSize, CFont* font, LPCTSTR text, CExtCmdIcon* icon);
    virtual void DrawStripButton(CDC* dc, const RECT& rect, int code, bool topOrLeft, bool horizontal, bool enabled,
                                 bool hover, bool pressed, bool grouped);
    // The item rectangle in client coordinates (the stored one is along the
    // scrolled strip).
    CRect GetItemClientRect(const TAB_ITEM_INFO* item) const;
    // NULL in grouped mode, without close buttons, for an item that has
    // none, or when bitmap 30547 cannot be loaded.
    virtual CExtCmdIcon* GetItemCloseButtonIcon(TAB_ITEM_INFO* item);
    // CExtCmdIcon state: 0 normal, 1 disabled, 2 hover, 3 pressed, 4 none.
    virtual int GetItemCloseButtonState(TAB_ITEM_INFO* item);

    // Strip buttons by hit code (-4 .. -10).
    bool IsStripButtonEnabled(int code) const;
    bool IsStripButtonPressed(int code) const;
    // The tool-tip text of a strip button.
    static CString GetStripButtonText(int code);
    virtual bool OnStripButtonClick(int code, bool pressed, int button, UINT keyFlags);
    // Only the left button on an enabled strip button starts push tracking.
    virtual bool OnPushTrackingStart(int button, int code);
    virtual void OnPushTrackingStop(bool repaint);
    // The menu of every visible item at the tab-list button.
    virtual void ShowTabListMenu();

    // Mouse, hover, drag, tips and focus (ExtTabWndMouse.cpp). Buttons:
    // 1 left, 2 right, 16 middle.
    virtual bool OnMouseButton(CPoint point, bool pressed, int button, UINT keyFlags);
    virtual bool OnItemMouseButton(int index, bool pressed, int button, UINT keyFlags);
    virtual void OnMouseTrack(UINT keyFlags, CPoint point);
    virtual bool OnHoverTrackingStart(int code);
    virtual void OnHoverTrackingStop(bool releaseCapture);
    virtual bool IsHoverRedrawNeeded();
    virtual bool CanDragItem(int index) const;
    // A modal loop moving the item with the mouse until the button is released.
    virtual void DoItemDrag(int index);
    // Selects the item after delay ms if the cursor is still on it (timer 2);
    // a negative index cancels what is pending.
    bool ScheduleHoverSelect(int index, UINT delay);
    int GetHoverSelectIndex() const { return m_nHoverSelectIndex; }
    bool IsDragging() const { return m_bDragging; }
    // The shared popup tip while the toolkit's menu-tip option is on (it is
    // by default); NULL leaves tips to the strip's own tool tip control.
    virtual CExtPopupMenuTipWnd* GetMenuTipWnd();
    virtual void ShowMenuTip(CExtPopupMenuTipWnd* tip, const RECT& screenRect, LPCTSTR text);
    static bool g_bUseMenuTips;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual int GetHoverIndex() const { return m_nHoverPaintCode; }
    virtual int GetPushedIndex() const { return m_nPushedCode; }

    void OnPaintManagerChanged(CExtPaintManager* pm) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnSmoothScrollTimer();
    bool HandleMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void HideTips();
    // rect in client coordinates; the menu tip takes it grown by menuTipGrow.
    void ShowTip(LPCTSTR text, const CRect& rect, int menuTipGrow = 0);
    void OnHoverSelectTimer();
    // Layout steps shared by the single-row and several-rows passes.
    bool RecalcLayoutRows(const CRect& layout, CDC& dc);
    // Clears the item's row end for a new layout pass; null when it is hidden.
    TAB_ITEM_INFO* ItemForLayout(int index);
    void PlaceStripButtons(const CRect& layout, const CRect& strip, const CSize& button, int trailing);
    void PlaceItemCloseButton(TAB_ITEM_INFO* item, const CRect& client);
    // Takes the strip's band of the parent's client area.
    void OnSizeParent(AFX_SIZEPARENTPARAMS* layout);

    virtual void OnQueryItemStyle(const TAB_ITEM_INFO* item, DWORD& style) const;
    virtual void OnItemStyleChanging(TAB_ITEM_INFO* item, DWORD oldStyle, DWORD& remove, DWORD& add);
    virtual void OnQueryItemStyleEx(const TAB_ITEM_INFO* item, DWORD& style) const;
    virtual void OnItemStyleExChanging(TAB_ITEM_INFO* item, DWORD oldStyle, DWORD& remove, DWORD& add);
    virtual bool OnItemMove(int from, int to);
    // Makes the record of a new item; a strip with richer items makes its own kind.
    virtual TAB_ITEM_INFO* OnCreateItem(TAB_ITEM_INFO* prev, TAB_ITEM_INFO* next, LPCTSTR text, const CExtCmdIcon* icon,
                                        DWORD style, LPARAM lParam);
    virtual void OnUpdateVisibility() {}
    virtual void OnItemCloseButtonClick(int /*index*/) {}
    virtual bool OnSelectionChange(int oldIndex, int newIndex, bool before);
    virtual CExtCmdIcon* GetItemIcon(TAB_ITEM_INFO* item);
    virtual LPCTSTR GetItemText(const TAB_ITEM_INFO* item) const;
    virtual LPCTSTR GetItemTooltipText(const TAB_ITEM_INFO* item) const;
    virtual void OnItemInserted(int /*index*/, TAB_ITEM_INFO* /*item*/) {}
    virtual void OnItemsRemoving(int /*index*/, int /*count*/, bool /*before*/) {}
    virtual void OnAllItemsRemoving(bool /*before*/) {}
    virtual bool CanMoveItem(int /*from*/, int /*to*/) const { return true; }
    virtual void OnItemMoved(int /*from*/, int /*to*/) {}

    CRuntimeClass* m_pLastPaintManagerClass;
    CToolTipCtrl m_wndToolTip;
    bool m_bMdiTabStrip;
    HFONT m_hFont;
    DWORD m_dwTabWndStyle;
    DWORD m_dwTabWndStyleEx;
    int m_nSelIndex;
    int m_nFirstVisibleIndex;
    int m_nLastVisibleIndex;
    int m_nHoverSelectIndex;
    int m_nHoverTrackCode;
    int m_nVisibleItemCount;
    int m_nItemsExtent;
    int m_nScrollPos;
    int m_nScrollMaxPos;
    int m_nPendingScrollDistance;
    CRect m_rcStrip;
    CRect m_rcRemainder;
    CRect m_rcBtnPrev, m_rcBtnNext, m_rcBtnHome, m_rcBtnEnd, m_rcBtnHelp, m_rcBtnClose, m_rcBtnTabList;
    CTypedPtrArray<CPtrArray, TAB_ITEM_INFO*> m_arrItems;
    bool m_bReflectParentSizing;
    CExtCmdIcon m_iconCloseButton;
    bool m_bCloseButtonLoaded; // a load of bitmap 30547 was tried
    bool m_bCreatedThroughCreate : 1;
    bool m_bLayoutDirty : 1;
    bool m_bPushTracking : 1;
    bool m_bHoverTracking : 1;
    bool m_bTextTruncated : 1;
    BYTE m_nPressedButtons;
    int m_nPushedCode;
    int m_nPushedMouseButton;
    bool m_bPressedOnCloseButton;
    int m_nHoverPaintCode;
    CRect m_rcLayoutOverride;
    CPoint m_ptPress;
    CRect m_rcDragDeadZone;
    bool m_bDragging;
    // Fonts of the running layout pass (normal, selected).
    CFont m_fontLayout[2];
    int m_nLayoutFontPass;
    friend class CExtTabLayoutFontPass;
};
