// CExtPageContainerWnd: a child window that stacks pages (child windows with
// a caption in front) along one axis, each expanded or collapsed, and scrolls
// the stack when it is longer than the window; as an accordion one page is
// open at a time and switching pages is animated. This file holds the
// records, the page operations, layout, hit testing, expansion and removal.
// The owner deletes the object; destroying the window only drops the pages.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include "foundation/HookSink.h"
#include "foundation/MemoryDC.h"
#include "paint/ExtCmdIcon.h"
#include "paint/ExtPmBridge.h"
#include "paint/PaintManager.h"

class CExtContentExpandWnd;

class CExtPageContainerWnd : public CWnd, public CExtHookSink, public CExtMouseCaptureSink, public CExtPmBridge
{
    DECLARE_DYNCREATE(CExtPageContainerWnd)
public:
    enum : DWORD
    {
        kHorizontal = 0x1,
        kAccordion = 0x2,
        kFill = 0x4,
        kKeepOneExpanded = 0x8,
        kScrollStrip = 0x10,
        kFramedPages = 0x20,
        kNoDragScroll = 0x40,
        kCaptionDrag = 0x80,
        kHover = 0x100,
        kFlat = 0x200,
        kFullCaptionPopup = 0x400,
        kFullCaptionTip = 0x800,
        kExpandButton = 0x1000,
        kCentredText = 0x2000,
        kNoPress = 0x4000,
        kPageTakesFocus = 0x8000,
        kTopToBottomText = 0x10000,
        kCaptionEdit = 0x20000,
        kNoAnimation = 0x40000,
        kClickKeepsFocus = 0x80000,
        kDefaultStyle = 0xA250E,
    };
    enum : BYTE
    {
        kStateCreated = 0x01,
        kStateLayoutPending = 0x02,
        kStateLayoutRunning = 0x04,
        kStateCancelMode = 0x08,
        kStateDragScroll = 0x10,
        kStateAnimating = 0x20,
    };
    enum : DWORD
    {
        kHitStrip = 0x001,
        kHitCaption = 0x002,
        kHitIcon = 0x004,
        kHitButton = 0x008,
        kHitCaptionAny = 0x00E,
        kHitLeft = 0x010,
        kHitRight = 0x020,
        kHitTop = 0x040,
        kHitBottom = 0x080,
        kHitPage = 0x100,
    };

    // One page. Its window is a direct child of the container, which answers
    // every query of the record.
    struct PAGE_ITEM_INFO
    {
        enum : BYTE
        {
            kExpanded = 0x01,
            kVisible = 0x02,
            kHovered = 0x04,
            kPressed = 0x08,
        };
        HWND m_hWndPage;
        CExtCmdIcon m_icon;
        CString m_strText;
        BYTE m_nFlags;
        SIZE m_sizeCaption, m_sizeText;
        RECT m_rcCaption, m_rcItem, m_rcPage;
        RECT m_rcPreferred; // only its extent along the layout axis matters

        PAGE_ITEM_INFO(HWND page, const CExtCmdIcon* icon, LPCTSTR text, BYTE flags);
        bool IsExpanded() const { return (m_nFlags & kExpanded) != 0; }
        bool IsVisible() const { return (m_nFlags & kVisible) != 0; }
        CExtPageContainerWnd* GetContainer() const;
        HWND GetSafePageHwnd() const;
        CExtCmdIcon* GetIcon();
        LPCTSTR GetText();
        void SetText(LPCTSTR text);
        CFont* GetFont(bool rotated);
        CSize MeasureCaption(CDC& dc, bool horizontal, PAGE_ITEM_INFO* previous);
    };

    struct HIT_TEST_INFO
    {
        POINT m_pt;
        int m_nIndex;
        PAGE_ITEM_INFO* m_pItem;
        DWORD m_dwHit;
        HIT_TEST_INFO(POINT pt) : m_pt(pt), m_nIndex(-1), m_pItem(NULL), m_dwHit(0) {}
    };

    // The in-place caption editor; it deletes itself after its window.
    class CItemTextEditWnd : public CEdit
    {
    public:
        explicit CItemTextEditWnd(PAGE_ITEM_INFO* item) : m_pItem(item), m_nFlags(0) {}
        // False when the window cannot be made; the object is deleted then.
        BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
        // Once only: the container decides; applied text becomes the caption.
        void EndEdit(bool apply);
        PAGE_ITEM_INFO* m_pItem;
        BYTE m_nFlags; // 0x01: ending

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
        void PostNcDestroy() override { delete this; }

    private:
        CExtPageContainerWnd* Container() const;
    };

    static int g_nPageAnimationStepCount;
    static int g_nPageAnimationStepTime; // milliseconds
    static bool g_bPageAnimationAccelerated;
    static UINT g_nMsgQueryCancelResetDragCursor;
    static LPCTSTR g_strClassName;

    CExtPageContainerWnd();
    ~CExtPageContainerWnd() override;
    static bool RegisterPageContainerClass();

    // Pages, by position in display order.
    int GetPageCount() const { return (int)m_arrPages.GetSize(); }
    PAGE_ITEM_INFO* PageGetAt(int index) const;
    int PageFind(const PAGE_ITEM_INFO* item) const;
    int PageFindByHwnd(HWND page) const;
    int PageFindNext(int start, bool expandedOnly, bool visibleOnly, bool forward, bool enabledOnly) const;
    void PageGetRects(int index, RECT* item, RECT* caption, RECT* page) const;
    // Adds a page at index (clamped to the end): the window, a direct child,
    // keeps its current extent as the page's; it is hooked by OnHookPageWnd.
    // Null for a window that is not a child of the container.
    PAGE_ITEM_INFO* PageInsert(HWND page, LPCTSTR text, const CExtCmdIcon* icon = NULL, int index = -1,
                               bool expanded = false, bool visible = true, bool updateNow = true);
    bool PageExpand(int index, bool expand, bool bringIntoView = true, bool updateNow = true);
    bool EnsurePageVisible(int index, bool updateNow = true);
    int PageRemove(int first, int count = 1, bool destroyPages = true, bool updateNow = true);
    int PageRemoveAll(bool destroyPages = true, bool updateNow = true);
    DWORD GetPageContainerStyle() const { return m_dwStyle; }
    BYTE GetPageContainerState() const { return m_nState; }
    int GetScrollPos() const { return m_nScrollPos; }
    int GetScrollLimit() const { return m_nScrollLimit; }
    const RECT& GetScrollStripRect() const { return m_rcStrip; }
    // Resets the record's answer, then asks OnHitTest.
    void HitTest(HIT_TEST_INFO& info);
    void CancelActions();

    // Overridable behaviour.
    virtual void UpdatePageContainerWnd(bool updateNow);
    virtual void RecalcLayout();
    virtual CExtCmdIcon* OnQueryItemIcon(PAGE_ITEM_INFO* item);
    virtual LPCTSTR OnQueryItemText(PAGE_ITEM_INFO* item);
    virtual void OnSetItemText(PAGE_ITEM_INFO* item, CString& text, LPCTSTR newText);
    virtual CFont* OnQueryItemFont(PAGE_ITEM_INFO* item, bool rotated);
    virtual void OnHookPageWnd(HWND& page);
    virtual bool OnPageRemoving(int index, bool destroy);
    virtual void OnPageRemoved(int index, bool destroy, PAGE_ITEM_INFO* item);
    virtual bool OnPageExpanding(int index, bool expand);
    virtual void OnPageExpanded(int index, bool expand);
    virtual void OnQueryMetrics(CDC& dc, RECT& margins, int insets[2], int& gap, int& stripExtent, bool horizontal);
    virtual void OnMeasureItemCaption(CDC& dc, bool horizontal, PAGE_ITEM_INFO* item, PAGE_ITEM_INFO* previous,
                                      SIZE& caption, SIZE& text);
    virtual void OnHitTest(HIT_TEST_INFO& info);
    virtual bool CanHover();
    virtual void OnReleaseItem(PAGE_ITEM_INFO* item);
    virtual void OnQueryWheelStep(int& delta);
    virtual bool OnQueryStartItemDrag(PAGE_ITEM_INFO* item, int startX, int startY, int x, int y, UINT keys);
    virtual void OnStartItemDrag(PAGE_ITEM_INFO* item, int startX, int startY, int x, int y, UINT keys);
    virtual bool OnSetScrollCursor(bool dragging);
    virtual bool OnSetItemCursor(PAGE_ITEM_INFO* item);
    virtual const CExtPaintManager::GlyphRec* OnQueryExpandButtonGlyph(PAGE_ITEM_INFO* item, bool expanded);
    virtual bool IsAnimationDisabled();
    virtual HWND OnStartItemTextEdit(PAGE_ITEM_INFO* item);
    virtual bool OnItemTextEditDone(PAGE_ITEM_INFO* item, bool apply);
    virtual void ScrollBy(int delta, bool updateNow);
    virtual void DoPaint(CDC* dc, const RECT& client);
    virtual void OnPaintBackground(CDC& dc, const RECT& client);
    virtual void OnPaintEntire(CDC& dc, const RECT& client);
    virtual void OnPaintItemFrame(CDC& dc, PAGE_ITEM_INFO* item, const RECT& itemRect, const RECT& captionRect,
                                  const RECT& pageRect);
    virtual void OnPaintItemExtra(CDC& dc, PAGE_ITEM_INFO* item, const RECT& itemRect, const RECT& captionRect,
                                  const RECT& pageRect);
    virtual void OnPaintCaptionBackground(CDC& dc, PAGE_ITEM_INFO* item, const RECT& captionRect);
    virtual void OnPaintCaptionContent(CDC& dc, PAGE_ITEM_INFO* item, const RECT& captionRect);
    virtual void OnPaintScrollStrip(CDC& dc, const RECT& strip, int position, int limit);
    virtual void OnPaintScrollThumb(CDC& dc, const RECT& strip, int position, int limit);
    virtual void OnHoverItem(PAGE_ITEM_INFO* item);
    virtual void OnHoverItemLeave(PAGE_ITEM_INFO* item);
    virtual void OnShowFullCaption(CExtContentExpandWnd& popup, const RECT& caption, const RECT& full);
    virtual bool OnPageWndHookMsg(LRESULT& result, PAGE_ITEM_INFO* item, UINT message, WPARAM& wParam, LPARAM& lParam);
    virtual void OnPressItem(PAGE_ITEM_INFO* item);
    virtual bool IsDragScrollPoint(const POINT& screen);
    // The wheel rule: fromPreTranslate also asks that the cursor be over the
    // container or its popup. True when the wheel scrolled.
    bool HandleMouseWheel(int delta, bool fromPreTranslate);

    // CExtHookSink: messages of the page windows.
    bool OnHookWndMsg(LRESULT& result, HWND hooked, UINT message, WPARAM& wParam, LPARAM& lParam) override;

    // CExtPmBridge
    void RegisterWithPaintManager() override;
    void UnregisterFromPaintManager() override;
    HWND GetBridgedHwnd() override { return GetSafeHwnd(); }
    CExtPaintManager* GetPaintManager() override;

    HFONT m_hFont;
    CToolTipCtrl m_wndToolTip;
    CExtContentExpandWnd* m_pPopup;
    DWORD m_dwStyle;
    BYTE m_nState;
    int m_nScrollPos, m_nScrollLimit, m_nDragStartScrollPos;
    RECT m_rcMargins;
    int m_nInsets[2];
    int m_nGap;
    RECT m_rcStrip;
    PAGE_ITEM_INFO *m_pHoverItem, *m_pPressedItem, *m_pItemToView;
    POINT m_ptDragStart;
    HWND m_hWndEditor;
    CArray<PAGE_ITEM_INFO*, PAGE_ITEM_INFO*> m_arrPages;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void PostNcDestroy() override;

private:
    void OnLeftDown(CPoint client);
    void OnMove(CPoint client, UINT keys);
    void OnLeftUp(CPoint client, UINT keys);
    void OnCancelMode();
    void OnTimerMessage(UINT_PTR id);
    LRESULT OnPaintPopupContent(WPARAM wParam);
    // The page of a message from a page window, relayed to the container at
    // the cursor's position.
    LRESULT RelayToContainer(UINT message, WPARAM wParam);
    bool OnSetCursorMessage();
    void StartDragScroll(CPoint screen);
    bool RunExpandAnimation(int index, int openIndex);
    void PlaceWindows(const CArray<HWND, HWND>& hide, const CArray<PAGE_ITEM_INFO*, PAGE_ITEM_INFO*>& place);
    void LayOutPages(const CRect& client, int crossPage, PAGE_ITEM_INFO*& fillPage, int& offset);
    void StretchFillPage(const CRect& client, PAGE_ITEM_INFO* fillPage);
    void BringItemIntoView(const CRect& client);
};
