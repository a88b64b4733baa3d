// CExtToolBoxWnd: a scrollable two-level list of groups (captions) and their
// items (icon and text), laid out as lists or icon grids. In the classic mode
// one group is active and fills the room between the captions above and
// below it, scrolled by arrow buttons, and switching groups is animated; in
// the tree mode every group expands on its own and a vertical bar scrolls.
// Item state changes fade through the window's animation site. Records,
// layout and navigation: ExtToolBoxWnd.cpp, ExtToolBoxLayout.cpp; drawing:
// ExtToolBoxDraw.cpp; mouse, keys, tips and editing: ExtToolBoxInput.cpp.
// The owner deletes the object; destroying the window keeps the records.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include "bars/ExtAnimationSite.h"
#include "paint/ExtCmdIcon.h"
#include "scroll/ExtScrollBar.h"
#include "scroll/ExtScrollWnd.h"

class CExtContentExpandWnd;

class CExtToolBoxWnd : public CExtScrollWnd, public CExtAnimationSite
{
    DECLARE_DYNCREATE(CExtToolBoxWnd)
public:
    enum : DWORD
    {
        kTipGroup = 0x1,
        kTipGridItem = 0x2,
        kTipListItem = 0x4,
        kPopupListItem = 0x8,
        kPopupGroup = 0x10,
        kDragGroups = 0x20,
        kDragItems = 0x40,
        kTreeMode = 0x80,
        kExpandGlyphs = 0x100,
        kTreeScrollBar = 0x200,
        kBoldGroups = 0x400,
        kBoldItems = 0x800,
        kFlatGroups = 0x1000,
        kTreeGlyphBitmaps = 0x2000,
        kPushButtonItems = 0x4000,
        kOneSelection = 0x8000,
        kHiddenCaptions = 0x10000,
        kDefaultStyle = 0x1F,
    };
    enum : BYTE
    {
        kStateCreated = 0x01,
        kStateLayoutPending = 0x02,
        kStateUpHot = 0x04,
        kStateDownHot = 0x08,
        kStateUpHeld = 0x10,
        kStateDownHeld = 0x20,
        kStateButtons = 0x3C,
    };
    enum : UINT
    {
        kTimerHover = 101,
        kTimerRepeat = 102,
        kTimerRedraw = 103,
    };

    // One group, item or the invisible root. Its queries go to the tool box.
    class TOOLBOX_ITEM_DATA : public CExtAnimationClient
    {
    public:
        enum : DWORD
        {
            kVisible = 0x1,
            kEnabled = 0x2,
            kHover = 0x4,
            kSelected = 0x8,
            kActive = 0x10,
            kPrevious = 0x20,
            kPressed = 0x40,
            kUpButton = 0x80,
            kDownButton = 0x100,
            kList = 0x200,
            kRowEnd = 0x400,
            kDarkColors = 0x800,
            kShadowColors = 0x1000,
            kEditable = 0x2000,
            kExpanded = 0x4000,
            kDefaultStyle = 0x203,
        };
        enum
        {
            kSibling = 1,
            kChild = 2,
            kParent = 3,
            kFirstSibling = 4,
            kLastSibling = 5,
            kFirstChild = 6,
            kLastChild = 7,
            kRow = 8,
            kRowFirst = 9,
            kRowLast = 10,
            kPageUp = 11,
            kPageDown = 12,
        };

        explicit TOOLBOX_ITEM_DATA(CExtToolBoxWnd* box);
        ~TOOLBOX_ITEM_DATA() override;

        // CExtAnimationClient
        bool StartAnimationFromDC(CDC& dc, const RECT& rect, bool start, int type) override;
        const CExtAnimationParameters* GetAnimationParameters(int type) const override;
        virtual RECT GetAnimationRect() const;

        virtual CExtCmdIcon& GetIcon();
        virtual void SetIcon(const CExtCmdIcon& icon);
        virtual void ResetIconStateImages();
        virtual LPCTSTR GetText();
        virtual void SetText(LPCTSTR text);
        // Navigation by relation (see the enum); null where it leads nowhere.
        virtual TOOLBOX_ITEM_DATA* GetItem(int relation, int count = 0, bool visibleOnly = true);
        virtual int GetIndexInRow(bool visibleOnly = true);
        virtual int GetSiblingIndex(bool visibleOnly = true);
        virtual DWORD GetItemStyle() const { return m_dwStyle; }
        // Hover, selection and pressing fade; answers the old style.
        virtual DWORD ModifyItemStyle(DWORD add, DWORD remove);
        virtual int GetChildCount(bool visibleOnly = true);
        virtual int GetSiblingCount(bool visibleOnly = true);
        virtual void RemoveAllChildren();
        // Deletes the record: do not touch it afterwards.
        virtual void Remove(bool unlink);
        virtual CExtToolBoxWnd* GetToolBoxWnd() const { return m_pToolBox; }
        virtual SIZE GetSize() const { return CSize(m_nWidth, m_nHeight); }
        virtual SIZE Measure(CDC& dc);
        virtual void Paint(CDC& dc, const RECT& rect);
        virtual CFont* GetFont();
        virtual int GetGroupPosition();
        virtual int SetY(int y);
        virtual int GetY() const { return m_nY; }
        virtual int SetX(int x);
        virtual int GetX() const { return m_nX; }
        virtual TOOLBOX_ITEM_DATA* GetSelectedChild();
        virtual bool NeedsFullSizePopup();
        virtual bool NeedsToolTip();
        virtual bool IsTruncated();
        virtual bool IsVisibleInTree();
        virtual LPARAM GetLParam() const { return m_lParam; }
        virtual void SetLParam(LPARAM value) { m_lParam = value; }

        bool IsGroup() const;
        bool Is(DWORD bits) const { return (m_dwStyle & bits) != 0; }

        CExtToolBoxWnd* m_pToolBox;
        TOOLBOX_ITEM_DATA *m_pParent, *m_pFirstChild, *m_pNext, *m_pPrev;
        CExtCmdIcon m_icon;
        CString m_strText;
        LPARAM m_lParam;
        DWORD m_dwStyle;
        int m_nWidth, m_nHeight;
        int m_nX, m_nY;

    private:
        TOOLBOX_ITEM_DATA* RowNeighbour(int count, bool visibleOnly);
        TOOLBOX_ITEM_DATA* PageNeighbour(bool up, bool visibleOnly);
        // The sibling found first with the bit: earlier ones, then later ones.
        TOOLBOX_ITEM_DATA* FindSiblingWith(DWORD bit);
    };

    // The in-place text editor; it deletes itself after its window.
    class CItemTextEditWnd : public CEdit
    {
    public:
        explicit CItemTextEditWnd(TOOLBOX_ITEM_DATA* item) : m_pItem(item), m_nFlags(0) {}
        // False when the window cannot be made; the object is deleted then.
        BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
        // Once only; applied text becomes the record's when the box agrees.
        virtual void EndEdit(bool apply);
        TOOLBOX_ITEM_DATA* m_pItem;
        BYTE m_nFlags; // 0x01: ending

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
        void PostNcDestroy() override { delete this; }
    };

    typedef TOOLBOX_ITEM_DATA Item;

    // The group switch sleeps this many milliseconds plus each frame's time.
    static int g_nGroupSwitchStepTime;
    static LPCTSTR g_strClassName;

    CExtToolBoxWnd();
    ~CExtToolBoxWnd() override;
    static bool RegisterToolBoxClass();

    virtual void UpdateToolBoxWnd(bool updateNow, bool bringSelectionIntoView = false);
    virtual bool Create(CWnd* parent, const RECT& rect, UINT id, DWORD windowStyle = WS_CHILD | WS_VISIBLE,
                        DWORD toolBoxStyle = kDefaultStyle, CCreateContext* context = NULL);
    virtual DWORD GetToolBoxWndStyle() const { return m_dwStyle; }
    virtual DWORD ModifyToolBoxWndStyle(DWORD add, DWORD remove, bool update = false);
    virtual CToolTipCtrl& GetToolTipCtrl() { return m_wndToolTip; }
    virtual CExtContentExpandWnd& GetContentExpandWnd() { return *m_pPopup; }
    virtual Item* ActivateNextGroup(bool previous);
    virtual Item* ActivateEdgeGroup(bool first);
    virtual Item* SelectNeighbourItem(bool backward, bool vertical, bool listOnly, bool gridOnly);
    virtual Item* SelectEdgeItem(bool first);
    virtual Item* SelectItemPage(bool up);
    virtual HWND GetEditorWnd() const { return m_hWndEditor; }
    using CExtScrollWnd::GetContentRect;
    virtual void GetContentRect(RECT& rect) const { rect = m_rcContent; }
    virtual void SetScrollPos(int position, bool update);
    virtual int GetScrollPos() const { return m_nScrollPos; }
    virtual int GetScrollLimit() const { return m_nScrollLimit; }
    virtual bool StartItemEdit(Item* item);
    virtual bool OnCreateToolBox();
    virtual bool CreateScrollBar();
    virtual void RecalcLayout(bool bringSelectionIntoView, int pass = 0);
    virtual bool CanScroll(bool up) const;
    virtual bool CanScrollPrevious(bool up) const;
    using CExtScrollWnd::HandleMouseWheel;
    // The tool box's wheel rule; fromMessage false also asks that the cursor
    // be over the box or its popup. True when the wheel was used.
    virtual bool HandleMouseWheel(UINT keys, short delta, bool fromMessage);
    virtual bool OnKeyDown(UINT key);
    virtual void OnPaintBackground(CDC& dc, const RECT& rect);
    virtual void OnPaintEntire(CDC& dc, const RECT& rect);
    virtual CExtCmdIcon& OnQueryItemIcon(Item* item);
    virtual LPCTSTR OnQueryItemText(Item* item);
    virtual CFont* OnQueryItemFont(Item* item);
    virtual SIZE OnMeasureItem(Item* item, CDC& dc);
    virtual void OnPaintItemBackground(Item* item, const RECT& rect, CDC& dc);
    virtual void OnPaintItem(Item* item, const RECT& rect, CDC& dc);
    virtual void OnPaintExpandGlyph(Item* item, const RECT& itemRect, const RECT& glyphRect, bool expanded, CDC& dc);
    virtual void OnPaintScrollButtonBackground(CDC& dc, const RECT& rect);
    virtual void OnPaintScrollButton(CDC& dc, const RECT& rect, bool up, bool enabled, bool pressed);
    virtual void OnItemClick(Item* item) { (void)item; }
    virtual void OnItemInserted(Item* item) { (void)item; }
    virtual void OnItemRemoved(Item* item) { (void)item; }
    virtual void OnActiveGroupChanged(Item* oldGroup, Item* newGroup) { (void)oldGroup, (void)newGroup; }
    virtual void OnSelectionChanged(Item* oldItem, Item* newItem) { (void)oldItem, (void)newItem; }
    virtual void OnHoverItemChanged(Item* oldItem, Item* newItem);
    virtual int GetScrollStep(bool up);
    virtual UINT GetScrollTimerPeriod(bool up);
    virtual bool CanHover();
    virtual bool OnItemTextEditDone(Item* item, bool apply);
    virtual HWND OnStartItemTextEdit(Item* item);
    virtual void DestroyEditor(HWND editor);
    virtual void OnSetItemText(Item* item, CString& text, LPCTSTR newText);
    virtual void OnStartItemDrag(Item* item, int startX, int startY, int x, int y, UINT keys);
    virtual bool OnQueryStartItemDrag(Item* item, int startX, int startY, int x, int y, UINT keys);
    virtual void FocusToolBox();
    // A null parent means the root; a negative or too large position appends.
    virtual Item* ItemInsert(Item* parent, LPCTSTR text, const CExtCmdIcon* icon = NULL, int position = -1,
                             bool update = false);
    virtual void ItemRemove(Item* item, bool childrenOnly = false, bool update = false);
    virtual void ItemRemoveAll(bool update = false);
    virtual Item* GetRootItem() const { return m_pRoot; }
    virtual Item* GetActiveGroup() const { return m_pActiveGroup; }
    virtual Item* HitTest(int x, int y);
    virtual bool ItemSelect(Item* item, bool updateNow = true, bool bringSelectionIntoView = true);
    virtual bool IsGroupExpanded(Item* group) const;
    // Action 1 collapses, 2 expands, 3 toggles (tree mode only).
    virtual bool ExpandGroup(Item* group, int action, bool update = true, bool bringSelectionIntoView = false);
    virtual bool ExpandAllGroups(int action, bool update = true, bool bringSelectionIntoView = false);
    virtual RECT GetItemRect(Item* item);
    virtual SIZE GetIconItemMargins() const { return CSize(m_nIconMarginX, m_nIconMarginY); }

    // CExtScrollWnd
    CSize GetTotalSize() const override;
    CSize GetPageSize(int direction) const override;
    CSize GetLineSize(int direction) const override;
    CPoint GetPaintScrollOffset() override { return CPoint(0, 0); }
    void PaintContent(CDC& dc) override;
    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    bool HandleMouseWheel(UINT flags, short delta, LONG x, LONG y) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The two bridges (scroll window and animation site) share these.
    void RegisterWithPaintManager() override;
    void UnregisterFromPaintManager() override;
    HWND GetBridgedHwnd() override { return GetSafeHwnd(); }
    CExtPaintManager* GetPaintManager() override;
    void OnPaintManagerChanged(CExtPaintManager* pm) override;

    // CExtAnimationSite
    HWND GetSiteWindow() const override { return GetSafeHwnd(); }
    void OnTimerReleased(UINT nTimerId) override;

    bool IsTreeMode() const { return (m_dwStyle & kTreeMode) != 0; }
    bool IsSwitchAnimating() const { return m_nAnimationPercent >= 0; }
    const RECT& GetUpButtonRect() const { return m_rcUp; }
    const RECT& GetDownButtonRect() const { return m_rcDown; }
    Item* GetHoverItem() const { return m_pHoverItem; }
    Item* GetPressedItem() const { return m_pPressedItem; }
    BYTE GetToolBoxState() const { return m_nState; }

    CExtCmdIcon m_iconExpanded, m_iconCollapsed;
    COLORREF m_clrBackground1, m_clrBackground2;
    BYTE m_nGradientDirection; // 0 horizontal, else vertical
    CExtScrollBar m_wndScrollBar;
    CToolTipCtrl m_wndToolTip;
    CExtContentExpandWnd* m_pPopup;
    BYTE m_nState;
    DWORD m_dwStyle;
    Item* m_pRoot;
    Item *m_pActiveGroup, *m_pPreviousGroup, *m_pPressedItem, *m_pHoverItem;
    int m_nTopAreaHeight, m_nBottomAreaHeight;
    int m_nRunningHeight;
    int m_nContentHeight, m_nPreviousContentHeight;
    int m_nWidest;
    int m_nRepeatCount;
    int m_nScrollPos, m_nPreviousScrollPos, m_nScrollLimit, m_nPreviousScrollLimit;
    int m_nAreaHeight;
    int m_nLayoutWidth; // W of the last layout: captions and list items span it
    RECT m_rcContent, m_rcPreviousContent;
    // Made from the two content rectangles by every layout and reused by
    // every paint until the next one; no handle while a rectangle is empty.
    CRgn m_rgnContent, m_rgnPreviousContent;
    RECT m_rcUp, m_rcPreviousUp, m_rcDown, m_rcPreviousDown;
    int m_nAnimationPercent;
    HWND m_hWndEditor;
    POINT m_ptPress;
    int m_nIconMarginX, m_nIconMarginY;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    friend class TOOLBOX_ITEM_DATA;
    void StopAllItemAnimations();
    void OnLeftDown(CPoint point);
    void OnLeftUp(CPoint point);
    void OnDoubleClick(CPoint point);
    void OnMove(CPoint point, UINT keys);
    void OnCancelModeMessage();
    void OnTimerMessage(UINT_PTR id);
    void OnRepeatTimer();
    LRESULT OnPaintPopupContent(WPARAM wParam);
    void CancelIfBusy();
    bool TipsInUse() const;
    void HideTipAndPopup();
    void RunSwitchAnimation(Item* former);
    void DeselectOtherGroups(Item* keep);
    // Layout steps.
    void ResetLayout();
    void LayOutTree(CDC& dc, int width, int height, bool bringIntoView, int pass);
    void LayOutClassic(CDC& dc, int width, int height, bool bringIntoView);
    int LayOutChildren(CDC& dc, Item* group, int width, int top);
    int PlaceClassicItems(Item* group);
    void PlaceButtons(Item* group, const RECT& content, RECT& up, RECT& down);
    void BringSelectionIntoView(Item* selected, int rowHeight);
    void MakeClipRegions();
    void PaintGroupItems(CDC& dc, Item* group, CRgn& clip);
    Item* FindActiveGroup() const;
    void ShowTreeBar(bool show);
};
