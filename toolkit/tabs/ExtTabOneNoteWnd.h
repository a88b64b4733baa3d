// CExtTabOneNoteWnd: a tab strip of coloured, slanted, overlapping tabs. Each
// item carries its own pair of colours; the content area beside the strip
// takes the selected item's colour. Items inserted without colours take the
// next pair of a table of seven.
#pragma once

#include "ExtTabWnd.h"

class CExtTabOneNoteWnd : public CExtTabWnd
{
    DECLARE_DYNCREATE(CExtTabOneNoteWnd)
public:
    class TAB_ITEM_INFO_ONENOTE : public TAB_ITEM_INFO
    {
    public:
        TAB_ITEM_INFO_ONENOTE(CExtTabWnd* owner, TAB_ITEM_INFO* prev, TAB_ITEM_INFO* next, LPCTSTR text,
                              const CExtCmdIcon* icon, DWORD style, LPARAM lParam, COLORREF first, COLORREF second)
            : TAB_ITEM_INFO(owner, prev, next, text, icon, style, lParam), m_clrFirst(first), m_clrSecond(second)
        {
        }
        COLORREF m_clrFirst;
        COLORREF m_clrSecond;
    };

    CExtTabOneNoteWnd();

    using CExtTabWnd::ItemInsert;
    // Either colour -1 takes both from the default table and advances the counter.
    TAB_ITEM_INFO_ONENOTE* ItemInsert(LPCTSTR text, const CExtCmdIcon& icon, DWORD itemStyle, int index, LPARAM lParam,
                                      COLORREF first, COLORREF second, bool update);
    TAB_ITEM_INFO_ONENOTE* ItemInsert(LPCTSTR text, HICON icon, bool copyIcon, DWORD itemStyle, int index,
                                      LPARAM lParam, COLORREF first, COLORREF second, bool update);
    TAB_ITEM_INFO_ONENOTE* ItemGetOneNote(int index) const
    {
        return static_cast<TAB_ITEM_INFO_ONENOTE*>(ItemGet(index));
    }
    // The default pair for a counter value; a negative one gives the face colour twice.
    static void GetDefaultColors(int counter, COLORREF& first, COLORREF& second);
    int GetColorCounter() const { return m_nNextColor; }
    // The pair the next item made takes, once; -1 lets it take the next default pair.
    void SetNextItemColors(COLORREF first, COLORREF second)
    {
        m_clrPendingFirst = first;
        m_clrPendingSecond = second;
    }

    bool IsOneNoteTabWnd() const override { return true; }
    void GetItemAreaMargins(int& leading, int& trailing, int& edge) override;
    void AdjustItemSize(TAB_ITEM_INFO* item, CDC& dc, SIZE& size) override;
    void PreSubclassWindow() override;
    // Null out-pointers are skipped.
    virtual void GetItemColors(int index, bool selected, bool hover, bool enabled, COLORREF* frame1, COLORREF* frame2,
                               COLORREF* gradient1, COLORREF* gradient2, COLORREF* text);
    void PaintBackground(CDC* dc, const RECT& client, const RECT& strip, const RECT& remainder, int orientation,
                         bool grouped) override;
    void DrawItem(CDC* dc, const RECT& strip, int index, TAB_ITEM_INFO* item, bool topOrLeft, bool horizontal,
                  bool selected, bool centerText, bool grouped, bool groupCurrent, bool rotated90, const RECT& itemRect,
                  const SIZE& textSize, CFont* font, LPCTSTR text, CExtCmdIcon* icon) override;

protected:
    bool OnItemMove(int from, int to) override;
    TAB_ITEM_INFO* OnCreateItem(TAB_ITEM_INFO* prev, TAB_ITEM_INFO* next, LPCTSTR text, const CExtCmdIcon* icon,
                                DWORD style, LPARAM lParam) override;
    // True when the item shows its whole slant.
    bool IsItemSlanted(int index, TAB_ITEM_INFO* item, bool selected, bool grouped) const;
    void DrawItemContent(CDC* dc, int index, TAB_ITEM_INFO* item, const CRect& itemRect, bool centerText, bool grouped,
                         bool groupCurrent, CFont* font, LPCTSTR text, CExtCmdIcon* icon, COLORREF textColor);

    int m_nNextColor;
    // The pair the next created item takes; -1 asks the default table.
    COLORREF m_clrPendingFirst;
    COLORREF m_clrPendingSecond;
};
