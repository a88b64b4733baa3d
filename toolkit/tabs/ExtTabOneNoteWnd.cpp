// CExtTabOneNoteWnd: items with colour pairs, sizes and the colour queries.
// The drawing of the slanted tabs is in ExtTabOneNoteWndDraw.cpp.
#include "ExtTabOneNoteWnd.h"

#include "PaintManager.h"

// Gives each tab its own colour pair and settles the sizes and colours that the drawing code asks
// for. A pair travels to a new item through two pending members: an insert or a move fills them,
// the base class is then called, and OnCreateItem reads and clears them while building the item.
// When no full pair is pending, the next row of the default table is used instead. GetItemColors
// later joins the stored pair with the paint manager's frame and text colours.
IMPLEMENT_DYNCREATE(CExtTabOneNoteWnd, CExtTabWnd)

namespace
{
// Each row is one tab's pair, the lighter colour first. Counters wrap round the table, so counter
// 9 gives row 2.
const COLORREF kDefaultPairs[7][2] = {
    {RGB(221, 230, 247), RGB(138, 168, 228)}, {RGB(255, 244, 213), RGB(255, 216, 105)},
    {RGB(234, 240, 226), RGB(183, 201, 151)}, {RGB(249, 225, 226), RGB(238, 149, 151)},
    {RGB(234, 227, 245), RGB(180, 158, 222)}, {RGB(224, 236, 232), RGB(145, 186, 174)},
    {RGB(252, 233, 217), RGB(246, 176, 120)},
};
// No RGB() result can equal this, because RGB() leaves the top byte zero.
const COLORREF kNoColor = COLORREF(-1);
} // namespace

CExtTabOneNoteWnd::CExtTabOneNoteWnd() : m_nNextColor(0), m_clrPendingFirst(kNoColor), m_clrPendingSecond(kNoColor) {}

void CExtTabOneNoteWnd::GetDefaultColors(int counter, COLORREF& first, COLORREF& second)
{
    // Negative counters must leave here: in C++ -1 % 7 is -1, which would index before the table.
    if (counter < 0)
    {
        first = second = g_PaintManagerHolder.GetPaintManager()->GetColor(COLOR_BTNFACE);
        return;
    }
    first = kDefaultPairs[counter % 7][0];
    second = kDefaultPairs[counter % 7][1];
}

CExtTabWnd::TAB_ITEM_INFO* CExtTabOneNoteWnd::OnCreateItem(TAB_ITEM_INFO* prev, TAB_ITEM_INFO* next, LPCTSTR text,
                                                           const CExtCmdIcon* icon, DWORD style, LPARAM lParam)
{
    COLORREF first = m_clrPendingFirst, second = m_clrPendingSecond;
    // Cleared at once so that the pair serves one item only and does not leak into the next.
    m_clrPendingFirst = m_clrPendingSecond = kNoColor;
    // One missing colour discards the other as well. The counter moves only here, so items with
    // explicit pairs use up no row.
    if (first == kNoColor || second == kNoColor)
        GetDefaultColors(m_nNextColor++, first, second);
    return new TAB_ITEM_INFO_ONENOTE(this, prev, next, text, icon, style, lParam, first, second);
}

CExtTabOneNoteWnd::TAB_ITEM_INFO_ONENOTE* CExtTabOneNoteWnd::ItemInsert(LPCTSTR text, const CExtCmdIcon& icon,
                                                                        DWORD itemStyle, int index, LPARAM lParam,
                                                                        COLORREF first, COLORREF second, bool update)
{
    // Must come before the base call, during which OnCreateItem picks the pair up.
    SetNextItemColors(first, second);
    return static_cast<TAB_ITEM_INFO_ONENOTE*>(CExtTabWnd::ItemInsert(text, icon, itemStyle, index, lParam, update));
}

CExtTabOneNoteWnd::TAB_ITEM_INFO_ONENOTE* CExtTabOneNoteWnd::ItemInsert(LPCTSTR text, HICON icon, bool copyIcon,
                                                                        DWORD itemStyle, int index, LPARAM lParam,
                                                                        COLORREF first, COLORREF second, bool update)
{
    CExtCmdIcon wrapped;
    // A null icon leaves the wrapper empty, and the item is inserted with that.
    if (icon != NULL)
        wrapped.AssignFromHICON(icon, copyIcon);
    return ItemInsert(text, wrapped, itemStyle, index, lParam, first, second, update);
}

bool CExtTabOneNoteWnd::OnItemMove(int from, int to)
{
    // The moved item is made anew: it keeps its colours, not the next pair.
    const TAB_ITEM_INFO_ONENOTE* source = ItemGetOneNote(from);
    SetNextItemColors(source->m_clrFirst, source->m_clrSecond);
    return CExtTabWnd::OnItemMove(from, to);
}

void CExtTabOneNoteWnd::GetItemAreaMargins(int& leading, int& trailing, int& edge)
{
    leading = 1;
    trailing = 2;
    edge = 3;
}

void CExtTabOneNoteWnd::AdjustItemSize(TAB_ITEM_INFO* item, CDC& /*dc*/, SIZE& size)
{
    // The first tab shows its whole slant.
    const int extra = 3 + (ItemGetIndexOf(item) == 0 ? 16 : 0);
    // The extra goes along the strip and the size across is fixed: a horizontal first tab measured
    // at 50 becomes 69 by 19, a later one 53 by 19.
    if (IsHorizontal())
    {
        size.cx += extra;
        size.cy = 19;
    }
    else
    {
        size.cy += extra;
        size.cx = 19;
    }
}

void CExtTabOneNoteWnd::PreSubclassWindow()
{
    // Read before the base call, so the choice below rests on the state at entry.
    const bool subclassed = !m_bCreatedThroughCreate;
    CExtTabWnd::PreSubclassWindow();
    // A subclassed control gets the OneNote strip's own style, not its window style's low word.
    if (subclassed)
        m_dwTabWndStyle = 0x405340;
}

void CExtTabOneNoteWnd::GetItemColors(int index, bool selected, bool hover, bool enabled, COLORREF* frame1,
                                      COLORREF* frame2, COLORREF* gradient1, COLORREF* gradient2, COLORREF* text)
{
    COLORREF f1, f2, g1, g2, t;
    g_PaintManagerHolder.GetPaintManager()->GetTabOneNoteItemColors(selected, hover, enabled, f1, f2, g1, g2, t);
    // An enabled item under the pointer keeps the paint manager's gradient, even when selected.
    // Otherwise a valid index brings in the item's own pair; frames and text stay with the paint
    // manager.
    if (!(hover && enabled) && index >= 0)
    {
        if (const TAB_ITEM_INFO_ONENOTE* item = ItemGetOneNote(index))
        {
            g1 = item->m_clrFirst;
            g2 = item->m_clrSecond;
        }
    }
    const COLORREF values[5] = {f1, f2, g1, g2, t};
    COLORREF* outs[5] = {frame1, frame2, gradient1, gradient2, text};
    for (int i = 0; i < 5; ++i)
        if (outs[i] != NULL)
            *outs[i] = values[i];
}
