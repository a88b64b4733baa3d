// Command icons: state images, the generated disabled image, painting by
// state, assignment, scaling, serialisation and the special paints.
#include "ExtCmdIcon.h"

#include "PaintManager.h"
#include "PaintDib32.h"

CExtCmdIcon::CExtCmdIcon() : m_dwFlags(0) {}

CExtCmdIcon::CExtCmdIcon(const CExtCmdIcon& other) : m_dwFlags(0)
{
    AssignFromOther(other);
}

CExtCmdIcon& CExtCmdIcon::operator=(const CExtCmdIcon& other)
{
    AssignFromOther(other);
    return *this;
}

CExtCmdIcon::~CExtCmdIcon()
{
    CExtCmdIcon::Empty();
}

// NULL means there is no separate image: normal, hidden and unknown states all end here, and
// GetStateBitmap then uses the normal image.
CExtBitmap* CExtCmdIcon::StateImage(int state)
{
    switch (state)
    {
    case eStateDisabled:
        return &m_bmpDisabled;
    case eStateHover:
        return &m_bmpHover;
    case eStatePressed:
        return &m_bmpPressed;
    default:
        return NULL;
    }
}

void CExtCmdIcon::AssignFromOther(const CExtCmdIcon& other)
{
    // Without this check Empty would wipe the source before it is copied.
    if (&other == this)
        return;
    Empty();
    m_dwFlags = other.m_dwFlags;
    m_bmpNormal.AssignFromOther(other.m_bmpNormal);
    // Generated images are not copied: they are rebuilt on demand.
    if (m_dwFlags & eFlagDisabledExplicit)
        m_bmpDisabled.AssignFromOther(other.m_bmpDisabled);
    if (m_dwFlags & eFlagHoverExplicit)
        m_bmpHover.AssignFromOther(other.m_bmpHover);
    if (m_dwFlags & eFlagPressedExplicit)
        m_bmpPressed.AssignFromOther(other.m_bmpPressed);
    OnIconChanged();
}

bool CExtCmdIcon::AssignFromHICON(HICON icon, bool keepIcon, bool skipImageList)
{
    Empty();
    if (icon == NULL)
        return false;
    bool ok = m_bmpNormal.AssignFromHICON(icon, skipImageList);
    // The icon is destroyed even when loading failed, unlike the bitmap in AssignFromHBITMAP,
    // which is deleted only on success.
    if (!keepIcon)
        ::DestroyIcon(icon);
    OnIconChanged();
    return ok;
}

bool CExtCmdIcon::AssignFromHBITMAP(HBITMAP bitmap, COLORREF transparent, const RECT* rect, bool keepBitmap)
{
    Empty();
    if (bitmap == NULL)
        return false;
    if (!m_bmpNormal.FromHBITMAP(bitmap, rect, false, false))
    {
        m_bmpNormal.Empty();
        return false; // the handle stays the caller's
    }
    // The key colour is made transparent through alpha, so the image is converted to 32 bits
    // first. If the conversion fails, the keying is skipped and the method still returns true.
    if (transparent != COLORREF(-1) && m_bmpNormal.Make32())
        m_bmpNormal.SetAlphaForColorRange(transparent, 0, 0);
    if (!keepBitmap)
        ::DeleteObject(bitmap);
    OnIconChanged();
    return true;
}

bool CExtCmdIcon::IsEmpty() const
{
    return m_bmpNormal.IsEmpty();
}

void CExtCmdIcon::Empty()
{
    m_dwFlags = 0;
    m_bmpNormal.Empty();
    m_bmpDisabled.Empty();
    m_bmpHover.Empty();
    m_bmpPressed.Empty();
    OnIconChanged();
}

// The stream holds the flags, the normal image, then the explicit state images in the order
// disabled, hover, pressed. The flags tell the loader which images follow, so both halves must
// keep the same order: flags 0x5 means normal, disabled, pressed.
void CExtCmdIcon::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_dwFlags;
        m_bmpNormal.Serialize(ar);
        if (m_dwFlags & eFlagDisabledExplicit)
            m_bmpDisabled.Serialize(ar);
        if (m_dwFlags & eFlagHoverExplicit)
            m_bmpHover.Serialize(ar);
        if (m_dwFlags & eFlagPressedExplicit)
            m_bmpPressed.Serialize(ar);
        return;
    }
    Empty();
    DWORD flags = 0;
    ar >> flags;
    // Unknown bits are dropped, so only the three explicit flags get into the icon.
    m_dwFlags = flags & (eFlagDisabledExplicit | eFlagHoverExplicit | eFlagPressedExplicit);
    m_bmpNormal.Serialize(ar);
    if (flags & eFlagDisabledExplicit)
        m_bmpDisabled.Serialize(ar);
    if (flags & eFlagHoverExplicit)
        m_bmpHover.Serialize(ar);
    if (flags & eFlagPressedExplicit)
        m_bmpPressed.Serialize(ar);
    OnIconChanged();
}

CSize CExtCmdIcon::GetSize() const
{
    return m_bmpNormal.GetSize();
}

void CExtCmdIcon::ResetStateImages()
{
    ClearStateImages();
}

// Emptying an image is what leads to its rebuilding: GetStateBitmap calls SyncStateImages when it
// finds the image empty. Explicit images are kept, since they cannot be derived from the normal
// one.
void CExtCmdIcon::ClearStateImages()
{
    if (!(m_dwFlags & eFlagDisabledExplicit))
        m_bmpDisabled.Empty();
    if (!(m_dwFlags & eFlagHoverExplicit))
        m_bmpHover.Empty();
    if (!(m_dwFlags & eFlagPressedExplicit))
        m_bmpPressed.Empty();
}

// Hook for derived classes, called after the images change. Empty calls it too, so a successful
// load notifies twice: once when emptied and once with the new content.
void CExtCmdIcon::OnIconChanged() {}

// With a paint manager the work is left to it, and its answer says whether anything changed.
// Without one, only the disabled image is built here; hover and pressed fall back to the normal
// image in GetStateBitmap unless they are explicit.
void CExtCmdIcon::SyncStateImages(CExtPaintManager* pm)
{
    if (IsEmpty())
        return;
    if (pm != NULL)
    {
        if (pm->SyncIconStateImages(this))
            OnIconChanged();
        return;
    }
    if (m_dwFlags & eFlagDisabledExplicit)
        return;
    // Grey in the hue of the button face, at half the alpha.
    m_bmpDisabled.AssignFromOther(m_bmpNormal);
    m_bmpDisabled.Make32();
    m_bmpDisabled.MakeMono(::GetSysColor(COLOR_BTNFACE));
    m_bmpDisabled.AdjustAlpha(-0.5);
    OnIconChanged();
}

// Generated images hold colours fixed when they were built, so they are dropped and rebuilt. The
// other system-change handlers end here too.
void CExtCmdIcon::OnSysColorChange(CExtPaintManager* pm)
{
    ClearStateImages();
    SyncStateImages(pm);
}

void CExtCmdIcon::OnSettingChange(CExtPaintManager* pm, UINT, LPCTSTR)
{
    OnSysColorChange(pm);
}

void CExtCmdIcon::OnDisplayChange(CExtPaintManager* pm, INT, INT, INT)
{
    OnSysColorChange(pm);
}

void CExtCmdIcon::OnThemeChanged(CExtPaintManager* pm, WPARAM, LPARAM)
{
    OnSysColorChange(pm);
}

bool CExtCmdIcon::Scale(const SIZE& size)
{
    if (IsEmpty() || size.cx < 1 || size.cy < 1)
        return false;
    // Only the normal image's size is compared; when it differs, the state images are brought to
    // the new size too, whatever their own size was.
    if (GetSize() == CSize(size))
        return true;
    CExtBitmap* images[4] = {&m_bmpNormal, &m_bmpDisabled, &m_bmpHover, &m_bmpPressed};
    for (CExtBitmap* image : images)
        if (!image->IsEmpty() && !image->Scale(size.cx, size.cy))
            return false;
    OnIconChanged();
    return true;
}

void CExtCmdIcon::AssignScaled(const CExtCmdIcon& source, const SIZE& size)
{
    // Checked before anything is emptied: an empty source or size leaves this icon as it was.
    if (source.IsEmpty() || size.cx <= 0 || size.cy <= 0)
        return;
    Empty();
    AssignFromOther(source);
    Scale(size);
}

bool CExtCmdIcon::CreateCheckMarkIcon(CExtPaintManager* pm, COLORREF glyph, COLORREF background, int width, int height)
{
    return CreateGlyphIcon(pm, glyph, background, width, height, false);
}

bool CExtCmdIcon::CreateRadioDotIcon(CExtPaintManager* pm, COLORREF glyph, COLORREF background, int width, int height)
{
    return CreateGlyphIcon(pm, glyph, background, width, height, true);
}

// Draws the glyph on a solid background in an off-screen bitmap, then loads that with the
// background as the key colour, so only the glyph stays visible. A bad size leaves the icon
// untouched; later failures leave it empty.
bool CExtCmdIcon::CreateGlyphIcon(CExtPaintManager* pm, COLORREF glyph, COLORREF background, int width, int height,
                                  bool radio)
{
    if (width <= 0 || height <= 0)
        return false;
    Empty();
    if (glyph == COLORREF(-1))
        glyph = pm != NULL ? pm->GetColor(1015) : ::GetSysColor(COLOR_BTNTEXT);
    // The background must differ from the glyph, or keying it out would erase the glyph as well.
    if (background == COLORREF(-1))
        background = glyph == RGB(255, 0, 255) ? RGB(128, 255, 128) : RGB(255, 0, 255);
    CDC dc;
    if (!dc.CreateCompatibleDC(NULL))
        return false;
    DWORD* bits = NULL;
    HBITMAP section = zvpaint::CreateDib32(dc.GetSafeHdc(), width, -height, &bits);
    if (section == NULL || bits == NULL)
        return false;
    // The old bitmap is put back before the section is loaded, since GDI bitmaps must not be
    // deleted while selected into a DC.
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), section);
    // The glyph starts at half the size less 3, so at 5, 5 in a 16 x 16 icon.
    dc.FillSolidRect(0, 0, width, height, background);
    if (radio)
        CExtPaintManager::PaintRadioDot(dc, width / 2 - 3, height / 2 - 3, glyph);
    else
        CExtPaintManager::PaintCheckMark(dc, width / 2 - 3, height / 2 - 3, glyph);
    ::SelectObject(dc.GetSafeHdc(), old);
    // On success the section has already been deleted by the call; on failure it is still owned
    // here.
    if (!AssignFromHBITMAP(section, background, NULL, false))
    {
        ::DeleteObject(section);
        return false;
    }
    return true;
}

// Produces an invisible icon that still has a size: the bitmap is filled with the key colour,
// which loading then turns transparent. IsEmpty is false afterwards, since a normal image exists.
bool CExtCmdIcon::CreateEmptyIcon(COLORREF key, int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    Empty();
    if (key == COLORREF(-1))
        key = RGB(255, 0, 255);
    DWORD* bits = NULL;
    HBITMAP section = zvpaint::CreateDib32(NULL, width, -height, &bits);
    if (section == NULL || bits == NULL)
        return false;
    // COLORREF keeps red in the low byte, while a 32-bit DIB pixel keeps blue there. RGB(255, 128,
    // 0) is 0x0080FF as a COLORREF and becomes 0xFF8000.
    DWORD pixel = (DWORD)GetRValue(key) << 16 | (DWORD)GetGValue(key) << 8 | GetBValue(key);
    for (size_t i = 0, n = (size_t)width * (size_t)height; i < n; ++i)
        bits[i] = pixel;
    if (!AssignFromHBITMAP(section, key, NULL, false))
    {
        ::DeleteObject(section);
        return false;
    }
    return true;
}

HICON CExtCmdIcon::ExtractHICON(bool replaceSysColors, COLORREF transparent) const
{
    return IsEmpty() ? NULL : m_bmpNormal.CreateHICON(replaceSysColors, transparent);
}

// Missing state images are requested on first use, with the normal image as fallback. The
// reference is to a member of this icon, so later changes to the icon show through it.
CExtBitmap& CExtCmdIcon::GetStateBitmap(int state, CExtPaintManager* pm)
{
    CExtBitmap* image = StateImage(state);
    if (image == NULL)
        return m_bmpNormal;
    if (image->IsEmpty() && !m_bmpNormal.IsEmpty())
        SyncStateImages(pm);
    return image->IsEmpty() ? m_bmpNormal : *image;
}

// Turns the caller's extent into a real one: negative means the icon's own size, zero means
// nothing to paint. For a 16 x 16 icon, -1 by 32 becomes 16 by 32.
bool CExtCmdIcon::ResolveExtent(HDC hDC, int& width, int& height) const
{
    if (hDC == NULL || IsEmpty() || width == 0 || height == 0)
        return false;
    CSize size = GetSize();
    if (width < 0)
        width = size.cx;
    if (height < 0)
        height = size.cy;
    return true;
}

void CExtCmdIcon::Paint(CExtPaintManager* pm, HDC hDC, int x, int y, int width, int height, int state)
{
    if (state == eStateHidden || !ResolveExtent(hDC, width, height))
        return;
    CExtBitmap& image = GetStateBitmap(state, pm);
    if (image.IsEmpty())
        return;
    // A state image of another size is drawn from its icon-sized top-left part.
    CSize size = GetSize();
    image.AlphaBlend(hDC, x, y, width, height, 0, 0, size.cx, size.cy, 255);
}

// A rectangle without width or height paints nothing; one with right less than left gives a
// negative width, which Paint reads as the icon's own width.
void CExtCmdIcon::PaintRect(CExtPaintManager* pm, HDC hDC, const RECT& rect, int state)
{
    Paint(pm, hDC, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, state);
}

void CExtCmdIcon::PaintCopy(CExtBitmap& copy, HDC hDC, int x, int y, int width, int height)
{
    CSize size = copy.GetSize();
    copy.AlphaBlend(hDC, x, y, width, height, 0, 0, size.cx, size.cy, 255);
}

namespace
{
COLORREF HlsRoundTrip(COLORREF color)
{
    double hue = 0, saturation = 0, lightness = 0;
    CExtBitmap::RGBToHLS(color, &hue, &saturation, &lightness);
    return CExtBitmap::HLSToRGB(hue, lightness, saturation);
}
} // namespace

void CExtCmdIcon::PaintEmbossed(CExtPaintManager*, HDC hDC, COLORREF color, int x, int y, int width, int height)
{
    if (!ResolveExtent(hDC, width, height))
        return;
    color = ::GetNearestColor(hDC, color);
    CExtBitmap a;
    a.AssignFromOther(m_bmpNormal);
    a.AdjustHLS(COLORREF(-1), 0, 0, -0.75, 0);
    a.AdjustHLS(COLORREF(-1), 0, 0, 0.75, 0);
    a.MakeMono(color);
    CExtBitmap b;
    b.AssignFromOther(a);
    b.AdjustHLS(COLORREF(-1), 0, 0, 0.75, 0);
    // The shifted copy goes first and the unshifted one over it, so the lower layer shows only
    // where the upper one does not cover it.
    PaintCopy(b, hDC, x + 1, y + 1, width, height);
    PaintCopy(a, hDC, x, y, width, height);
}

void CExtCmdIcon::PaintSilhouette(CExtPaintManager*, HDC hDC, COLORREF color, int x, int y, int width, int height)
{
    if (!ResolveExtent(hDC, width, height))
        return;
    CExtBitmap copy;
    copy.AssignFromOther(m_bmpNormal);
    copy.Make32();
    copy.AdjustHLS(COLORREF(-1), 0, 0, -1, -1);
    copy.MakeMono(HlsRoundTrip(color));
    copy.AdjustHLS(COLORREF(-1), 0, 0, 0.5, 0);
    PaintCopy(copy, hDC, x, y, width, height);
}

// Takes the same path as PaintSilhouette without its two AdjustHLS steps, again on a copy so the
// icon's own images stay unchanged.
void CExtCmdIcon::PaintTinted(CExtPaintManager*, HDC hDC, COLORREF color, int x, int y, int width, int height)
{
    if (!ResolveExtent(hDC, width, height))
        return;
    CExtBitmap copy;
    copy.AssignFromOther(m_bmpNormal);
    copy.Make32();
    copy.MakeMono(HlsRoundTrip(color));
    PaintCopy(copy, hDC, x, y, width, height);
}

bool CExtCmdIcon::CreateKeyedHBITMAP(HBITMAP* bitmapOut, COLORREF* keyOut, CArray<DWORD, DWORD>* colors, void** bitsOut)
{
    // For an empty icon the call is skipped and the output arguments are not written.
    return !IsEmpty() && m_bmpNormal.CreateKeyedHBITMAP(bitmapOut, keyOut, colors, bitsOut);
}
