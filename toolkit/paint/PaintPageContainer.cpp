// The stacked page container's parts: background, scroll track and thumb,
// page frames, caption backgrounds and caption content. The container and
// its pages are read through the subject queries; the theme's page
// container bits choose push-button captions (2), group-box page frames (4)
// and flat disabled captions (8).
#include "PaintManager.h"

#include "ExtCmdIcon.h"
#include "MemoryDC.h"
#include "PaintGlyphs.h"
#include "PaintSubjectQueries.h"

namespace
{

// These bits are tested against PageView::style, which GetPageContainerStyle fills in. When that
// query fails the style reads as 0, so none of these options applies.
enum : DWORD
{
    kStyleFramedPages = 0x20,
    kStyleFlat = 0x200,
    kStyleExpandButton = 0x1000,
    kStyleCentredText = 0x2000,
    kStyleTopToBottomText = 0x10000,
};
// These bits are tested against m_pageContainerFlags, so they belong to the theme and not to a
// single container.
enum : UINT
{
    kPushButtonCaptions = 2,
    kGroupBoxFrames = 4,
    kFlatDisabledCaptions = 8,
};
// These bits are read from the page's flags through PageView::Flag. Hover and pressed can be set
// together, and the caption frame then draws pressed.
enum : BYTE
{
    kPageExpanded = 0x01,
    kPageHover = 0x04,
    kPagePressed = 0x08,
};

// The empty test comes first and also rejects reversed rectangles. RectVisible then asks whether
// any part lies inside the DC's clipping region.
bool Visible(CDC& dc, const RECT& r)
{
    return !::IsRectEmpty(&r) && dc.RectVisible(&r);
}

// Both sides must exceed 4 pixels, so a caption 4 high is skipped and one 5 high is drawn. The
// caption background and content both use this test, so they are skipped together.
bool RoomForCaption(CDC& dc, const RECT& r)
{
    return r.right - r.left > 4 && r.bottom - r.top > 4 && dc.RectVisible(&r);
}

// What the drawing knows of a container and one of its pages; a missing
// container or page reads as style 0 and a disabled, collapsed page.
struct PageView
{
    // These defaults are also the state the constructor falls back to when a query fails.
    DWORD style = 0;
    bool vertical = false;
    CExtPaintSubjectQueries::PageContainerPage page = {};

    // The style query must run first, because the page query takes `vertical` as input. A NULL
    // record is allowed for callers that need only the container's style and direction, as the
    // scroll thumb does.
    PageView(CObject* source, CObject* record)
    {
        CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
        // The reset makes the result independent of whatever a failed query left in the two
        // values.
        if (!q.GetPageContainerStyle(source, style, vertical))
            style = 0, vertical = false;
        if (record == NULL || !q.GetPageContainerPage(source, record, vertical, page))
            page = {};
    }
    // A page without a window counts as disabled, which also covers a failed page query.
    bool Enabled() const { return page.window != NULL && ::IsWindowEnabled(page.window); }
    bool Flag(BYTE bit) const { return (page.flags & bit) != 0; }
};

// Puts a box of `size` at the start of the content (left, or the bottom for
// vertical captions), centred across, and moves the content past it.
RECT TakeLead(RECT& content, SIZE size, bool vertical)
{
    // Horizontal example: content {4, 2, 100, 22} and a 16 by 16 box give the box {4, 4, 20, 20},
    // and content.left becomes 22. Repeated calls line up boxes one after another. The size is not
    // limited to the content, so the content can end up empty or reversed, and the caller must
    // test it before using what is left.
    RECT box;
    if (vertical)
    {
        box.left = content.left + (content.right - content.left - size.cx) / 2;
        box.bottom = content.bottom;
        box.top = box.bottom - size.cy;
        box.right = box.left + size.cx;
        // Two pixels stay free between this box and whatever is placed next.
        content.bottom = box.top - 2;
    }
    else
    {
        box.left = content.left;
        box.top = content.top + (content.bottom - content.top - size.cy) / 2;
        box.right = box.left + size.cx;
        box.bottom = box.top + size.cy;
        content.left = box.right + 2;
    }
    return box;
}

} // namespace

void CExtPaintManager::PaintPageContainerBackground(CDC& dc, const RECT& rect, CObject* source, LPARAM param)
{
    if (!Visible(dc, rect))
        return;
    // The runtime class is checked before the cast, because the source may be a CObject that is
    // not a window.
    CWnd* wnd = source != NULL && source->IsKindOf(RUNTIME_CLASS(CWnd)) ? static_cast<CWnd*>(source) : NULL;
    // The inherited background is used only if the bar area drawing reports success; otherwise the
    // solid fill below still covers the rectangle.
    if (wnd != NULL && IsInheritedBackgroundEnabled(source, param) && PaintBarAreaBackground(true, dc, wnd, param))
        return;
    dc.FillSolidRect(&rect, GetColor(1000, source, param));
}

void CExtPaintManager::PaintPageContainerScrollTrack(CDC& dc, const RECT& rect, LONG scrollPos, LONG scrollRange,
                                                     CObject* source, LPARAM param)
{
    (void)scrollPos, (void)scrollRange;
    if (rect.right - rect.left < 2 || rect.bottom - rect.top < 2 || !dc.RectVisible(&rect))
        return;
    dc.FillSolidRect(&rect, GetColor(COLOR_BTNSHADOW, source, param));
    // The dark colour at the top and left and the light one at the bottom and right make the track
    // look sunken.
    dc.Draw3dRect(&rect, GetColor(COLOR_3DDKSHADOW, source, param), GetColor(COLOR_3DHILIGHT, source, param));
}

void CExtPaintManager::PaintPageContainerScrollThumb(CDC& dc, const RECT& rect, LONG scrollPos, LONG scrollRange,
                                                     CObject* source, LPARAM param)
{
    if (rect.right - rect.left <= 1 || rect.bottom - rect.top <= 1 || !dc.RectVisible(&rect))
        return;
    // The thumb starts one pixel inside the track, so the track's edge stays visible around it.
    RECT thumb = rect;
    ::InflateRect(&thumb, -1, -1);
    if (thumb.right - thumb.left < 2 || thumb.bottom - thumb.top < 2)
        return;
    // With a range of 0 or less nothing can scroll, and the thumb keeps the whole inset rectangle.
    if (scrollRange > 0)
    {
        const bool across = PageView(source, NULL).vertical; // vertical captions scroll sideways
        // The references pick the scrolling axis, so the changes to start and end below write
        // straight into `thumb`.
        LONG& start = across ? thumb.left : thumb.top;
        LONG& end = across ? thumb.right : thumb.bottom;
        const int length = across ? rect.right - rect.left : rect.bottom - rect.top;
        // The position becomes a whole percentage. For length 100, range 300 and position 150,
        // percent is 50 and the size is 25 (100 of 400 is 25 percent). The offset is then 50
        // percent of 75, rounded to 38, so the thumb runs from 39 to 64 when the track starts at
        // 0.
        const int percent = ::MulDiv(scrollPos, 100, scrollRange);
        int size = ::MulDiv(::MulDiv(length, 100, scrollRange + length), length, 100);
        // The thumb does not shrink below 10 pixels here, however long the range is; only a very
        // short track cuts it further below.
        size = size < 10 ? 10 : size;
        const int room = end - start;
        int offset = 0;
        // A thumb that does not fit with space to spare fills the inset track and stays at offset
        // 0.
        if (size < room && size < length - 2)
            offset = ::MulDiv(length - size, percent, 100);
        else
            size = room < length - 2 ? room : length - 2;
        // The old end is kept as a limit, since the offset is worked out from the full length and
        // not the inset one. In the example above, position 300 gives start 76 and end 101, which
        // is cut to 99.
        const LONG last = end;
        start += offset;
        end = start + size < last ? start + size : last;
    }
    dc.FillSolidRect(&thumb, GetColor(COLOR_3DFACE, source, param));
    // The light and dark sides are swapped compared with the track, so the thumb looks raised.
    dc.Draw3dRect(&thumb, GetColor(COLOR_3DHILIGHT, source, param), GetColor(COLOR_3DDKSHADOW, source, param));
}

void CExtPaintManager::PaintPageContainerPageFrame(CDC& dc, CObject* page, const RECT& pageRect,
                                                   const RECT& captionRect, const RECT& pageWindowRect, CObject* source,
                                                   LPARAM param)
{
    (void)captionRect;
    if (!Visible(dc, pageRect))
        return;
    const PageView view(source, page);
    // A page that could not be read has no flags set, so it counts as collapsed and gets no frame.
    if ((view.style & kStyleFramedPages) == 0 || !view.Flag(kPageExpanded))
        return;
    // Each side lies halfway between the page and its window: a page from 0 to 200 with a window
    // from 6 to 194 is framed from 3 to 197.
    const RECT frame = {(pageRect.left + pageWindowRect.left) / 2, (pageRect.top + pageWindowRect.top) / 2,
                        (pageRect.right + pageWindowRect.right) / 2, (pageRect.bottom + pageWindowRect.bottom) / 2};
    if ((m_pageContainerFlags & kGroupBoxFrames) != 0)
    {
        PaintGroupBoxFrame(dc, frame, COLORREF(-1), source, param);
        return;
    }
    if (::IsRectEmpty(&frame))
        return;
    const COLORREF shadow = GetColor(COLOR_BTNSHADOW, source, param), light = GetColor(COLOR_3DHILIGHT, source, param);
    // A flat container shows the 3D frame only while the page is hovered or pressed.
    if ((view.style & kStyleFlat) == 0 || view.Flag(kPageHover) || view.Flag(kPagePressed))
    {
        // Two nested rectangles with swapped colours form an etched groove two pixels wide.
        RECT inner = frame;
        dc.Draw3dRect(&frame, shadow, light);
        ::InflateRect(&inner, -1, -1);
        dc.Draw3dRect(&inner, light, shadow);
        return;
    }
    const COLORREF flat = view.Enabled() ? GetColor(COLOR_3DDKSHADOW, source, param) : shadow;
    dc.Draw3dRect(&frame, flat, flat);
}

void CExtPaintManager::PaintPageContainerCaptionBackground(CDC& dc, CObject* page, const RECT& captionRect,
                                                           CObject* source, LPARAM param)
{
    if (!RoomForCaption(dc, captionRect))
        return;
    if ((m_pageContainerFlags & kPushButtonCaptions) == 0)
    {
        // Only the fill is drawn here. The border follows in PaintPageContainerCaptionContent,
        // after the text, so this operation has to run first.
        dc.FillSolidRect(&captionRect, GetColor(1000, source, param));
        return;
    }
    // The button takes its flat, hover, pressed and enabled state from the page. The caption's
    // glyph, icon and text are added by the content operation.
    const PageView view(source, page);
    PushButtonPaintRec rec(source, true, captionRect, NULL, NULL, (view.style & kStyleFlat) != 0, view.Flag(kPageHover),
                           view.Flag(kPagePressed), false, view.Enabled(), true, false, false, 1, NULL, false, 0,
                           false);
    // The button is built up from several overlapping fills and frames, so it is drawn into a
    // memory DC covering just the caption.
    CExtMemoryDC memory(&dc, &captionRect);
    PaintPushButton(memory, rec);
}

namespace
{

// The caption text, upright or turned; a disabled caption without the flat
// bit gets a second, embossed pass.
void PaintCaptionText(CExtPaintManager& pm, CDC& dc, const PageView& view, const RECT& content, bool enabled,
                      CObject* source, LPARAM param)
{
    const bool flatDisabled = (pm.m_pageContainerFlags & kFlatDisabledCaptions) != 0;
    const bool emboss = !enabled && !flatDisabled;
    // An embossed caption starts with the highlight colour. The second pass, in colour 1017 and
    // one pixel up and left, leaves the highlight showing as a light edge at the lower right.
    const COLORREF color = pm.GetColor(enabled ? COLOR_BTNTEXT : flatDisabled ? 1017 : COLOR_3DHILIGHT, source, param);
    CFont* font = view.page.font != NULL ? view.page.font : &pm.m_fontNormal;
    CFont* oldFont = dc.SelectObject(font);
    // Transparent mode keeps the caption background, and in the embossed case the first pass,
    // visible between the letters.
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc.SetTextColor(color);
    const CString text = view.page.text;
    if (!view.vertical)
    {
        const UINT format =
            DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | ((view.style & kStyleCentredText) != 0 ? DT_CENTER : 0);
        RECT r = content;
        dc.DrawText(text, &r, format);
        if (emboss)
        {
            dc.SetTextColor(pm.GetColor(1017, source, param));
            ::OffsetRect(&r, -1, -1);
            dc.DrawText(text, &r, format);
        }
    }
    else
    {
        // The rectangle ends up 5 pixels further left and 1 further right: content from 10 to 30
        // becomes 5 to 31, moving the centre from 20 to 18. It can reach past the caption, where
        // the clip region set by the caller cuts it.
        RECT r = content;
        ::InflateRect(&r, 3, 0);
        ::OffsetRect(&r, -2, 0);
        const int h = view.page.captionSize.cy, w = view.page.captionSize.cx;
        const bool topToBottom = (view.style & kStyleTopToBottomText) != 0;
        const int cx = (r.left + r.right) / 2;
        // The text is placed by its baseline, which lies left of the centre for text running down
        // and right of it for text running up. With centre 18 and h 14, x is 11 or 25. The turning
        // itself must come from the selected font.
        int x = cx + (topToBottom ? -h / 2 : h / 2), y;
        UINT align = TA_BASELINE;
        if ((view.style & kStyleCentredText) != 0)
        {
            align |= TA_CENTER;
            y = (r.top + r.bottom) / 2;
        }
        else
            y = topToBottom ? r.top + 4 : r.top + w - 4;
        const UINT oldAlign = dc.SetTextAlign(align);
        dc.ExtTextOut(x, y, ETO_CLIPPED, &r, text, NULL);
        if (emboss)
        {
            dc.SetTextColor(pm.GetColor(1017, source, param));
            dc.ExtTextOut(x - 1, y - 1, ETO_CLIPPED, &r, text, NULL);
        }
        dc.SetTextAlign(oldAlign);
    }
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    // The font is deselected because it belongs to the page or the paint manager, not to this
    // function.
    dc.SelectObject(oldFont);
}

// The frame of a caption that is not drawn as a push button.
void PaintCaptionFrame(CExtPaintManager& pm, CDC& dc, const PageView& view, const RECT& caption, bool enabled,
                       CObject* source, LPARAM param)
{
    const auto c = [&](int id) { return pm.GetColor(id, source, param); };
    const bool pressed = view.Flag(kPagePressed), hover = view.Flag(kPageHover);
    RECT inner = caption;
    ::InflateRect(&inner, -1, -1);
    if ((view.style & kStyleFlat) != 0)
    {
        // Pressed is tested before hover, so a caption in both states looks sunken.
        if (pressed)
            dc.Draw3dRect(&caption, c(COLOR_BTNSHADOW), c(COLOR_3DHILIGHT));
        else if (hover)
            dc.Draw3dRect(&caption, c(COLOR_3DHILIGHT), c(COLOR_BTNSHADOW));
        else
        {
            const COLORREF edge = c(enabled ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW);
            dc.Draw3dRect(&caption, edge, edge);
        }
        return;
    }
    // Pressed and hovered captions get a second line inside the first for more depth; at rest a
    // single raised line is enough.
    if (pressed)
    {
        dc.Draw3dRect(&caption, c(COLOR_3DDKSHADOW), c(COLOR_3DHILIGHT));
        dc.Draw3dRect(&inner, c(COLOR_BTNSHADOW), c(1000));
    }
    else if (hover)
    {
        dc.Draw3dRect(&caption, c(COLOR_3DHILIGHT), c(COLOR_3DDKSHADOW));
        dc.Draw3dRect(&inner, c(1000), c(COLOR_BTNSHADOW));
    }
    else
        dc.Draw3dRect(&caption, c(COLOR_3DHILIGHT), c(COLOR_BTNSHADOW));
}

} // namespace

void CExtPaintManager::PaintPageContainerCaptionContent(CDC& dc, CObject* page, const RECT& captionRect,
                                                        CObject* source, LPARAM param)
{
    if (!RoomForCaption(dc, captionRect))
        return;
    const PageView view(source, page);
    const bool enabled = view.Enabled();
    // The saved state holds the clip region, which is narrowed next and has to be widened again
    // before the frame is drawn.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(&captionRect);
    // The inset is 4 pixels along the reading direction and 2 across it, so the two values swap
    // for vertical captions.
    RECT content = captionRect;
    ::InflateRect(&content, view.vertical ? -2 : -4, view.vertical ? -4 : -2);
    // The style bit alone is not enough: without a glyph from the query no space is taken, and the
    // icon or text starts at the edge.
    if ((view.style & kStyleExpandButton) != 0)
        if (const GlyphRec* glyph =
                ExtPaintSubjectQueries().GetPageContainerExpandGlyph(source, page, view.Flag(kPageExpanded)))
        {
            const RECT box = TakeLead(content, glyph->GetSize(), view.vertical);
            const COLORREF colors[2] = {0, GetColor(enabled ? COLOR_BTNTEXT : 1017, source, param)};
            PaintGlyphCentered(dc, box, *glyph, colors);
        }
    if (view.page.icon != NULL && !view.page.icon->IsEmpty())
    {
        // The icon takes its box from what the expand glyph left, so the order of these blocks
        // sets the order on screen.
        const RECT box = TakeLead(content, view.page.icon->GetSize(), view.vertical);
        view.page.icon->PaintRect(this, dc.GetSafeHdc(), box, enabled ? 0 : 1);
    }
    // The glyph and icon may have used up the content, leaving it empty or reversed; the text is
    // then skipped.
    if (view.page.text != NULL && view.page.text[0] != 0 && content.right > content.left &&
        content.bottom > content.top)
        PaintCaptionText(*this, dc, view, content, enabled, source, param);
    dc.RestoreDC(saved);
    // Push-button captions already got their border from the background operation.
    if ((m_pageContainerFlags & kPushButtonCaptions) == 0)
        PaintCaptionFrame(*this, dc, view, captionRect, enabled, source, param);
}
