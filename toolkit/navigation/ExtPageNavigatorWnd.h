// CExtPageNavigatorWnd: the navigation pane at the left edge of a main
// window. A caption band, the selected item's panes (child windows), a
// splitter, the expanded items as large buttons and a bottom row of small
// buttons ending with the configuration button. Raw item 0 is always the
// configuration item; application index i is raw index i + 1, and every
// operation says which of the two it takes.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "ExtCmdIcon.h"
#include "ExtPmBridge.h"
#include "MemoryDC.h"

class CExtPopupMenuWnd;

class CExtPageNavigatorWnd : public CWnd, public CExtMouseCaptureSink, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtPageNavigatorWnd)
public:
    class PAGE_ITEM_INFO;

    class ITEM_PANE_INFO : public CObject
    {
    public:
        ITEM_PANE_INFO(CExtPageNavigatorWnd* navigator, HWND window, LPCTSTR caption, int height);
        ~ITEM_PANE_INFO() override;
        void Serialize(CArchive& ar) override;
        // mode 0 collapse, 1 expand, 2 toggle.
        bool Expand(int mode, bool update = true);
        bool IsExpanded() const { return (m_nFlags & 0x01) != 0; }
        bool IsCollapsible() const { return (m_nFlags & 0x02) != 0; }

        HWND m_hWnd;
        CString m_strCaption;
        BYTE m_nFlags; // 0x01 expanded, 0x02 collapsible
        CRect m_rcWindow;
        CRect m_rcCaption;
        int m_nHeight; // with the caption band; negative: the filling pane
        BYTE m_nState; // 0x01 caption hot, 0x02 caption pressed
        CExtPageNavigatorWnd* m_pNavigator;
        PAGE_ITEM_INFO* m_pItem;
    };

    class PAGE_ITEM_INFO : public CObject
    {
    public:
        explicit PAGE_ITEM_INFO(CExtPageNavigatorWnd* navigator);
        ~PAGE_ITEM_INFO() override;

        ITEM_PANE_INFO* PaneInsert(HWND window, int position = -1, LPCTSTR caption = NULL, int height = -1,
                                   bool update = false);
        ITEM_PANE_INFO* PaneGet(int index) const;
        int PaneGetCount() const { return (int)m_arrPanes.GetSize(); }
        void SetOwnerWnd(LPARAM owner) { m_lParamOwner = owner; }
        LPARAM GetOwnerWnd() const { return m_lParamOwner; }
        void SetText(LPCTSTR text) { m_strCaption = text != NULL ? text : _T(""); }
        // The first line of the caption.
        CString GetText() const;
        void SetTooltipText(LPCTSTR text) { m_strTooltip = text != NULL ? text : _T(""); }
        bool IsVisible() const { return (m_nFlags & 0x01) != 0; }
        // The old visibility; with setDefault the default follows.
        bool SetVisible(bool visible, bool setDefault = false);
        bool IsConfigItem() const { return (m_nFlags & 0x40) != 0; }
        bool IsShown() const { return (m_nFlags & 0x02) != 0; }
        bool IsExpanded() const { return (m_nFlags & 0x04) != 0; }

        // Places the panes in the area and remembers it.
        void RecalcPanesLayout(const CRect& area);
        void MovePaneWindows();
        void ShowPanes();
        void HidePanes();
        // One byte visible, then one byte per pane (expanded); reading
        // sets the visibility (and the default with setDefaults).
        virtual void SerializeState(CArchive& ar, bool setDefaults);
        // The caption bands of the panes.
        virtual void PaintPanes(CDC& dc);

        CString m_strCaption;
        CString m_strTooltip;
        CExtCmdIcon m_iconLarge;
        CExtCmdIcon m_iconSmall;
        LPARAM m_lParamOwner;
        BYTE m_nDefaultState; // 0x01 default visibility
        int m_nInsertionIndex;
        BYTE m_nFlags; // 0x01 visible, 0x02 has a button, 0x04 expanded, 0x08 hot, 0x20 pressed, 0x40 configuration
        CExtPageNavigatorWnd* m_pNavigator;
        CRect m_rcButton;
        CRect m_rcPaneArea;
        CTypedPtrArray<CObArray, ITEM_PANE_INFO*> m_arrPanes;
    };

    struct SELECTION_NOTIFICATION
    {
        INT nPhase; // 0 before the change, 1 after
        LPARAM lParamCookie;
        INT nOldIndex;
        INT nNewIndex;
    };
    static UINT g_nMsgSelectionNotification;

    CExtPageNavigatorWnd();
    ~CExtPageNavigatorWnd() override;

    virtual bool Create(CWnd* parent, const RECT& rect, UINT id = AFX_IDW_PANE_FIRST,
                        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                        CCreateContext* context = NULL);
    // 0 outside, 1 pane area, 2 caption, 3 bottom row, 4 expanded items, 5 splitter.
    virtual int HitTest(CPoint point) const;
    virtual PAGE_ITEM_INFO* HitTestItem(CPoint point) const;
    virtual void ItemsReset(bool update = true);
    virtual int GetItemPaneCaptionHeight() const;
    virtual int GetCaptionHeight() const;
    virtual int GetSplitterHeight() const;
    virtual int GetExpandedItemHeight() const { return 32; }
    virtual int GetBottomRowHeight() const { return 32; }
    virtual void GetSmallButtonSize(SIZE& size) const
    {
        size.cx = 22;
        size.cy = 30;
    }
    virtual HWND GetNotifyWnd() const;
    virtual void RecalcLayout();
    virtual bool OnNavigatorCreate();
    virtual PAGE_ITEM_INFO* GetItem(int rawIndex) const;
    virtual bool ItemRemove(int rawIndex, bool update = true);
    virtual int GetSelectedRawIndex() const;
    virtual int ItemRemoveAll(bool withConfigItem = false, bool update = true);

    // CExtPmBridge
    void RegisterWithPaintManager() override;
    void UnregisterFromPaintManager() override;
    HWND GetBridgedHwnd() override { return GetSafeHwnd(); }
    CExtPaintManager* GetPaintManager() override;
    void OnPaintManagerChanged(CExtPaintManager* pm) override;

    PAGE_ITEM_INFO* ItemInsert(int position, LPCTSTR caption, HICON large = NULL, HICON small = NULL, LPARAM owner = 0,
                               bool update = false);
    PAGE_ITEM_INFO* GetItemByIndex(int index) const { return GetItem(index + 1); }
    // -1 with nothing selected.
    int GetSelectedItemIndex() const
    {
        const int raw = GetSelectedRawIndex();
        return raw < 0 ? -1 : raw - 1;
    }
    // Application index, -1 for none; false when refused or cancelled.
    bool SelectItem(int index);
    // The target's answer after the change; -1 when cancelled before it.
    LRESULT SelectItemImpl(PAGE_ITEM_INFO* item);
    PAGE_ITEM_INFO* GetSelectedItem() const { return m_pSelectedItem; }
    void SetItemsExpandedCount(int count);
    int GetItemsExpandedCountRequested() const { return m_nExpandedCountRequested; }
    bool SetConfigItemVisible(bool shown, bool update = true);
    bool IsConfigItemVisible() const;
    int ItemGetCount() const;
    int ItemGetVisibleCount() const;
    int ItemGetShownCount() const;
    int ItemGetExpandedCount() const;
    PAGE_ITEM_INFO* GetConfigItem() const { return GetItem(0); }
    PAGE_ITEM_INFO* GetPressedItem() const;
    ITEM_PANE_INFO* GetPressedPane() const;
    bool ItemMove(int from, int to, bool updateInsertionIndex = false, bool update = true);
    bool ItemSetAt(int index, PAGE_ITEM_INFO* item);
    void UpdateLayout(bool redraw = true);
    // Raw index of the item, -1 when it is not here.
    int RawIndexOf(const PAGE_ITEM_INFO* item) const;
    LPCTSTR GetProfileName() const { return m_strProfileName; }

    // Painting, input, menus and saved state.
    virtual void DoPaint(CDC& dc, const RECT& client);
    // The steps of DoPaint, in its order.
    virtual void PaintClientArea(CDC& dc, const RECT& client);
    virtual void PaintBorder(CDC& dc, const RECT& client);
    virtual void PaintCaption(CDC& dc);
    virtual void PaintBottomRow(CDC& dc);
    virtual void PaintExpandedItems(CDC& dc);
    virtual void PaintSplitter(CDC& dc);
    // One pane's caption band, drawn by the theme.
    virtual void PaintItemPaneCaption(CDC& dc, const RECT& rect, LPCTSTR caption, bool hot, bool pushed,
                                      bool collapsible, bool expanded, bool notFirst);
    // A press takes the focus to the navigator's top-level window unless it
    // already holds it.
    virtual void FocusOnClick();
    // The point is in client coordinates; true eats the message.
    virtual bool OnNavigatorMouseMove(CPoint point);
    // button 1 left, 2 right.
    virtual bool OnNavigatorMouseClick(CPoint point, bool pressed, int button, UINT keys);
    // Most items the layout can show large: what fits above the minimum
    // pane area, and no more than the visible items.
    int GetMaxExpandedCount() const;
    // Key "Software\company\product\Calvadi\section" under root.
    bool LoadState(LPCTSTR company, LPCTSTR product, LPCTSTR section, bool setDefaults = true,
                   HKEY root = HKEY_CURRENT_USER);
    bool SaveState(LPCTSTR company, LPCTSTR product, LPCTSTR section, HKEY root = HKEY_CURRENT_USER);
    // Adds the item list to a menu about to be shown (the buttons menu's
    // submenu, the items without a button).
    void OnPrepareMenu(CExtPopupMenuWnd* menu);
    // The configuration menu at its button; true when it was tracked.
    bool TrackConfigMenu();
    // The right-click menu at a screen point.
    bool TrackContextMenu(CPoint screen);
    // Runs the options dialog modally.
    virtual void OnShowOptionsDialog();
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void SetNotifyTarget(HWND target) { m_hWndNotifyTarget = target; }
    void SetNotifyCookie(LPARAM cookie) { m_lParamCookie = cookie; }

    const CRect& GetClientRectCached() const { return m_rcClient; }
    const CRect& GetInnerRect() const { return m_rcInner; }
    const CRect& GetCaptionRect() const { return m_rcCaption; }
    const CRect& GetBottomRowRect() const { return m_rcBottomRow; }
    const CRect& GetExpandedAreaRect() const { return m_rcExpandedArea; }
    const CRect& GetSplitterRect() const { return m_rcSplitter; }

    static bool RegisterNavigatorClass();
    static LPCTSTR g_strClassName;

    HFONT m_hFont;
    LPARAM m_lParamCookie;
    HWND m_hWndNotifyTarget;
    BYTE m_nStateFlags; // 0x01 created by Create, 0x02 initialised, 0x04 in layout, ...
    CRect m_rcClient, m_rcInner, m_rcCaption, m_rcBottomRow, m_rcExpandedArea, m_rcSplitter;
    HCURSOR m_hCursorSplitter;
    HCURSOR m_hCursorItem;
    CString m_strProfileName;
    int m_nMinPaneAreaHeight;
    int m_nExpandedCountRequested;
    BYTE m_nSplitterFlags; // 0x01 shown, 0x02 draggable
    PAGE_ITEM_INFO* m_pSelectedItem;
    CTypedPtrArray<CObArray, PAGE_ITEM_INFO*> m_arrItems;
    CToolTipCtrl m_wndToolTip;
    BYTE m_nAutoDelete; // 0x01 delete after the window is gone

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;
    void PostNcDestroy() override;

private:
    void RecalcTooltips();
    // Input helpers (ExtPageNavigatorInput.cpp).
    bool HandleInputMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void OnPaintMessage();
    LRESULT OnPrintMessage(HDC dc, LPARAM flags);
    bool OnSetCursorMessage();
    void OnCancelModeMessage();
    void CaptureMouse();
    void ReleaseMouse();
    void ClearItemBits(BYTE bits);
    void ClearPaneBits(BYTE bits);
    ITEM_PANE_INFO* HitTestPaneCaption(CPoint point) const;
    bool TrackNavigatorMenu(CExtPopupMenuWnd* menu, CPoint screen);
    bool OnCommandRange(UINT id);
};
