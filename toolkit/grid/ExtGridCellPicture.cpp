/*
 * Paints, measures, compares, copies and stores grid cells that show a bitmap. The base class does
 * this work through two virtuals, OwnsBitmap and GetBitmap, which the owning and the referencing
 * cell answer differently. Drawing and comparing go through ShownBitmap, so a missing bitmap and
 * an empty one are handled alike. Emptying, copying and loading change a bitmap only when the cell
 * owns it; a referenced one is left as it is. Painting enters at PaintText, which may put a memory
 * surface in between, and ends in PaintPicture.
 */
#include "ExtGridCellPicture.h"

#include <olectl.h>

#include "paint/PaintManager.h"

IMPLEMENT_SERIAL(CExtGridCellPictureBase, CExtGridCellEx, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellPicture, CExtGridCellPictureBase, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtGridCellPictureRef, CExtGridCellPictureBase, VERSIONABLE_SCHEMA | 1)

EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellPictureBase)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellPicture)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellPictureRef)

namespace
{
// The non-themed selection, focus and hover highlights.
const DWORD kPlainHighlights = 0x1C00;

// The stretch mode for the picture while it is drawn: the toolkit's one
// half-tone switch, which tiled and stretched pictures follow as well.
class StretchModeScope
{
public:
    // Saves the previous mode of the device context and puts it back on leaving the scope, so the
    // context must outlive this object.
    explicit StretchModeScope(HDC hDC)
        : m_hDC(hDC), m_nOld(::SetStretchBltMode(hDC, g_PaintManagerHolder.m_bOsNT ? HALFTONE : COLORONCOLOR))
    {
    }
    ~StretchModeScope() { ::SetStretchBltMode(m_hDC, m_nOld); }

private:
    HDC m_hDC;
    int m_nOld;
};

// Display mode 0: where the bitmap lands, moved by the alignment styles.
CRect NaturalRect(const CRect& rcText, CSize size, DWORD dwStyle)
{
    // Starts at the top left in full size, then shifts by the room left over. A bitmap 40 wide in
    // a cell 100 wide moves by 60 for right and by 30 for centre; one 140 wide moves by -20 for
    // centre. Left and top need no shift.
    CRect rc(rcText.TopLeft(), size);
    switch (dwStyle & __EGCS_TA_HORZ_MASK)
    {
    case __EGCS_TA_HORZ_RIGHT:
        rc.OffsetRect(rcText.Width() - size.cx, 0);
        break;
    case __EGCS_TA_HORZ_CENTER:
        rc.OffsetRect((rcText.Width() - size.cx) / 2, 0);
        break;
    }
    switch (dwStyle & __EGCS_TA_VERT_MASK)
    {
    case __EGCS_TA_VERT_BOTTOM:
        rc.OffsetRect(0, rcText.Height() - size.cy);
        break;
    case __EGCS_TA_VERT_CENTER:
        rc.OffsetRect(0, (rcText.Height() - size.cy) / 2);
        break;
    }
    // Keeps the result inside the cell. Without any overlap it becomes empty, which PaintPicture
    // takes as nothing to draw.
    rc.IntersectRect(&rc, &rcText);
    return rc;
}
} // namespace

CExtGridCellPictureBase::CExtGridCellPictureBase(CExtGridDataProvider* pDataProvider)
    : CExtGridCellEx(pDataProvider), m_dwDrawMode(DM_NATURAL)
{
    ModifyStyle(__EGCS_READ_ONLY, 0);
}

bool CExtGridCellPictureBase::OwnsBitmap() const
{
    return false;
}

CExtBitmap* CExtGridCellPictureBase::GetBitmap() const
{
    return NULL;
}

CExtBitmap* CExtGridCellPictureBase::ShownBitmap() const
{
    CExtBitmap* pBitmap = GetBitmap();
    return pBitmap != NULL && !pBitmap->IsEmpty() ? pBitmap : NULL;
}

// Answers false whatever the bitmap holds, so code that needs an image has to test ShownBitmap
// instead.
bool CExtGridCellPictureBase::IsEmpty() const
{
    return false;
}

void CExtGridCellPictureBase::SetEmpty(bool bEmpty)
{
    // The bitmap goes first: the change hook of an owned bitmap removes the empty style, so the
    // base call that sets the state has to come last.
    CExtBitmap* pBitmap = OwnsBitmap() ? GetBitmap() : NULL;
    if (bEmpty && pBitmap != NULL)
        pBitmap->Empty();
    CExtGridCellEx::SetEmpty(bEmpty);
}

void CExtGridCellPictureBase::CopyFrom(const CExtGridCell& other)
{
    CExtGridCellEx::CopyFrom(other);
    CExtBitmap* pBitmap = OwnsBitmap() ? GetBitmap() : NULL;
    if (pBitmap == NULL)
        return;
    pBitmap->Empty();
    const CExtGridCellPictureBase* pOther =
        DYNAMIC_DOWNCAST(CExtGridCellPictureBase, const_cast<CExtGridCell*>(&other));
    // A source of another cell kind has no picture to give: the bitmap stays empty and the mode
    // returns to natural.
    if (pOther == NULL)
    {
        m_dwDrawMode = DM_NATURAL;
        return;
    }
    m_dwDrawMode = pOther->m_dwDrawMode;
    // The source may own or reference its bitmap, as ShownBitmap asks the virtual GetBitmap.
    // Without an image there, this cell stays emptied.
    if (CExtBitmap* pSource = pOther->ShownBitmap())
        pBitmap->AssignFromOther(*pSource);
}

// Sorts a cell without an image before one with an image, then by the squared diagonal, then by
// the base class. Pixels are not looked at: 30 x 40 and 40 x 30 both give 2500 and so fall through
// to the base comparison.
int CExtGridCellPictureBase::Compare(const CExtGridCell& other, DWORD dwStyleMask, DWORD dwStyleExMask) const
{
    const CExtGridCellPictureBase* pOther =
        DYNAMIC_DOWNCAST(CExtGridCellPictureBase, const_cast<CExtGridCell*>(&other));
    if (pOther != NULL)
    {
        CExtBitmap* a = ShownBitmap();
        CExtBitmap* b = pOther->ShownBitmap();
        if ((a != NULL) != (b != NULL))
            return a != NULL ? 1 : -1;
        if (a != NULL)
        {
            CSize sa = a->GetSize(), sb = b->GetSize();
            // Widened before multiplying, since a side of 50000 squared already exceeds 32 bits
            // signed.
            LONGLONG da = (LONGLONG)sa.cx * sa.cx + (LONGLONG)sa.cy * sa.cy;
            LONGLONG db = (LONGLONG)sb.cx * sb.cx + (LONGLONG)sb.cy * sb.cy;
            if (da != db)
                return da < db ? -1 : 1;
        }
    }
    return CExtGridCellEx::Compare(other, dwStyleMask, dwStyleExMask);
}

void CExtGridCellPictureBase::GetVariant(VARIANT& varCopy) const
{
    // Frees what the variant held, so the caller must pass an initialised one. Each early return
    // below leaves it as VT_EMPTY.
    VariantClear(&varCopy);
    CExtBitmap* pBitmap = ShownBitmap();
    if (pBitmap == NULL)
        return;
    HBITMAP hBitmap = pBitmap->CreateHBITMAP(NULL, false);
    if (hBitmap == NULL)
        return;
    PICTDESC desc = {};
    desc.cbSizeofstruct = sizeof(desc);
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = hBitmap;
    IPictureDisp* pDisp = NULL;
    // TRUE hands the bitmap handle to the picture object, which deletes it with itself. If no
    // object comes back, the handle is still ours and is deleted here.
    if (FAILED(::OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, (void**)&pDisp)) || pDisp == NULL)
    {
        ::DeleteObject(hBitmap);
        return;
    }
    // The reference from the creation call passes to the variant; the caller releases it with
    // VariantClear.
    varCopy.vt = VT_DISPATCH;
    varCopy.pdispVal = pDisp;
}

// Stored order: base data, draw mode, a flag, and the bitmap only when bit 0 of the flag is set. A
// referencing cell writes 0, so its picture does not travel with it. Loading must read in the same
// order.
void CExtGridCellPictureBase::Serialize(CArchive& ar)
{
    CExtGridCellEx::Serialize(ar);
    CExtBitmap* pOwned = OwnsBitmap() ? GetBitmap() : NULL;
    if (ar.IsStoring())
    {
        ar << (DWORD)m_dwDrawMode;
        bool bHas = pOwned != NULL && !pOwned->IsEmpty();
        ar << (DWORD)(bHas ? 1 : 0);
        if (bHas)
            pOwned->Serialize(ar);
        return;
    }
    // Emptied before the flag is looked at; otherwise a record without a bitmap would leave the
    // old picture in place.
    if (pOwned != NULL)
        pOwned->Empty();
    DWORD dwMode = 0, dwFlag = 0;
    ar >> dwMode >> dwFlag;
    m_dwDrawMode = dwMode;
    if ((dwFlag & 1) == 0)
        return;
    if (pOwned != NULL)
    {
        pOwned->Serialize(ar);
        return;
    }
    // The stored bitmap must still be read past.
    CExtBitmap skipped;
    skipped.Serialize(ar);
}

CSize CExtGridCellPictureBase::Measure(const CExtGridWnd& wndGrid, CDC& dc, LONG nVisibleColNo, LONG nVisibleRowNo,
                                       LONG nColNo, LONG nRowNo, INT nColType, INT nRowType, DWORD dwAreaFlags,
                                       DWORD dwHelperPaintFlags) const
{
    if (IsUndefined())
        return CExtGridCellEx::Measure(wndGrid, dc, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType,
                                       dwAreaFlags, dwHelperPaintFlags);
    CExtBitmap* pBitmap = ShownBitmap();
    CSize size = pBitmap != NULL ? pBitmap->GetSize() : CSize(0, 0);
    // Two pixels of margin on each side: a 30 x 20 bitmap asks for 34 x 24, a cell without one for
    // 4 x 4. The draw mode plays no part here, unlike in MeasureText.
    return CSize(size.cx + 4, size.cy + 4);
}

CSize CExtGridCellPictureBase::MeasureText(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType,
                                           INT nRowType, DWORD dwHelperPaintFlags) const
{
    if (IsUndefined())
        return CExtGridCellEx::MeasureText(wndGrid, dc, nColNo, nRowNo, nColType, nRowType, dwHelperPaintFlags);
    CExtBitmap* pBitmap = ShownBitmap();
    // A stretched picture asks for no room of its own.
    if (pBitmap == NULL || (m_dwDrawMode != DM_NATURAL && m_dwDrawMode != DM_TILE))
        return CSize(0, 0);
    return pBitmap->GetSize();
}

void CExtGridCellPictureBase::PaintText(const CExtGridWnd&, CDC& dc, LONG, LONG, INT, INT, const RECT& rcCellText,
                                        DWORD, DWORD dwHelperPaintFlags) const
{
    CRect rcText(rcCellText);
    if (!dc.RectVisible(&rcText) || IsUndefined() || ShownBitmap() == NULL)
        return;
    if ((dwHelperPaintFlags & kPlainHighlights) == 0)
    {
        PaintPicture(dc, rcText);
        return;
    }
    // Over a highlight the picture goes through a memory surface that holds
    // what is painted there already.
    CDC dcMem;
    CBitmap bmp;
    // If the surface can't be made, the picture is drawn directly rather than left out.
    if (!dcMem.CreateCompatibleDC(&dc) || !bmp.CreateCompatibleBitmap(&dc, rcText.Width(), rcText.Height()))
    {
        PaintPicture(dc, rcText);
        return;
    }
    CBitmap* pOld = dcMem.SelectObject(&bmp);
    // Brings the painted highlight along, so that transparent parts of the picture blend with it
    // and not with the undefined content of a new bitmap.
    dcMem.BitBlt(0, 0, rcText.Width(), rcText.Height(), &dc, rcText.left, rcText.top, SRCCOPY);
    PaintPicture(dcMem, CRect(CPoint(0, 0), rcText.Size()));
    dc.BitBlt(rcText.left, rcText.top, rcText.Width(), rcText.Height(), &dcMem, 0, 0, SRCCOPY);
    // The bitmap must leave the context before both are destroyed, as GDI does not delete a
    // selected bitmap.
    dcMem.SelectObject(pOld);
}

void CExtGridCellPictureBase::PaintPicture(CDC& dc, const RECT& rcTextIn) const
{
    CRect rcText(rcTextIn);
    CExtBitmap* pBitmap = ShownBitmap();
    // Tested again because this method is public and can be called without PaintText.
    if (pBitmap == NULL || IsUndefined())
        return;
    CSize size = pBitmap->GetSize();
    const CRect rcNoMargins(0, 0, 0, 0);
    switch (m_dwDrawMode)
    {
    case DM_NATURAL:
    {
        CRect rcDst = NaturalRect(rcText, size, GetStyle());
        if (rcDst.IsRectEmpty() || !dc.RectVisible(&rcDst))
            return;
        StretchModeScope mode(dc.GetSafeHdc());
        pBitmap->AlphaBlendRects(dc.GetSafeHdc(), rcDst, CRect(CPoint(0, 0), size), 255);
        break;
    }
    case DM_TILE:
    case DM_STRETCH:
        // Both modes get the whole cell rectangle, so the alignment styles have no effect on them.
        pBitmap->AlphaBlendSkinParts(dc.GetSafeHdc(), rcText, rcNoMargins, m_dwDrawMode == DM_TILE ? 5 : 2, true, true,
                                     255);
        break;
    }
}

HWND CExtGridCellPictureBase::CreateInplaceControl(CExtGridWnd&, LONG, LONG, LONG, LONG, INT, INT, const RECT&,
                                                   const RECT&, const RECT&, LONG, LONG)
{
    return NULL;
}

void CExtGridCellPicture::CExtBitmapInternal::OnContentChanged()
{
    CExtBitmap::OnContentChanged();
    m_cell.ModifyStyleEx(0, __EGCS_EX_EMPTY);
}

CExtGridCellPicture::CExtGridCellPicture(CExtGridDataProvider* pDataProvider)
    : CExtGridCellPictureBase(pDataProvider), m_bitmap(*this)
{
}

CExtGridCellPicture::~CExtGridCellPicture()
{
    // Done while the cell is still whole, since the bitmap's change hook writes to the cell's
    // styles.
    m_bitmap.Empty();
}

bool CExtGridCellPicture::OwnsBitmap() const
{
    return true;
}

CExtBitmap* CExtGridCellPicture::GetBitmap() const
{
    // The member is mutable, so even a const cell hands out a bitmap that can be changed.
    return &m_bitmap;
}

CExtGridCellPictureRef::CExtGridCellPictureRef(CExtGridDataProvider* pDataProvider, CExtBitmap* pBitmap)
    : CExtGridCellPictureBase(pDataProvider), m_pBitmapRef(pBitmap)
{
}

CExtGridCellPictureRef::~CExtGridCellPictureRef()
{
    // Drops the pointer without deleting the bitmap, which belongs to someone else.
    m_pBitmapRef = NULL;
}

CExtBitmap* CExtGridCellPictureRef::GetBitmap() const
{
    return m_pBitmapRef;
}

void CExtGridCellPictureRef::SetBitmapRef(CExtBitmap* pBitmap)
{
    // The former bitmap is not released and no repaint is asked for; both are up to the caller.
    // Null leaves the cell without a picture.
    m_pBitmapRef = pBitmap;
}
