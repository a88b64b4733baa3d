/*
 * Gives painting code a memory bitmap that stands in for an area of a target DC and copies it back
 * in one blit; it also cuts an image list from a bitmap resource. InitBuffer either borrows the
 * target's handles or builds a buffer whose mapping makes the target's logical coordinates work
 * unchanged, then fills it. FlushBuffer copies the area back and returns the object to idle, and
 * the destructor calls it before it frees bitmap and DC. Right-to-left targets take a separate
 * path through the two helpers below, which work in device units.
 */
#include "MemoryDC.h"

#include <algorithm>
#include <utility>

namespace
{

// The logical area in device units of a mirrored DC: logical x maps to device
// (width - 1 - x), so the exclusive right edge lands one column to the left.
RECT MirroredDeviceRect(HDC h, const RECT& area)
{
    POINT p[2] = {{area.left, area.top}, {area.right, area.bottom}};
    ::LPtoDP(h, p, 2);
    // Adding 1 to both x values turns the mirrored edges back into a half-open range. On a DC 100
    // wide, logical 0..10 maps to 99 and 89, which gives device columns 90 up to but not including
    // 100: ten columns.
    RECT d = {std::min(p[0].x, p[1].x) + 1, std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x) + 1,
              std::max(p[0].y, p[1].y)};
    return d;
}

// A copy between two mirrored DCs in device units with their mappings set
// aside: a blit between mirrored DCs is off by one column at the area's edge.
void BlitMirrored(HDC dst, HDC src, const RECT& area, bool toBufferOrigin = false)
{
    // Both rectangles must be computed before the loop below resets the mappings, because LPtoDP
    // depends on them.
    RECT s = MirroredDeviceRect(src, area);
    // With toBufferOrigin the destination is the buffer's corner. FillArea needs this because it
    // has already reset the buffer's mapping, so converting the area through that DC would not
    // mirror it.
    RECT d = toBufferOrigin ? RECT{0, 0, s.right - s.left, s.bottom - s.top} : MirroredDeviceRect(dst, area);
    int savedDst = ::SaveDC(dst), savedSrc = ::SaveDC(src);
    for (HDC h : {dst, src})
    {
        ::SetLayout(h, 0);
        ::SetMapMode(h, MM_TEXT);
        ::SetWindowOrgEx(h, 0, 0, NULL);
        ::SetViewportOrgEx(h, 0, 0, NULL);
    }
    ::BitBlt(dst, d.left, d.top, d.right - d.left, d.bottom - d.top, src, s.left, s.top, SRCCOPY);
    ::RestoreDC(src, savedSrc);
    ::RestoreDC(dst, savedDst);
}

} // namespace

CExtMemoryDC::CExtMemoryDC()
    : m_pOldBitmap(NULL), m_pTarget(NULL), m_rcArea(), m_bBuffered(false), m_pDibBits(NULL), m_rcDevice(),
      m_bMirrored(false)
{
}

CExtMemoryDC::CExtMemoryDC(CDC* target, const RECT* area, DWORD flags)
    : m_pOldBitmap(NULL), m_pTarget(NULL), m_rcArea(), m_bBuffered(false), m_pDibBits(NULL), m_rcDevice(),
      m_bMirrored(false)
{
    // A null target leaves the object idle, and InitBuffer can be called later.
    if (target != NULL)
        InitBuffer(target, area, flags);
}

CExtMemoryDC::~CExtMemoryDC()
{
    // The order matters: the flush deselects the bitmap so that it can be deleted, and it clears
    // borrowed handles so that the DeleteDC below never destroys the target's DC.
    FlushBuffer(true);
    m_bitmap.DeleteObject();
    if (m_hDC != NULL)
        DeleteDC();
}

bool CExtMemoryDC::CreateBufferBitmap(DWORD flags, int width, int height)
{
    // Black and white is tested first, so it wins when the DIB flag is set as well.
    if (flags & MDCOPT_FORCE_BLACK_WHITE)
        return m_bitmap.CreateBitmap(width, height, 1, 1, NULL) != FALSE;
    if (flags & MDCOPT_FORCE_DIB)
    {
        BITMAPINFOHEADER bih = {};
        bih.biSize = sizeof bih;
        bih.biWidth = (flags & MDCOPT_RTL_COMPATIBILITY) ? -width : width;
        bih.biHeight = (flags & MDCOPT_DIB_NEGATIVE_HEIGHT) ? -height : height;
        bih.biPlanes = 1;
        bih.biBitCount = 32;
        bih.biCompression = BI_RGB;
        bih.biSizeImage = (DWORD)width * (DWORD)height;
        void* bits = NULL;
        HBITMAP h = ::CreateDIBSection(m_hDC, (BITMAPINFO*)&bih, DIB_RGB_COLORS, &bits, NULL, 0);
        if (h == NULL || bits == NULL)
        {
            if (h != NULL)
                ::DeleteObject(h);
            return false;
        }
        // The bits belong to the bitmap, so nobody frees this pointer; FlushBuffer just forgets
        // it.
        m_pDibBits = bits;
        return m_bitmap.Attach(h) != FALSE;
    }
    // Made compatible with the target, not with the memory DC: a new memory DC holds a monochrome
    // bitmap and would yield a monochrome buffer.
    return m_bitmap.CreateCompatibleBitmap(m_pTarget, width, height) != FALSE;
}

void CExtMemoryDC::InitBuffer(CDC* target, const RECT* area, DWORD flags)
{
    if (target == NULL || target->GetSafeHdc() == NULL)
        return;
    m_pTarget = target;
    if (area != NULL)
        m_rcArea = *area;
    else
        target->GetClipBox(&m_rcArea);
    // A printing target is drawn on directly unless MDCOPT_FORCE_BUFFER is set as well as
    // MDCOPT_TO_MEMORY.
    m_bBuffered = (flags & MDCOPT_TO_MEMORY) && ((flags & MDCOPT_FORCE_BUFFER) || !target->IsPrinting());
    if (!m_bBuffered)
    {
        // Drawing goes straight to the target through its own handles.
        m_hDC = target->m_hDC;
        m_hAttribDC = target->m_hAttribDC;
        FillArea(flags);
        return;
    }
    CreateCompatibleDC((flags & MDCOPT_FORCE_BUFFER) ? NULL : target);
    DWORD layout = 0;
    if (!(flags & MDCOPT_NO_COPY_OPT))
    {
        layout = target->GetLayout();
        if (layout == GDI_ERROR)
            layout = 0;
        m_bMirrored = (layout & LAYOUT_RTL) != 0;
        // Mirroring reverses x, so the edges are swapped to come out ordered in device units. On a
        // DC 100 wide, 0..10 is passed as 10..0 and becomes 89..99.
        if (m_bMirrored)
            std::swap(m_rcArea.left, m_rcArea.right);
        target->LPtoDP(&m_rcArea);
    }
    m_rcDevice = m_rcArea;
    int width = abs(m_rcArea.right - m_rcArea.left), height = abs(m_rcArea.bottom - m_rcArea.top);
    // On failure m_pOldBitmap stays null, which tells FlushBuffer that there is nothing to copy or
    // deselect.
    if (!CreateBufferBitmap(flags, width, height))
        return; // no buffer selected: drawing goes nowhere
    m_pOldBitmap = SelectObject(&m_bitmap);
    if (!(flags & MDCOPT_NO_COPY_OPT))
    {
        // Set once the buffer is selected: a mirrored DC mirrors over its bitmap's width.
        SetLayout(layout);
        SetMapMode(target->GetMapMode());
        // Takes the area back to logical units, undoing the LPtoDP above; the swap that follows
        // undoes the earlier one. The origin is then shifted so that, for an area starting at (50,
        // 20) in MM_TEXT, drawing at (50, 20) lands on the buffer's first pixel.
        target->DPtoLP(&m_rcArea);
        if (m_bMirrored)
            std::swap(m_rcArea.left, m_rcArea.right);
        // A mirrored DC takes the shift as a viewport origin: Wine turns a window origin the wrong way.
        if (m_bMirrored)
            SetViewportOrg(-m_rcArea.left, -m_rcArea.top);
        else
            SetWindowOrg(m_rcArea.left, m_rcArea.top);
    }
    FillArea(flags);
}

void CExtMemoryDC::FillArea(DWORD flags)
{
    CRect rc(m_rcArea);
    if (!(flags & (MDCOPT_FILL_BITS | MDCOPT_FILL_SURFACE)))
        return;
    if (m_bMirrored && m_bBuffered)
    {
        // In device units: opaque rectangles and blits of mirrored DCs miss the area's first column.
        int saved = ::SaveDC(m_hDC);
        ::SetLayout(m_hDC, 0);
        ::SetViewportOrgEx(m_hDC, 0, 0, NULL);
        ::SetWindowOrgEx(m_hDC, 0, 0, NULL);
        ::SetMapMode(m_hDC, MM_TEXT);
        RECT all = {0, 0, rc.Width(), rc.Height()};
        if (flags & MDCOPT_FILL_BITS)
            BlitMirrored(m_hDC, m_pTarget->m_hDC, m_rcArea, true);
        else
        {
            COLORREF old = ::SetBkColor(m_hDC, m_pTarget->GetBkColor());
            ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, &all, NULL, 0, NULL);
            ::SetBkColor(m_hDC, old);
        }
        ::RestoreDC(m_hDC, saved);
        return;
    }
    // Copying the target's pixels takes precedence over the solid fill when both flags are set.
    if (flags & MDCOPT_FILL_BITS)
        BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), m_pTarget, rc.left, rc.top, SRCCOPY);
    else
        FillSolidRect(&rc, m_pTarget->GetBkColor());
}

void CExtMemoryDC::FlushBuffer(bool copyToTarget)
{
    // Makes a second flush harmless, such as the destructor's after an explicit call.
    if (m_pTarget == NULL)
        return;
    if (m_bBuffered)
    {
        CRect rc(m_rcArea);
        if (copyToTarget && m_pOldBitmap != NULL && m_bMirrored)
            BlitMirrored(m_pTarget->m_hDC, m_hDC, m_rcArea, false);
        else if (copyToTarget && m_pOldBitmap != NULL)
            m_pTarget->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), this, rc.left, rc.top, SRCCOPY);
        if (m_pOldBitmap != NULL)
            SelectObject(m_pOldBitmap);
    }
    else
    {
        m_hDC = NULL; // the target's handles are only borrowed
        m_hAttribDC = NULL;
    }
    m_pTarget = NULL;
    m_pOldBitmap = NULL;
    ::SetRectEmpty(&m_rcArea);
    m_bBuffered = false;
    m_pDibBits = NULL;
    m_bMirrored = false;
}

CExtImageList::CExtImageList(UINT bitmapId, int imageWidth, HINSTANCE instance, COLORREF, int)
{
    if (instance == NULL)
        instance = ::AfxGetInstanceHandle();
    if (instance == NULL || imageWidth <= 0)
        return;
    HBITMAP h = (HBITMAP)::LoadImageW(instance, MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0,
                                      LR_CREATEDIBSECTION | LR_DEFAULTSIZE);
    if (h == NULL)
        return;
    BITMAP bm = {};
    // The bitmap is one row of images, so its height is the image height. A strip 96 pixels wide
    // with imageWidth 16 gives 6 images.
    if (::GetObjectW(h, sizeof bm, &bm) != 0 &&
        Create(imageWidth, bm.bmHeight, ILC_COLOR24 | ILC_MASK, bm.bmWidth / imageWidth, 0))
    {
        CBitmap bitmap;
        bitmap.Attach(h);
        Add(&bitmap, RGB(255, 0, 255));
        return; // the wrapper deletes the temporary bitmap
    }
    ::DeleteObject(h);
}
