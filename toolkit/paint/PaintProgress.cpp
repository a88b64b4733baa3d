// Progress bars of the Office 2007 looks: the frame skin, the empty track and
// the filled part cut from one strip, turned for vertical bars. Other looks
// answer false and the progress window draws the bar itself.
#include "PaintManager.h"

#include "MemoryDC.h"

namespace
{

bool Visible(CDC& dc, const RECT& r)
{
    return !::IsRectEmpty(&r) && dc.RectVisible(&r);
}

// The filled part: its far edge `MulDiv` of the position from the start, plus
// the skin's end margin. A range of 0 makes `MulDiv` answer -1, leaving a
// 9-pixel stub; a position past the range is cut off by the memory DC.
RECT FilledPart(const RECT& bar, int position, int range, bool horizontal)
{
    RECT r = bar;
    const int kEndMargin = 10;
    if (horizontal)
        r.right = bar.left + ::MulDiv(bar.right - bar.left, position, range) + kEndMargin;
    else
        r.top = bar.bottom - ::MulDiv(bar.bottom - bar.top, position, range) - kEndMargin;
    return r;
}

} // namespace

bool CExtPaintManagerOffice2007_Impl::PaintProgressBar(CDC& dc, ProgressPaintRec& rec)
{
    if (IsHighContrast() || !Visible(dc, rec.bounds))
        return false;
    const bool h = rec.horizontal;
    CExtBitmapCache& strip = m_skins[h ? eSkinProgressBar : eSkinProgressBarV];
    if (strip.IsEmpty())
        return false;
    RECT bar = rec.bounds;
    if (rec.border)
    {
        CExtBitmapCache& frame = m_skins[h ? eSkinProgressFrame : eSkinProgressFrameV];
        const RECT margins = {2, 2, 2, 2};
        if (frame.IsEmpty() || !frame.AlphaBlendSkinParts(dc.GetSafeHdc(), rec.bounds, margins, 2, true, true, 255))
            return false;
        ::InflateRect(&bar, -2, -2);
    }
    if (!Visible(dc, bar))
        return true;
    const RECT noMargins = {0, 0, 0, 0};
    const RECT trackSrc = h ? RECT{92, 0, 182, 8} : RECT{0, 0, 8, 92};
    const RECT fillSrc = h ? RECT{0, 0, 92, 8} : RECT{0, 92, 8, 182};
    const RECT fillMargins = h ? RECT{1, 1, 10, 1} : RECT{1, 10, 1, 1};
    CExtMemoryDC mem(&dc, &bar, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_BITS);
    if (!strip.AlphaBlendSkinPartsEx(mem.GetSafeHdc(), bar, trackSrc, noMargins, 2, true, true, 255))
    {
        mem.FlushBuffer(false);
        return false;
    }
    // The end margin reaches past a full bar; the memory DC cuts it off.
    const RECT fill = FilledPart(bar, rec.position, rec.range, h);
    bool ok = true;
    if (Visible(mem, fill))
        ok = strip.AlphaBlendSkinPartsEx(mem.GetSafeHdc(), fill, fillSrc, fillMargins, 2, true, true, 255);
    mem.FlushBuffer(true);
    return ok;
}
