// The small buttons of a bar caption (close, auto-hide, options menu): face,
// frame and the 9 x 9 glyph for the base, XP and Office 2007 looks. The
// program shows only the close button of a floating tool bar.
#include <afxext.h>

#include "PaintBaseDraw.h"
#include "PaintGlyphs.h"
#include "PaintRecords.h"
#include "bars/ExtBarNcAreaButton.h"
#include "bars/ExtControlBar.h"

using namespace zvpaint;

namespace
{

const int kGlyphClose = 1, kGlyphThinClose = 16, kGlyphSmallClose = 21;

CRect Normalized(const RECT& bounds)
{
    CRect r(bounds);
    r.NormalizeRect();
    return r;
}

// Odd sizes lose a column at the left and a row at the top, so the 9 x 9
// glyph centres on whole pixels.
CRect GlyphArea(const CRect& normalized)
{
    CRect r(normalized);
    if (r.Width() % 2 != 0)
        ++r.left;
    if (r.Height() % 2 != 0)
        ++r.top;
    return r;
}

void PaintGlyphIn(CExtPaintManager& pm, CDC& dc, const RECT& area, int glyph, COLORREF ink)
{
    if (glyph < 0 || glyph >= 60 || CExtPaintManager::GlyphTable[glyph] == NULL)
        return;
    const COLORREF colors[2] = {RGB(0, 0, 0), ink};
    pm.PaintGlyphCentered(dc, area, *CExtPaintManager::GlyphTable[glyph], colors);
}

bool IsHighlighted(const CExtPaintManager::DockCaptionButtonPaintRec& rec)
{
    return (rec.enabled && rec.hover) || rec.pushed;
}

// The flat look of XP and Office 2007: a highlighted face and frame, then
// the glyph (a docked panel's close cross is the thin one).
void PaintFlatCaptionButton(CExtPaintManager& pm, CDC& dc, const CExtPaintManager::DockCaptionButtonPaintRec& rec,
                            COLORREF ink)
{
    const CRect r = Normalized(rec.bounds);
    if (IsHighlighted(rec))
    {
        dc.FillSolidRect(&r, pm.GetColor(rec.pushed ? 2003 : 1001, rec.source, rec.param));
        CRect frame(r);
        frame.InflateRect(1, 1);
        const COLORREF edge = pm.GetColor(rec.barActive ? 2003 : 2004, rec.source, rec.param);
        dc.Draw3dRect(&frame, edge, edge);
    }
    const int glyph = rec.glyph == kGlyphClose && rec.resizableBar && !rec.floating ? kGlyphThinClose : rec.glyph;
    PaintGlyphIn(pm, dc, GlyphArea(r), glyph, ink);
}

} // namespace

auto CExtPaintManager::PaintDockingCaptionButton(CDC& dc, DockCaptionButtonPaintRec& rec) -> void
{
    if (::IsRectEmpty(&rec.bounds))
        return;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW), hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF ink = ::GetSysColor(rec.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    if (rec.glyph == kGlyphClose)
        rec.glyph = kGlyphSmallClose;
    CRect r = GlyphArea(Normalized(rec.bounds));
    if (!rec.floating)
        r.InflateRect(1, 1);
    --r.left;
    --r.top;
    dc.FillSolidRect(&r, face);
    CRect glyphArea(r);
    if (rec.pushed)
        glyphArea.OffsetRect(1, 1);
    PaintGlyphIn(*this, dc, glyphArea, rec.glyph, ink);
    if (rec.enabled && rec.pushed)
    {
        dc.Draw3dRect(&r, shadow, hilite);
        return;
    }
    if (rec.enabled && rec.hover)
    {
        dc.Draw3dRect(&r, face, dark);
        r.DeflateRect(1, 1);
    }
    dc.Draw3dRect(&r, hilite, shadow);
}

void CExtPaintManagerXP::PaintDockingCaptionButton(CDC& dc, DockCaptionButtonPaintRec& rec)
{
    if (::IsRectEmpty(&rec.bounds))
        return;
    int inkId = COLOR_HIGHLIGHTTEXT;
    if (!rec.enabled)
        inkId = COLOR_BTNSHADOW;
    else if (IsHighlighted(rec))
        inkId = -1;
    else if (rec.resizableBar && !rec.barActive)
        inkId = COLOR_3DDKSHADOW;
    PaintFlatCaptionButton(*this, dc, rec, inkId < 0 ? RGB(0, 0, 0) : GetColor(inkId, rec.source, rec.param));
}

void CExtPaintManagerOffice2007_Impl::PaintDockingCaptionButton(CDC& dc, DockCaptionButtonPaintRec& rec)
{
    if (::IsRectEmpty(&rec.bounds))
        return;
    CExtBarNcAreaButton* button =
        rec.source != NULL ? DYNAMIC_DOWNCAST(CExtBarNcAreaButton, rec.source) : (CExtBarNcAreaButton*)NULL;
    if (IsHighContrast() || button == NULL || button->GetBar() == NULL)
    {
        CExtPaintManagerXP::PaintDockingCaptionButton(dc, rec);
        return;
    }
    const int state = !rec.enabled ? 0 : rec.pushed ? 1 : rec.hover ? 2 : 3;
    COLORREF ink = m_clrCaptionButtonInk[button->IsBarFixedMode() ? 0 : 1][state];
    // The looks set no disabled ink: the system's grey text stands in.
    if (ink == COLORREF(-1))
        ink = GetColor(COLOR_GRAYTEXT, rec.source, rec.param);
    PaintFlatCaptionButton(*this, dc, rec, ink);
}
