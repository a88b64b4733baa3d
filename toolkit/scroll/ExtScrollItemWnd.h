// CExtScrollItemWnd: a scroll window whose content is columns and rows of
// items. Each axis scrolls by pixels, by items or by items over an open
// range; the last reported scroll state is cached and a derived window may
// veto a change. The window class is registered by the constructor so a
// dialog template can name it.
#pragma once

#include "ExtScrollWnd.h"

class CExtGridHitTestInfo;

#define __EXT_SCROLLITEMWND_CLASS_NAME _T("Calvadi-ScrollItemWindow")

class CExtScrollItemWnd : public CExtScrollWnd
{
    DECLARE_DYNCREATE(CExtScrollItemWnd)
public:
    enum
    {
        SISTYLE_HORZ_TYPE_MASK = 0x3,
        SISTYLE_VERT_TYPE_MASK = 0xC,
        SISTYLE_HORZ_NO_THUMB_TRACK = 0x10,
        SISTYLE_VERT_NO_THUMB_TRACK = 0x20,
        SISTYLE_HORZ_KEEP_BAR = 0x40,
        SISTYLE_VERT_KEEP_BAR = 0x80,
        SISTYLE_WALK_COLUMNS = 0x100,
        SISTYLE_EX_THEME_COLORS = 0x80000000,
        // creation flags
        SICREATE_STYLE_FROM_SUBCLASS = 0x01,
        SICREATE_STYLE_GIVEN = 0x02,
    };
    enum
    {
        SCROLL_TYPE_NONE = 0,
        SCROLL_TYPE_PIXEL = 1,
        SCROLL_TYPE_ITEM = 2,
        SCROLL_TYPE_OPEN = 3,
    };

    struct SCROLLSTATE
    {
        enum
        {
            H_AT_START = 0x01,
            H_AT_END = 0x02,
            V_AT_START = 0x04,
            V_AT_END = 0x08,
        };
        LONG m_nPosH, m_nLimitH, m_nPageH, m_nPosV, m_nLimitV, m_nPageV;
        BYTE m_nFlags;

        SCROLLSTATE() : m_nPosH(0), m_nLimitH(0), m_nPageH(0), m_nPosV(0), m_nLimitV(0), m_nPageV(0), m_nFlags(0) {}
        SCROLLSTATE(LONG posH, LONG limitH, LONG pageH, LONG posV, LONG limitV, LONG pageV, bool hStart, bool hEnd,
                    bool vStart, bool vEnd);
        void AssignH(const SCROLLSTATE& other);
        void AssignV(const SCROLLSTATE& other);
        void Assign(const SCROLLSTATE& other)
        {
            AssignH(other);
            AssignV(other);
        }
        void ClearH();
        void ClearV();
        bool operator==(const SCROLLSTATE& other) const;
        bool operator!=(const SCROLLSTATE& other) const { return !(*this == other); }
    };

    CExtScrollItemWnd();
    ~CExtScrollItemWnd() override;

    static bool RegisterWindowClass();
    virtual BOOL Create(CWnd* parent, const RECT& rect, UINT id, DWORD scrollItemStyle = 0,
                        DWORD windowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                        CCreateContext* context = NULL);

    int GetHorzScrollType() const { return (int)(m_dwScrollItemStyle & SISTYLE_HORZ_TYPE_MASK); }
    int GetVertScrollType() const { return (int)((m_dwScrollItemStyle & SISTYLE_VERT_TYPE_MASK) >> 2); }
    int SetHorzScrollType(int type, bool update = true);
    int SetVertScrollType(int type, bool update = true);

    virtual DWORD GetScrollItemStyle() const;
    virtual DWORD ModifyScrollItemStyle(DWORD add, DWORD remove = 0, bool update = true);
    virtual DWORD GetScrollItemStyleEx() const;
    virtual DWORD ModifyScrollItemStyleEx(DWORD add, DWORD remove = 0, bool update = true);
    virtual bool InitAfterCreate();
    // A negative position keeps the current one (capped by the limit).
    virtual bool SetScrollPositions(LONG h, LONG v, bool apply = true);
    virtual CSize GetScrollStepPixels() const;
    virtual CSize GetItemsPerPage(int direction) const;
    virtual bool IsOpenRangeAtStart(bool horz) const;
    virtual bool IsOpenRangeAtEnd(bool horz) const;
    virtual void GetVisibleRange(RECT& range) const;
    virtual LONG GetColumnExtent(LONG column, INT& extraBefore, INT& extraAfter) const;
    virtual LONG GetRowExtent(LONG row, INT& extraBefore, INT& extraAfter) const;
    virtual bool IsColumnSkipped(LONG column, DWORD flags) const;
    virtual bool IsRowSkipped(LONG row, DWORD flags) const;
    // Paints (or, in derived windows, hit-tests) one cell.
    virtual bool PaintOrHitTestCell(CDC* dc, CExtGridHitTestInfo* hit, LONG visibleColumn, LONG visibleRow, LONG column,
                                    LONG row, const RECT& full, const RECT& cell, const RECT& range, bool& stop,
                                    bool& stop2, DWORD areaCode, DWORD paintFlags);
    virtual bool WalkRowCells(CDC* dc, CExtGridHitTestInfo* hit, const RECT& strip, const RECT& inner, LONG visibleRow,
                              LONG row, const RECT& range, bool& stop, DWORD areaCode, DWORD paintFlags);
    virtual bool WalkColumnCells(CDC* dc, CExtGridHitTestInfo* hit, const RECT& strip, const RECT& inner,
                                 LONG visibleColumn, LONG column, const RECT& range, bool& stop, DWORD areaCode,
                                 DWORD paintFlags);
    virtual void PaintBackground(CDC& dc, bool focused);
    virtual void PaintForeground(CDC& dc, bool focused);
    virtual bool IsFocusWithin() const;
    virtual void PaintFocusRect(CDC& dc, const RECT& rect);
    virtual COLORREF GetItemTextColor();
    virtual COLORREF GetThemeColor(int index);
    // A blended brush of the paint manager (theme or system variant): 1 light,
    // 2 lighter, -1 dark, -2 darker, -3 darkest, anything else lightest.
    virtual HBRUSH GetThemeBrush(int kind);
    virtual HFONT GetItemFont();
    virtual bool OnScrollStateChanging(const SCROLLSTATE& next, const SCROLLSTATE& cached);
    virtual bool UpdateScrollStateCache(LONG h, LONG oldH, LONG limitH, LONG pageH, LONG v, LONG oldV, LONG limitV,
                                        LONG pageV, bool hStart, bool hEnd, bool vStart, bool vEnd);

    CSize GetTotalSize() const override;
    CSize GetPageSize(int direction) const override;
    CSize GetLineSize(int direction) const override;
    bool IsAutoHideScrollBar(bool horz) override;
    bool IsThumbTrackingEnabled(bool horz) const override;
    CPoint GetPaintScrollOffset() override;
    bool OnScrollCode(UINT codes, UINT pos, bool doScroll = true) override;
    bool ScrollBy(LONG dx, LONG dy, bool doScroll = true) override;
    void PaintContent(CDC& dc) override;
    void GetScrollBarState(CSize client, CSize& need, CSize& range, CPoint& move, bool insideClient) override;
    void UpdateScrollBars() override;

    BYTE m_nCreateFlags;
    DWORD m_dwScrollItemStyle;
    DWORD m_dwScrollItemStyleEx;
    SCROLLSTATE m_scrollState;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    // Content extent per axis, 0 for an inverted rectangle.
    CSize GetContentExtent() const;
    // Sets a style word as ModifyScrollItemStyle does; answers the old word.
    DWORD ModifyStyleWord(DWORD& word, DWORD add, DWORD remove, bool update);
    static bool IsStripVisible(CDC* dc, const RECT& strip);
    // One cell of a row or column walk; true when the walk stops there.
    bool WalkCell(CDC* dc, CExtGridHitTestInfo* hit, LONG visibleColumn, LONG visibleRow, LONG column, LONG row,
                  const RECT& full, const RECT& cell, const RECT& range, bool& stop, DWORD areaCode, DWORD paintFlags);
};
