/*
 * Keeps scroll position, bar ranges and cell painting in step for a window whose horizontal and
 * vertical axes have a scroll type of their own: none, pixel, item or open. The types and other
 * options sit in private style words, and changing one with update set runs UpdateScrollBars and
 * repaints. UpdateScrollBars measures the client, pulls the position into range, sets up both
 * bars, then refreshes the cached SCROLLSTATE through ScrollBy. Scrolling goes through that cache
 * too, where OnScrollStateChanging may refuse a move. Painting runs from PaintContent through the
 * strip walkers to PaintOrHitTestCell; here that draws nothing and extents are zero.
 */
#include "ExtScrollItemWnd.h"

#include "ExtScrollBar.h"

#include <algorithm>

#include "paint/PaintManager.h"

namespace
{
// The largest LONG. It is the total of an open axis and the cap for sums made in 64 bits before
// they are narrowed back.
const LONG kOpenTotal = 2147483647;
} // namespace

CExtScrollItemWnd::SCROLLSTATE::SCROLLSTATE(LONG posH, LONG limitH, LONG pageH, LONG posV, LONG limitV, LONG pageV,
                                            bool hStart, bool hEnd, bool vStart, bool vEnd)
    : m_nPosH(posH), m_nLimitH(limitH), m_nPageH(pageH), m_nPosV(posV), m_nLimitV(limitV), m_nPageV(pageV),
      m_nFlags(
          (BYTE)((hStart ? H_AT_START : 0) | (hEnd ? H_AT_END : 0) | (vStart ? V_AT_START : 0) | (vEnd ? V_AT_END : 0)))
{
}

// Takes over the horizontal half only. Both axes share the flag byte, so the two horizontal edge
// bits are masked out and replaced while the vertical ones stay as they were.
void CExtScrollItemWnd::SCROLLSTATE::AssignH(const SCROLLSTATE& other)
{
    m_nPosH = other.m_nPosH;
    m_nLimitH = other.m_nLimitH;
    m_nPageH = other.m_nPageH;
    m_nFlags = (BYTE)((m_nFlags & ~(H_AT_START | H_AT_END)) | (other.m_nFlags & (H_AT_START | H_AT_END)));
}

void CExtScrollItemWnd::SCROLLSTATE::AssignV(const SCROLLSTATE& other)
{
    m_nPosV = other.m_nPosV;
    m_nLimitV = other.m_nLimitV;
    m_nPageV = other.m_nPageV;
    m_nFlags = (BYTE)((m_nFlags & ~(V_AT_START | V_AT_END)) | (other.m_nFlags & (V_AT_START | V_AT_END)));
}

void CExtScrollItemWnd::SCROLLSTATE::ClearH()
{
    m_nPosH = m_nLimitH = m_nPageH = 0;
    m_nFlags &= (BYTE) ~(H_AT_START | H_AT_END);
}

void CExtScrollItemWnd::SCROLLSTATE::ClearV()
{
    m_nPosV = m_nLimitV = m_nPageV = 0;
    m_nFlags &= (BYTE) ~(V_AT_START | V_AT_END);
}

// The edge flags take part, so reaching or leaving an end counts as a change even when position,
// limit and page are equal.
bool CExtScrollItemWnd::SCROLLSTATE::operator==(const SCROLLSTATE& o) const
{
    return m_nPosH == o.m_nPosH && m_nLimitH == o.m_nLimitH && m_nPageH == o.m_nPageH && m_nPosV == o.m_nPosV &&
           m_nLimitV == o.m_nLimitV && m_nPageV == o.m_nPageV && m_nFlags == o.m_nFlags;
}

IMPLEMENT_DYNCREATE(CExtScrollItemWnd, CExtScrollWnd)

CExtScrollItemWnd::CExtScrollItemWnd()
    : m_nCreateFlags(SICREATE_STYLE_FROM_SUBCLASS), m_dwScrollItemStyle(0), m_dwScrollItemStyleEx(0)
{
    // A dialog template may name the class before any such window exists.
    RegisterWindowClass();
}

CExtScrollItemWnd::~CExtScrollItemWnd() {}

// The static flag makes repeated calls cheap, and the constructor, Create and PreCreateWindow can
// all call this freely. A failed registration leaves the flag false, so the next call tries again.
bool CExtScrollItemWnd::RegisterWindowClass()
{
    static bool registered = false;
    if (registered)
        return true;
    HINSTANCE inst = AfxGetInstanceHandle();
    WNDCLASS wc = {};
    // A class that already exists under this name is accepted as it is; only a missing one is
    // filled in and registered.
    if (!::GetClassInfo(inst, __EXT_SCROLLITEMWND_CLASS_NAME, &wc))
    {
        // CS_DBLCLKS is needed for double-click messages to arrive at all. The two redraw styles
        // invalidate the whole client area when its width or height changes.
        wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = inst;
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wc.lpszClassName = __EXT_SCROLLITEMWND_CLASS_NAME;
        if (!AfxRegisterClass(&wc))
            return false;
    }
    registered = true;
    return true;
}

BOOL CExtScrollItemWnd::Create(CWnd* parent, const RECT& rect, UINT id, DWORD scrollItemStyle, DWORD windowStyle,
                               CCreateContext* context)
{
    if (!RegisterWindowClass())
        return FALSE;
    // Must be set before CWnd::Create, because PreSubclassWindow runs during creation. Without the
    // flag it would go on to its own InitAfterCreate, possibly taking the scroll style from the
    // window style first.
    m_nCreateFlags |= SICREATE_STYLE_GIVEN;
    m_dwScrollItemStyle = scrollItemStyle;
    if (!CWnd::Create(__EXT_SCROLLITEMWND_CLASS_NAME, NULL, windowStyle, rect, parent, id, context))
        return FALSE;
    if (!InitAfterCreate())
        AfxThrowMemoryException();
    return TRUE;
}

BOOL CExtScrollItemWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterWindowClass() || !CExtScrollWnd::PreCreateWindow(cs))
        return FALSE;
    // Set after the base call, so that whatever class name the base put there is replaced.
    cs.lpszClass = __EXT_SCROLLITEMWND_CLASS_NAME;
    return TRUE;
}

// Serves windows that were not made through Create, such as controls from a dialog template. When
// Create made the window, it returns early and Create does the initialising once the window is
// complete.
void CExtScrollItemWnd::PreSubclassWindow()
{
    CExtScrollWnd::PreSubclassWindow();
    if ((m_nCreateFlags & SICREATE_STYLE_GIVEN) != 0)
        return;
    if ((m_nCreateFlags & SICREATE_STYLE_FROM_SUBCLASS) != 0)
    {
        DWORD style = GetStyle();
        // The low 16 bits of a window style are private to the window class, so a template can
        // carry the scroll item style there. They are moved to the member and cleared in the
        // window: 0x50010005 gives a scroll item style of 0x0005 and leaves 0x50010000.
        m_dwScrollItemStyle = style & 0xFFFF;
        ::SetWindowLong(m_hWnd, GWL_STYLE, (LONG)(style & ~0xFFFFu));
    }
    if (!InitAfterCreate())
        AfxThrowMemoryException();
}

// Only the low two bits of type count. Returns the previous type, and an unchanged type causes no
// update or repaint.
int CExtScrollItemWnd::SetHorzScrollType(int type, bool update)
{
    int old = GetHorzScrollType();
    if ((type & 3) != old)
        ModifyScrollItemStyle((DWORD)(type & 3), SISTYLE_HORZ_TYPE_MASK, update);
    return old;
}

int CExtScrollItemWnd::SetVertScrollType(int type, bool update)
{
    int old = GetVertScrollType();
    // The vertical type sits two bits above the horizontal one, so type 2 is added as 8.
    if ((type & 3) != old)
        ModifyScrollItemStyle((DWORD)(type & 3) << 2, SISTYLE_VERT_TYPE_MASK, update);
    return old;
}

DWORD CExtScrollItemWnd::GetScrollItemStyle() const
{
    return m_dwScrollItemStyle;
}

DWORD CExtScrollItemWnd::ModifyScrollItemStyle(DWORD add, DWORD remove, bool update)
{
    return ModifyStyleWord(m_dwScrollItemStyle, add, remove, update);
}

// Bits are removed before others are added, so a bit in both arguments ends up set. The type
// setters rely on this: they remove the whole field and add the new value, as in word 6, remove 3,
// add 1, which gives 5. Returns the old word. With no window yet, only the word changes.
DWORD CExtScrollItemWnd::ModifyStyleWord(DWORD& word, DWORD add, DWORD remove, bool update)
{
    DWORD old = word;
    if (add == 0 && remove == 0)
        return old;
    word = add | (old & ~remove);
    if (update && GetSafeHwnd() != NULL)
    {
        UpdateScrollBars();
        RequestRepaint();
    }
    return old;
}

DWORD CExtScrollItemWnd::GetScrollItemStyleEx() const
{
    return m_dwScrollItemStyleEx;
}

DWORD CExtScrollItemWnd::ModifyScrollItemStyleEx(DWORD add, DWORD remove, bool update)
{
    return ModifyStyleWord(m_dwScrollItemStyleEx, add, remove, update);
}

bool CExtScrollItemWnd::InitAfterCreate()
{
    UpdateScrollBars();
    RequestRepaint();
    return true;
}

// A zero step makes GetItemsPerPage report no items and PaintForeground return before it walks any
// cell. Item painting needs a positive step on both axes.
CSize CExtScrollItemWnd::GetScrollStepPixels() const
{
    return CSize(0, 0);
}

CSize CExtScrollItemWnd::GetContentExtent() const
{
    if (GetSafeHwnd() == NULL)
        return CSize(0, 0);
    // The const_cast is there because GetContentRect is not const. A rectangle that has turned
    // inside out in a very small window counts as zero, not as a negative extent.
    CRect rc = const_cast<CExtScrollItemWnd*>(this)->GetContentRect();
    return CSize(rc.Width() > 0 ? rc.Width() : 0, rc.Height() > 0 ? rc.Height() : 0);
}

// Counts whole steps that fit, but at least one when the step is larger than the content: 250
// pixels with a step of 60 give 4, 40 pixels give 1. A zero step leaves 0 and avoids the division.
CSize CExtScrollItemWnd::GetItemsPerPage(int) const
{
    CSize step = GetScrollStepPixels();
    CSize extent = GetContentExtent();
    CSize items(0, 0);
    if (step.cx != 0)
        items.cx = std::max(1L, extent.cx / step.cx);
    if (step.cy != 0)
        items.cy = std::max(1L, extent.cy / step.cy);
    return items;
}

// An open axis reports neither end here, which makes UpdateScrollBars put its thumb in the middle.
// Other types report both ends.
bool CExtScrollItemWnd::IsOpenRangeAtStart(bool horz) const
{
    return (horz ? GetHorzScrollType() : GetVertScrollType()) != SCROLL_TYPE_OPEN;
}

bool CExtScrollItemWnd::IsOpenRangeAtEnd(bool horz) const
{
    return (horz ? GetHorzScrollType() : GetVertScrollType()) != SCROLL_TYPE_OPEN;
}

// Returning false refuses the new state: the cache keeps the old one and ScrollBy returns without
// moving the content.
bool CExtScrollItemWnd::OnScrollStateChanging(const SCROLLSTATE&, const SCROLLSTATE&)
{
    return true;
}

// Returns true when the state is unchanged or accepted, false when OnScrollStateChanging refuses
// it. An unchanged state is not offered to that method.
bool CExtScrollItemWnd::UpdateScrollStateCache(LONG h, LONG, LONG limitH, LONG pageH, LONG v, LONG, LONG limitV,
                                               LONG pageV, bool hStart, bool hEnd, bool vStart, bool vEnd)
{
    int vType = GetVertScrollType();
    // Short of the limit, an item or open vertical axis caches one row more per page than it was
    // given: page 4 at position 3 of limit 10 is stored as 5, at position 10 as 4. The horizontal
    // page is stored as passed in.
    if ((vType == SCROLL_TYPE_ITEM || vType == SCROLL_TYPE_OPEN) && IsScrollEnabled(false) && v < limitV)
        ++pageV;
    SCROLLSTATE next(h, limitH, pageH, v, limitV, pageV, hStart, hEnd, vStart, vEnd);
    if (next == m_scrollState)
        return true;
    if (!OnScrollStateChanging(next, m_scrollState))
        return false;
    m_scrollState = next;
    return true;
}

// A zero total keeps the bar of a pixel or item axis disabled, so such an axis needs its real size
// from here before it can scroll.
CSize CExtScrollItemWnd::GetTotalSize() const
{
    return CSize(GetHorzScrollType() == SCROLL_TYPE_OPEN ? kOpenTotal : 0,
                 GetVertScrollType() == SCROLL_TYPE_OPEN ? kOpenTotal : 0);
}

CSize CExtScrollItemWnd::GetLineSize(int) const
{
    // Indexed directly by scroll type. The setters mask types to two bits, hence four entries.
    static const LONG lines[4] = {0, 3, 1, 1};
    return CSize(lines[GetHorzScrollType()], lines[GetVertScrollType()]);
}

// The page is in the unit of the axis's position: pixels for a pixel axis, whole items for item
// and open axes, zero for none.
CSize CExtScrollItemWnd::GetPageSize(int direction) const
{
    CSize extent = GetContentExtent();
    CSize items = GetItemsPerPage(direction);
    int types[2] = {GetHorzScrollType(), GetVertScrollType()};
    LONG page[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
    {
        if (types[i] == SCROLL_TYPE_PIXEL)
            page[i] = i == 0 ? extent.cx : extent.cy;
        else if (types[i] >= SCROLL_TYPE_ITEM)
            page[i] = i == 0 ? items.cx : items.cy;
    }
    return CSize(page[0], page[1]);
}

bool CExtScrollItemWnd::IsAutoHideScrollBar(bool horz)
{
    return (m_dwScrollItemStyle & (horz ? SISTYLE_HORZ_KEEP_BAR : SISTYLE_VERT_KEEP_BAR)) == 0;
}

bool CExtScrollItemWnd::IsThumbTrackingEnabled(bool horz) const
{
    if ((m_dwScrollItemStyle & (horz ? SISTYLE_HORZ_NO_THUMB_TRACK : SISTYLE_VERT_NO_THUMB_TRACK)) != 0)
        return false;
    if ((horz ? GetHorzScrollType() : GetVertScrollType()) != SCROLL_TYPE_OPEN)
        return true;
    // Only the themed bar tracks a virtual thumb.
    CExtScrollBar* bar = DYNAMIC_DOWNCAST(CExtScrollBar, GetScrollBarCtrl(horz ? SB_HORZ : SB_VERT));
    return bar != NULL && bar->IsThemed();
}

CPoint CExtScrollItemWnd::GetPaintScrollOffset()
{
    return CPoint(0, 0);
}

// The low byte of codes is the horizontal scroll code and the next byte the vertical one.
// ScrollCodeTargets works out both targets; the loop then corrects those of open axes before
// ScrollToTarget acts on them.
bool CExtScrollItemWnd::OnScrollCode(UINT codes, UINT pos, bool doScroll)
{
    CPoint old = GetScrollPosPoint();
    // Targets are 64-bit so that a page down near the end of an open range cannot wrap: 2147483640
    // plus a page of 20 is 2147483660, which is then cut to kOpenTotal.
    LONGLONG target[2];
    if (!ScrollCodeTargets(codes, pos, old, target))
        return false;
    for (int axis = 0; axis < 2; ++axis)
    {
        if ((axis == 0 ? GetHorzScrollType() : GetVertScrollType()) != SCROLL_TYPE_OPEN)
            continue;
        // An open range has no thumb position: the thumb stands for its start or end.
        UINT code = (codes >> (8 * axis)) & 0xFF;
        if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION)
            target[axis] = pos != 0 ? kOpenTotal : 0;
        else if (code == SB_PAGEDOWN && target[axis] > kOpenTotal)
            target[axis] = kOpenTotal;
    }
    return ScrollToTarget(old, target, doScroll);
}

// Moves by a distance in position units. An axis whose scrolling is disabled keeps its position.
// True means the state was accepted, even if nothing moved; a call with 0, 0 and doScroll false
// just refreshes the cache.
bool CExtScrollItemWnd::ScrollBy(LONG dx, LONG dy, bool doScroll)
{
    CPoint old = GetScrollPosPoint();
    LONG limitH = GetBarScrollLimit(SB_HORZ), limitV = GetBarScrollLimit(SB_VERT);
    LONG x = old.x, y = old.y;
    if (IsScrollEnabled(true))
        x = ClampScrollPos((LONGLONG)old.x + dx, limitH);
    if (IsScrollEnabled(false))
        y = ClampScrollPos((LONGLONG)old.y + dy, limitV);
    CSize page = GetPageSize(0);
    // The new state is offered before anything moves, so a refusal leaves content and bars alone.
    // With a limit of 0, position 0 counts as the start but not as the end.
    if (!UpdateScrollStateCache(x, old.x, limitH, page.cx, y, old.y, limitV, page.cy, x == 0,
                                x == limitH && limitH >= 1, y == 0, y == limitV && limitV >= 1))
        return false;
    if ((x != old.x || y != old.y) && doScroll)
        MoveContentAndBars(old, x, y, GetScrollStepPixels());
    return true;
}

// For an item axis the bounds are inclusive indexes, and the last one may be a partly visible
// item: position 10 with 4 per page of 100 gives 10 to 14, while position 96 stops at 99. Open
// axes are rebased, so position 5000 with 4 per page gives 0 to 4.
void CExtScrollItemWnd::GetVisibleRange(RECT& range) const
{
    CExtScrollItemWnd* self = const_cast<CExtScrollItemWnd*>(this);
    CPoint pos = self->GetScrollPosPoint();
    CSize items = GetItemsPerPage(0);
    CSize total = GetTotalSize();
    int types[2] = {GetHorzScrollType(), GetVertScrollType()};
    LONG start[2] = {pos.x, pos.y};
    LONG count[2] = {items.cx, items.cy};
    LONG totals[2] = {total.cx, total.cy};
    LONG lo[2], hi[2];
    for (int i = 0; i < 2; ++i)
    {
        LONG width = types[i] != SCROLL_TYPE_NONE ? std::min(count[i], totals[i]) : totals[i];
        LONGLONG end = (LONGLONG)start[i] + width;
        if ((types[i] == SCROLL_TYPE_PIXEL || types[i] == SCROLL_TYPE_ITEM) && end >= totals[i])
            end = (LONGLONG)totals[i] - 1;
        // Keeps the range from inverting: a total of 0 would otherwise end at -1.
        if (end < start[i])
            end = start[i];
        lo[i] = start[i];
        hi[i] = (LONG)std::min(end, (LONGLONG)kOpenTotal);
        if (types[i] == SCROLL_TYPE_OPEN)
        {
            hi[i] -= lo[i];
            lo[i] = 0;
        }
    }
    ::SetRect(&range, lo[0], lo[1], hi[0], hi[1]);
}

// Works out which bars are needed, how far each axis can scroll and where the position must move
// to. A bar inside the client covers part of the other axis. With client 200x100, content 195x300,
// 17-pixel bars and the vertical bar already enabled, range starts as -5, 200; the vertical bar
// makes the first 12, so a horizontal bar is needed too, and the second becomes 217.
void CExtScrollItemWnd::GetScrollBarState(CSize client, CSize& need, CSize& range, CPoint& move, bool insideClient)
{
    CSize bars = GetScrollBarSizes();
    int typeH = GetHorzScrollType(), typeV = GetVertScrollType();
    CSize total = GetTotalSize();
    // Zero or less means that the content fits. The subtraction is done in 64 bits and held above
    // the smallest LONG before narrowing.
    range = CSize((LONG)std::max(-2147483647LL, (LONGLONG)total.cx - client.cx),
                  (LONG)std::max(-2147483647LL, (LONGLONG)total.cy - client.cy));
    CPoint current = GetScrollPosPoint();
    move = current;
    bool needH = range.cx > 0;
    if (!needH)
        move.x = 0;
    else if (insideClient && typeV == SCROLL_TYPE_PIXEL && IsScrollEnabled(true))
        range.cy += bars.cy;
    bool needV = range.cy > 0;
    if (!needV)
        move.y = 0;
    else if (insideClient)
    {
        if (typeH == SCROLL_TYPE_PIXEL && IsScrollEnabled(false))
            range.cx += bars.cx;
        if (!needH && range.cx > 0)
        {
            needH = true;
            if (typeV == SCROLL_TYPE_PIXEL)
                range.cy += bars.cy;
        }
    }
    // Pulls the position back when the content shrank or the window grew: position 250 with a
    // range of 217 becomes 217.
    if (range.cx > 0 && move.x >= range.cx)
        move.x = range.cx;
    if (range.cy > 0 && move.y >= range.cy)
        move.y = range.cy;
    if (typeH == SCROLL_TYPE_NONE)
        needH = false;
    if (typeV == SCROLL_TYPE_NONE)
        needV = false;
    // Item positions are indexes: they stay where they are.
    if (typeH >= SCROLL_TYPE_ITEM)
        move.x = current.x;
    if (typeV >= SCROLL_TYPE_ITEM)
        move.y = current.y;
    need = CSize(needH ? 1 : 0, needV ? 1 : 0);
}

void CExtScrollItemWnd::UpdateScrollBars()
{
    // Lets in one nested pass, the one this method starts itself at the end, and turns away deeper
    // calls. Every exit after the increment has to decrement the depth again.
    if (GetSafeHwnd() == NULL || m_nUpdateDepth > 1)
        return;
    ++m_nUpdateDepth;
    CSize client, bars;
    bool insideClient = true;
    if (!MeasureBarsClient(client, bars, insideClient))
    {
        --m_nUpdateDepth;
        return;
    }
    int types[2] = {GetHorzScrollType(), GetVertScrollType()};
    // For an item axis the pixel extent is replaced by a count of items, since GetScrollBarState
    // subtracts it from a total that is also in items.
    if (types[0] == SCROLL_TYPE_ITEM || types[1] == SCROLL_TYPE_ITEM)
    {
        CRect visible;
        GetVisibleRange(visible);
        if (types[0] == SCROLL_TYPE_ITEM)
            client.cx = visible.Width();
        if (types[1] == SCROLL_TYPE_ITEM)
            client.cy = visible.Height();
    }
    // Taken before any bar is switched, to be compared at the end with what this pass enabled.
    bool wasEnabled[2] = {IsScrollEnabled(true), IsScrollEnabled(false)};
    CSize need, range;
    CPoint move;
    GetScrollBarState(client, need, range, move, insideClient);
    if (move != GetScrollPosPoint())
        ScrollToPosition(move.x, move.y);
    for (int axis = SB_HORZ; axis <= SB_VERT; ++axis)
    {
        bool horz = axis == SB_HORZ;
        CSize totalSize = GetTotalSize();
        CSize pageSize = GetPageSize(0);
        LONG total = horz ? totalSize.cx : totalSize.cy;
        if (total < 0)
            total = kOpenTotal;
        LONG page = horz ? pageSize.cx : pageSize.cy;
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE;
        switch (types[axis])
        {
        case SCROLL_TYPE_NONE:
            EnableScrollBarCtrl(axis, false);
            break;
        case SCROLL_TYPE_PIXEL:
        {
            bool needed = (horz ? need.cx : need.cy) != 0;
            EnableScrollBarCtrl(axis, needed);
            if (!needed)
                break;
            info.nPage = (UINT)(horz ? client.cx : client.cy);
            // A scroll bar's last position is nMax - nPage + 1. For a total of 300 and a client of
            // 200, nMax 299 ends at 100. With both 17-pixel bars enabled, nMax becomes 316 and the
            // end 117, so the strip behind the other bar can be scrolled into view.
            LONGLONG maxPos = (LONGLONG)total - 1;
            if (wasEnabled[0] && wasEnabled[1])
                maxPos += horz ? bars.cx : bars.cy;
            info.nMax = (int)std::min(maxPos, (LONGLONG)kOpenTotal);
            if (!SetBarScrollInfo(axis, info, true))
                SetBarScrollRange(axis, 0, horz ? range.cx : range.cy, true);
            break;
        }
        case SCROLL_TYPE_ITEM:
            // A bar is enabled only when the items do not fit on one page. With 100 items and a
            // page of 4, nMax is 99 and the last position 96, which shows items 96 to 99.
            if (page < total)
            {
                EnableScrollBarCtrl(axis, true);
                info.nPage = (UINT)page;
                info.nMax = total - 1;
                if (!SetBarScrollInfo(axis, info, true))
                    SetBarScrollRange(axis, 0, total, true);
            }
            else
                EnableScrollBarCtrl(axis, false);
            break;
        default:
        {
            bool atStart = IsOpenRangeAtStart(horz), atEnd = IsOpenRangeAtEnd(horz);
            // Nothing lies beyond either end, so there is nowhere to scroll and the bar is
            // disabled.
            if (atStart && atEnd)
            {
                EnableScrollBarCtrl(axis, false);
                break;
            }
            EnableScrollBarCtrl(axis, true);
            info.fMask |= SIF_POS;
            info.nPage = (UINT)page;
            info.nMax = kOpenTotal;
            // The thumb does not follow the content here: it stands at the start, at the end, or
            // about halfway when there is more on both sides. That is why SIF_POS is set for this
            // type only.
            info.nPos = atStart ? 0 : atEnd ? 0x7FFFFFFE : 0x3FFFFFFF;
            if (!SetBarScrollInfo(axis, info, true))
                SetBarScrollRange(axis, 0, total, true);
            break;
        }
        }
    }
    // Moves nothing, but brings the cached state up to date with the limits and pages just set.
    ScrollBy(0, 0, false);
    RecalcBarsLayout(NULL, true, NULL);
    bool nowEnabled[2] = {IsScrollEnabled(true), IsScrollEnabled(false)};
    // Switching a bar changes the room left for the content, so the sizes are worked out once
    // more. The depth is still raised here, which stops the repetition after that pass. If nothing
    // switched, an enabled axis without a bar control has its bar in the non-client area, which is
    // redrawn.
    if (nowEnabled[0] != wasEnabled[0] || nowEnabled[1] != wasEnabled[1])
        UpdateScrollBars();
    else if ((nowEnabled[0] && GetScrollBarCtrl(SB_HORZ) == NULL) ||
             (nowEnabled[1] && GetScrollBarCtrl(SB_VERT) == NULL))
        SendMessage(WM_NCPAINT);
    --m_nUpdateDepth;
}

// A zero extent hides the column. The two extras are taken from inside the extent: with extent 50,
// before 3 and after 2, the cell runs from x + 3 to x + 48. GetRowExtent works alike for rows.
LONG CExtScrollItemWnd::GetColumnExtent(LONG, INT& extraBefore, INT& extraAfter) const
{
    extraBefore = extraAfter = 0;
    return 0;
}

LONG CExtScrollItemWnd::GetRowExtent(LONG, INT& extraBefore, INT& extraAfter) const
{
    extraBefore = extraAfter = 0;
    return 0;
}

// A true result sets the walk's stop flag in WalkColumnCells, so the columns after this one are
// not painted either. IsRowSkipped does the same to a walk by rows.
bool CExtScrollItemWnd::IsColumnSkipped(LONG, DWORD) const
{
    return false;
}

bool CExtScrollItemWnd::IsRowSkipped(LONG, DWORD) const
{
    return false;
}

bool CExtScrollItemWnd::PaintOrHitTestCell(CDC*, CExtGridHitTestInfo*, LONG, LONG, LONG, LONG, const RECT&, const RECT&,
                                           const RECT&, bool&, bool&, DWORD, DWORD)
{
    return false;
}

bool CExtScrollItemWnd::IsStripVisible(CDC* dc, const RECT& strip)
{
    return !::IsRectEmpty(&strip) && dc != NULL && dc->GetSafeHdc() != NULL && dc->RectVisible(&strip);
}

// PaintOrHitTestCell steers the walk through its two flags; its return value is not used. The
// first belongs to the caller and ends the whole walk, the second is local and ends only the
// current strip.
bool CExtScrollItemWnd::WalkCell(CDC* dc, CExtGridHitTestInfo* hit, LONG visibleColumn, LONG visibleRow, LONG column,
                                 LONG row, const RECT& full, const RECT& cell, const RECT& range, bool& stop,
                                 DWORD areaCode, DWORD paintFlags)
{
    bool stop2 = false;
    PaintOrHitTestCell(dc, hit, visibleColumn, visibleRow, column, row, full, cell, range, stop, stop2, areaCode,
                       paintFlags);
    return stop || stop2;
}

// Paints one column from top to bottom, asking for row extents as it goes. Every path returns
// false; the caller learns from stop whether to go on.
bool CExtScrollItemWnd::WalkColumnCells(CDC* dc, CExtGridHitTestInfo* hit, const RECT& strip, const RECT& inner,
                                        LONG visibleColumn, LONG column, const RECT& range, bool& stop, DWORD areaCode,
                                        DWORD paintFlags)
{
    if (IsColumnSkipped(column, areaCode))
        stop = true;
    if (stop || !IsStripVisible(dc, strip))
        return false;
    CRect content = GetContentRect();
    LONG y = content.top;
    LONG visibleRow = 0;
    // The range may reach past the content's lower edge, so the loop also ends once y gets there.
    // The visible index also counts rows that are skipped below.
    for (LONG row = range.top; row <= range.bottom && y < content.bottom; ++row, ++visibleRow)
    {
        INT before = 0, after = 0;
        LONG extent = GetRowExtent(row, before, after);
        CRect full(strip.left, y, strip.right, y + extent);
        CRect cell(inner.left, y + before, inner.right, y + extent - after);
        // Advanced before the tests that skip a row, so a row that is not drawn still takes up its
        // height.
        y += extent;
        if (extent <= 0 || full.bottom <= content.top || full.top >= content.bottom)
            continue;
        if (WalkCell(dc, hit, visibleColumn, visibleRow, column, row, full, cell, range, stop, areaCode, paintFlags))
            break;
    }
    return false;
}

// The counterpart of WalkColumnCells for a walk by rows: the row strip is fixed and the columns
// advance from left to right.
bool CExtScrollItemWnd::WalkRowCells(CDC* dc, CExtGridHitTestInfo* hit, const RECT& strip, const RECT& inner,
                                     LONG visibleRow, LONG row, const RECT& range, bool& stop, DWORD areaCode,
                                     DWORD paintFlags)
{
    if (IsRowSkipped(row, areaCode))
        stop = true;
    if (stop || !IsStripVisible(dc, strip))
        return false;
    CRect content = GetContentRect();
    LONG x = content.left;
    LONG visibleColumn = 0;
    for (LONG column = range.left; column <= range.right && x < content.right; ++column, ++visibleColumn)
    {
        INT before = 0, after = 0;
        LONG extent = GetColumnExtent(column, before, after);
        CRect full(x, strip.top, x + extent, strip.bottom);
        CRect cell(x + before, inner.top, x + extent - after, inner.bottom);
        x += extent;
        if (extent <= 0 || full.right <= content.left || full.left >= content.right)
            continue;
        if (WalkCell(dc, hit, visibleColumn, visibleRow, column, row, full, cell, range, stop, areaCode, paintFlags))
            break;
    }
    return false;
}

void CExtScrollItemWnd::PaintBackground(CDC& dc, bool)
{
    CRect client;
    GetClientRect(&client);
    if (!dc.RectVisible(&client))
        return;
    CRect content = GetContentRect();
    // The area around the content is filled only when there is one, which spares a double fill
    // when content and client coincide.
    if (content != client)
        dc.FillSolidRect(&client, GetThemeColor(COLOR_BTNFACE));
    if (dc.RectVisible(&content))
        dc.FillSolidRect(&content, GetThemeColor(IsWindowEnabled() ? COLOR_WINDOW : COLOR_BTNFACE));
}

void CExtScrollItemWnd::PaintForeground(CDC& dc, bool focused)
{
    CRect content = GetContentRect();
    if (!dc.RectVisible(&content))
        return;
    CRect range;
    GetVisibleRange(range);
    CSize step = GetScrollStepPixels();
    int typeH = GetHorzScrollType(), typeV = GetVertScrollType();
    if (range.left > range.right || range.top > range.bottom || step.cx <= 0 || step.cy <= 0 ||
        (typeH < SCROLL_TYPE_ITEM && typeV < SCROLL_TYPE_ITEM))
        return;
    // Cells are walked by columns when the style asks for it and the horizontal axis has items,
    // and by rows otherwise. Without items on the vertical axis there are no rows to lead the
    // walk, so columns are used whatever the style says.
    bool columns = (m_dwScrollItemStyle & SISTYLE_WALK_COLUMNS) != 0 && typeH >= SCROLL_TYPE_ITEM;
    if (typeV < SCROLL_TYPE_ITEM)
        columns = true;
    // The clip, text colour, background mode and font set below are all undone by the RestoreDC at
    // the end.
    int saved = dc.SaveDC();
    dc.IntersectClipRect(&content);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetThemeColor(COLOR_BTNTEXT));
    HFONT font = GetItemFont();
    if (font != NULL)
        ::SelectObject(dc.GetSafeHdc(), font);
    bool stop = false;
    if (columns)
    {
        LONG x = content.left, visible = 0;
        for (LONG column = range.left; column <= range.right && !stop; ++column, ++visible)
        {
            INT before = 0, after = 0;
            LONG extent = GetColumnExtent(column, before, after);
            // A hidden column takes no room but still advances the visible index, so that index
            // counts from the start of the range, not the columns drawn.
            if (extent == 0)
                continue;
            CRect strip(x, content.top, x + extent, content.bottom);
            CRect inner(x + before, content.top, x + extent - after, content.bottom);
            WalkColumnCells(&dc, NULL, strip, inner, visible, column, range, stop, 0, focused ? 1 : 0);
            x += extent;
        }
    }
    else
    {
        LONG y = content.top, visible = 0;
        for (LONG row = range.top; row <= range.bottom && !stop; ++row, ++visible)
        {
            INT before = 0, after = 0;
            LONG extent = GetRowExtent(row, before, after);
            if (extent == 0)
                continue;
            CRect strip(content.left, y, content.right, y + extent);
            CRect inner(content.left, y + before, content.right, y + extent - after);
            WalkRowCells(&dc, NULL, strip, inner, visible, row, range, stop, 0, focused ? 1 : 0);
            y += extent;
        }
    }
    dc.RestoreDC(saved);
    dc.SelectClipRgn(NULL);
}

void CExtScrollItemWnd::PaintContent(CDC& dc)
{
    bool focused = IsFocusWithin();
    PaintBackground(dc, focused);
    PaintForeground(dc, focused);
}

bool CExtScrollItemWnd::IsFocusWithin() const
{
    if (GetSafeHwnd() == NULL)
        return false;
    HWND focus = ::GetFocus();
    return focus != NULL && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
}

void CExtScrollItemWnd::PaintFocusRect(CDC& dc, const RECT& rect)
{
    // DrawFocusRect XORs a pattern that depends on the text and background colours. Fixing them at
    // white on black makes the result independent of what a cell left set, so that a second call
    // with the same rectangle erases the first.
    COLORREF text = dc.SetTextColor(RGB(255, 255, 255));
    COLORREF back = dc.SetBkColor(RGB(0, 0, 0));
    dc.DrawFocusRect(&rect);
    dc.SetBkColor(back);
    dc.SetTextColor(text);
}

COLORREF CExtScrollItemWnd::GetItemTextColor()
{
    return GetThemeColor(COLOR_BTNTEXT);
}

COLORREF CExtScrollItemWnd::GetThemeColor(int index)
{
    if ((m_dwScrollItemStyleEx & SISTYLE_EX_THEME_COLORS) == 0)
        return ::GetSysColor(index);
    return g_PaintManagerHolder.GetPaintManager()->GetColor(index, this);
}

HBRUSH CExtScrollItemWnd::GetThemeBrush(int kind)
{
    // The paint manager keeps the theme variant of each blend at an even
    // index and the system variant after it.
    int index;
    switch (kind)
    {
    case 1:
        index = 0;
        break;
    case 2:
        index = 4;
        break;
    case -1:
        index = 2;
        break;
    case -2:
        index = 6;
        break;
    case -3:
        index = 10;
        break;
    default:
        index = 8;
        break;
    }
    // Steps from the theme brush to the system one next to it: kind 2 gives index 4 with theme
    // colours and 5 without.
    if ((m_dwScrollItemStyleEx & SISTYLE_EX_THEME_COLORS) == 0)
        ++index;
    return g_PaintManagerHolder.GetPaintManager()->GetStockBrush(index);
}

// The window's own font is used if it has one. The handle's type is checked because the font may
// have been deleted since it was set; the paint manager's normal font then stands in. The caller
// does not own the result and must not delete it.
HFONT CExtScrollItemWnd::GetItemFont()
{
    HFONT font = GetSafeHwnd() != NULL ? (HFONT)SendMessage(WM_GETFONT) : NULL;
    if (font != NULL && ::GetObjectType(font) == OBJ_FONT)
        return font;
    return (HFONT)g_PaintManagerHolder.GetPaintManager()->m_fontNormal.GetSafeHandle();
}

// A negative position means keep the current one, cut to the limit: -1 at position 250 with limit
// 217 gives 217. With apply false the bars are not touched and an axis that cannot scroll keeps
// its position; only the cached state is brought up to date.
bool CExtScrollItemWnd::SetScrollPositions(LONG h, LONG v, bool apply)
{
    CPoint current = GetScrollPosPoint();
    LONG want[2] = {h, v};
    LONG cur[2] = {current.x, current.y};
    LONG next[2] = {current.x, current.y};
    LONG old[2] = {current.x, current.y};
    LONG limit[2] = {GetBarScrollLimit(SB_HORZ), GetBarScrollLimit(SB_VERT)};
    for (int i = 0; i < 2; ++i)
    {
        if (!apply && !IsScrollEnabled(i == 0))
            continue;
        if (want[i] < 0)
        {
            next[i] = cur[i] < 0 ? 0 : std::min(cur[i], limit[i]);
            old[i] = 0;
        }
        else
            next[i] = std::min(want[i], limit[i]);
        if (apply && next[i] != cur[i])
            SetBarScrollPos(i == 0 ? SB_HORZ : SB_VERT, next[i], false);
    }
    CSize page = GetPageSize(0);
    // Clearing first makes the comparison in UpdateScrollStateCache fail every time, so
    // OnScrollStateChanging is always asked: a cleared half has position 0 without the start flag,
    // while a real position 0 carries it.
    m_scrollState.ClearH();
    m_scrollState.ClearV();
    bool result = UpdateScrollStateCache(next[0], old[0], limit[0], std::max(0L, page.cx), next[1], old[1], limit[1],
                                         std::max(0L, page.cy), next[0] == 0, next[0] == limit[0] && limit[0] >= 1,
                                         next[1] == 0, next[1] == limit[1] && limit[1] >= 1);
    if (apply)
    {
        UpdateScrollBars();
        RequestRepaint();
    }
    return result;
}
