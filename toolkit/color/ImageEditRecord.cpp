/*
 * Copies and replaces the bitmaps of one edit state so that each record owns its own handles.
 * RestoreFrom goes through both assign functions, which delete the old bitmap, attach the new one
 * and measure it. EF_EMPTY is kept apart from the handle: assigning a bitmap clears it, while the
 * constructor, DeletePicture and RestoreFrom set it.
 */
#include "ImageEditRecord.h"
#include "ImageSurface.h"
#include "paint/ExtBitmap.h"

CImageEditRecord::CImageEditRecord()
    : Width(0), Height(0), EntryFlags(EF_EMPTY), TransparentColor(CLR_NONE), Reason(0), SelectionWidth(0),
      SelectionHeight(0), SelectionFlags(0), Reserved(0), SelectionRect(0, 0, 0, 0), VacatedRect(0, 0, 0, 0)
{
}

CImageEditRecord::CImageEditRecord(const CImageEditRecord& other, bool copyReason) : CImageEditRecord()
{
    RestoreFrom(other);
    // RestoreFrom leaves Reason alone, so it is decided here.
    Reason = copyReason ? other.Reason : 0;
}

void CImageEditRecord::RestoreFrom(const CImageEditRecord& other)
{
    AssignPicture(other.IsEmpty() ? NULL : DuplicateBitmapHandle((HBITMAP)other.GetSafeHandle()));
    // Assigning NULL leaves EF_EMPTY as it was, so copying an empty record over a filled one has
    // to set it.
    if (other.IsEmpty())
        EntryFlags |= EF_EMPTY;
    TransparentColor = other.TransparentColor;
    AssignSelectionBitmap(
        other.HasSelectionBitmap() ? DuplicateBitmapHandle((HBITMAP)other.SelectionBitmap.GetSafeHandle()) : NULL);
    SelectionWidth = other.SelectionWidth;
    SelectionHeight = other.SelectionHeight;
    SelectionRect = other.SelectionRect;
    VacatedRect = other.VacatedRect;
    SelectionFlags = other.SelectionFlags & SF_FLOATING;
    Reserved = 0;
}

void CImageEditRecord::AssignPicture(HBITMAP bitmap)
{
    // Attach expects an object without a handle, so the old bitmap goes first.
    DeleteObject();
    if (bitmap != NULL)
        Attach(bitmap);
    CSize size = ImageBitmapSize(bitmap);
    Width = size.cx;
    Height = size.cy;
    if (bitmap != NULL)
        EntryFlags &= ~EF_EMPTY;
}

void CImageEditRecord::DeletePicture()
{
    AssignPicture(NULL);
    EntryFlags |= EF_EMPTY;
}

void CImageEditRecord::AssignSelectionBitmap(HBITMAP bitmap)
{
    SelectionBitmap.DeleteObject();
    if (bitmap != NULL)
        SelectionBitmap.Attach(bitmap);
    CSize size = ImageBitmapSize(bitmap);
    SelectionWidth = size.cx;
    SelectionHeight = size.cy;
}
