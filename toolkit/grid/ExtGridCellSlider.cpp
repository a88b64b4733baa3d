/*
 * Provides two numeric grid cells: one that opens a slider control as its editor, and one that
 * draws and drives a slider inside the cell. In the second, Geometry gathers orientation, extents
 * and position, and CalcSliderRects turns them into part rectangles that painting and mouse
 * handling both use. A click on a part runs a nested message loop in TrackSlider, which stores
 * positions through ScrollPosSetEx and so notifies the grid; Alt with a navigation key takes the
 * same route. While that loop runs, static members shared by all cells name the tracked cell and
 * part, and the paint code reads them to choose the hot and pressed looks.
 */
#include "ExtGridCellSlider.h"

#include <algorithm>

#include "ExtGridInplaceControls.h"
#include "ExtGridInputUtil.h"
#include "ExtGridValueEditor.h"
#include "ExtGridWnd.h"
#include "menus/PopupMenuWnd.h"
#include "paint/PaintManager.h"
#include "paint/PaintRecords.h"
#include <zvwin_loop.h>

// VERSIONABLE_SCHEMA lets a Serialize method query the stored schema number, but neither one below
// does. A change to the order or number of stored fields therefore needs a new number here and a
// branch on it when loading.
IMPLEMENT_SERIAL(CExtGridCellSlider, CExtGridCellVariant, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellInplaceSlider, CExtGridCellVariant, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellSlider)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellInplaceSlider)

CExtGridCellInplaceSlider* CExtGridCellInplaceSlider::g_pTracked = NULL;
// Both part indexes are -1 when no part applies. They can differ during tracking: the tracked part
// stays fixed, while the pressed part drops to -1 when the pointer leaves it.
INT CExtGridCellInplaceSlider::g_nTrackedPart = -1;
INT CExtGridCellInplaceSlider::g_nPressedPart = -1;

namespace
{
// TrackSlider compares WM_TIMER messages with this id, so that other timers are dispatched
// normally instead of moving the slider.
const UINT_PTR kTrackTimer = 401;

// Moves one LONG in the direction the archive is open for, so one sequence of calls describes both
// the saved and the loaded layout.
void SerializeInt(CArchive& ar, LONG& n)
{
    if (ar.IsStoring())
        ar << n;
    else
        ar >> n;
}

// Along-axis accessors of a rectangle.
LONG& Start(CRect& rc, bool vertical)
{
    // Returning a reference lets callers move an edge in place, so the layout code is written once
    // for both directions.
    return vertical ? rc.top : rc.left;
}

LONG& End(CRect& rc, bool vertical)
{
    return vertical ? rc.bottom : rc.right;
}

LONG Length(const CRect& rc, bool vertical)
{
    return vertical ? rc.Height() : rc.Width();
}

// Tracking continues only while this holds: pressing a second mouse button during a drag ends it,
// just as releasing the left one does.
bool OnlyLeftButtonDown()
{
    return zvgrid::KeyDown(VK_LBUTTON) && !zvgrid::KeyDown(VK_RBUTTON) && !zvgrid::KeyDown(VK_MBUTTON);
}
} // namespace

// ---------------------------------------------------------------------------

CExtGridCellSlider::CExtGridCellSlider(CExtGridDataProvider* pDataProvider)
    : CExtGridCellVariant(pDataProvider), m_nLineSize(1), m_nPageSize(20), m_nRangeMin(0), m_nRangeMax(100)
{
    // The value starts as a VT_I4 zero. The SetEmpty call names its class, so it bypasses virtual
    // dispatch.
    AssignRaw(0, VT_I4);
    CExtGridCellEx::SetEmpty(true);
}

HWND CExtGridCellSlider::CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                                              LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra,
                                              const RECT& rcCell, const RECT& rcInplaceControl, LONG nLastEditedColNo,
                                              LONG nLastEditedRowNo)
{
    // A hidden value is not revealed by the editor, which then starts at position 0.
    const LONG position = IsValueHidden() ? 0 : GetIntValue();
    return CreateValueEditor<CExtGridInplaceSlider>(*this, wndGrid, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo,
                                                    nColType, nRowType, rcCellExtra, rcCell, rcInplaceControl,
                                                    nLastEditedColNo, nLastEditedRowNo, position, m_nRangeMin,
                                                    m_nRangeMax, m_nLineSize, m_nPageSize);
}

// The grid is told of the outcome whether or not the number was saved, and after the store, so its
// handler already sees the new value. nNew is stored as received; this method does not compare it
// with the range.
void CExtGridCellSlider::CommitInplaceNumber(HWND hWnd, CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                                             LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, LONG nNew,
                                             bool bSave)
{
    if (bSave)
        SetInt(nNew);
    wndGrid.OnCommitInplaceNumber(*this, hWnd, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType, nNew,
                                  bSave);
}

void CExtGridCellSlider::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellVariant::CopyFrom(other);
    // The cast gives NULL when the source is another kind of cell. The slider settings then return
    // to the constructor's defaults (1, 20, 0, 100) instead of keeping values from before the
    // copy.
    const CExtGridCellSlider* p = DYNAMIC_DOWNCAST(CExtGridCellSlider, const_cast<CExtGridCell*>(&other));
    if (p == this)
        return;
    m_nLineSize = p ? p->m_nLineSize : 1;
    m_nPageSize = p ? p->m_nPageSize : 20;
    m_nRangeMin = p ? p->m_nRangeMin : 0;
    m_nRangeMax = p ? p->m_nRangeMax : 100;
}

// The order of these calls is the stream layout, and it must follow the base class data.
void CExtGridCellSlider::Serialize(CArchive& ar)
{
    CExtGridCellVariant::Serialize(ar);
    SerializeInt(ar, m_nLineSize);
    SerializeInt(ar, m_nPageSize);
    SerializeInt(ar, m_nRangeMin);
    SerializeInt(ar, m_nRangeMax);
}

// ---------------------------------------------------------------------------

UINT SliderRange(const SliderGeometry& g)
{
    // A page that covers the whole total leaves nothing to scroll, and the early return also keeps
    // the unsigned subtraction below from wrapping. With a total of 100 and a page of 20, the
    // highest position is 80 with buttons and 100 without.
    if (g.nPageSize >= g.nTotalRange)
        return 0;
    return g.nButtonExtent >= 1 ? g.nTotalRange - g.nPageSize : g.nTotalRange;
}

// Fills all __ESP_COUNT entries of pRects; parts that do not apply stay empty. Example: a
// horizontal area from 0 to 200 with 16 pixel buttons, total 100, page 20 and position 40 gives a
// track from 16 to 184, a thumb from 83 to 117, and page areas from 16 to 83 and 117 to 184.
void CalcSliderRects(const SliderGeometry& g, const RECT& rcArea, RECT* pRects)
{
    for (int i = 0; i < __ESP_COUNT; i++)
        ::SetRectEmpty(&pRects[i]);
    const bool v = g.bVertical;
    CRect area(rcArea), slider(rcArea), rest(rcArea);
    // An extent of 0 or less makes the slider take the whole area, which leaves the rest part
    // empty. A larger extent than the area has is cut off at the area's start.
    const LONG extent = g.nSliderExtent > 0 ? g.nSliderExtent : Length(area, v);
    // The slider is the strip at the bottom (vertical) or the right end.
    if (v)
        slider.top = std::max(area.top, area.bottom - extent), rest.bottom = slider.top;
    else
        slider.left = std::max(area.left, area.right - extent), rest.right = slider.left;
    pRects[__ESP_REST] = rest;
    pRects[__ESP_SLIDER] = slider;
    const LONG b = std::max(0, g.nButtonExtent);
    CRect track(slider), first(slider), last(slider);
    // In a strip shorter than two buttons the track's start passes its end. Its length is then
    // negative, and the check against 6 below stops before a thumb is computed.
    Start(track, v) += b;
    End(track, v) -= b;
    End(first, v) = Start(first, v) + b;
    Start(last, v) = End(last, v) - b;
    pRects[__ESP_TRACK] = track;
    if (b > 0)
    {
        pRects[__ESP_BUTTON_START] = first;
        pRects[__ESP_BUTTON_END] = last;
    }
    const LONG trackLength = Length(track, v);
    if (trackLength < 6)
        return;
    // With a zero range there is no thumb and there are no page areas; the track and the buttons
    // have already been stored and remain. This check also keeps zero from being the divisor in
    // the MulDiv for the thumb's place.
    const UINT range = SliderRange(g);
    if (range == 0)
        return;
    // The thumb takes the same share of the track as the page has of the total: 168 pixels times
    // 20 / 100 is 33.6, which MulDiv rounds to 34. Without a page size it is as long as a button,
    // or 6 pixels if there are no buttons.
    LONG thumb = 0;
    if (g.nPageSize != 0)
        thumb = g.nPageSize < g.nTotalRange ? ::MulDiv(trackLength, (int)g.nPageSize, (int)g.nTotalRange) : 0;
    else
        thumb = b != 0 ? b : 6;
    if (thumb == 0)
        return;
    // The stored position can exceed the range, for instance after the page size grew, so it is
    // limited for display only; the cell's value is not changed.
    const UINT position = std::min(g.nPosition, range);
    CRect rcThumb(track);
    // The thumb travels over the track length less its own length. In the example above, 168 - 34
    // = 134 pixels, and position 40 of 80 puts it 67 pixels in, at 83.
    Start(rcThumb, v) += ::MulDiv(std::max(0L, trackLength - thumb), (int)position, (int)range);
    End(rcThumb, v) = Start(rcThumb, v) + std::max(thumb, 4L);
    pRects[__ESP_THUMB] = rcThumb;
    // The page area before the thumb exists only if the position can still go down, and the one
    // after it only if it can go up.
    if (position != 0)
    {
        CRect before(track);
        End(before, v) = Start(rcThumb, v);
        pRects[__ESP_PAGE_BEFORE] = before;
    }
    if (position < range)
    {
        CRect after(track);
        Start(after, v) = End(rcThumb, v);
        pRects[__ESP_PAGE_AFTER] = after;
    }
}

// ---------------------------------------------------------------------------

CExtGridCellInplaceSlider::CExtGridCellInplaceSlider(CExtGridDataProvider* pDataProvider)
    : CExtGridCellVariant(pDataProvider), m_nTotalRange(0), m_nPageSize(0), m_nButtonExtentHorz(0),
      m_nButtonExtentVert(0), m_nThumbExtentHorz(0), m_nThumbExtentVert(0)
{
    // The position is kept in the cell's own value as VT_UI4, the type GetSliderPosition checks
    // for.
    AssignRaw(0, VT_UI4);
    CExtGridCellEx::SetEmpty(true);
    ModifyStyleEx(__EGCS_EX_TEXT_RECT_FIT);
}

UINT CExtGridCellInplaceSlider::GetSliderTotalRange() const
{
    return m_nTotalRange;
}

// Lowers the position first if it would lie above the new total: with position 70, a new total of
// 50 stores 50. The limit is the total, not the possibly smaller GetSliderRange. Returns the old
// total.
UINT CExtGridCellInplaceSlider::SetSliderTotalRange(UINT nTotal)
{
    const UINT old = m_nTotalRange;
    if (GetSliderPosition() > nTotal)
        SetSliderPosition(nTotal);
    m_nTotalRange = nTotal;
    return old;
}

// A value of any type other than VT_UI4 reads as position 0.
UINT CExtGridCellInplaceSlider::GetSliderPosition() const
{
    return vt == VT_UI4 ? ulVal : 0;
}

// Changes the position without notifying a grid, because the grid pointer passed on is NULL.
UINT CExtGridCellInplaceSlider::SetSliderPosition(UINT nPosition)
{
    return ScrollPosSetEx(nPosition, NULL);
}

// Stores the position first and then notifies the grid, so the handler reads the new value.
// Nothing is limited here: TrackSlider, CommitInplaceText and the key handler bring the position
// within bounds before they call. Returns the old position.
UINT CExtGridCellInplaceSlider::ScrollPosSetEx(UINT nPosition, CExtGridWnd* pGrid, LONG nColNo, LONG nRowNo,
                                               INT nColType, INT nRowType)
{
    const UINT old = GetSliderPosition();
    AssignRaw(nPosition, VT_UI4);
    if (pGrid != NULL)
        pGrid->OnCellInputComplete(*this, nColNo, nRowNo, nColType, nRowType);
    return old;
}

// Each use defines a getter and a setter that returns the previous value. The setters neither
// check the new value nor repaint, so the caller has to invalidate the cell if it is on screen.
#define ZV_SLIDER_FIELD(Type, Get, Set, member)                                                                        \
    Type CExtGridCellInplaceSlider::Get() const                                                                        \
    {                                                                                                                  \
        return member;                                                                                                 \
    }                                                                                                                  \
    Type CExtGridCellInplaceSlider::Set(Type n)                                                                        \
    {                                                                                                                  \
        Type old = member;                                                                                             \
        member = n;                                                                                                    \
        return old;                                                                                                    \
    }
ZV_SLIDER_FIELD(UINT, GetSliderPageSize, SetSliderPageSize, m_nPageSize)
ZV_SLIDER_FIELD(INT, GetButtonExtentHorz, SetButtonExtentHorz, m_nButtonExtentHorz)
ZV_SLIDER_FIELD(INT, GetButtonExtentVert, SetButtonExtentVert, m_nButtonExtentVert)
ZV_SLIDER_FIELD(INT, GetThumbExtentHorz, SetThumbExtentHorz, m_nThumbExtentHorz)
ZV_SLIDER_FIELD(INT, GetThumbExtentVert, SetThumbExtentVert, m_nThumbExtentVert)
#undef ZV_SLIDER_FIELD

SliderGeometry CExtGridCellInplaceSlider::Geometry() const
{
    // Takes a snapshot of the values for the current orientation. The thumb extent members supply
    // the length of the whole slider strip; the length of the thumb itself is worked out in
    // CalcSliderRects from the page size.
    SliderGeometry g;
    g.bVertical = IsExStyle100();
    g.nSliderExtent = g.bVertical ? m_nThumbExtentVert : m_nThumbExtentHorz;
    g.nButtonExtent = g.bVertical ? m_nButtonExtentVert : m_nButtonExtentHorz;
    g.nPosition = GetSliderPosition();
    g.nPageSize = m_nPageSize;
    g.nTotalRange = m_nTotalRange;
    return g;
}

UINT CExtGridCellInplaceSlider::GetSliderRange() const
{
    return SliderRange(Geometry());
}

void CExtGridCellInplaceSlider::CalcSliderLayout(const RECT& rcArea, RECT* pRects) const
{
    CalcSliderRects(Geometry(), rcArea, pRects);
}

// Only emptying the cell resets the slider. The total then is 0, so GetSliderRange gives 0, clicks
// do not start tracking and no thumb is laid out.
void CExtGridCellInplaceSlider::SetEmpty(bool bEmpty)
{
    CExtGridCellVariant::SetEmpty(bEmpty);
    if (!bEmpty)
        return;
    m_strCaption.Empty();
    m_nTotalRange = m_nPageSize = 0;
    m_nButtonExtentHorz = m_nButtonExtentVert = m_nThumbExtentHorz = m_nThumbExtentVert = 0;
}

void CExtGridCellInplaceSlider::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellVariant::CopyFrom(other);
    // A source of another class gives NULL here, and the caption, ranges and extents are then
    // cleared.
    const CExtGridCellInplaceSlider* p = DYNAMIC_DOWNCAST(CExtGridCellInplaceSlider, const_cast<CExtGridCell*>(&other));
    if (p == this)
        return;
    m_strCaption = p ? p->m_strCaption : CString();
    m_nTotalRange = p ? p->m_nTotalRange : 0;
    m_nPageSize = p ? p->m_nPageSize : 0;
    m_nButtonExtentHorz = p ? p->m_nButtonExtentHorz : 0;
    m_nButtonExtentVert = p ? p->m_nButtonExtentVert : 0;
    m_nThumbExtentHorz = p ? p->m_nThumbExtentHorz : 0;
    m_nThumbExtentVert = p ? p->m_nThumbExtentVert : 0;
}

// Text set on this cell becomes its caption and leaves the position alone. A null pointer is
// accepted.
void CExtGridCellInplaceSlider::SetText(LPCTSTR str, bool)
{
    m_strCaption = str ? str : _T("");
}

// The cell's text is the caption whatever value is passed in, so the position never appears as
// text through this method.
void CExtGridCellInplaceSlider::ValueTextConvert(CString& strText, const VARIANT*) const
{
    strText = m_strCaption;
}

void CExtGridCellInplaceSlider::GetInplaceText(CString& strText) const
{
    strText.Empty();
    if (!IsValueHidden())
        GetValueText(strText);
}

HWND CExtGridCellInplaceSlider::CreateInplaceControl(CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo,
                                                     LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                                     const RECT& rcCellExtra, const RECT& rcCell,
                                                     const RECT& rcInplaceControl, LONG nLastEditedColNo,
                                                     LONG nLastEditedRowNo)
{
    // Either style flag prevents editing as text. Mouse and key handling test only
    // __EGCS_NO_INPUT, so a read-only cell's slider can still be moved.
    if ((GetStyle() & (__EGCS_NO_INPUT | __EGCS_READ_ONLY)) != 0)
        return NULL;
    return CExtGridCellVariant::CreateInplaceControl(wndGrid, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType,
                                                     nRowType, rcCellExtra, rcCell, rcInplaceControl, nLastEditedColNo,
                                                     nLastEditedRowNo);
}

// Reads the typed text as a decimal position. With a total of 100, "42" stores 42 and "250" stores
// 100, while "5000000000" is too large for a UINT and leaves the position as it was. Text that
// does not start with a number parses as 0.
void CExtGridCellInplaceSlider::CommitInplaceText(HWND hWnd, CExtGridWnd& wndGrid, LONG nVisibleColNo,
                                                  LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType,
                                                  INT nRowType, LPCTSTR sTextNew, bool bSave)
{
    if (bSave)
    {
        const ULONGLONG n = _tcstoui64(sTextNew ? sTextNew : _T(""), NULL, 10);
        if (n < 0xFFFFFFFFull)
            ScrollPosSetEx(std::min((UINT)n, m_nTotalRange), &wndGrid, nColNo, nRowNo, nColType, nRowType);
    }
    // Sent for cancelled edits too, with the text as typed and not the limited number. After a
    // stored position it follows the notification from ScrollPosSetEx.
    wndGrid.OnCommitInplaceText(*this, hWnd, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType, sTextNew,
                                bSave);
}

CRect CExtGridCellInplaceSlider::GetRestMargins(const CExtGridWnd&, LONG, LONG, INT, INT) const
{
    return CRect(2, 2, 2, 2);
}

bool CExtGridCellInplaceSlider::CanStepUp() const
{
    // The addition is done in 64 bits so that the largest UINT position cannot wrap to 0 and pass
    // the test.
    return !IsValueHidden() && (ULONGLONG)GetSliderPosition() + 1 <= GetSliderRange();
}

bool CExtGridCellInplaceSlider::CanStepDown() const
{
    return !IsValueHidden() && GetSliderPosition() >= 1;
}

// Steps by one without notifying the grid or repainting, since SetSliderPosition passes no grid; a
// caller that needs either must do it on a true result.
bool CExtGridCellInplaceSlider::StepUp()
{
    if (!CanStepUp())
        return false;
    SetSliderPosition(GetSliderPosition() + 1);
    return true;
}

bool CExtGridCellInplaceSlider::StepDown()
{
    if (!CanStepDown())
        return false;
    SetSliderPosition(GetSliderPosition() - 1);
    return true;
}

void CExtGridCellInplaceSlider::Serialize(CArchive& ar)
{
    CExtGridCellVariant::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strCaption;
    else
        ar >> m_strCaption;
    // The fields pass through a LONG array so that one loop serves both directions. Loading
    // overwrites the array before it is copied back, and storing copies the same values back
    // unchanged. The array order is the stream order, after the base data and the caption.
    LONG fields[6] = {(LONG)m_nTotalRange, (LONG)m_nPageSize,  m_nButtonExtentHorz,
                      m_nButtonExtentVert, m_nThumbExtentHorz, m_nThumbExtentVert};
    for (LONG& n : fields)
        SerializeInt(ar, n);
    m_nTotalRange = (UINT)fields[0];
    m_nPageSize = (UINT)fields[1];
    m_nButtonExtentHorz = fields[2];
    m_nButtonExtentVert = fields[3];
    m_nThumbExtentHorz = fields[4];
    m_nThumbExtentVert = fields[5];
}

// --- painting ---------------------------------------------------------------

void CExtGridCellInplaceSlider::PaintRest(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType,
                                          INT nRowType, const RECT& rcCellRest, DWORD dwAreaFlags,
                                          DWORD dwHelperPaintFlags) const
{
    // The base class paints first, so the slider lies on top of whatever it draws in this area.
    CExtGridCellVariant::PaintRest(wndGrid, dc, nColNo, nRowNo, nColType, nRowType, rcCellRest, dwAreaFlags,
                                   dwHelperPaintFlags);
    if (!dc.RectVisible(&rcCellRest) || IsValueHidden())
        return;
    CRect parts[__ESP_COUNT];
    CalcSliderLayout(rcCellRest, parts);
    if (parts[__ESP_SLIDER].IsRectEmpty() || !dc.RectVisible(&parts[__ESP_SLIDER]))
        return;
    const DWORD h = dwHelperPaintFlags;
    const bool enabled = (GetStyle() & __EGCS_NO_INPUT) == 0;
    // The slider is hot if bit 0x40 is set together with a bit of 0x180, or if both bits of 3, 0xC
    // or 0x30 are set; a value of 1 alone is not enough. This makes all parts hot, whereas
    // tracking adds only the tracked part.
    const bool hot = ((h & 0x40) != 0 && (h & 0x180) != 0) || (h & 3) == 3 || (h & 0xC) == 0xC || (h & 0x30) == 0x30;
    const bool tracked = g_pTracked == this;
    // Parts are painted in index order, so one with a higher index covers one with a lower index
    // where they overlap.
    for (INT part = __ESP_SLIDER; part < __ESP_COUNT; part++)
    {
        if (parts[part].IsRectEmpty() || !dc.RectVisible(&parts[part]))
            continue;
        PaintSliderPart(dc, part, parts[part], enabled, hot || (tracked && part == g_nTrackedPart),
                        tracked && part == g_nPressedPart, wndGrid);
    }
}

void CExtGridCellInplaceSlider::PaintSliderPart(CDC& dc, INT nPart, const RECT& rcPart, bool bEnabled, bool bHot,
                                                bool bPressed, const CExtGridWnd& wndGrid) const
{
    CRect rc(rcPart);
    if (rc.IsRectEmpty() || !dc.RectVisible(&rc) || nPart <= __ESP_SLIDER)
        return;
    // When the page covers the total there is nothing to scroll, and the slider is drawn disabled
    // even if the cell accepts input.
    if (m_nPageSize >= m_nTotalRange || m_nTotalRange == 0)
        bEnabled = false;
    CExtGridWnd& grid = const_cast<CExtGridWnd&>(wndGrid);
    const bool v = IsExStyle100();
    const bool buttons = (v ? m_nButtonExtentVert : m_nButtonExtentHorz) != 0;
    switch (nPart)
    {
    case __ESP_TRACK:
        // With buttons the whole track is filled, as in a scroll bar.
        if (buttons)
        {
            dc.FillSolidRect(&rc, grid.GetThemeColor(bHot && bEnabled ? COLOR_3DLIGHT : COLOR_SCROLLBAR));
            return;
        }
        // A thin groove across the middle of the track.
        if (v)
            rc.left = rc.right = rc.CenterPoint().x;
        else
            rc.top = rc.bottom = rc.CenterPoint().y;
        // The rectangle was collapsed to the centre line, so this makes it 2 pixels thick. The
        // next step grows it to 4 for the shadow, and the deflated fill leaves a light core of 2
        // with a 1 pixel border.
        rc.InflateRect(v ? 1 : 0, v ? 0 : 1);
        rc.InflateRect(1, 1);
        dc.FillSolidRect(&rc, grid.GetThemeColor(bHot && bEnabled ? COLOR_3DDKSHADOW : COLOR_3DSHADOW));
        rc.DeflateRect(1, 1);
        dc.FillSolidRect(&rc, grid.GetThemeColor(COLOR_3DHIGHLIGHT));
        return;
    case __ESP_PAGE_BEFORE:
    case __ESP_PAGE_AFTER:
        // Page areas add colour only on a slider with buttons and only when hot or pressed;
        // otherwise the track painted beneath them stays visible.
        if (buttons && (bHot || bPressed))
            dc.FillSolidRect(&rc, grid.GetThemeColor(bPressed ? COLOR_3DDKSHADOW : COLOR_3DSHADOW));
        return;
    }
    CExtPaintManager::PushButtonPaintRec rec(const_cast<CExtGridCellInplaceSlider*>(this), true, rc, _T(""), NULL,
                                             false, bHot, bPressed, false, bEnabled, true, false, false, 0, NULL, false,
                                             0, false);
    g_PaintManagerHolder->PaintPushButton(dc, rec);
    if (nPart == __ESP_THUMB)
        return;
    // Glyph table entries: 5 left, 4 right, 3 up, 2 down.
    const int glyph = nPart == __ESP_BUTTON_START ? (v ? 3 : 5) : (v ? 2 : 4);
    const int colorId = bHot || bPressed ? 1016 : (bEnabled ? 1015 : 1017);
    const COLORREF colors[2] = {0, g_PaintManagerHolder->GetColor(colorId)};
    // The button is already painted at this point, so the offset moves only the arrow.
    if (bPressed)
    {
        SIZE offset = {0, 0};
        rc.OffsetRect(g_PaintManagerHolder->GetPushedOffset(offset));
    }
    if (const CExtPaintManager::GlyphRec* rec2 = CExtPaintManager::GlyphTable[glyph])
        g_PaintManagerHolder->PaintGlyphCentered(dc, rc, *rec2, colors);
}

// --- mouse and keys -----------------------------------------------------------

bool CExtGridCellInplaceSlider::SliderAreaOf(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo,
                                             CRect& rcArea) const
{
    CExtGridHitTestInfo hit(htInfo);
    CClientDC dc(&wndGrid);
    CRect rects[16];
    CalcLayout(wndGrid, dc, hit.m_nColNo, hit.m_nRowNo, hit.GetColumnType(), hit.GetRowType(), hit.m_rcExtra,
               hit.m_rcItem, rects, hit.m_dwAreaFlags);
    rcArea = rects[0]; // the rest area
    return !rcArea.IsRectEmpty();
}

bool CExtGridCellInplaceSlider::OnMouseClick(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, UINT nButton,
                                             UINT nEvent, UINT nFlags)
{
    if (CExtGridCellVariant::OnMouseClick(wndGrid, htInfo, nButton, nEvent, nFlags))
        return true;
    // Tracking needs a range above zero and no tracking already under way. The second condition
    // matters because the nested loop in TrackSlider dispatches messages and could lead back here.
    if (nButton != 1 || (nEvent != 0 && nEvent != 1) || zvgrid::ReadModifiers() != zvgrid::KM_NONE ||
        (GetStyle() & __EGCS_NO_INPUT) != 0 || GetSliderRange() == 0 || g_pTracked != NULL)
        return false;
    const LONG column = htInfo.m_nColNo, row = htInfo.m_nRowNo;
    if (htInfo.GetColumnType() == 0 && htInfo.GetRowType() == 0)
    {
        // A click in a data cell first moves the focus there. If the focus does not arrive, the
        // click counts as handled but the slider stays put.
        zvgrid::FocusAndSelect(wndGrid, column, row);
        if (wndGrid.GetFocusedCell() != CPoint(column, row))
            return true;
    }
    CRect area;
    if (!SliderAreaOf(wndGrid, htInfo, area))
        return false;
    CRect parts[__ESP_COUNT];
    CalcSliderLayout(area, parts);
    wndGrid.InvalidateRect(&htInfo.m_rcItem, FALSE);
    g_nTrackedPart = g_nPressedPart = -1;
    // The pointer is read afresh, since the focus change above may have scrolled the grid or taken
    // time.
    CPoint point;
    ::GetCursorPos(&point);
    wndGrid.ScreenToClient(&point);
    for (INT part = __ESP_PAGE_BEFORE; part <= __ESP_THUMB; part++)
        if (parts[part].PtInRect(point))
        {
            // Returns only when tracking has ended.
            TrackSlider(wndGrid, htInfo, area, part, point);
            return true;
        }
    return false;
}

// Runs a nested message loop until the button is released or tracking is interrupted. The cell,
// htInfo and rcArea are used throughout, so they must outlive the loop.
void CExtGridCellInplaceSlider::TrackSlider(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo,
                                            const CRect& rcArea, INT nPart, const CPoint& ptStart)
{
    const bool v = IsExStyle100();
    const UINT range = GetSliderRange();
    const LONG page = m_nPageSize != 0 ? (LONG)m_nPageSize : 1;
    // A step of 0 marks a thumb drag; other parts repeat a signed step. With a page of 20 and a
    // range of 10, the step is limited to 10.
    LONG step = nPart == __ESP_PAGE_BEFORE    ? -page
                : nPart == __ESP_PAGE_AFTER   ? page
                : nPart == __ESP_BUTTON_START ? -1
                : nPart == __ESP_BUTTON_END   ? 1
                                              : 0;
    step = std::max(-(LONG)range, std::min((LONG)range, step));
    g_pTracked = this;
    g_nTrackedPart = nPart;
    g_nPressedPart = nPart;
    const LONG column = htInfo.m_nColNo, row = htInfo.m_nRowNo;
    const INT ct = htInfo.GetColumnType(), rt = htInfo.GetRowType();
    const HWND hGrid = wndGrid.GetSafeHwnd();
    wndGrid.InvalidateRect(&htInfo.m_rcItem, FALSE);
    wndGrid.UpdateWindow();
    ::SetCapture(hGrid);
    // The timer repeats the step while the button is held still. A thumb drag needs only mouse
    // moves.
    if (step != 0)
        wndGrid.SetTimer(kTrackTimer, 50, NULL);
    ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    // A drag is measured from this position and not from the last one stored, so rounding does not
    // add up and returning the pointer to its start restores the value.
    const UINT startPosition = GetSliderPosition();
    CRect parts[__ESP_COUNT];
    CalcSliderLayout(rcArea, parts);
    // Limits the position to 0..range and does nothing if it is unchanged, which spares the grid
    // needless notifications. The parts are laid out again after a change because the page areas
    // move with the thumb and the loop tests the pointer against them.
    auto store = [&](LONG position)
    {
        position = std::max(0L, std::min((LONG)range, position));
        if ((UINT)position == GetSliderPosition())
            return;
        ScrollPosSetEx((UINT)position, &wndGrid, column, row, ct, rt);
        CalcSliderLayout(rcArea, parts);
        wndGrid.InvalidateRect(&htInfo.m_rcItem, FALSE);
        wndGrid.UpdateWindow();
    };
    for (bool tracking = true; tracking && ::IsWindow(hGrid);)
    {
        MSG msg;
        // The message is only looked at, not removed. One that ends tracking therefore stays
        // queued for the normal message handling afterwards.
        if (!::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            ::WaitMessage();
            continue;
        }
        const bool live = OnlyLeftButtonDown() && !CExtPopupMenuWnd::IsMenuTracking();
        switch (msg.message)
        {
        case WM_ACTIVATEAPP:
        case WM_CANCELMODE:
        case WM_KEYDOWN:
        case WM_KEYUP:
            tracking = false;
            continue;
        case WM_SETCURSOR:
            ::PeekMessage(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
            ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
            continue;
        case WM_CAPTURECHANGED:
            // lParam is the window gaining the capture; tracking ends when that is not the grid.
            if ((HWND)msg.lParam != hGrid)
            {
                tracking = false;
                continue;
            }
            break;
        case WM_MOUSEMOVE:
        case WM_TIMER:
        {
            if (msg.message == WM_TIMER && msg.wParam != kTrackTimer)
                break;
            if (!live || (msg.message == WM_MOUSEMOVE && msg.hwnd != hGrid))
            {
                tracking = false;
                continue;
            }
            ::PeekMessage(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
            CPoint point;
            ::GetCursorPos(&point);
            wndGrid.ScreenToClient(&point);
            if (step == 0)
            {
                // The thumb follows the pointer along the usable track.
                const LONG usable = Length(CRect(parts[__ESP_TRACK]), v) - Length(CRect(parts[__ESP_THUMB]), v);
                if (usable < 1)
                    continue;
                LONG distance = v ? point.y - ptStart.y : point.x - ptStart.x;
                distance = std::max(-usable, std::min(usable, distance));
                // Pixels are scaled to positions: with a range of 80 and 134 usable pixels, a move
                // of 67 gives 40. The sign is put back when adding to the start position.
                const LONG moved = ::MulDiv((int)range, (int)std::abs(distance), (int)usable);
                store((LONG)startPosition + (distance < 0 ? -moved : moved));
                continue;
            }
            // Paging stops once the thumb has reached the pointer, because the pointer is then
            // outside the shrunken page area. An area that has become empty at the end of the
            // track still counts as inside and keeps its pressed state.
            const bool inside =
                CRect(parts[nPart]).PtInRect(point) ||
                ((nPart == __ESP_PAGE_BEFORE || nPart == __ESP_PAGE_AFTER) && parts[nPart].IsRectEmpty());
            // Leaving the part pauses the steps without ending the tracking; moving back onto it
            // resumes them.
            g_nPressedPart = inside ? nPart : -1;
            if (inside)
                store((LONG)GetSliderPosition() + step);
            else
                wndGrid.InvalidateRect(&htInfo.m_rcItem, FALSE);
            continue;
        }
        default:
            // This message range covers the left button's release and double click and the right
            // and middle button messages, all of which end tracking.
            if (msg.message >= WM_LBUTTONUP && msg.message <= WM_MBUTTONDBLCLK)
            {
                tracking = false;
                continue;
            }
            break;
        }
        if (!live)
        {
            tracking = false;
            continue;
        }
        if (!AfxPumpNestedMessage())
            tracking = false;
    }
    // The shared state is cleared before the repaint, so the cell is drawn neither pressed nor
    // tracked.
    g_pTracked = NULL;
    g_nTrackedPart = g_nPressedPart = -1;
    // The grid window may have been destroyed by a message dispatched in the loop, so it is
    // touched only if it still exists. The capture is released only if the grid still holds it, so
    // that another window's capture is left alone.
    if (::IsWindow(hGrid))
    {
        if (step != 0)
            wndGrid.KillTimer(kTrackTimer);
        wndGrid.InvalidateRect(&htInfo.m_rcItem, FALSE);
        if (::GetCapture() == hGrid)
            ::ReleaseCapture();
    }
}

bool CExtGridCellInplaceSlider::OnSysKeyEvent(CExtGridWnd& wndGrid, bool bKeyDownEvent, UINT nChar, UINT nRepCnt,
                                              UINT nFlags)
{
    // Only Alt without Ctrl or Shift drives the slider; other combinations go to the base class.
    const bool alt = zvgrid::KeyDown(VK_MENU) && !zvgrid::KeyDown(VK_CONTROL) && !zvgrid::KeyDown(VK_SHIFT);
    if (!bKeyDownEvent || !alt || (GetStyle() & __EGCS_NO_INPUT) != 0)
        return CExtGridCellVariant::OnSysKeyEvent(wndGrid, bKeyDownEvent, nChar, nRepCnt, nFlags);
    // Signed 64-bit values let the tests below see a result under 0 or above the range, where UINT
    // arithmetic would wrap.
    const LONGLONG p = GetSliderPosition(), s = m_nPageSize, r = GetSliderRange();
    LONGLONG wanted = p;
    switch (nChar)
    {
    case VK_PRIOR:
        // A page step that would overshoot is dropped, not shortened: at position 10 with a page
        // of 20 the position stays 10. Paging with the mouse goes to the limit instead.
        wanted = p - s >= 0 ? p - s : p;
        break;
    case VK_NEXT:
        wanted = p + s <= r ? p + s : p;
        break;
    case VK_END:
        wanted = r;
        break;
    case VK_HOME:
        wanted = 0;
        break;
    case VK_LEFT:
    case VK_UP:
        wanted = p - 1 >= 0 ? p - 1 : p;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        wanted = p + 1 <= r ? p + 1 : p;
        break;
    default:
        return CExtGridCellVariant::OnSysKeyEvent(wndGrid, bKeyDownEvent, nChar, nRepCnt, nFlags);
    }
    if (wanted != p)
    {
        // The event carries no cell address, so the focused cell's is reported and repainted. This
        // relies on keys being sent to the cell that has the focus.
        const CPoint focus = wndGrid.GetFocusedCell();
        ScrollPosSetEx((UINT)wanted, &wndGrid, focus.x, focus.y, 0, 0);
        CRect rc;
        if (wndGrid.CalcCellRects(focus.x, focus.y, 0, 0, &rc))
            wndGrid.InvalidateRect(&rc, FALSE);
        wndGrid.UpdateWindow();
    }
    // A recognised key counts as handled even when the position was already at its limit.
    return true;
}
