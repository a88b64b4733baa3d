// The tools on a white 16 x 16 picture: which pixels a short drag changes.
#include <gtest/gtest.h>

#include "IconEditCommands.h"
#include "ImageFixture.h"

#include <cmath>

namespace
{
// Takes the rectangle shrunk by one pixel on each side out of the full rectangle, which leaves a
// ring one pixel wide. CRect(2, 2, 7, 6) has 5 x 4 = 20 pixels and its inside 3 x 2 = 6, so 14
// remain.
PixelSet Frame(const CRect& rect)
{
    CRect inner(rect);
    inner.DeflateRect(1, 1);
    PixelSet out = PixelsOfRect(rect);
    for (const auto& p : PixelsOfRect(inner))
        out.erase(p);
    return out;
}

// The set drops duplicates, so pixels that overlapping squares share count once.
PixelSet Union(std::initializer_list<PixelSet> sets)
{
    PixelSet out;
    for (const PixelSet& s : sets)
        out.insert(s.begin(), s.end());
    return out;
}

PixelSet Points(std::initializer_list<std::pair<int, int>> points)
{
    return PixelSet(points);
}

// One drag and the pixels it must leave non-white. The colour itself is not compared, so a row
// says where paint lands and not which colour lands there.
struct StrokeCase
{
    const char* name;
    int tool;
    CPoint from, to;
    UINT button;
    PixelSet changed;
};
} // namespace

TEST(ImageEditTools, StrokesAndShapesChangeTheirPixels)
{
    // The end pixel of a drag is painted, while CRect leaves out its right and bottom edge. A
    // pencil drag from x = 1 to x = 4 is therefore CRect(1, 1, 5, 2). In the square brush walk a 4
    // x 4 square has its top left at (0,0), (1,0), (2,1) and (3,1) in turn.
    const StrokeCase cases[] = {
        {"pencil click", IET_PENCIL, CPoint(3, 3), CPoint(3, 3), MK_LBUTTON, Points({{3, 3}})},
        {"pencil drag", IET_PENCIL, CPoint(1, 1), CPoint(4, 1), MK_LBUTTON, PixelsOfRect(CRect(1, 1, 5, 2))},
        {"pencil right", IET_PENCIL, CPoint(2, 5), CPoint(2, 7), MK_RBUTTON, PixelsOfRect(CRect(2, 5, 3, 8))},
        {"line click", 20, CPoint(6, 6), CPoint(6, 6), MK_LBUTTON, Points({{6, 6}})},
        {"line", 20, CPoint(1, 1), CPoint(6, 1), MK_LBUTTON, PixelsOfRect(CRect(1, 1, 7, 2))},
        {"square brush walk", 9, CPoint(0, 0), CPoint(3, 1), MK_LBUTTON,
         Union({PixelsOfRect(CRect(0, 0, 4, 4)), PixelsOfRect(CRect(1, 0, 5, 4)), PixelsOfRect(CRect(2, 1, 6, 5)),
                PixelsOfRect(CRect(3, 1, 7, 5))})},
        {"square line click", 23, CPoint(2, 2), CPoint(2, 2), MK_LBUTTON, PixelsOfRect(CRect(2, 2, 4, 4))},
        {"left diagonal stamp", 11, CPoint(5, 5), CPoint(5, 5), MK_LBUTTON, Points({{4, 6}, {5, 5}})},
        {"right diagonal stamp", 14, CPoint(5, 5), CPoint(5, 5), MK_LBUTTON, Points({{6, 6}, {5, 5}})},
        {"rectangle outline", 32, CPoint(2, 2), CPoint(6, 5), MK_LBUTTON, Frame(CRect(2, 2, 7, 6))},
        {"rectangle drawn backwards", 32, CPoint(6, 5), CPoint(2, 2), MK_LBUTTON, Frame(CRect(2, 2, 7, 6))},
        {"rectangle filled", 62, CPoint(2, 2), CPoint(6, 5), MK_LBUTTON, PixelsOfRect(CRect(2, 2, 7, 6))},
        {"rounded filled", 63, CPoint(3, 3), CPoint(3, 3), MK_LBUTTON, Points({{3, 3}})},
    };
    for (const StrokeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EditorFixture f;
        // With a red background colour, paint in that colour also differs from the white picture.
        // The right button stroke and the inside of the filled rectangle would go unnoticed if it
        // were white.
        f.model.SetBackgroundColor(kRed);
        f.Drag(c.tool, c.from, c.to, c.button);
        EXPECT_EQ(c.changed, PixelsNot(f.Picture(), kWhite));
        EXPECT_EQ(ImageEditToolReason(c.tool), f.model.GetHistoryReason(-1));
        // Press, drag and release together make one undo step, even for a click that does not
        // move.
        EXPECT_EQ(1, f.model.GetUndoCount());
    }
}

TEST(ImageEditTools, ButtonsChooseOutlineAndFillColours)
{
    // The left button outlines in the foreground colour, which the fixture leaves black, and fills
    // in the background colour. The right button swaps the two.
    struct
    {
        UINT button;
        COLORREF outline, fill;
    } cases[] = {{MK_LBUTTON, kBlack, kRed}, {MK_RBUTTON, kRed, kBlack}};
    for (const auto& c : cases)
    {
        EditorFixture f;
        f.model.SetBackgroundColor(kRed);
        // The drag covers pixels 2 to 8 inclusive. (2,2) is a corner, (8,5) lies on the right
        // edge, (5,5) is inside and (9,9) is the first pixel past the far corner.
        f.Drag(37, CPoint(2, 2), CPoint(8, 8), c.button);
        EXPECT_EQ(c.outline, f.Pixel(2, 2));
        EXPECT_EQ(c.outline, f.Pixel(8, 5));
        EXPECT_EQ(c.fill, f.Pixel(5, 5));
        EXPECT_EQ(kWhite, f.Pixel(9, 9));
    }
}

TEST(ImageEditTools, WideStrokesStayWithinThePenEnds)
{
    for (int tool : {21, 22, 6, 7})
    {
        EditorFixture f;
        f.Drag(tool, CPoint(4, 8), CPoint(11, 8));
        PixelSet changed = PixelsNot(f.Picture(), kWhite);
        // An empty set would pass the loop below without checking anything, so a tool that paints
        // nothing has to fail here.
        ASSERT_FALSE(changed.empty()) << tool;
        for (const auto& p : changed)
        {
            // Paint may reach three pixels past the ends and to either side: columns 1 to 14 and
            // rows 5 to 11. That lies inside the 16 x 16 picture, so the picture's border cannot
            // hide a stroke that goes too far.
            EXPECT_GE(p.first, 4 - 3) << tool;
            EXPECT_LE(p.first, 11 + 3) << tool;
            EXPECT_LE(std::abs(p.second - 8), 3) << tool;
        }
        // The limits alone would accept a stroke with a hole in it, so a pixel between the two
        // ends is read as well.
        EXPECT_EQ(kBlack, f.Pixel(7, 8)) << tool;
    }
}

TEST(ImageEditTools, FloodFillStopsAtTheBoundary)
{
    EditorFixture f;
    // Draws the boundary in black. Its inside stays white, which gives the fill one closed area of
    // a single colour.
    f.Drag(32, CPoint(2, 2), CPoint(8, 8));
    f.model.SetForegroundColor(kRed);
    f.model.SetTool(IET_FILL);
    // The fill happens on the press; the test needs no drag or release before it reads the result.
    f.model.PressPixel(CPoint(5, 5), -1, MK_LBUTTON);
    // 7 x 7 = 49 pixels are no longer white: 24 of the black ring and 25 red ones inside. The
    // reads below tell the two apart at opposite corners of the inside.
    EXPECT_EQ(PixelsOfRect(CRect(2, 2, 9, 9)), PixelsNot(f.Picture(), kWhite));
    EXPECT_EQ(kRed, f.Pixel(3, 3));
    EXPECT_EQ(kRed, f.Pixel(7, 7));
    EXPECT_EQ(kBlack, f.Pixel(2, 2));
    EXPECT_EQ(kWhite, f.Pixel(12, 12));
    EXPECT_EQ(UINT(IER_FILL), f.model.GetHistoryReason(-1));
}

TEST(ImageEditTools, ColourPickPicksOnceAndReturnsToThePreviousTool)
{
    EditorFixture f;
    // Paints straight into the bitmap and not through a tool, so this pixel adds no undo step to
    // the count checked at the end.
    ImageFillRect(f.Picture(), CRect(0, 0, 1, 1), kBlue);
    // The pencil is chosen first so that there is a known tool to return to after the pick.
    f.model.SetTool(IET_PENCIL);
    f.model.SetTool(IET_PICK);
    // The right button sets the background colour. The press alone also brings the pencil back,
    // and nothing enters the history.
    f.model.PressPixel(CPoint(0, 0), -1, MK_RBUTTON);
    EXPECT_EQ(kBlue, f.model.GetBackgroundColor());
    EXPECT_EQ(IET_PENCIL, f.model.GetTool());
    EXPECT_EQ(0, f.model.GetUndoCount());
}

TEST(ImageEditTools, CancelledLineIsUndoneAndCanBeRedone)
{
    EditorFixture f;
    f.model.SetTool(20);
    f.model.PressPixel(CPoint(1, 1), -1, MK_LBUTTON);
    // The line first reaches x = 9 and then shrinks to x = 5. Pixels 6 to 9 must get their old
    // colour back, so a preview cannot simply be drawn over the previous one.
    f.model.DragPixel(CPoint(9, 1), MK_LBUTTON);
    f.model.DragPixel(CPoint(5, 1), MK_LBUTTON);
    // Only the latest line is shown during the drag.
    EXPECT_EQ(PixelsOfRect(CRect(1, 1, 6, 2)), PixelsNot(f.Picture(), kWhite));
    // Escape arrives while the line is still being dragged, since no release was sent. It takes
    // the line out of the picture but keeps it for a redo.
    f.model.OnEscapeKey();
    EXPECT_EQ(PixelSet(), PixelsNot(f.Picture(), kWhite));
    // A negative step goes forward here: the cancelled line comes back with the extent it had
    // last, x = 1 to 5.
    EXPECT_EQ(-1, f.model.StepHistory(-1));
    EXPECT_EQ(PixelsOfRect(CRect(1, 1, 6, 2)), PixelsNot(f.Picture(), kWhite));
}

TEST(ImageEditTools, AirbrushSpraysWithinItsRadius)
{
    EditorFixture f(40, 40);
    // A fixed seed makes the sprayed dots the same on each run.
    f.model.Random().Seed(7);
    f.model.SetTool(19);
    f.model.PressPixel(CPoint(20, 20), -1, MK_LBUTTON);
    // The press only starts the stroke. Dots come from the ticks, which the test calls itself and
    // does not leave to a timer.
    EXPECT_EQ(PixelSet(), PixelsNot(f.Picture(), kWhite));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(f.model.AirbrushTick(true, false));
    PixelSet sprayed = PixelsNot(f.Picture(), kWhite);
    EXPECT_GT(sprayed.size(), 20u);
    // Dots that land on the same pixel count once, so the number of changed pixels is checked as a
    // range.
    EXPECT_LE(sprayed.size(), 100u);
    // A distance below 13 from (20,20) keeps to columns and rows 8 to 32. The 40 x 40 picture
    // holds all of that, so no dot is cut off at its border.
    for (const auto& p : sprayed)
        EXPECT_LT(std::hypot(p.first - 20, p.second - 20), 13.0);
    // A tick with false as its first argument ends the stroke: it returns false, tracking stops
    // and the step can be read from the history.
    EXPECT_FALSE(f.model.AirbrushTick(false, false));
    EXPECT_FALSE(f.model.IsTracking());
    EXPECT_EQ(UINT(IER_AIRBRUSH), f.model.GetHistoryReason(-1));
}

// A derived editor's radius and dot count are the ones the tick sprays with.
TEST(ImageEditTools, AirbrushTakesItsRadiusAndDotsFromTheQuery)
{
    struct CNarrowAirbrush : CImageEditModel
    {
        void QueryAirbrushParams(UINT* timerId, UINT* interval, int tool, int* radius, int* dotCount) override
        {
            // The base class fills in its values first and the radius is replaced afterwards; in
            // the other order the base call would overwrite it. The radius pointer may be NULL, so
            // it is tested before the write.
            CImageEditModel::QueryAirbrushParams(timerId, interval, tool, radius, dotCount);
            if (radius != NULL)
                *radius = 1;
        }
    } model;
    model.SetImageBitmap(MakePicture(40, 40, kWhite));
    model.SetTool(19);
    model.PressPixel(CPoint(20, 20), -1, MK_LBUTTON);
    EXPECT_TRUE(model.AirbrushTick(true, false));
    // With radius 1 the dots of the tick all fall on the pressed pixel, so exactly one pixel
    // changes.
    EXPECT_EQ(Points({{20, 20}}), PixelsNot(model.GetImageBitmap(), kWhite));
}

// A code outside the tools is the selection tool, and like any change of
// tool it drops the selection, even when the current tool is already 0.
TEST(ImageEditTools, UnknownToolCodeIsTheSelectionToolAndDropsTheSelection)
{
    EditorFixture f;
    CRect area(2, 2, 6, 6);
    f.model.SetSelection(&area);
    EXPECT_EQ(IET_SELECT, f.model.SetTool(99));
    EXPECT_EQ(IET_SELECT, f.model.GetTool());
    EXPECT_FALSE(f.model.Shown().HasSelection());
}

TEST(ImageEditTools, MovingASelectionErasesItsOldPlaceOnce)
{
    EditorFixture f;
    f.model.SetBackgroundColor(kBlue);
    // The red block marks the contents, so the test can follow them from place to place.
    ImageFillRect(f.Picture(), CRect(2, 2, 4, 4), kRed);
    f.model.SetTool(IET_SELECT);
    // With no selection yet, the drag marks one. Both end pixels belong to it, so (2,2) to (3,3)
    // gives CRect(2, 2, 4, 4).
    f.model.PressPixel(CPoint(2, 2), -1, MK_LBUTTON);
    f.model.DragPixel(CPoint(3, 3), MK_LBUTTON);
    f.model.ReleasePixel(MK_LBUTTON);
    EXPECT_EQ(CRect(2, 2, 4, 4), f.model.Shown().SelectionRect);

    // A press inside the selection moves it. The drag goes 6 to the right, so the left edge goes
    // from 2 to 8, and the place left behind takes the background colour, blue.
    f.model.PressPixel(CPoint(2, 2), -1, MK_LBUTTON);
    f.model.DragPixel(CPoint(8, 2), MK_LBUTTON);
    f.model.ReleasePixel(MK_LBUTTON);
    EXPECT_EQ(CRect(8, 2, 10, 4), f.model.Shown().SelectionRect);
    EXPECT_EQ(kBlue, f.Pixel(2, 2));
    EXPECT_EQ(UINT(IER_SELECTION_MOVE), f.model.GetHistoryReason(-1));

    // The second drag must not erase where the first one dropped nothing.
    ImageFillRect(f.Picture(), CRect(2, 2, 4, 4), kBlack);
    // The vacated place is black by now. If this second move erased it again, (2,2) would turn
    // blue.
    f.model.PressPixel(CPoint(8, 2), -1, MK_LBUTTON);
    f.model.DragPixel(CPoint(12, 2), MK_LBUTTON);
    f.model.ReleasePixel(MK_LBUTTON);
    EXPECT_EQ(kBlack, f.Pixel(2, 2));
    // The moved pixels float above the picture until the selection is dropped, so red is read at
    // (12,2) only after this call.
    f.model.DropSelection();
    EXPECT_EQ(kRed, f.Pixel(12, 2));
}

TEST(ImageEditTools, SelectionDraggedFarOffStaysOnePixelIn)
{
    EditorFixture f;
    CRect sel(4, 4, 8, 8);
    f.model.SetSelection(&sel);
    f.model.PressPixel(CPoint(5, 5), -1, MK_LBUTTON);
    // The drag asks for a shift of -45 and +45, which would put the top left corner at (-41, 49).
    // It stops at (-3, 15), where column 0 and row 15 of the picture are still covered by one
    // pixel of the 4 x 4 selection.
    f.model.DragPixel(CPoint(-40, 50), MK_LBUTTON);
    EXPECT_EQ(CRect(-3, 15, 1, 19), f.model.Shown().SelectionRect);
}

TEST(ImageEditTools, MovedPasteLeavesNoErasedArea)
{
    // Once SetClipboardData succeeds the system owns the bitmap, so the test must not delete it.
    ASSERT_TRUE(::OpenClipboard(NULL));
    ::EmptyClipboard();
    ::SetClipboardData(CF_BITMAP, MakePicture(2, 2, kRed));
    ::CloseClipboard();
    EditorFixture f;
    f.model.SetBackgroundColor(kBlue);
    ASSERT_TRUE(f.model.PasteFromClipboard(NULL, CPoint(0, 0)));
    f.model.PressPixel(CPoint(0, 0), -1, MK_LBUTTON);
    f.model.DragPixel(CPoint(6, 6), MK_LBUTTON);
    f.model.ReleasePixel(MK_LBUTTON);
    // Pasted pixels did not come from the picture, so moving them leaves no blue hole at (0,0).
    // Until the drop the picture itself is unchanged.
    EXPECT_EQ(PixelSet(), PixelsNot(f.Picture(), kWhite));
    f.model.DropSelection();
    EXPECT_EQ(PixelsOfRect(CRect(6, 6, 8, 8)), PixelsNot(f.Picture(), kWhite));
}

TEST(ImageEditTools, HandlesResizeTheSelectionAndThePicture)
{
    EditorFixture f;
    ImageFillRect(f.Picture(), CRect(2, 2, 4, 4), kRed);
    CRect sel(2, 2, 4, 4);
    f.model.SetSelection(&sel);
    // The second argument is the handle. The other drags pass -1 for none, and 4 is the
    // bottom-right one, which lies at (4,4) for this selection.
    ASSERT_TRUE(f.model.PressPixel(CPoint(4, 4), 4, MK_LBUTTON));
    f.model.DragPixel(CPoint(6, 6), MK_LBUTTON);
    f.model.ReleasePixel(MK_LBUTTON);
    EXPECT_EQ(CRect(2, 2, 6, 6), f.model.Shown().SelectionRect);
    // The contents stretch with the frame: the 2 x 2 red block now fills 4 x 4 pixels.
    EXPECT_EQ(PixelsOfRect(CRect(2, 2, 6, 6)), PixelsNot(f.Picture(), kWhite));
    EXPECT_EQ(UINT(IER_SELECTION_RESIZE), f.model.GetHistoryReason(-1));

    EditorFixture g(4, 4);
    g.model.SetBackgroundColor(kBlue);
    // Without a selection the same handle sizes the picture. It grows from 4 x 4 to 6 x 5, the old
    // pixels stay at the top left, and the new strip takes the background colour.
    ASSERT_TRUE(g.model.PressPixel(CPoint(4, 4), 4, MK_LBUTTON));
    g.model.DragPixel(CPoint(6, 5), MK_LBUTTON);
    g.model.ReleasePixel(MK_LBUTTON);
    EXPECT_EQ(CSize(6, 5), g.model.GetImageSize());
    EXPECT_EQ(PixelsOfRect(CRect(0, 0, 4, 4)), PixelsNot(g.Picture(), kBlue));
    EXPECT_FALSE(g.model.Shown().HasSelectionBitmap());
    // Only the right, bottom-right and bottom handles size the whole picture.
    EXPECT_FALSE(g.model.PressPixel(CPoint(-1, -1), 0, MK_LBUTTON));
}

TEST(ImageEditTools, ReadOnlyRefusesEveryTool)
{
    EditorFixture f;
    f.model.EditStyle |= IEWS_READ_ONLY;
    // The helper sends drag and release even when the press is refused, so those two must have no
    // effect on their own either.
    f.Drag(IET_PENCIL, CPoint(1, 1), CPoint(5, 5));
    EXPECT_EQ(PixelSet(), PixelsNot(f.Picture(), kWhite));
    EXPECT_EQ(0, f.model.GetUndoCount());
}

TEST(ImageEditTools, StampWalkRunsFromStartToEnd)
{
    // The walk holds both ends and takes one step per column, the longer direction here. The order
    // counts: the first point is where the stroke began.
    std::vector<CPoint> walk = ImageEditStampWalk(CPoint(3, 1), CPoint(0, 0));
    std::vector<CPoint> expected = {CPoint(3, 1), CPoint(2, 1), CPoint(1, 0), CPoint(0, 0)};
    EXPECT_EQ(expected, walk);
}

TEST(ImageEditTools, EachToolRecordsItsOwnReasonAndUndoText)
{
    // Codes and reasons are plain numbers, so a changed constant shows up here. Pairs such as 32
    // and 36 check two tool codes that share one reason.
    const struct
    {
        int tool;
        UINT reason;
        LPCTSTR undo;
    } cases[] = {
        {2, 4, _T("&Undo Fill")},
        {4, 5, _T("&Undo Pencil Drawing")},
        {9, 6, _T("&Undo Brush Drawing")},
        {20, 8, _T("&Undo Line Drawing")},
        {32, 9, _T("&Undo Rectangle Drawing")},
        {36, 9, _T("&Undo Rectangle Drawing")},
        {37, 10, _T("&Undo Rectangle Drawing")},
        {41, 10, _T("&Undo Rectangle Drawing")},
        {62, 11, _T("&Undo Rectangle Drawing")},
        {42, 12, _T("&Undo Rounded Rectangle Drawing")},
        {46, 12, _T("&Undo Rounded Rectangle Drawing")},
        {47, 13, _T("&Undo Rounded Rectangle Drawing")},
        {51, 13, _T("&Undo Rounded Rectangle Drawing")},
        {63, 14, _T("&Undo Rounded Rectangle Drawing")},
        {52, 15, _T("&Undo Ellipse Drawing")},
        {56, 15, _T("&Undo Ellipse Drawing")},
        {57, 16, _T("&Undo Ellipse Drawing")},
        {61, 16, _T("&Undo Ellipse Drawing")},
        {64, 17, _T("&Undo Ellipse Drawing")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tool);
        EditorFixture f;
        f.Drag(c.tool, CPoint(2, 2), CPoint(8, 7), MK_LBUTTON);
        UINT reason = f.model.GetHistoryReason(-1);
        EXPECT_EQ(c.reason, reason);
        // Wrapping the expected text in CString makes this a comparison of characters and not of
        // pointers.
        EXPECT_EQ(CString(c.undo), IconEditHistoryCommandText(true, IconEditReasonText(reason)));
    }
}
