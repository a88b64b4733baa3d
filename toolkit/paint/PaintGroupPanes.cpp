// A pane of collapsible groups: the pane background, group bodies and
// borders, and group captions (background, expand button, bold text) with
// their metrics and font. Every operation leaves the DC's clip region as it
// found it; a caption that cuts its corners keeps them cut over its own
// button and text.
#include "PaintManager.h"

#include "PaintGlyphs.h"
#include "PaintGroupArt.h"

namespace
{

// Seven columns by eight rows, one entry per pixel, drawing two chevrons that point up. The
// entries 0 and 1 match the two-element colour arrays the callers build, so a third value would
// need longer arrays there.
const UINT kCollapsePixels[] = {
    0, 0, 0, 1, 0, 0, 0, //
    0, 0, 1, 1, 1, 0, 0, //
    0, 1, 1, 0, 1, 1, 0, //
    1, 1, 0, 0, 0, 1, 1, //
    0, 0, 0, 1, 0, 0, 0, //
    0, 0, 1, 1, 1, 0, 0, //
    0, 1, 1, 0, 1, 1, 0, //
    1, 1, 0, 0, 0, 1, 1, //
};
const UINT kExpandPixels[] = {
    1, 1, 0, 0, 0, 1, 1, //
    0, 1, 1, 0, 1, 1, 0, //
    0, 0, 1, 1, 1, 0, 0, //
    0, 0, 0, 1, 0, 0, 0, //
    1, 1, 0, 0, 0, 1, 1, //
    0, 1, 1, 0, 1, 1, 0, //
    0, 0, 1, 1, 1, 0, 0, //
    0, 0, 0, 1, 0, 0, 0, //
};

// Pure green reads the same with red and blue swapped. That matters because ColorizeBitmap
// compares the key in true channel order, while CreateAdjustedBitmapHLS compares memory bytes with
// COLORREF bytes; a key with unequal red and blue would match different pixels in the two steps.
const COLORREF kButtonKey = RGB(0, 255, 0);

bool Visible(CDC& dc, const RECT& r)
{
    return !::IsRectEmpty(&r) && dc.RectVisible(&r);
}

// Puts the DC's clip region back as it was when the scope began.
class ClipScope
{
public:
    explicit ClipScope(CDC& dc) : m_dc(dc)
    {
        // GetClipRgn copies into an existing region, so an empty one has to be created first. It
        // returns 1 when the DC has a clip region; with none, m_had is false and the destructor
        // selects NULL, which removes the clipping added meanwhile.
        m_saved.CreateRectRgn(0, 0, 0, 0);
        m_had = ::GetClipRgn(dc.GetSafeHdc(), (HRGN)m_saved.GetSafeHandle()) == 1;
    }
    ~ClipScope() { ::SelectClipRgn(m_dc.GetSafeHdc(), m_had ? (HRGN)m_saved.GetSafeHandle() : NULL); }

private:
    CDC& m_dc;
    CRgn m_saved;
    bool m_had;
};

// Rounds the caption's top corners: two pixels of the first row and one of
// the second are left out at each cut side.
void ExcludeCaptionCorners(CDC& dc, const RECT& r, bool left, bool right)
{
    if (left)
    {
        // With left 10 and top 20 the pixels (10,20), (11,20) and (10,21) drop out. Exclusion
        // narrows the current clip region, so the caller needs a ClipScope around this call to get
        // them back.
        dc.ExcludeClipRect(r.left, r.top, r.left + 2, r.top + 1);
        dc.ExcludeClipRect(r.left, r.top + 1, r.left + 1, r.top + 2);
    }
    if (right)
    {
        dc.ExcludeClipRect(r.right - 2, r.top, r.right, r.top + 1);
        dc.ExcludeClipRect(r.right - 1, r.top + 1, r.right, r.top + 2);
    }
}

// The four fields are distances from the edges, not coordinates.
RECT MarginRect(int left, int top, int right, int bottom)
{
    RECT r = {left, top, right, bottom};
    return r;
}

// The built-in button image: tinted towards the caption's right colour,
// lightened, drawn with green left out, and the chevron over it.
void PaintBuiltInButton(CExtPaintManager& pm, CDC& dc, const RECT& box, bool hot, bool special, bool expanded,
                        CObject* source)
{
    CExtBitmap art;
    const unsigned char* data = g_arrGroupCaptionButtons[special ? 1 : 0];
    if (!art.LoadFromBuffer(data, (UINT)sizeof(g_arrGroupCaptionButtons[0])))
        return;
    // ColorizeBitmap returns a bitmap of its own, so the plain one is deleted below whether or not
    // the tinting worked.
    HBITMAP plain = art.CreateHBITMAP();
    HBITMAP tinted =
        plain != NULL ? CExtPaintManager::ColorizeBitmap(plain, kButtonKey, pm.GetColor(1029 + special, source)) : NULL;
    if (plain != NULL)
        ::DeleteObject(plain);
    if (tinted == NULL)
        return;
    CBitmap image;
    // From here image owns the tinted bitmap and deletes it when it goes out of scope.
    image.Attach(tinted);
    double lightness = 0.3, saturation = -0.4;
    if (special)
    {
        const bool scheme3 = pm.GetThemeScheme() == 3;
        lightness = scheme3 ? 0.5 : 0.15;
        saturation = scheme3 ? -0.3 : 0.1;
    }
    // This replaces the handle inside image, so it has to run before image is selected into
    // source_dc. Tolerance 0 leaves just the exact key colour unchanged for the masked copy.
    CExtPaintManager::AdjustBitmapHLS(&image, kButtonKey, 0, 0.0, lightness, saturation);
    CDC source_dc;
    source_dc.CreateCompatibleDC(&dc);
    CBitmap* old = source_dc.SelectObject(&image);
    const int w = box.right - box.left, h = box.bottom - box.top;
    CExtPaintManager::CopyBitmapMasked(dc.GetSafeHdc(), box.left, box.top, w, h, source_dc.GetSafeHdc(), 0, 0, w, h,
                                       kButtonKey);
    source_dc.SelectObject(old);
    RECT glyphBox = box;
    ::OffsetRect(&glyphBox, -1, expanded ? -1 : 0);
    // The index is 1023 plain, 1024 hot, 1025 special, and 1026 special and hot.
    // PaintGroupCaptionText makes the same choice, so chevron and text match.
    const COLORREF colors[2] = {0, pm.GetColor(1023 + hot + 2 * special, source)};
    pm.PaintGlyphCentered(
        dc, glyphBox, expanded ? CExtPaintManager::g_glyphGroupCollapse : CExtPaintManager::g_glyphGroupExpand, colors);
}

// The shell style library's button image of the current visual style, as
// a 32-bit premultiplied bitmap; NULL when the style has none.
HBITMAP LoadShellStyleButton(int index)
{
    CExtPaintManager::CExtPaintManagerAutoPtr& holder = g_PaintManagerHolder;
    WCHAR file[MAX_PATH] = {}, color[MAX_PATH] = {};
    if (FAILED(holder.m_themeApi.GetCurrentThemeName(file, MAX_PATH, color, MAX_PATH, NULL, 0)))
        return NULL;
    CStringW path(file);
    CStringW lower(path);
    lower.MakeLower();
    const int slash = path.ReverseFind(L'\\');
    if (lower.Find(L"luna.msstyles") < 0 || slash < 0)
        return NULL;
    // A style file in a folder Luna with the colour name NormalColor leads to
    // Luna\shell\NormalColor\shellstyle.dll.
    path = path.Left(slash + 1) + L"shell\\" + color + L"\\shellstyle.dll";
    // Mapped as data, the library offers its resources without running any of its code.
    HMODULE library = ::LoadLibraryExW(path, NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (library == NULL)
        return NULL;
    // LR_CREATEDIBSECTION keeps the pixels reachable through bmBits. The loaded bitmap does not
    // depend on the module, so the library can be freed at once; the caller has to delete the
    // bitmap.
    HBITMAP bitmap = (HBITMAP)::LoadImageW(library, MAKEINTRESOURCEW(index), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    ::FreeLibrary(library);
    DIBSECTION dib = {};
    // GetObject fills a whole DIBSECTION just for DIB sections, hence the size comparison.
    if (bitmap != NULL && ::GetObject(bitmap, sizeof(dib), &dib) == sizeof(dib) && dib.dsBm.bmBitsPixel == 32 &&
        dib.dsBm.bmBits != NULL)
    {
        BYTE* p = (BYTE*)dib.dsBm.bmBits;
        // AlphaBlend expects colours already multiplied by alpha: a channel of 200 at alpha 128
        // becomes 200 * 128 / 255 = 100. Rows of 32-bit pixels have no padding, so one loop runs
        // straight through.
        for (LONG i = 0; i < dib.dsBm.bmWidth * dib.dsBm.bmHeight; ++i, p += 4)
            for (int c = 0; c < 3; ++c)
                p[c] = (BYTE)(p[c] * p[3] / 255);
    }
    return bitmap;
}

} // namespace

const CExtPaintManager::GlyphRec CExtPaintManager::g_glyphGroupCollapse(7, 8, 2, kCollapsePixels);
const CExtPaintManager::GlyphRec CExtPaintManager::g_glyphGroupExpand(7, 8, 2, kExpandPixels);

void CExtPaintManager::PaintGroupPaneBackground(CDC& dc, const RECT& rect, CObject* source)
{
    if (!Visible(dc, rect))
        return;
    // PaintGradientRect puts its first colour at the bottom of a vertical gradient, which is why
    // bottom is passed before top.
    const COLORREF top = GetColor(1021, source), bottom = GetColor(1022, source);
    if (top == bottom)
        dc.FillSolidRect(&rect, top);
    else
        PaintGradientRect(dc, rect, bottom, top, true);
}

void CExtPaintManager::PaintGroupBody(CDC& dc, const RECT& rect, CObject* source)
{
    if (Visible(dc, rect))
        dc.FillSolidRect(&rect, GetColor(1021, source));
}

void CExtPaintManager::PaintGroupBorder(CDC& dc, const RECT& rect, CObject* source)
{
    if (Visible(dc, rect))
        dc.Draw3dRect(&rect, GetColor(COLOR_BTNSHADOW, source), GetColor(COLOR_WINDOW, source));
}

void CExtPaintManagerXP::PaintGroupBorder(CDC& dc, const RECT& rect, CObject* source)
{
    if (!Visible(dc, rect))
        return;
    CBrush brush(GetColor(COLOR_BTNSHADOW, source));
    dc.FrameRect(&rect, &brush);
}

void CExtPaintManager::PaintGroupCaptionBackground(CDC& dc, const RECT& rect, bool hot, bool unused, bool special,
                                                   bool clipLeftCorner, bool clipRightCorner, bool solidLead,
                                                   CObject* source)
{
    (void)hot, (void)unused;
    if (!Visible(dc, rect))
        return;
    // The corners come back when this scope ends. A caller that wants them cut under its text too
    // has to exclude them in a ClipScope of its own, as the Office 2003 and native XP captions do.
    ClipScope clip(dc);
    ExcludeCaptionCorners(dc, rect, clipLeftCorner, clipRightCorner);
    // The flag special adds 0 or 1, giving 1027 and 1029, or 1028 and 1030. With solidLead a
    // caption that is not special keeps its left colour for 7/15 of the width: 150 pixels split
    // into 70 solid and 80 of gradient.
    const COLORREF left = GetColor(1027 + special, source), right = GetColor(1029 + special, source);
    if (left == right)
        dc.FillSolidRect(&rect, left);
    else if (solidLead && !special)
        PaintGradientRect2(dc, rect, left, left, right, false, 7, 15);
    else
        PaintGradientRect(dc, rect, left, right, false);
}

void CExtPaintManager::PaintGroupCaption(CDC& dc, const RECT& rect, const wchar_t* text, bool hot, bool unused,
                                         bool special, bool expandable, bool expanded, CObject* source)
{
    if (!Visible(dc, rect))
        return;
    PaintGroupCaptionBackground(dc, rect, hot, unused, special, false, false, false, source);
    RECT textRect = rect;
    if (expandable)
    {
        RECT button;
        // In a caption from 0 to 200 and 25 pixels high, the button spans 177 to 194 across and 4
        // to 20 down.
        button.right = rect.right - 6;
        button.left = button.right - 17;
        button.top = rect.top + (rect.bottom - rect.top - 16) / 2;
        button.bottom = button.top + 16;
        // A caption 23 pixels wide or less gets no button, and its text keeps the full width.
        if (button.left > rect.left)
        {
            textRect.right -= 17;
            if (hot)
                dc.Draw3dRect(&button, GetColor(COLOR_BTNHIGHLIGHT, source), GetColor(COLOR_BTNSHADOW, source));
            const COLORREF colors[2] = {0, GetColor((hot ? 1024 : 1023) + 2 * special, source)};
            PaintGlyphCentered(dc, button, expanded ? g_glyphGroupCollapse : g_glyphGroupExpand, colors);
        }
    }
    PaintGroupCaptionText(dc, textRect, text, hot, unused, special, source);
}

void CExtPaintManagerXP::PaintGroupCaption(CDC& dc, const RECT& rect, const wchar_t* text, bool hot, bool unused,
                                           bool special, bool expandable, bool expanded, CObject* source)
{
    (void)expandable, (void)expanded;
    if (!Visible(dc, rect))
        return;
    // Bottom edges are exclusive, so the last row starts at bottom - 1. This line is the caption's
    // whole decoration: no background and no button are painted.
    const RECT lastRow = {rect.left, rect.bottom - 1, rect.right, rect.bottom};
    dc.FillSolidRect(&lastRow, GetColor(COLOR_BTNSHADOW, source));
    PaintGroupCaptionText(dc, rect, text, hot, unused, special, source);
}

void CExtPaintManagerOffice2003::PaintGroupCaption(CDC& dc, const RECT& rect, const wchar_t* text, bool hot,
                                                   bool unused, bool special, bool expandable, bool expanded,
                                                   CObject* source)
{
    if (IsHighContrast())
    {
        CExtPaintManagerXP::PaintGroupCaption(dc, rect, text, hot, unused, special, expandable, expanded, source);
        return;
    }
    if (!Visible(dc, rect))
        return;
    // This scope outlives the one inside PaintGroupCaptionBackground, which restores the clip
    // region to its already cut state. The corner is therefore still cut when the text is drawn.
    ClipScope clip(dc);
    ExcludeCaptionCorners(dc, rect, true, false);
    PaintGroupCaptionBackground(dc, rect, hot, unused, special, true, false, false, source);
    PaintGroupCaptionText(dc, rect, text, hot, unused, special, source);
}

void CExtPaintManagerNativeXP::PaintGroupCaption(CDC& dc, const RECT& rect, const wchar_t* text, bool hot, bool unused,
                                                 bool special, bool expandable, bool expanded, CObject* source)
{
    if (!Visible(dc, rect))
        return;
    const int scheme = GetThemeScheme();
    ClipScope clip(dc);
    ExcludeCaptionCorners(dc, rect, scheme != 0, scheme != 0);
    PaintGroupCaptionBackground(dc, rect, hot, unused, special, scheme != 0, scheme != 0, true, source);
    RECT textRect = rect;
    if (expandable)
    {
        CExtPaintManagerAutoPtr& holder = g_PaintManagerHolder;
        // Shell art is tried with themed controls, a nonzero scheme and a gradient function
        // present. Otherwise, or when loading fails, the 19 by 19 built-in image takes its place.
        const bool shell = holder.m_themeApi.IsControlsThemed(false) && scheme != 0 && holder.m_pfnGradientFill != NULL;
        // The resource number runs from 100 to 107: a special, collapsed, hot button gives 100 + 4
        // + 2 + 1 = 107.
        HBITMAP shellImage = shell ? LoadShellStyleButton(100 + 4 * special + 2 * !expanded + hot) : NULL;
        BITMAP info = {};
        const bool haveShell = shellImage != NULL && ::GetObject(shellImage, sizeof(info), &info) != 0;
        const SIZE size = haveShell ? SIZE{info.bmWidth, info.bmHeight} : SIZE{19, 19};
        RECT box;
        box.right = rect.right - 3;
        box.left = box.right - size.cx;
        box.top = rect.top + (rect.bottom - rect.top - size.cy) / 2 + (haveShell ? 2 : 0);
        box.bottom = box.top + size.cy;
        if (box.left > rect.left)
        {
            // The 3-pixel gap at the right edge plus one more, so the text area ends one pixel
            // before the button.
            textRect.right -= size.cx + 4;
            if (!haveShell)
                PaintBuiltInButton(*this, dc, box, hot, special, expanded, source);
            else if (holder.m_pfnAlphaBlend != NULL)
            {
                CDC mem;
                mem.CreateCompatibleDC(&dc);
                HGDIOBJ old = ::SelectObject(mem.GetSafeHdc(), shellImage);
                // Constant alpha 255 leaves the per-pixel alpha in charge, which relies on the
                // colours LoadShellStyleButton has multiplied.
                BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
                holder.m_pfnAlphaBlend(dc.GetSafeHdc(), box.left, box.top, size.cx, size.cy, mem.GetSafeHdc(), 0, 0,
                                       size.cx, size.cy, blend);
                ::SelectObject(mem.GetSafeHdc(), old);
            }
        }
        // Outside the width test, so the bitmap is also released when the caption was too narrow
        // to show it.
        if (shellImage != NULL)
            ::DeleteObject(shellImage);
    }
    PaintGroupCaptionText(dc, textRect, text, hot, unused, special, source);
}

void CExtPaintManager::PaintGroupCaptionText(CDC& dc, const RECT& rect, const wchar_t* text, bool hot, bool unused,
                                             bool special, CObject* source)
{
    (void)unused;
    if (text == NULL || !Visible(dc, rect))
        return;
    const RECT margins = GetGroupCaptionTextMargins();
    RECT area = {rect.left + margins.left, rect.top + margins.top, rect.right - margins.right,
                 rect.bottom - margins.bottom};
    UINT format = DT_WORDBREAK;
    if (wcschr(text, L'\t') != NULL)
        format |= DT_EXPANDTABS;
    // Created for each call and deleted at the end, once oldFont is back in the DC. If creation
    // fails, m_fontDefault is selected instead, and that one must not be deleted here.
    HFONT font = CreateGroupCaptionFont();
    HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), font != NULL ? (HGDIOBJ)font : m_fontDefault.GetSafeHandle());
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc.SetTextColor(GetColor(1023 + hot + 2 * special, source));
    // DT_CALCRECT overwrites its rectangle, so a copy is measured. The width of area decides where
    // lines wrap.
    RECT measured = area;
    ::DrawTextW(dc.GetSafeHdc(), text, -1, &measured, format | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    // Text 16 high in an area 30 high starts 7 below the top. Text 40 high would start 5 above it;
    // the intersection moves the start back to the area's top, so the overflow is lost at the
    // bottom.
    RECT placed = {area.left, area.top + (area.bottom - area.top - height) / 2,
                   area.left + (measured.right - measured.left), 0};
    placed.bottom = placed.top + height;
    ::IntersectRect(&placed, &placed, &area);
    if (!::IsRectEmpty(&placed))
        ::DrawTextW(dc.GetSafeHdc(), text, -1, &placed, format);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    ::SelectObject(dc.GetSafeHdc(), oldFont);
    if (font != NULL)
        ::DeleteObject(font);
}

RECT CExtPaintManager::GetGroupPaneMarginRect()
{
    return MarginRect(12, 9, 12, 12);
}

RECT CExtPaintManagerOffice2003::GetGroupPaneMarginRect()
{
    // High contrast takes the XP metrics, in step with PaintGroupCaption and the text margins,
    // which switch on the same test.
    return IsHighContrast() ? CExtPaintManagerXP::GetGroupPaneMarginRect() : MarginRect(5, 9, 0, 7);
}

int CExtPaintManagerXP::GetGroupPaneSecondMetric()
{
    return 18;
}

RECT CExtPaintManager::GetGroupCaptionTextMargins()
{
    return MarginRect(13, 0, 2, 0);
}

RECT CExtPaintManagerXP::GetGroupCaptionTextMargins()
{
    return MarginRect(0, 0, 2, 0);
}

RECT CExtPaintManagerOffice2003::GetGroupCaptionTextMargins()
{
    return IsHighContrast() ? CExtPaintManagerXP::GetGroupCaptionTextMargins() : MarginRect(10, 0, 2, 0);
}

// Gives a bold copy of the system's icon title font, or failing that of m_fontDefault, or NULL
// when neither can be made. The caller deletes the font.
HFONT CExtPaintManager::CreateGroupCaptionFont()
{
    LOGFONT lf = {};
    HFONT font = NULL;
    if (::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0))
    {
        lf.lfWeight = FW_BOLD;
        font = ::CreateFontIndirect(&lf);
    }
    if (font == NULL && m_fontDefault.GetSafeHandle() != NULL && m_fontDefault.GetLogFont(&lf) != 0)
    {
        lf.lfWeight = FW_BOLD;
        font = ::CreateFontIndirect(&lf);
    }
    return font;
}

HFONT CExtPaintManagerOffice2003::CreateGroupCaptionFont()
{
    if (IsHighContrast())
        return CExtPaintManager::CreateGroupCaptionFont();
    LOGFONT lf = {};
    HFONT font = NULL;
    if (::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0))
    {
        lstrcpyn(lf.lfFaceName, _T("Tahoma"), LF_FACESIZE);
        lf.lfWeight = FW_BOLD;
        // A positive height asks for a character cell of 18, internal leading included; a negative
        // one would measure the characters alone.
        lf.lfHeight = 18;
        font = ::CreateFontIndirect(&lf);
    }
    // Unlike the base version, this fallback copies the default font without making it bold.
    if (font == NULL && m_fontDefault.GetSafeHandle() != NULL && m_fontDefault.GetLogFont(&lf) != 0)
        font = ::CreateFontIndirect(&lf);
    return font;
}
