// One complete state of the edited picture: the bitmap (this object), its
// transparent colour, the history reason that produced it, and the selection
// lifted from it. The history keeps full copies of these records.
#pragma once

#include <afxwin.h>

class CImageEditRecord : public CBitmap
{
public:
    enum
    {
        EF_EMPTY = 0x01, // no picture assigned
    };
    enum
    {
        SF_FLOATING = 0x01,        // the selection bitmap is painted over the picture, not yet in it
        SF_VACATED_ERASED = 0x02,  // the area the selection was lifted from has been filled
        SF_FRESH_SELECTION = 0x04, // the selection was made with the selection tool on this record
    };

    CImageEditRecord();
    // Copies pictures as new bitmaps; clears VacatedErased and FreshSelection.
    CImageEditRecord(const CImageEditRecord& other, bool copyReason);

    bool IsEmpty() const { return (EntryFlags & EF_EMPTY) != 0; }
    CRect ImageRect() const { return CRect(0, 0, Width, Height); }
    // Takes ownership of `bitmap` as the picture (NULL keeps the record empty).
    void AssignPicture(HBITMAP bitmap);
    void DeletePicture();
    bool HasSelection() const { return !SelectionRect.IsRectEmpty(); }
    bool HasSelectionBitmap() const { return SelectionBitmap.GetSafeHandle() != NULL; }
    void AssignSelectionBitmap(HBITMAP bitmap);
    void DeleteSelectionBitmap() { AssignSelectionBitmap(NULL); }
    CSize SelectionBitmapSize() const { return CSize(SelectionWidth, SelectionHeight); }
    // Replaces the whole state with a copy of `other`, keeping this Reason.
    void RestoreFrom(const CImageEditRecord& other);

    LONG Width;
    LONG Height;
    BYTE EntryFlags;
    COLORREF TransparentColor;
    UINT Reason;
    CBitmap SelectionBitmap;
    LONG SelectionWidth;
    LONG SelectionHeight;
    BYTE SelectionFlags;
    DWORD Reserved;
    CRect SelectionRect;
    CRect VacatedRect;
};
