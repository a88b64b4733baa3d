// Frame painting of the popup show animation: the first frame captures the
// screen under the popup (before) and the popup's finished picture (after);
// every frame then composes one effect from the two.
#include "PopupBaseWnd.h"

#include <string.h>

#include "PaletteScope.h"
#include "PopupEffects.h"
#include "PopupMenuWnd.h"
#include "paint/PaintDib32.h"
#include "paint/PaintManager.h"

namespace
{

// HALFTONE averages the source pixels when shrinking but is not available on the Windows 9x line,
// where COLORONCOLOR simply drops lines.
int StretchModeForSystem()
{
    return g_PaintManagerHolder.m_bOsNT ? HALFTONE : COLORONCOLOR;
}

// Removes and frees a clip region made for one copy.
struct ClipScope
{
    CDC& dc;
    bool active;
    explicit ClipScope(CDC& d) : dc(d), active(false) {}
    void ClipTo(const RECT& r)
    {
        CRgn rgn;
        rgn.CreateRectRgnIndirect(&r);
        // The DC takes a copy of the region, so the local one may be destroyed on return.
        dc.SelectClipRgn(&rgn);
        active = true;
    }
    ~ClipScope()
    {
        if (active)
            dc.SelectClipRgn(NULL);
    }
};

} // namespace

// Tells whether the effect works on 32-bit pixels. A fade does so only above 8 bits per pixel, as
// blended colours do not fit a palette. For the types answering false, PrepareFirstFrame makes
// only the finished picture and PaintAnimationFrame then leaves without drawing.
bool CExtPopupBaseWnd::NeedsPixelImages() const
{
    switch (m_nAnimationType)
    {
    case atNone:
    case atRandom:
        return false;
    case atFade:
        return CExtPaintManager::GetDisplayBitsPerPixel() > 8;
    default:
        return true;
    }
}

bool CExtPopupBaseWnd::PrepareFirstFrame(CDC& dc, CDC& dcMem, int cx, int cy)
{
    if (!NeedsPixelImages())
    {
        if (!m_bmpAfter.CreateCompatibleBitmap(&dc, cx, cy))
            return false;
        // The previous bitmap is selected again before returning, because a bitmap can be selected
        // into only one DC at a time and cannot be deleted while it is.
        CBitmap* old = dcMem.SelectObject(&m_bmpAfter);
        DoPaint(&dcMem, false);
        dcMem.SelectObject(old);
        return true;
    }
    HBITMAP before = zvpaint::CreateDib32(dc, cx, cy, &m_pBitsBefore);
    HBITMAP after = zvpaint::CreateDib32(dc, cx, cy, &m_pBitsAfter);
    HBITMAP frame = zvpaint::CreateDib32(dc, cx, cy, &m_pBitsFrame);
    // All three images or none: the ones that were made are freed and the pointers into them
    // cleared. m_bmpAfter stays empty, and that is what makes the next paint call this method
    // again.
    if (before == NULL || after == NULL || frame == NULL)
    {
        // Nothing this time; the next WM_PAINT tries again.
        for (HBITMAP h : {before, after, frame})
            if (h != NULL)
                ::DeleteObject(h);
        m_pBitsBefore = m_pBitsAfter = m_pBitsFrame = NULL;
        return false;
    }
    m_bmpBefore.Attach(before);
    m_bmpAfter.Attach(after);
    m_bmpFrame.Attach(frame);
    CBitmap* old = dcMem.SelectObject(&m_bmpBefore);
    // A desktop picture captured earlier is preferred as the background. Otherwise whatever the DC
    // shows now is taken.
    if (m_bmpDesktop.GetSafeHandle() != NULL)
    {
        CDC dcDesktop;
        dcDesktop.CreateCompatibleDC(&dc);
        CBitmap* oldDesktop = dcDesktop.SelectObject(&m_bmpDesktop);
        dcMem.BitBlt(0, 0, cx, cy, &dcDesktop, 0, 0, SRCCOPY);
        dcDesktop.SelectObject(oldDesktop);
    }
    else
        dcMem.BitBlt(0, 0, cx, cy, &dc, 0, 0, SRCCOPY);
    ::GdiFlush();
    // GDI may still hold the copy in its batch, hence the flush before the bits are touched.
    // Starting the finished picture from the background keeps the screen visible wherever DoPaint
    // draws nothing. At four bytes a pixel the rows have no padding, so one block copy is enough.
    memcpy(m_pBitsAfter, m_pBitsBefore, (size_t)cx * cy * 4);
    dcMem.SelectObject(&m_bmpAfter);
    DoPaint(&dcMem, false);
    // Puts the origin back whatever DoPaint left there, since later copies from this DC count from
    // the bitmap's corner.
    dcMem.SetViewportOrg(0, 0);
    dcMem.SelectObject(old);
    ::GdiFlush();
    return true;
}

void CExtPopupBaseWnd::PaintAnimationFrame(CDC& dc)
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    const int cx = rcClient.Width(), cy = rcClient.Height();
    if (cx <= 0 || cy <= 0)
        return;
    // Lives until the method ends, so the old palette is restored on the early returns too.
    CExtPaletteScope palette(dc);
    CDC dcMem;
    if (!dcMem.CreateCompatibleDC(&dc))
        return;
    // An existing finished picture means that the first frame was prepared, so the screen is
    // captured only once per animation.
    if (m_bmpAfter.GetSafeHandle() == NULL && !PrepareFirstFrame(dc, dcMem, cx, cy))
        return;
    // Holds for the types that need no pixel images: they have a finished picture but no bits to
    // compose from.
    if (m_pBitsAfter == NULL || m_pBitsBefore == NULL || m_pBitsFrame == NULL)
        return;
    CBitmap* old = dcMem.SelectObject(&m_bmpAfter);
    switch (m_nAnimationType)
    {
    case atFade:
        ExtPopupEffects::Fade(m_pBitsFrame, m_pBitsAfter, m_pBitsBefore, cx * cy,
                              m_nProgress > 100 ? 100 : m_nProgress);
        dcMem.SelectObject(&m_bmpFrame);
        dc.BitBlt(0, 0, cx, cy, &dcMem, 0, 0, SRCCOPY);
        break;
    case atNoise:
    case atBoxes:
    case atCircles:
    case atHoles:
        // Comes before the effect: it copies the excluded area in its final state and cuts it out
        // of the clip region, so the frames below do not paint over it.
        ShowExcludeAreaAtOnce(dc, dcMem, true);
        PaintPixelEffect(dc, cx, cy);
        dcMem.SelectObject(&m_bmpFrame);
        {
            const int s = GetShadowSize();
            if (s > 0)
            {
                // Keeps the shadow strips on the right and at the bottom out of the effect. With a
                // width of 200 and a shadow of 4, columns 196 to 199 are left alone.
                dc.ExcludeClipRect(cx - s, 0, cx, cy);
                dc.ExcludeClipRect(0, cy - s, cx, cy);
            }
            dc.BitBlt(0, 0, cx, cy, &dcMem, 0, 0, SRCCOPY);
            // Clears the clip region only if the shadow or the excluded area has changed it.
            if (s > 0 || m_bExcludeAreaValid)
                dc.SelectClipRgn(NULL);
        }
        break;
    case atRoll:
    case atSlide:
    case atRollAndStretch:
    case atSlideAndStretch:
        ShowExcludeAreaAtOnce(dc, dcMem, true);
        PaintRollOrSlide(dc, dcMem);
        if (m_bExcludeAreaValid)
            dc.SelectClipRgn(NULL);
        break;
    case atInstant:
        dc.BitBlt(0, 0, cx, cy, &dcMem, 0, 0, SRCCOPY);
        break;
    case atExpand:
        PaintExpand(dc, dcMem);
        break;
    }
    dcMem.SelectObject(old);
}

void CExtPopupBaseWnd::ShowExcludeAreaAtOnce(CDC& dc, CDC& dcMem, bool widen)
{
    if (!m_bExcludeAreaValid)
        return;
    // The area is kept in screen coordinates, while both DCs count from the client corner.
    CRect r(m_rcExcludeArea);
    ScreenToClient(&r);
    dc.BitBlt(r.left, r.top, r.Width(), r.Height(), &dcMem, r.left, r.top, SRCCOPY);
    // PaintExpand passes false: it wants the area drawn but not clipped, as its own copies go over
    // the whole content.
    if (!widen)
        return;
    if (m_nExcludeSide != 0)
    {
        const int s = GetShadowSize();
        // Widened on the three sides that do not face the popup.
        if (m_nExcludeSide != 1)
            r.bottom += s;
        if (m_nExcludeSide != 2)
            r.top -= s;
        if (m_nExcludeSide != 3)
            r.left -= s;
        if (m_nExcludeSide != 4)
            r.right += s;
    }
    dc.ExcludeClipRect(&r);
}

void CExtPopupBaseWnd::PaintPixelEffect(CDC&, int cx, int cy)
{
    // On a repaint without progress the frame bitmap still holds the last result, and the caller
    // just copies it again.
    if (m_nProgress == m_nProgressPrev)
        return;
    const int p = m_nProgress > 100 ? 100 : m_nProgress;
    switch (m_nAnimationType)
    {
    case atNoise:
        // Noise is given only the step since the last frame, 15 when progress goes from 30 to 45.
        // The other effects are computed from the total progress, limited to 100.
        ExtPopupEffects::Noise(m_pBitsFrame, m_pBitsAfter, cx * cy, m_nProgress - m_nProgressPrev);
        break;
    case atBoxes:
        ExtPopupEffects::Boxes(m_pBitsFrame, m_pBitsAfter, m_pBitsBefore, cx, cy, p);
        break;
    case atCircles:
    case atHoles:
        ExtPopupEffects::Circles(m_pBitsFrame, m_pBitsAfter, m_pBitsBefore, cx, cy, p, m_nAnimationType == atHoles);
        break;
    }
}

void CExtPopupBaseWnd::PaintRollOrSlide(CDC& dc, CDC& dcMem)
{
    CRect c;
    GetContentRect(&c);
    const int w = c.Width(), h = c.Height();
    const int p = m_nProgress > 100 ? 100 : m_nProgress, k = 100 - p;
    ClipScope clip(dc);
    if (m_nAnimationType == atRoll || m_nAnimationType == atSlide)
    {
        // The distance still to go. For a 200 by 100 content at 25 percent, a roll is off by 150
        // across and 75 down, a slide only by the 75 down. Both reach zero at 100 percent.
        const int dx = m_nAnimationType == atRoll ? w * k / 100 : 0, dy = h * k / 100;
        int x = c.left - dx, y = c.top - dy;
        // On side 3 the picture comes in from the right and on side 2 from below. It is clipped to
        // the content, because it would otherwise be drawn beyond that edge.
        if (m_nExcludeSide == 3)
        {
            clip.ClipTo(c);
            x = c.left + dx;
        }
        else if (m_nExcludeSide == 2)
        {
            clip.ClipTo(c);
            y = c.top + dy;
        }
        dc.BitBlt(x, y, w, h, &dcMem, c.left, c.top, SRCCOPY);
        return;
    }
    // The stretching kinds scale the whole picture into a growing rectangle: at 25 percent a
    // height of 100 becomes 25, and the width shrinks only for atRollAndStretch.
    const int dw = m_nAnimationType == atRollAndStretch ? w * p / 100 : w, dh = h * p / 100;
    CRect d(c.left, c.top, c.left + dw, c.top + dh);
    if (m_nExcludeSide == 3 && m_nAnimationType == atRollAndStretch)
    {
        clip.ClipTo(c);
        d.SetRect(c.left + w - dw, c.top, c.left + w, c.top + dh);
    }
    else if (m_nExcludeSide == 2)
    {
        clip.ClipTo(c);
        // The lower edge stays fixed and the picture grows upwards: with a height of 100 and dh at
        // 25 it covers rows 75 to 100 of the content.
        d.SetRect(c.left + dw - w, c.top + h - dh, c.left + 2 * dw - w, c.top + h);
    }
    const int oldMode = dc.SetStretchBltMode(StretchModeForSystem());
    dc.StretchBlt(d.left, d.top, d.Width(), d.Height(), &dcMem, c.left, c.top, w, h, SRCCOPY);
    dc.SetStretchBltMode(oldMode);
}

// An empty list with true means that there are no separate items, and PaintExpand then stretches
// the content as one piece. An override returning false stops the frame from being painted.
bool CExtPopupBaseWnd::GetExpandItems(CArray<ExpandItem, ExpandItem&>& items)
{
    items.RemoveAll();
    return true;
}

void CExtPopupBaseWnd::PaintExpand(CDC& dc, CDC& dcMem)
{
    if (!IsKindOf(RUNTIME_CLASS(CExtPopupMenuWnd)))
        return;
    CRect c;
    GetContentRect(&c);
    const int w = c.Width(), h = c.Height();
    const int p = m_nProgress > 100 ? 100 : m_nProgress;
    ShowExcludeAreaAtOnce(dc, dcMem, false);
    CArray<ExpandItem, ExpandItem&> items;
    if (!GetExpandItems(items))
        return;
    if (items.GetSize() == 0)
    {
        const int oldMode = dc.SetStretchBltMode(StretchModeForSystem());
        dc.StretchBlt(c.left, c.top, w, h * p / 100, &dcMem, c.left, c.top, w, h, SRCCOPY);
        dc.SetStretchBltMode(oldMode);
        return;
    }
    // The pairs are collected before anything is drawn, because the shift for side 2 depends on
    // the summed heights of all items.
    CArray<ExpandEffectRects_t, ExpandEffectRects_t&> pairs;
    int srcTop = c.top, dstTop = c.top;
    const INT_PTR n = items.GetSize();
    for (INT_PTR i = 0; i < n; ++i)
    {
        CRect src(items[i].rcItem);
        src.left = c.left;
        src.right = c.right;
        // The first and last items take in the borders above and below them, so the strips
        // together reach from the top of the content to its bottom.
        if (i == 0)
            src.top = c.top;
        if (i == n - 1)
            src.bottom = c.bottom;
        CRect dst(src);
        dst.OffsetRect(0, dstTop - dst.top);
        // Only revealed items grow: one 20 high is 10 high at 50 percent. The others keep their
        // height and move down as the items above them open.
        if (items[i].bRevealed)
            dst.bottom = dst.top + src.Height() * p / 100;
        srcTop += src.Height();
        dstTop += dst.Height();
        ExpandEffectRects_t pair = {src, dst};
        pairs.Add(pair);
    }
    // Keeps the stack at the bottom edge. Three items of 20 with one half revealed add up to 60 in
    // the source and 50 on screen, so each moves down by 10. At full progress the sums agree and
    // nothing moves.
    if (m_bExcludeAreaValid && m_nExcludeSide == 2 && srcTop != dstTop)
        for (INT_PTR i = 0; i < pairs.GetSize(); ++i)
            ::OffsetRect(&pairs[i].rcDst, 0, srcTop - dstTop);
    for (INT_PTR i = 0; i < pairs.GetSize(); ++i)
    {
        const RECT& d = pairs[i].rcDst;
        // A revealed item has no height at the start of the animation.
        if (::IsRectEmpty(&d))
            continue;
        // Copies without scaling, using the target's height, so a growing item shows its upper
        // part first.
        dc.BitBlt(d.left, d.top, d.right - d.left, d.bottom - d.top, &dcMem, pairs[i].rcSrc.left, pairs[i].rcSrc.top,
                  SRCCOPY);
    }
}
