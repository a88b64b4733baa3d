// Drawing, fonts and bitmaps of the engine's front end, on GDI. Colours are
// 0x00BBGGRR as GDI's; text is UTF-8 whose byte offsets the layout asks for.
#include "NsPlot.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "utils/errors.h"
#include "netsurf/plot_style.h"

// ---------------------------------------------------------------------------
// Fonts: a small cache of GDI fonts by generic family, pixel size, weight
// and slant, and one memory DC to measure with.

typedef struct
{
    // The four values before font are the lookup key. px is the pixel height after conversion, so
    // two point sizes that round to the same pixel height share one slot.
    int family, px, weight;
    bool italic;
    HFONT font;
} FontSlot;

static FontSlot g_fonts[64];
// g_nFonts grows until the array is full and then stays there. From then on g_nextEvict walks the
// slots in a ring, so the 65th distinct font replaces slot 0 and the 66th slot 1.
static int g_nFonts, g_nextEvict;
// Created on first use by MeasureDc and kept from then on. Its users put the old font back, which
// leaves FontFor free to delete an evicted one.
static HDC g_measureDc;

// Families other than serif and monospace fall to Arial, so a new generic family needs a case here
// to look different.
static const wchar_t* FaceOf(int family)
{
    switch (family)
    {
    case PLOT_FONT_FAMILY_SERIF:
        return L"Times New Roman";
    case PLOT_FONT_FAMILY_MONOSPACE:
        return L"Courier New";
    default:
        return L"Arial";
    }
}

// Points (scaled) to pixels at the 96 dots per inch the core lays out for.
static int PixelsOf(plot_style_fixed size)
{
    // Adding 0.5 before the cast rounds to nearest: 12 pt gives 16.5, cut to 16, and 10 pt gives
    // 13.83, cut to 13.
    int px = (int)((plot_style_fixed_to_double(size) * 96.0 / 72.0) + 0.5);
    // At least one pixel, because CreateFontW takes a height of 0 as a request for its default
    // height.
    return px < 1 ? 1 : px;
}

// Returns a font the cache owns: callers must not delete it, and must not hold it across another
// call, which may evict it.
static HFONT FontFor(int family, int px, int weight, bool italic)
{
    for (int i = 0; i < g_nFonts; i++)
    {
        FontSlot* s = &g_fonts[i];
        if (s->family == family && s->px == px && s->weight == weight && s->italic == italic)
            return s->font;
    }
    // No match: take a free slot while there is one, else reuse an occupied one. The key is
    // written afterwards in both cases.
    FontSlot* s;
    if (g_nFonts < (int)(sizeof(g_fonts) / sizeof(g_fonts[0])))
        s = &g_fonts[g_nFonts++];
    else
    {
        // The oldest goes; no DC keeps a cached font selected between calls.
        s = &g_fonts[g_nextEvict];
        g_nextEvict = (g_nextEvict + 1) % g_nFonts;
        DeleteObject(s->font);
    }
    s->family = family;
    s->px = px;
    s->weight = weight;
    s->italic = italic;
    // A negative height asks GDI for the character height (the em size) and not the cell height,
    // which would include internal leading and give smaller letters.
    s->font = CreateFontW(-px, 0, 0, 0, weight, italic, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, FaceOf(family));
    return s->font;
}

// Measuring and PlotText both come through here, so text is drawn with the same font it was laid
// out with. Italic and oblique share one slanted font.
static HFONT StyleFont(const plot_font_style_t* f)
{
    return FontFor(f->family, PixelsOf(f->size), f->weight, (f->flags & (FONTF_ITALIC | FONTF_OBLIQUE)) != 0);
}

static HDC MeasureDc(void)
{
    if (g_measureDc == NULL)
        g_measureDc = CreateCompatibleDC(NULL);
    return g_measureDc;
}

// UTF-8 to UTF-16, with the byte offset where each UTF-16 unit starts.
// Malformed bytes read as U+FFFD, one per byte.
typedef struct
{
    wchar_t* text;
    size_t* at; // n + 1 entries: at[n] is the byte length
    int n;
} Wide;

// On success the caller must release both arrays with FreeWide; on failure they are already freed.
static bool Widen(const char* s, size_t len, Wide* w)
{
    // len + 1 entries are enough: a sequence yields no more units than it has bytes (four bytes
    // make two units). The extra entry holds the end offset, and keeps the size above zero for
    // empty text.
    w->text = malloc((len + 1) * sizeof(wchar_t));
    w->at = malloc((len + 1) * sizeof(size_t));
    w->n = 0;
    if (w->text == NULL || w->at == NULL)
    {
        free(w->text);
        free(w->at);
        return false;
    }
    const unsigned char* u = (const unsigned char*)s;
    size_t i = 0;
    while (i < len)
    {
        unsigned c = u[i];
        // The lead byte tells how many continuation bytes follow. A byte from 0x80 to 0xBF cannot
        // lead, so it gets -1 and fails the check below.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0x80 && c < 0xC0)
            extra = -1;
        // Keeps the payload bits of the lead byte; each continuation byte adds six. C3 A9 gives 3,
        // then (3 << 6) | 0x29 = 0xE9.
        unsigned cp = extra == 3 ? c & 7 : extra == 2 ? c & 15 : extra == 1 ? c & 31 : c;
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; k++)
        {
            if (i + k >= len || (u[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (u[i + k] & 0x3F);
        }
        size_t start = i;
        if (!ok)
        {
            // Only the lead byte is consumed, so the bytes after it are read afresh and a valid
            // character behind a broken one survives.
            cp = 0xFFFD;
            i++;
        }
        else
            i += extra + 1;
        if (cp >= 0x10000)
        {
            // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, giving D83D and
            // DE00. Both halves record the same start, so an offset taken from either one points
            // at the character's first byte and not inside it.
            cp -= 0x10000;
            w->at[w->n] = start;
            w->text[w->n++] = (wchar_t)(0xD800 + (cp >> 10));
            w->at[w->n] = start;
            w->text[w->n++] = (wchar_t)(0xDC00 + (cp & 0x3FF));
        }
        else
        {
            w->at[w->n] = start;
            w->text[w->n++] = (wchar_t)cp;
        }
    }
    // The closing entry lets callers turn the boundary after the last unit into a byte offset
    // without a special case.
    w->at[w->n] = len;
    return true;
}

static void FreeWide(Wide* w)
{
    free(w->text);
    free(w->at);
}

// Cumulative widths: ends[i] is where unit i ends.
static int* Extents(HFONT font, const Wide* w)
{
    // One spare entry keeps the allocation above zero bytes for empty text. The caller frees the
    // result; NULL means no memory.
    int* ends = malloc((w->n + 1) * sizeof(int));
    if (ends == NULL)
        return NULL;
    HDC dc = MeasureDc();
    HGDIOBJ old = SelectObject(dc, font);
    SIZE sz;
    int fit = 0;
    // With INT_MAX as the limit GDI fills in an entry for each unit. On failure the widths are
    // zeroed, so callers do not read uninitialised memory.
    if (w->n > 0 && !GetTextExtentExPointW(dc, w->text, w->n, INT_MAX, &fit, ends, &sz))
        memset(ends, 0, w->n * sizeof(int));
    // The font must leave the shared DC here, or a later eviction in FontFor would delete a font
    // that is still selected.
    SelectObject(dc, old);
    return ends;
}

static nserror LayoutWidth(const plot_font_style_t* f, const char* s, size_t len, int* width)
{
    *width = 0;
    Wide w;
    if (!Widen(s, len, &w))
        return NSERROR_NOMEM;
    int* ends = Extents(StyleFont(f), &w);
    if (ends != NULL && w.n > 0)
        *width = ends[w.n - 1];
    free(ends);
    FreeWide(&w);
    return NSERROR_OK;
}

// The unit boundary nearest x: its index.
static int NearestBoundary(const int* ends, int n, int x)
{
    // Finds the unit under x, then picks its nearer side. With ends 10, 20, 30, x = 14 is 4 into
    // the second unit and gives 1; x = 16 is 6 in, past half, and gives 2. Beyond the last end the
    // result is n.
    int i = 0;
    while (i < n && ends[i] <= x)
        i++;
    if (i < n)
    {
        int left = i > 0 ? ends[i - 1] : 0;
        if (x - left > (ends[i] - left) / 2)
            i++;
    }
    return i;
}

static nserror LayoutPosition(const plot_font_style_t* f, const char* s, size_t len, int x, size_t* offset, int* actual)
{
    Wide w;
    if (!Widen(s, len, &w))
        return NSERROR_NOMEM;
    int* ends = Extents(StyleFont(f), &w);
    // i counts the units left of the boundary, so its byte offset is at[i] and its pixel position
    // the end of unit i - 1, or 0 at the start.
    int i = ends != NULL ? NearestBoundary(ends, w.n, x) : 0;
    *offset = w.at[i];
    *actual = i > 0 && ends != NULL ? ends[i - 1] : 0;
    free(ends);
    FreeWide(&w);
    return NSERROR_OK;
}

// Splits at the last space that fits; else at the first space after; else
// nowhere (offset == len).
static nserror LayoutSplit(const plot_font_style_t* f, const char* s, size_t len, int x, size_t* offset, int* actual)
{
    Wide w;
    if (!Widen(s, len, &w))
        return NSERROR_NOMEM;
    int* ends = Extents(StyleFont(f), &w);
    if (ends == NULL)
    {
        FreeWide(&w);
        return NSERROR_NOMEM;
    }
    int fit = 0; // units that fit
    while (fit < w.n && ends[fit] <= x)
        fit++;
    // When everything fits, split stays at the end and the offset comes out as len.
    int split = w.n;
    if (fit < w.n)
    {
        // The search starts at the first unit that does not fit, since a space there may hang over
        // the edge. For "one two three" with 9 units fitting it steps back from 9 to the space at
        // 7; the offset is 7 and the width is that of "one two".
        split = fit;
        while (split > 0 && w.text[split] != L' ')
            split--;
        // Index 0 counts as no split, even if a space stands there, because splitting there would
        // leave an empty first part. The search then goes forward from the edge.
        if (split == 0)
        {
            split = fit;
            while (split < w.n && w.text[split] != L' ')
                split++;
        }
    }
    *offset = w.at[split];
    *actual = split > 0 ? ends[split - 1] : 0;
    free(ends);
    FreeWide(&w);
    return NSERROR_OK;
}

struct gui_layout_table g_zvLayoutTable = {
    .width = LayoutWidth,
    .position = LayoutPosition,
    .split = LayoutSplit,
};

// ---------------------------------------------------------------------------
// Bitmaps: the core writes RGBA bytes; a premultiplied BGRA DIB is made
// from them when first drawn after a change.

typedef struct
{
    int w, h;
    // When set, the alpha bytes in px are ignored and the bitmap is copied without blending.
    bool opaque;
    // The RGBA pixels handed to the core, w * 4 bytes a row without padding. This is the master
    // copy; the DIB is derived from it.
    uint8_t* px;
    HBITMAP dib;
    // Points into the DIB section's own memory, so it goes away with dib and is not freed
    // separately.
    uint8_t* bits;
    // Set by whatever may change the pixels or the opaque flag, and cleared by BmpDib once the DIB
    // is rebuilt.
    bool stale;
} ZvBitmap;

static void* BmpCreate(int w, int h, unsigned int state)
{
    // Empty or oversized images are refused. The limit on each side also bounds the buffer at 1
    // GiB.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return NULL;
    ZvBitmap* b = calloc(1, sizeof(*b));
    if (b == NULL)
        return NULL;
    // Zeroed memory makes a new bitmap fully transparent black. The DIB waits until BmpDib is
    // first asked for it, so images that are not drawn cost no GDI object.
    b->px = calloc((size_t)w * h, 4);
    if (b->px == NULL)
    {
        free(b);
        return NULL;
    }
    b->w = w;
    b->h = h;
    b->opaque = (state & BITMAP_OPAQUE) != 0;
    b->stale = true;
    return b;
}

static void BmpDestroy(void* p)
{
    ZvBitmap* b = p;
    if (b == NULL)
        return;
    // GDI does not delete a bitmap that is selected into a DC; PlotBitmap deselects it before it
    // returns.
    if (b->dib != NULL)
        DeleteObject(b->dib);
    free(b->px);
    free(b);
}

// Marks the DIB stale as well, because the alpha in effect is multiplied into its pixels.
static void BmpSetOpaque(void* p, bool opaque)
{
    ((ZvBitmap*)p)->opaque = opaque;
    ((ZvBitmap*)p)->stale = true;
}

static bool BmpGetOpaque(void* p)
{
    return ((ZvBitmap*)p)->opaque;
}

static bool BmpTestOpaque(void* p)
{
    // Looks at the alpha bytes themselves and not at the opaque flag, and stops at the first one
    // below 255.
    ZvBitmap* b = p;
    size_t n = (size_t)b->w * b->h;
    for (size_t i = 0; i < n; i++)
        if (b->px[i * 4 + 3] != 0xFF)
            return false;
    return true;
}

static unsigned char* BmpBuffer(void* p)
{
    ((ZvBitmap*)p)->stale = true; // the caller may write
    return ((ZvBitmap*)p)->px;
}

static size_t BmpRowstride(void* p)
{
    return (size_t)((ZvBitmap*)p)->w * 4;
}

static int BmpWidth(void* p)
{
    return ((ZvBitmap*)p)->w;
}

static int BmpHeight(void* p)
{
    return ((ZvBitmap*)p)->h;
}

static size_t BmpBpp(void* p)
{
    (void)p;
    return 4;
}

static bool BmpSave(void* p, const char* path, unsigned flags)
{
    (void)p;
    (void)path;
    (void)flags;
    return false;
}

// Needed when the core writes again through a pointer it got earlier from BmpBuffer, after a draw
// has already cleared the flag.
static void BmpModified(void* p)
{
    ((ZvBitmap*)p)->stale = true;
}

static nserror BmpRender(struct bitmap* bitmap, struct hlcache_handle* content)
{
    (void)bitmap;
    (void)content;
    return NSERROR_NOT_IMPLEMENTED; // thumbnails: none are made
}

struct gui_bitmap_table g_zvBitmapTable = {
    .create = BmpCreate,
    .destroy = BmpDestroy,
    .set_opaque = BmpSetOpaque,
    .get_opaque = BmpGetOpaque,
    .test_opaque = BmpTestOpaque,
    .get_buffer = BmpBuffer,
    .get_rowstride = BmpRowstride,
    .get_width = BmpWidth,
    .get_height = BmpHeight,
    .get_bpp = BmpBpp,
    .save = BmpSave,
    .modified = BmpModified,
    .render = BmpRender,
};

// Returns the bitmap's own DIB, brought up to date, or NULL if it cannot be created. The caller
// must not delete it.
static HBITMAP BmpDib(ZvBitmap* b)
{
    if (b->dib == NULL)
    {
        BITMAPINFO bi;
        memset(&bi, 0, sizeof(bi));
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = b->w;
        // A negative height makes the DIB top-down, so its rows run in the same order as px. At 32
        // bits its rows have no padding either, so one index serves both buffers below.
        bi.bmiHeader.biHeight = -b->h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        b->dib = CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, (void**)&b->bits, NULL, 0);
        if (b->dib == NULL)
            return NULL;
        b->stale = true;
    }
    if (b->stale)
    {
        size_t n = (size_t)b->w * b->h;
        for (size_t i = 0; i < n; i++)
        {
            const uint8_t* s = b->px + i * 4;
            uint8_t* d = b->bits + i * 4;
            // AlphaBlend expects colours already multiplied by alpha: a channel of 200 at alpha
            // 128 is stored as 200 * 128 / 255 = 100. Red and blue change places on the way.
            unsigned a = b->opaque ? 255 : s[3];
            d[0] = (uint8_t)(s[2] * a / 255);
            d[1] = (uint8_t)(s[1] * a / 255);
            d[2] = (uint8_t)(s[0] * a / 255);
            d[3] = (uint8_t)a;
        }
        b->stale = false;
    }
    return b->dib;
}

// ---------------------------------------------------------------------------
// Plotters

static HRGN g_clip;

// The redraw's caller must have put the target HDC in priv; the plotters cast it back unchecked.
static HDC DcOf(const struct redraw_context* ctx)
{
    return (HDC)ctx->priv;
}

// Must be paired with ZvPlotEnd on the same DC. The baseline alignment set here is what PlotText
// relies on for its y.
void ZvPlotBegin(HDC hdc, const RECT* clip)
{
    SaveDC(hdc);
    IntersectClipRect(hdc, clip->left, clip->top, clip->right, clip->bottom);
    SetBkMode(hdc, TRANSPARENT);
    SetTextAlign(hdc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
}

void ZvPlotEnd(HDC hdc)
{
    // Undoes the clip, background mode and alignment in one step, along with what the plotters
    // changed since the matching SaveDC.
    RestoreDC(hdc, -1);
    if (g_clip != NULL)
    {
        DeleteObject(g_clip);
        g_clip = NULL;
    }
}

void ZvPlotBlank(HDC hdc, const RECT* clip)
{
    HBRUSH br = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(hdc, clip, br);
    DeleteObject(br);
}

static nserror PlotClip(const struct redraw_context* ctx, const struct rect* r)
{
    // One region object is reused for the whole redraw. SelectClipRgn works on a copy, so it may
    // be changed by the next call and deleted in ZvPlotEnd.
    if (g_clip == NULL)
        g_clip = CreateRectRgn(r->x0, r->y0, r->x1, r->y1);
    else
        SetRectRgn(g_clip, r->x0, r->y0, r->x1, r->y1);
    SelectClipRgn(DcOf(ctx), g_clip);
    return NSERROR_OK;
}

// The caller deletes the pen, after selecting the old one back.
static HPEN PenOf(const plot_style_t* s)
{
    int width = plot_style_fixed_to_int(s->stroke_width);
    // Thin strokes whose width truncates to 0 are still drawn one pixel wide.
    if (width < 1)
        width = 1;
    LOGBRUSH lb = {BS_SOLID, s->stroke_colour & 0xFFFFFF, 0};
    // Geometric pens honour the flat caps and mitred joins, and keep dots and dashes at widths
    // above one pixel.
    DWORD style = PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER;
    style |= s->stroke_type == PLOT_OP_TYPE_DOT ? PS_DOT : s->stroke_type == PLOT_OP_TYPE_DASH ? PS_DASH : PS_SOLID;
    return ExtCreatePen(style, width, &lb, 0, NULL);
}

static nserror PlotRectangle(const struct redraw_context* ctx, const plot_style_t* s, const struct rect* r)
{
    HDC dc = DcOf(ctx);
    // The fill goes first so that the outline lies on top of it. FillRect leaves out the right and
    // bottom edges, while the outline runs along x1 and y1.
    if (s->fill_type != PLOT_OP_TYPE_NONE)
    {
        RECT rc = {r->x0, r->y0, r->x1, r->y1};
        HBRUSH br = CreateSolidBrush(s->fill_colour & 0xFFFFFF);
        FillRect(dc, &rc, br);
        DeleteObject(br);
    }
    if (s->stroke_type != PLOT_OP_TYPE_NONE)
    {
        HPEN pen = PenOf(s);
        HGDIOBJ old = SelectObject(dc, pen);
        POINT pts[5] = {{r->x0, r->y0}, {r->x1, r->y0}, {r->x1, r->y1}, {r->x0, r->y1}, {r->x0, r->y0}};
        Polyline(dc, pts, 5);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    return NSERROR_OK;
}

static nserror PlotLine(const struct redraw_context* ctx, const plot_style_t* s, const struct rect* l)
{
    if (s->stroke_type == PLOT_OP_TYPE_NONE)
        return NSERROR_OK;
    HDC dc = DcOf(ctx);
    HPEN pen = PenOf(s);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, l->x0, l->y0, NULL);
    LineTo(dc, l->x1, l->y1);
    SelectObject(dc, old);
    DeleteObject(pen);
    return NSERROR_OK;
}

static nserror PlotPolygon(const struct redraw_context* ctx, const plot_style_t* s, const int* p, unsigned int n)
{
    // Polygons beyond 4096 points are skipped with a success code; the bound matches the array on
    // the stack. Only the fill is drawn, so an unfilled polygon needs no work.
    if (n < 3 || n > 4096 || s->fill_type == PLOT_OP_TYPE_NONE)
        return NSERROR_OK;
    HDC dc = DcOf(ctx);
    POINT pts[4096];
    for (unsigned int i = 0; i < n; i++)
    {
        pts[i].x = p[i * 2];
        pts[i].y = p[i * 2 + 1];
    }
    HBRUSH br = CreateSolidBrush(s->fill_colour & 0xFFFFFF);
    HGDIOBJ oldBr = SelectObject(dc, br);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    SetPolyFillMode(dc, WINDING);
    // Between BeginPath and EndPath the polygon is recorded and not drawn; FillPath then fills it
    // with the selected brush under the winding rule.
    BeginPath(dc);
    Polygon(dc, pts, (int)n);
    EndPath(dc);
    FillPath(dc);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBr);
    DeleteObject(br);
    return NSERROR_OK;
}

static nserror PlotPath(const struct redraw_context* ctx, const plot_style_t* s, const float* p, unsigned int n,
                        const float transform[6])
{
    (void)ctx;
    (void)s;
    (void)p;
    (void)n;
    (void)transform;
    return NSERROR_OK; // vector images only, which pages here do not use
}

// Shared by PlotArc and PlotDisc. An arc is stroked only, so it gets no fill brush; a1 and a2 are
// used for arcs alone.
static nserror PlotEllipse(const struct redraw_context* ctx, const plot_style_t* s, int x, int y, int radius, bool bArc,
                           int a1, int a2)
{
    HDC dc = DcOf(ctx);
    HPEN pen = s->stroke_type != PLOT_OP_TYPE_NONE ? PenOf(s) : NULL;
    HBRUSH br = !bArc && s->fill_type != PLOT_OP_TYPE_NONE ? CreateSolidBrush(s->fill_colour & 0xFFFFFF) : NULL;
    // Stock null objects stand in for a missing stroke or fill, since GDI would otherwise use
    // whatever the DC has selected. They are not deleted below.
    HGDIOBJ oldPen = SelectObject(dc, pen != NULL ? (HGDIOBJ)pen : GetStockObject(NULL_PEN));
    HGDIOBJ oldBr = SelectObject(dc, br != NULL ? (HGDIOBJ)br : GetStockObject(NULL_BRUSH));
    if (bArc)
    {
        // Angles are in degrees, counter-clockwise from the right. Device y grows downwards, hence
        // the minus on the sine: 90 degrees at radius 10 is the point (x, y - 10).
        const double rad = 3.14159265358979 / 180.0;
        Arc(dc, x - radius, y - radius, x + radius, y + radius, x + (int)(radius * cos(a1 * rad)),
            y - (int)(radius * sin(a1 * rad)), x + (int)(radius * cos(a2 * rad)), y - (int)(radius * sin(a2 * rad)));
    }
    else
        Ellipse(dc, x - radius, y - radius, x + radius + 1, y + radius + 1);
    SelectObject(dc, oldBr);
    SelectObject(dc, oldPen);
    if (pen != NULL)
        DeleteObject(pen);
    if (br != NULL)
        DeleteObject(br);
    return NSERROR_OK;
}

static nserror PlotArc(const struct redraw_context* ctx, const plot_style_t* s, int x, int y, int radius, int a1,
                       int a2)
{
    return PlotEllipse(ctx, s, x, y, radius, true, a1, a2);
}

static nserror PlotDisc(const struct redraw_context* ctx, const plot_style_t* s, int x, int y, int radius)
{
    return PlotEllipse(ctx, s, x, y, radius, false, 0, 0);
}

static void BlitOne(HDC dc, HDC src, ZvBitmap* b, int x, int y, int w, int h)
{
    // A plain copy suffices for opaque images; others need the blend, which uses the premultiplied
    // alpha that BmpDib prepared.
    if (b->opaque)
    {
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, x, y, w, h, src, 0, 0, b->w, b->h, SRCCOPY);
    }
    else
    {
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(dc, x, y, w, h, src, 0, 0, b->w, b->h, bf);
    }
}

static nserror PlotBitmap(const struct redraw_context* ctx, struct bitmap* bitmap, int x, int y, int width, int height,
                          colour bg, bitmap_flags_t flags)
{
    (void)bg;
    ZvBitmap* b = (ZvBitmap*)bitmap;
    if (b == NULL || width <= 0 || height <= 0)
        return NSERROR_OK;
    HDC dc = DcOf(ctx);
    HBITMAP dib = BmpDib(b);
    if (dib == NULL)
        return NSERROR_NOMEM;
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, dib);
    RECT box;
    // The visible area bounds the tiling below, so a small tile on a large page is not drawn where
    // it cannot show.
    GetClipBox(dc, &box);
    int x0 = x, y0 = y, x1 = x + width, y1 = y + height;
    // Repeats cover the clip box, from the tile that holds (x, y).
    if (flags & BITMAPF_REPEAT_X)
    {
        // Steps back by whole tiles until x0 lies left of the clip box, keeping the pattern
        // aligned to x. With x = 50, width 20 and the box at 0 it goes back (50 / 20 + 1) * 20 =
        // 60 and starts at -10.
        x0 = x - ((x - box.left) / width + 1) * width;
        x1 = box.right;
    }
    if (flags & BITMAPF_REPEAT_Y)
    {
        y0 = y - ((y - box.top) / height + 1) * height;
        y1 = box.bottom;
    }
    // Without repeat flags this runs once. Tiles that lie wholly outside the clip box are passed
    // over.
    for (int ty = y0; ty < y1; ty += height)
        for (int tx = x0; tx < x1; tx += width)
            if (tx + width > box.left && ty + height > box.top && tx < box.right && ty < box.bottom)
                BlitOne(dc, src, b, tx, ty, width, height);
    // The DIB must be out of the DC before BmpDestroy can delete it.
    SelectObject(src, old);
    DeleteDC(src);
    return NSERROR_OK;
}

static nserror PlotText(const struct redraw_context* ctx, const plot_font_style_t* f, int x, int y, const char* s,
                        size_t len)
{
    HDC dc = DcOf(ctx);
    Wide w;
    if (!Widen(s, len, &w))
        return NSERROR_NOMEM;
    // y is the baseline, not the top, through the alignment from ZvPlotBegin. The font is
    // deselected again so that the cache may evict it later.
    HGDIOBJ old = SelectObject(dc, StyleFont(f));
    SetTextColor(dc, f->foreground & 0xFFFFFF);
    ExtTextOutW(dc, x, y, 0, NULL, w.text, (UINT)w.n, NULL);
    SelectObject(dc, old);
    FreeWide(&w);
    return NSERROR_OK;
}

const struct plotter_table g_zvPlotters = {
    .clip = PlotClip,
    .arc = PlotArc,
    .disc = PlotDisc,
    .line = PlotLine,
    .rectangle = PlotRectangle,
    .polygon = PlotPolygon,
    .path = PlotPath,
    .bitmap = PlotBitmap,
    .text = PlotText,
    .option_knockout = false,
};

// ---------------------------------------------------------------------------
// Style sheets compiled into the engine's resource library.

extern unsigned char default_css[], quirks_css[], adblock_css[], internal_css[];
extern unsigned int default_css_len, quirks_css_len, adblock_css_len, internal_css_len;

// The name must match exactly. The data points at the compiled-in array, so the caller must not
// free it; on a miss data and len are left untouched.
bool ZvNsResource(const char* path, const uint8_t** data, size_t* len)
{
    const struct
    {
        const char* name;
        const unsigned char* data;
        const unsigned int* len;
    } res[] = {
        {"default.css", default_css, &default_css_len},
        {"quirks.css", quirks_css, &quirks_css_len},
        {"adblock.css", adblock_css, &adblock_css_len},
        {"internal.css", internal_css, &internal_css_len},
    };
    for (size_t i = 0; i < sizeof(res) / sizeof(res[0]); i++)
        if (strcmp(path, res[i].name) == 0)
        {
            *data = res[i].data;
            *len = *res[i].len;
            return true;
        }
    return false;
}
