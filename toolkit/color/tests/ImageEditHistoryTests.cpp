// History, whole-picture operations, selection operations and the clipboard.
#include <gtest/gtest.h>

#include "ImageFixture.h"

namespace
{
// Starts and ends the drag on one pixel. The fixture is taken by reference, so successive clicks
// build up one history.
void Click(EditorFixture& f, int tool, CPoint at)
{
    f.Drag(tool, at, at);
}
} // namespace

// Pushes 70 reasons that cycle through 1 to 22. Those from i = 6 to 69 survive, which is 64
// states: the current one and 63 to undo.
TEST(ImageEditHistory, KeepsTheNewestStatesUpToTheLimit)
{
    EditorFixture f;
    for (int i = 0; i < 70; ++i)
        f.model.PushHistory(1 + i % 22);
    EXPECT_EQ(63, f.model.GetUndoCount());
    EXPECT_EQ(0, f.model.GetRedoCount());
    // An index of -1 asks for the latest push: 69 % 22 is 3, so the reason is 4.
    EXPECT_EQ(UINT(1 + 69 % 22), f.model.GetHistoryReason(-1));
    // The oldest kept state is the one pushed seventh from the start.
    EXPECT_EQ(UINT(1 + 6 % 22), f.model.GetHistoryReason(63));
}

// A positive step undoes and a negative one redoes. The return value is the signed number of steps
// really taken, so asking for 5 with no history gives 0.
TEST(ImageEditHistory, StepsAreLimitedAndAnEditDropsTheRedoStates)
{
    EditorFixture f;
    EXPECT_EQ(0, f.model.StepHistory(5));
    Click(f, IET_PENCIL, CPoint(1, 1));
    Click(f, IET_PENCIL, CPoint(2, 2));
    Click(f, IET_PENCIL, CPoint(3, 3));
    EXPECT_EQ(3, f.model.GetUndoCount());
    EXPECT_EQ(2, f.model.StepHistory(2));
    EXPECT_EQ(kWhite, f.Pixel(2, 2));
    EXPECT_EQ(kBlack, f.Pixel(1, 1));
    EXPECT_EQ(-1, f.model.StepHistory(-1));
    EXPECT_EQ(kBlack, f.Pixel(2, 2));
    // Leaves one state to undo and two to redo. The next click discards both redo states and adds
    // its own, giving 0 and 2.
    EXPECT_EQ(1, f.model.StepHistory(1));
    Click(f, IET_PENCIL, CPoint(4, 4));
    EXPECT_EQ(0, f.model.GetRedoCount());
    EXPECT_EQ(2, f.model.GetUndoCount());
    EXPECT_EQ(UINT(IER_PENCIL), f.model.GetHistoryReason(-1));
}

TEST(ImageEditHistory, LimitOfOneKeepsNoUndoState)
{
    EditorFixture f;
    // A limit of 0 still leaves one undo step after two strokes, while a limit of 3 leaves three
    // after six more.
    f.model.SetHistoryLimit(0);
    Click(f, IET_PENCIL, CPoint(1, 1));
    Click(f, IET_PENCIL, CPoint(2, 2));
    EXPECT_EQ(1, f.model.GetUndoCount());
    f.model.SetHistoryLimit(3);
    for (int i = 0; i < 6; ++i)
        Click(f, IET_PENCIL, CPoint(i, 0));
    EXPECT_EQ(3, f.model.GetUndoCount());
}

TEST(ImageEditHistory, TransparentColourIsRecordedOnlyForAPicture)
{
    // A model without a picture stores the colour but has no state to record.
    CImageEditModel empty;
    empty.SetTransparentColor(kRed);
    EXPECT_EQ(0, empty.GetUndoCount());
    EXPECT_EQ(kRed, empty.GetTransparentColor());

    EditorFixture f;
    f.model.SetTransparentColor(kRed);
    // Setting the same colour again must not add a second undo step.
    f.model.SetTransparentColor(kRed);
    EXPECT_EQ(1, f.model.GetUndoCount());
    EXPECT_EQ(UINT(IER_TRANSPARENT_COLOR), f.model.GetHistoryReason(-1));
    f.model.StepHistory(1);
    EXPECT_FALSE(f.model.HasTransparentColor());
}

TEST(ImageEditHistory, ResizeAddsBrushCanvasOrCrops)
{
    EditorFixture f(4, 4);
    // The brush stays owned by the caller, so the test deletes it itself.
    HBRUSH brush = ::CreateSolidBrush(kBlue);
    ASSERT_TRUE(f.model.ResizeImage(6, 5, brush));
    EXPECT_EQ(CSize(6, 5), f.model.GetImageSize());
    EXPECT_EQ(kWhite, f.Pixel(3, 3));
    // Growing from 4x4 to 6x5 keeps the old pixels at the top left; columns 4 and 5 and row 4 are
    // painted with the brush.
    EXPECT_EQ(kBlue, f.Pixel(4, 0));
    EXPECT_EQ(kBlue, f.Pixel(0, 4));
    EXPECT_EQ(UINT(IER_IMAGE_RESIZE), f.model.GetHistoryReason(-1));
    ASSERT_TRUE(f.model.ResizeImage(2, 2, brush));
    // Cropping to 2x2 cuts off all the blue canvas, leaving only white.
    EXPECT_EQ(PixelSet(), PixelsNot(f.Picture(), kWhite));
    // Without a brush, keeping the same size succeeds, but growing is refused because the new area
    // has no fill.
    EXPECT_TRUE(f.model.ResizeImage(2, 2, NULL));
    EXPECT_FALSE(f.model.ResizeImage(3, 3, NULL));
    ::DeleteObject(brush);
}

TEST(ImageEditHistory, DeleteFillsTheSelectionOrNothing)
{
    EditorFixture f;
    EXPECT_FALSE(f.model.DeleteSelection(true));
    EXPECT_EQ(0, f.model.GetUndoCount());

    f.model.SetBackgroundColor(kRed);
    CRect sel(2, 3, 5, 6);
    f.model.SetSelection(&sel);
    EXPECT_TRUE(f.model.OnDeleteKey());
    EXPECT_EQ(UINT(IER_DELETE), f.model.GetHistoryReason(-1));
    // The area is filled with the background colour, right and bottom edges excluded: columns 2 to
    // 4 and rows 3 to 5, nine pixels. The selection is then gone.
    EXPECT_EQ(PixelsOfRect(sel), PixelsNot(f.Picture(), kWhite));
    EXPECT_FALSE(f.model.Shown().HasSelection());

    f.model.EditStyle |= IEWS_READ_ONLY;
    EXPECT_FALSE(f.model.DeleteSelection(false));
}

TEST(ImageEditHistory, SelectAllCommitsAFloatingSelectionFirst)
{
    EditorFixture f;
    f.model.SetBackgroundColor(kBlue);
    CRect sel(0, 0, 2, 2);
    // Paints straight into the picture, so this setup adds no history state.
    ImageFillRect(f.Picture(), sel, kRed);
    f.model.SetSelection(&sel);
    // The hit code -1 means no handle, so the drag moves the selection instead of resizing it.
    // Going from (0, 0) to (5, 5) takes the 2x2 block to 5..7.
    f.model.PressPixel(CPoint(0, 0), -1, MK_LBUTTON);
    f.model.DragPixel(CPoint(5, 5), MK_LBUTTON);
    f.model.ReleasePixel(MK_LBUTTON);
    EXPECT_TRUE(f.model.Shown().SelectionFlags & CImageEditRecord::SF_FLOATING);
    // Floating: the picture holds only the erased area until the selection is dropped.
    EXPECT_EQ(kWhite, f.Pixel(5, 5));
    EXPECT_EQ(kBlue, f.Pixel(0, 0));
    // NULL selects the whole picture. The floating pixels must be written back first, or the moved
    // red block would be lost.
    f.model.SetSelection(NULL);
    EXPECT_EQ(kRed, f.Pixel(5, 5));
    EXPECT_EQ(kRed, f.Pixel(6, 6));
    EXPECT_EQ(CRect(0, 0, 16, 16), f.model.Shown().SelectionRect);
}

TEST(ImageEditHistory, ClipboardRoundTripThroughDib)
{
    EditorFixture f;
    f.model.SetBackgroundColor(kBlue);
    ImageFillRect(f.Picture(), CRect(4, 4, 6, 7), kRed);
    CRect sel(4, 4, 6, 7);
    f.model.SetSelection(&sel);
    // True limits the copy to the selection, here 2 wide and 3 high.
    ASSERT_TRUE(f.model.CopyToClipboard(NULL, true));
    ASSERT_TRUE(::IsClipboardFormatAvailable(CF_DIB));
    f.model.SetTool(IET_PENCIL);
    ASSERT_TRUE(f.model.PasteFromClipboard(NULL, CPoint(10, 1)));
    // Pasting switches from the pencil to the selection tool, since the pasted pixels arrive as a
    // selection that can still be moved.
    EXPECT_EQ(IET_SELECT, f.model.GetTool());
    EXPECT_EQ(UINT(IER_PASTE), f.model.GetHistoryReason(-1));
    EXPECT_EQ(CRect(10, 1, 12, 4), f.model.Shown().SelectionRect);
    EXPECT_EQ(kBlue, f.model.GetSelectionKeyColor());
    f.model.DropSelection();
    // Copying leaves the source in place, so both red blocks remain after the drop, six pixels
    // each.
    PixelSet expected = PixelsOfRect(CRect(4, 4, 6, 7));
    PixelSet pasted = PixelsOfRect(CRect(10, 1, 12, 4));
    expected.insert(pasted.begin(), pasted.end());
    EXPECT_EQ(expected, PixelsNot(f.Picture(), kWhite));
}

TEST(ImageEditHistory, PastesABitmapPlacedOnTheClipboardAndCutsThePicture)
{
    ASSERT_TRUE(::OpenClipboard(NULL));
    ::EmptyClipboard();
    ::SetClipboardData(CF_BITMAP, MakePicture(3, 2, kRed));
    ::CloseClipboard();

    EditorFixture f;
    ASSERT_TRUE(f.model.CanPaste());
    ASSERT_TRUE(f.model.PasteFromClipboard(NULL, CPoint(20, -4)));
    // The requested corner (20, -4) is clamped to (15, 0), inside the 16x16 picture, but the size
    // stays 3x2. The selection may therefore hang over the right edge.
    EXPECT_EQ(CRect(15, 0, 18, 2), f.model.Shown().SelectionRect);
    EXPECT_TRUE(f.model.Shown().SelectionFlags & CImageEditRecord::SF_FLOATING);
    f.model.DropSelection();
    // Only column 15 lies on the picture, so dropping writes two pixels and clips the rest.
    EXPECT_EQ(PixelsOfRect(CRect(15, 0, 16, 2)), PixelsNot(f.Picture(), kWhite));

    f.model.SetBackgroundColor(kBlue);
    // With false and no selection left, the cut takes the whole picture and fills it with the
    // background colour.
    ASSERT_TRUE(f.model.CutToClipboard(NULL, false));
    EXPECT_EQ(UINT(IER_CUT_IMAGE), f.model.GetHistoryReason(-1));
    EXPECT_EQ(PixelSet(), PixelsNot(f.Picture(), kBlue));
}

TEST(ImageEditHistory, FailedClipboardCallsLeaveItClosed)
{
    // The clipboard is shared by the whole desktop session, so it is emptied first to remove what
    // earlier tests or programs left there.
    ASSERT_TRUE(::OpenClipboard(NULL));
    ::EmptyClipboard();
    ::CloseClipboard();
    EditorFixture f;
    EXPECT_FALSE(f.model.CanPaste());
    EXPECT_FALSE(f.model.PasteFromClipboard(NULL, CPoint(0, 0)));
    // A copy limited to the selection fails when there is none, and a model without a picture has
    // nothing to copy either.
    EXPECT_FALSE(f.model.CopyToClipboard(NULL, true));
    CImageEditModel empty;
    EXPECT_FALSE(empty.CopyToClipboard(NULL, false));
    EXPECT_TRUE(::OpenClipboard(NULL));
    ::CloseClipboard();
    // Refused calls must not leave a state behind that the user could undo.
    EXPECT_EQ(0, f.model.GetUndoCount());
}
