// The slider bar button: values, part geometry, measuring and painting.
#include <algorithm>

#include "ExtBarSliderButton.h"

#include "ExtCmdIcon.h"
#include "ExtCmdManager.h"
#include "ExtToolControlBar.h"
#include "PaintGlyphs.h"
#include "PaintManager.h"
#include "PaintRecords.h"
#include "PopupMenuWnd.h"

// Keeps the scroll values of a bar button, turns them into part rectangles and paints those parts.
// The value setters and SetRect end in RecalcLayout, which refills m_geometry through
// BarSliderGeometry::Compute, and both the painting of the scroller and the press loop read their
// rectangles from there. A value written straight to a member therefore reaches neither the screen
// nor hit testing until RecalcLayout runs. PaintButton draws the label itself and sends the other
// parts to PaintPart, which passes arrows and thumb on to PaintPushPart.
IMPLEMENT_DYNCREATE(CExtBarSliderButton, CExtBarButton)

namespace
{
typedef BarSliderGeometry G;

// Cuts r along the axis to [from, to) measured from its start.
CRect Slice(const CRect& r, bool horz, int from, int to)
{
    CRect s = r;
    if (horz)
    {
        s.left = r.left + from;
        s.right = r.left + to;
    }
    else
    {
        s.top = r.top + from;
        s.bottom = r.top + to;
    }
    return s;
}

int Length(const CRect& r, bool horz)
{
    return horz ? r.Width() : r.Height();
}

// "&" marks removed, "&&" kept as one "&".
CString StripMnemonics(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        if (text[i] == _T('&'))
        {
            // The second mark of a pair is consumed here, so it does not start a new one. A single
            // mark is dropped, even at the end: "A&&B &C" becomes "A&B C".
            if (i + 1 < text.GetLength() && text[i + 1] == _T('&'))
                out += _T('&'), ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}
} // namespace

void BarSliderGeometry::Compute(const CRect& button, bool horz, int controlExtent, int buttonExtent, UINT pos,
                                UINT page, UINT total, UINT range)
{
    // The early returns below leave some parts out. These must read as empty, because painting and
    // hit testing skip a part by its empty rectangle.
    for (CRect& r : rc)
        r.SetRectEmpty();
    // With a button 150 long, a control extent of 50 and a button extent of 10, the label takes 0
    // to 100, the back arrow 100 to 110, the track 110 to 140 and the forward arrow 140 to 150. A
    // button extent of 0 empties both arrows.
    const int length = Length(button, horz);
    rc[kLabel] = Slice(button, horz, 0, length - controlExtent);
    rc[kControl] = Slice(button, horz, length - controlExtent, length);
    const int control = Length(rc[kControl], horz);
    rc[kTrack] = Slice(rc[kControl], horz, buttonExtent, control - buttonExtent);
    rc[kArrowBack] = Slice(rc[kControl], horz, 0, buttonExtent);
    rc[kArrowForward] = Slice(rc[kControl], horz, control - buttonExtent, control);
    const int track = Length(rc[kTrack], horz);
    if (range == 0 || track < 6)
        return;
    // The thumb's share of the track is page / total, rounded by MulDiv: track 30, page 10 and
    // total 100 give 3, drawn as 4. A share that rounds to 0 leaves out the thumb and both page
    // areas. Page 0 has no share, so the thumb takes the button extent, or 6 pixels on a slider.
    const int thumb = page == 0 ? (buttonExtent > 0 ? buttonExtent : 6) : ::MulDiv(track, (int)page, (int)total);
    if (thumb == 0)
        return;
    const int drawn = std::max<int>(thumb, 4);
    // A stored position past the range still draws the thumb at the track's end.
    const UINT shown = std::min<UINT>(pos, range);
    // The thumb travels over track - drawn, so the last position ends flush with the track. With
    // track 30, drawn 4, range 90 and position 45 the offset is MulDiv(26, 45, 90) = 13.
    const int offset = ::MulDiv(track - drawn, (int)shown, (int)range);
    rc[kThumb] = Slice(rc[kTrack], horz, offset, offset + drawn);
    if (shown > 0)
        rc[kPageBack] = Slice(rc[kTrack], horz, 0, offset);
    if (shown < range)
        rc[kPageForward] = Slice(rc[kTrack], horz, offset + drawn, track);
}

CExtBarSliderButton::CExtBarSliderButton(CExtToolControlBar* bar, UINT cmdId, UINT style, UINT totalRange, UINT pos,
                                         UINT pageSize, int buttonExtentHorz, int buttonExtentVert,
                                         int controlExtentHorz, int controlExtentVert)
    : CExtBarButton(bar, cmdId, style), m_nScrollTotalRange(totalRange), m_nScrollPos(pos), m_nScrollPageSize(pageSize),
      m_nButtonExtentHorz(buttonExtentHorz), m_nButtonExtentVert(buttonExtentVert),
      m_nControlExtentHorz(controlExtentHorz), m_nControlExtentVert(controlExtentVert), m_nPressedPart(-1),
      m_nShownPressedPart(-1)
{
}

bool CExtBarSliderButton::IsLayoutHorz() const
{
    return IsNoRotateVerticalLayout() || m_pBar == NULL || !m_pBar->IsDockedVertically();
}

bool CExtBarSliderButton::IsCustomizing() const
{
    return m_pBar != NULL && m_pBar->IsCustomizeMode();
}

UINT CExtBarSliderButton::ScrollRangeGet() const
{
    // This test also keeps the unsigned subtraction below from wrapping when the page exceeds the
    // total.
    if (m_nScrollPageSize >= m_nScrollTotalRange)
        return 0;
    // The docking side alone picks the extent here, whatever the rotation flag says.
    const bool vert = m_pBar != NULL && m_pBar->IsDockedVertically();
    const int extent = vert ? m_nButtonExtentVert : m_nButtonExtentHorz;
    // With arrows, the last position is the one whose page ends at the total: total 100 and page
    // 10 give 90. A slider runs over the full 100, whatever its page.
    return extent >= 1 ? m_nScrollTotalRange - m_nScrollPageSize : m_nScrollTotalRange;
}

CRect CExtBarSliderButton::GetPartRect(int part) const
{
    return part >= 0 && part < G::kPartCount ? m_geometry.rc[part] : CRect(0, 0, 0, 0);
}

UINT CExtBarSliderButton::ScrollTotalRangeSet(UINT value)
{
    const UINT old = m_nScrollTotalRange;
    // A position beyond the new total is pulled down to it: 80 becomes 60 for a total of 60. The
    // range can be smaller still, 50 with arrows and a page of 10, and then Compute clamps the
    // position for drawing.
    if (value < m_nScrollPos)
        ScrollPosSet(value);
    m_nScrollTotalRange = value;
    RecalcLayout();
    return old;
}

UINT CExtBarSliderButton::ScrollPosSet(UINT value)
{
    const UINT old = m_nScrollPos;
    m_nScrollPos = value;
    RecalcLayout();
    return old;
}

UINT CExtBarSliderButton::ScrollPageSizeSet(UINT value)
{
    const UINT old = m_nScrollPageSize;
    m_nScrollPageSize = value;
    RecalcLayout();
    return old;
}

namespace
{
int Exchange(CExtBarSliderButton& b, int& field, int value)
{
    // The field must be written before RecalcLayout, which reads it from the button. The old value
    // goes back through the setter to its caller.
    const int old = field;
    field = value;
    b.RecalcLayout();
    return old;
}
} // namespace

int CExtBarSliderButton::ScrollButtonExtentHorzSet(int value)
{
    return Exchange(*this, m_nButtonExtentHorz, value);
}

int CExtBarSliderButton::ScrollButtonExtentVertSet(int value)
{
    return Exchange(*this, m_nButtonExtentVert, value);
}

int CExtBarSliderButton::ScrollControlExtentHorzSet(int value)
{
    return Exchange(*this, m_nControlExtentHorz, value);
}

int CExtBarSliderButton::ScrollControlExtentVertSet(int value)
{
    return Exchange(*this, m_nControlExtentVert, value);
}

void CExtBarSliderButton::RecalcLayout()
{
    if (m_pSite != NULL)
        m_pSite->StopClientAnimation(this);
    ResetFrames();
    const bool horz = IsLayoutHorz();
    m_geometry.Compute(m_rc, horz, horz ? m_nControlExtentHorz : m_nControlExtentVert,
                       horz ? m_nButtonExtentHorz : m_nButtonExtentVert, m_nScrollPos, m_nScrollPageSize,
                       m_nScrollTotalRange, ScrollRangeGet());
}

void CExtBarSliderButton::SetRect(const RECT& rc)
{
    CExtBarButton::SetRect(rc);
    RecalcLayout();
}

CSize CExtBarSliderButton::CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz)
{
    const bool horz = bHorz || IsNoRotateVerticalLayout();
    m_size = sizePreCalc;
    if (GetCmdNode() == NULL && GetCmdItem() == NULL)
        return sizePreCalc;
    CExtCmdIcon* icon = GetIconPtr();
    CSize iconSize(0, 0);
    const bool hasIcon = icon != NULL && !icon->IsEmpty();
    if (hasIcon)
    {
        iconSize = icon->GetSize();
        if (IsLargeIcon())
            iconSize = CSize(iconSize.cx * 2, iconSize.cy * 2);
    }
    const CString text = StripMnemonics(GetText());
    const CSize textSize = text.IsEmpty() ? CSize(0, 0) : dc.GetTextExtent(text);
    const int controlH = m_nControlExtentHorz, controlV = m_nControlExtentVert;
    CSize size;
    // A vertical layout counts the text's width towards the height. An icon of 16 by 16, text of
    // 40 by 13 and a control of 50 give 118 by 22 horizontally (16 + 40 + 50 + 12) and 22 by 115
    // vertically (16 + 40 + 50 + 9).
    if (!text.IsEmpty())
        size = horz ? CSize(iconSize.cx + textSize.cx + controlH + 12, std::max<int>(iconSize.cy, textSize.cy) + 6)
                    : CSize(std::max<int>(iconSize.cx, textSize.cy) + 6, iconSize.cy + textSize.cx + controlV + 9);
    else
    {
        const CSize def = m_pBar != NULL ? m_pBar->GetDefaultButtonSize() : CSize(23, 22);
        if (horz)
            size = CSize(iconSize.cx + controlH, std::max<int>((int)iconSize.cy, (int)def.cy - 7));
        else
            size = CSize(std::max<int>((int)iconSize.cx, (int)def.cx - 7), iconSize.cy + controlV);
        // Without an icon the thickness alone grows, from 15 to 19 for a horizontal button with
        // the default height of 22. The length stays equal to the control extent, which leaves no
        // room for a label.
        if (!hasIcon)
            (horz ? size.cy : size.cx) += 4;
        else
            size += CSize(6, 6);
    }
    m_size = size;
    return size;
}

namespace
{
CExtPaintManager* PmOf(CExtToolControlBar* bar)
{
    return bar != NULL ? bar->GetPaintManager() : g_PaintManagerHolder.GetPaintManager();
}

// Stock brushes of the theme (even indices): light, lighter and lightest
// face, darkest shadow.
const int kBrushLightFace = 0, kBrushLighterFace = 4, kBrushLightestFace = 8, kBrushDarkestShadow = 10;
// Arrow glyphs of the glyph table: up, down, left, right.
const int kGlyphUp = 2, kGlyphDown = 3, kGlyphLeft = 4, kGlyphRight = 5;

void FillBrush(CDC& dc, const CRect& r, HBRUSH brush)
{
    ::FillRect(dc.GetSafeHdc(), &r, brush);
}
} // namespace

void CExtBarSliderButton::PaintButton(CDC& dc, bool bPaintParentChain, bool bPaintChildren, bool bChildrenNearestOnly)
{
    if (!BeginPaintButton(dc, bPaintParentChain, bChildrenNearestOnly))
        return;
    if (m_rc.IsRectEmpty())
        return;
    const bool layoutHorz = IsLayoutHorz();
    const int extent = layoutHorz ? m_nControlExtentHorz : m_nControlExtentVert;
    CRect label = m_rc;
    (layoutHorz ? label.right : label.bottom) -= extent;
    const bool customize = IsCustomizing();
    // layoutHorz splits the rectangle, while horz picks the label's font, margins and alignment.
    // They are asked separately because IsLayoutHorz also answers horizontal for a vertical bar
    // without rotation.
    const bool horz = IsHorzBarOrientation();
    CExtPaintManager* pm = PmOf(m_pBar);
    if (!label.IsRectEmpty() && dc.RectVisible(&label))
    {
        const CString text = GetText();
        CExtCmdIcon scaled;
        CExtCmdIcon* icon = IconToPaint(scaled);
        CFont* font = m_pBar != NULL ? m_pBar->GetBarFont(horz) : NULL;
        CExtPaintManager::PushButtonPaintRec rec(this, horz, label, text, icon, true, false, false, false,
                                                 !IsDisabled() || customize, true, false, false, GetTextAlignment(horz),
                                                 font != NULL ? (HFONT)font->GetSafeHandle() : NULL, false, 0, true);
        rec.checked = (m_nStyle & kStyleChecked) != 0;
        rec.contentMargins = GetOuterMargins(horz);
        rec.iconAlign = GetIconAlignment(horz);
        rec.iconMargins = GetIconMargins(horz);
        rec.textMargins = GetTextMargins(horz);
        pm->PaintPushButton(dc, rec);
    }
    const CRect control = m_geometry.rc[G::kControl];
    if (!control.IsRectEmpty() && dc.RectVisible(&control))
    {
        // Part 1 draws nothing: track, page areas, arrows, thumb.
        for (int part = G::kTrack; part < G::kPartCount; ++part)
            PaintPart(dc, part, layoutHorz);
    }
    CExtCustomizeSite* site = m_pBar != NULL ? m_pBar->GetBarCustomizeSite() : NULL;
    if (site != NULL && site->IsCustomizeMode() && m_pNode != NULL && site->IsActiveItem(m_pNode))
        pm->PaintDragSourceRect(dc, m_rc);
    if (bPaintChildren)
        PaintChildren(dc, bChildrenNearestOnly);
}

void CExtBarSliderButton::PaintPart(CDC& dc, int part, bool bHorz)
{
    if (part < G::kTrack || part >= G::kPartCount)
        return;
    const CRect rc = m_geometry.rc[part];
    if (rc.IsRectEmpty() || !dc.RectVisible(&rc))
        return;
    const bool customize = IsCustomizing();
    const bool active = (!IsDisabled() || customize) && m_nScrollPageSize < m_nScrollTotalRange;
    bool hot = IsHover() && active && !customize;
    // The shown part decides, not m_nPressedPart: TrackPress sets it to -1 when the pointer leaves
    // a held arrow or page area, which then looks released although the press goes on.
    const bool pressed = part == m_nShownPressedPart && active && !customize;
    if (!customize)
    {
        // Menu tracking takes the hot look from the button. Otherwise IsTracking turns it on even
        // for an inactive button, which is why the track code below tests active again beside hot.
        if (CExtToolControlBar::g_bMenuTracking || CExtPopupMenuWnd::IsMenuTracking())
            hot = false;
        else if (!hot && IsTracking())
            hot = true;
    }
    const int extent = bHorz ? m_nButtonExtentHorz : m_nButtonExtentVert;
    CExtPaintManager* pm = PmOf(m_pBar);
    if (part == G::kTrack)
    {
        if (extent > 0)
        {
            FillBrush(dc, rc, pm->GetStockBrush(hot && active ? kBrushLightestFace : kBrushLightFace));
            return;
        }
        // A slider: a groove 2 or 3 pixels thick along the track's middle line.
        CRect groove = rc;
        if (bHorz)
        {
            // A height of 22 from 0 gives mid 11 and a groove from 10 to 12. A height of 21 gives
            // mid 10 and a groove from 9 to 12, so the odd pixel keeps it centred.
            const int mid = rc.top + rc.Height() / 2;
            groove.top = mid - 1;
            groove.bottom = mid + 1 + (rc.Height() & 1);
        }
        else
        {
            const int mid = rc.left + rc.Width() / 2;
            groove.left = mid - 1;
            groove.right = mid + 1 + (rc.Width() & 1);
        }
        CRect inside = groove;
        inside.DeflateRect(1, 1);
        if (hot && active)
        {
            dc.FillSolidRect(&groove, pm->GetColor(COLOR_3DDKSHADOW));
            FillBrush(dc, inside, pm->GetStockBrush(kBrushLightestFace));
        }
        else
        {
            FillBrush(dc, groove, pm->GetStockBrush(kBrushDarkestShadow));
            FillBrush(dc, inside, pm->GetStockBrush(kBrushLighterFace));
        }
        return;
    }
    if (part == G::kPageBack || part == G::kPageForward)
    {
        if (extent > 0 && (hot || pressed))
            FillBrush(dc, rc, pm->GetStockBrush(pressed ? kBrushDarkestShadow : kBrushLightestFace));
        return;
    }
    PaintPushPart(dc, part, bHorz, active, hot, pressed, customize);
}

void CExtBarSliderButton::PaintPushPart(CDC& dc, int part, bool bHorz, bool active, bool hot, bool pressed,
                                        bool customize)
{
    // Both flat and the pressed argument below require an arrow, so a dragged thumb gets neither.
    const bool arrow = part != G::kThumb;
    const bool flat = arrow && pressed;
    CRect rc = m_geometry.rc[part];
    CExtPaintManager* pm = PmOf(m_pBar);
    CExtPaintManager::PushButtonPaintRec rec(this, bHorz, rc, _T(""), NULL, flat, hot, arrow && pressed,
                                             IsIndeterminate() && !customize, active, !flat, false, false,
                                             GetTextAlignment(bHorz), NULL, false, 0, false);
    rec.checked = (m_nStyle & kStyleChecked) != 0;
    rec.contentMargins = GetOuterMargins(bHorz);
    rec.iconAlign = GetIconAlignment(bHorz);
    rec.iconMargins = GetIconMargins(bHorz);
    rec.textMargins = GetTextMargins(bHorz);
    rec.param = part;
    pm->PaintPushButton(dc, rec);
    if (!arrow)
        return;
    // The shift follows the painting of the button face, so it moves the glyph alone.
    if (pressed)
    {
        CSize offset(0, 0);
        pm->GetPushedOffset(offset);
        rc.OffsetRect(offset);
    }
    const bool back = part == G::kArrowBack;
    const int glyph = bHorz ? (back ? kGlyphLeft : kGlyphRight) : (back ? kGlyphUp : kGlyphDown);
    const COLORREF colors[2] = {0, pm->GetColor(!active ? 1017 : (hot || pressed) ? 1016 : 1015)};
    pm->PaintGlyphCentered(dc, rc, *CExtPaintManager::GlyphTable[glyph], colors);
}
