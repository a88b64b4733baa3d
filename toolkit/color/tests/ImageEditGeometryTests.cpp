// Coordinate mapping, scroll metrics, handles and cursors of the image edit window.
#include <gtest/gtest.h>

#include "ImageEditGeometry.h"

// Checks the round trip at zoom 1 to 16 with no margin, with a margin, and with a centred margin.
// The fields zoom and image are set before Layout, which works out the picture's origin from them,
// the style and the client size.
TEST(ImageEditGeometry, ClientAndPixelMapBothWaysAtEveryZoom)
{
    for (UINT zoom = 1; zoom <= 16; ++zoom)
    {
        for (DWORD style : {DWORD(0), DWORD(IEWS_MARGIN), DWORD(IEWS_MARGIN | IEWS_CENTER)})
        {
            CImageEditMapping map;
            map.zoom = zoom;
            map.image = CSize(16, 16);
            map.Layout(style, CSize(400, 300));
            for (int px : {0, 7, 15})
            {
                CPoint client = map.PixelToClient(CPoint(px, px), false);
                EXPECT_EQ(CPoint(px, px), map.ClientToPixel(client, false)) << zoom << " " << style;
                // A picture pixel covers zoom by zoom client pixels, so its far corner must map
                // back to it too. At zoom 4 the offset is 3; an offset of 4 would land on the next
                // pixel.
                EXPECT_EQ(CPoint(px, px), map.ClientToPixel(client + CPoint(zoom - 1, zoom - 1), false));
            }
            // With true as the last argument, points off the picture are clamped to the nearest
            // edge pixel, here 0 or 15.
            EXPECT_EQ(CPoint(0, 0), map.ClientToPixel(CPoint(-50, -50), true));
            EXPECT_EQ(CPoint(15, 15), map.ClientToPixel(CPoint(5000, 5000), true));
        }
    }
}

TEST(ImageEditGeometry, CentredPictureHasItsMiddleAtTheWindowCentre)
{
    CImageEditMapping map;
    map.zoom = 8;
    map.image = CSize(16, 16);
    map.Layout(IEWS_CENTER | IEWS_MARGIN, CSize(300, 200));
    // 16 pixels at zoom 8 take 128, plus a margin of 7 on both sides, gives 142.
    EXPECT_EQ(CSize(142, 142), map.TotalSize());
    // The left edge is (300 - 142) / 2 + 7 = 86, and (150 - 86) / 8 = 8. Vertically it is 29 + 7 =
    // 36, and (100 - 36) / 8 = 8.
    EXPECT_EQ(CPoint(8, 8), map.ClientToPixel(CPoint(150, 100), false));
    // A page of 0 means the picture fits in that direction. At width 100 it does not, and the page
    // is 96, the largest multiple of the zoom that fits.
    EXPECT_EQ(CSize(0, 0), map.PageSize(CSize(300, 200)));
    EXPECT_EQ(CSize(96, 0), map.PageSize(CSize(100, 200)));
    // Scrolling moves the picture left by the scroll position.
    map.scroll = CPoint(16, 0);
    map.Layout(IEWS_MARGIN, CSize(100, 200));
    EXPECT_EQ(CPoint(7 - 16, 7), map.PixelToClient(CPoint(0, 0), false));
    // The origin is now 7 - 16 = -9, so client x 7 is 16 units into the picture, which is pixel 2.
    EXPECT_EQ(CPoint(2, 0), map.ClientToPixel(CPoint(7, 7), false));
}

TEST(ImageEditGeometry, HandlesTouchCornersAndMidpoints)
{
    CRect handles[8];
    ImageEditCalcHandleRects(CRect(10, 20, 30, 40), handles);
    // Handles are 7 by 7 and run clockwise from the top left, so odd indexes are edge midpoints.
    // The top one starts at (10 + 30 - 7) / 2 = 16, rounded down. The hit test returns these same
    // indexes.
    const CRect expected[8] = {
        CRect(3, 13, 10, 20),  CRect(16, 13, 23, 20), CRect(30, 13, 37, 20), CRect(30, 26, 37, 33),
        CRect(30, 40, 37, 47), CRect(16, 40, 23, 47), CRect(3, 40, 10, 47),  CRect(3, 26, 10, 33),
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], handles[i]) << i;
    // An empty rectangle yields empty handles, which no point can hit.
    ImageEditCalcHandleRects(CRect(0, 0, 0, 0), handles);
    EXPECT_TRUE(handles[4].IsRectEmpty());
}

TEST(ImageEditGeometry, HitTestOffersWholePictureHandlesOnlyRightAndBottom)
{
    CImageEditMapping map;
    map.zoom = 4;
    map.image = CSize(16, 16);
    map.Layout(IEWS_DEFAULT, CSize(0, 0));
    // The picture covers client 7..71; its right and bottom plus one are 72.
    const CRect none(0, 0, 0, 0);
    const struct
    {
        DWORD style;
        CPoint at;
        int hit;
        LPCTSTR cursor;
    } cases[] = {
        {IEWS_DEFAULT, CPoint(75, 75), 4, IDC_SIZENWSE},
        {IEWS_DEFAULT, CPoint(75, 40), 3, IDC_SIZEWE},
        {IEWS_DEFAULT, CPoint(40, 75), 5, IDC_SIZENS},
        {IEWS_DEFAULT, CPoint(2, 2), -1, NULL},
        {IEWS_DEFAULT, CPoint(40, 40), -1, NULL},
        {IEWS_DEFAULT | IEWS_READ_ONLY, CPoint(75, 75), -1, NULL},
        {IEWS_DEFAULT & ~IEWS_IMAGE_RESIZE, CPoint(75, 75), -1, NULL},
    };
    for (const auto& c : cases)
    {
        // Starts as a real cursor so that the NULL rows prove a miss overwrites it.
        LPCTSTR cursor = IDC_ARROW;
        EXPECT_EQ(c.hit, ImageEditHitTestHandles(map, c.style, c.at, none, &cursor)) << c.at.x << "," << c.at.y;
        EXPECT_EQ(c.cursor, cursor);
    }
    LPCTSTR cursor = NULL;
    // A selection offers its top and left handles as well, unlike the whole picture, and its
    // inside counts as a body hit.
    CRect selection(2, 2, 6, 6); // client 15..31
    EXPECT_EQ(IE_HIT_BODY, ImageEditHitTestHandles(map, IEWS_DEFAULT, CPoint(20, 20), selection, &cursor));
    EXPECT_EQ(IDC_SIZEALL, cursor);
    EXPECT_EQ(0, ImageEditHitTestHandles(map, IEWS_DEFAULT, CPoint(10, 10), selection, &cursor));
    EXPECT_EQ(7, ImageEditHitTestHandles(map, IEWS_DEFAULT, CPoint(10, 24), selection, &cursor));
}

TEST(ImageEditGeometry, EveryToolHasItsCursor)
{
    // The rows cover tools 0 to 64 without a gap. Tools 62, 63 and 64 share their cursors with the
    // ranges starting at 32, 42 and 52.
    const struct
    {
        int first, last;
        UINT id;
    } rows[] = {{0, 0, 30186},   {1, 1, 30181},   {2, 2, 30178},   {3, 3, 30182},   {4, 4, 30180},
                {5, 16, 30185},  {17, 19, 30183}, {20, 31, 30179}, {32, 41, 30176}, {42, 51, 30184},
                {52, 61, 30177}, {62, 62, 30176}, {63, 63, 30184}, {64, 64, 30177}};
    for (const auto& row : rows)
        for (int tool = row.first; tool <= row.last; ++tool)
            EXPECT_EQ(row.id, ImageEditToolCursorId(tool)) << tool;
    // The first number past the table gives 0 instead of a cursor.
    EXPECT_EQ(0u, ImageEditToolCursorId(65));
}
