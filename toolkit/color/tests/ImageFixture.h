// Pictures for the image editor tests: a filled bitmap and pixel reads.
#pragma once

#include "ImageEditModel.h"
#include "ImageSurface.h"

#include <set>
#include <utility>

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// The caller receives the bitmap and passes it on, for example to SetImageBitmap or the clipboard;
// nothing here deletes it.
inline HBITMAP MakePicture(int cx, int cy, COLORREF colour)
{
    HBITMAP bitmap = ImageCreateBitmap(cx, cy);
    ImageFillRect(bitmap, CRect(0, 0, cx, cy), colour);
    return bitmap;
}

// Pairs of x and y, sorted and without duplicates, so two sets are equal whatever order their
// pixels were found in.
typedef std::set<std::pair<int, int>> PixelSet;

// The pixels of `bitmap` that are not `background`.
inline PixelSet PixelsNot(HBITMAP bitmap, COLORREF background)
{
    PixelSet out;
    CSize size = ImageBitmapSize(bitmap);
    CImageSurfaceDC dc(bitmap);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if (::GetPixel(dc, x, y) != background)
                out.insert(std::make_pair(x, y));
    return out;
}

// Right and bottom are excluded, as in CRect, and an empty rectangle gives an empty set.
inline PixelSet PixelsOfRect(const CRect& rect)
{
    PixelSet out;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            out.insert(std::make_pair(x, y));
    return out;
}

// An editor holding a white 16 x 16 picture.
struct EditorFixture
{
    EditorFixture(int cx = 16, int cy = 16) { model.SetImageBitmap(MakePicture(cx, cy, kWhite)); }
    HBITMAP Picture() const { return model.GetImageBitmap(); }
    COLORREF Pixel(int x, int y) const { return ImageGetPixel(Picture(), x, y); }
    // Sends a full stroke without a handle (-1). The pointer jumps from start to end in one step,
    // so the model has to fill in the pixels between. The result of the press is not looked at.
    void Drag(int tool, CPoint from, CPoint to, UINT button = MK_LBUTTON)
    {
        model.SetTool(tool);
        model.PressPixel(from, -1, button);
        model.DragPixel(to, button);
        model.ReleasePixel(button);
    }
    CImageEditModel model;
};
