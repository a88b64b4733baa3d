// The memory DC, the capture mix-in and the image list.
#include "MemoryDC.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{

TEST(MemoryDC, BufferedDrawingReachesTheTargetWhenTheObjectGoes)
{
    PaintDib target(40, 30, RGB(255, 255, 255));
    {
        // The area spans x 10..29 and y 5..24 of the target. Drawing into the memory DC uses
        // target coordinates, so (12, 7) is not shifted by the area's origin.
        CRect area(10, 5, 30, 25);
        CExtMemoryDC mem(&target.dc(), &area);
        EXPECT_TRUE(mem.IsBuffered());
        mem.FillSolidRect(12, 7, 4, 4, RGB(255, 0, 0));
        EXPECT_EQ(RGB(255, 255, 255), target.Px(12, 7)); // not yet
    }
    // The inner scope has closed, which is what copies the buffer out. The 4 x 4 square covers x
    // 12..15 and y 7..10, so (15, 10) is its last red pixel while (16, 11) and (11, 6) lie one
    // step outside. A copy that is off by one pixel fails here.
    EXPECT_EQ(RGB(255, 0, 0), target.Px(12, 7));
    EXPECT_EQ(RGB(255, 0, 0), target.Px(15, 10));
    EXPECT_EQ(RGB(255, 255, 255), target.Px(16, 11));
    EXPECT_EQ(RGB(255, 255, 255), target.Px(11, 6));
}

TEST(MemoryDC, UnbufferedDrawingGoesStraightToTheTarget)
{
    PaintDib target(20, 20);
    CExtMemoryDC mem(&target.dc(), NULL, 0);
    EXPECT_FALSE(mem.IsBuffered());
    EXPECT_EQ(target.dc().GetSafeHdc(), mem.GetSafeHdc());
    // GDI may batch calls, so the flush that follows makes sure the fill has been carried out
    // before the pixel is checked.
    mem.FillSolidRect(2, 2, 3, 3, RGB(0, 0, 255));
    ::GdiFlush();
    EXPECT_EQ(RGB(0, 0, 255), target.Px(3, 3));
    mem.FlushBuffer();
    EXPECT_EQ(nullptr, mem.GetSafeHdc()); // the target's handles were only borrowed
    EXPECT_NE(nullptr, target.dc().GetSafeHdc());
}

TEST(MemoryDC, ANullAreaBuffersTheClipBox)
{
    PaintDib target(50, 40);
    // The clip box is smaller than the 50 x 40 target, so a buffer sized to the whole surface
    // would not pass.
    target.dc().IntersectClipRect(5, 6, 25, 16);
    CExtMemoryDC mem(&target.dc(), NULL);
    EXPECT_EQ(CRect(5, 6, 25, 16), CRect(mem.GetArea()));
}

TEST(MemoryDC, DibSectionFlags)
{
    PaintDib target(16, 8, RGB(0, 0, 0));
    CRect area(0, 0, 16, 8);
    struct Case
    {
        DWORD flags;
        bool topDown;
    } cases[] = {
        {CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FORCE_DIB, false},
        {CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FORCE_DIB | CExtMemoryDC::MDCOPT_DIB_NEGATIVE_HEIGHT,
         true}};
    for (const Case& c : cases)
    {
        // Each case gets a fresh DC, because the row order of the section is fixed when it is
        // created.
        CExtMemoryDC mem(&target.dc(), &area, c.flags);
        DWORD* bits = (DWORD*)mem.GetDibBits();
        ASSERT_NE(nullptr, bits);
        mem.FillSolidRect(0, 0, 16, 8, RGB(0, 0, 0));
        // One red pixel on black marks the top left corner, so its place in memory tells the row
        // order.
        mem.SetPixel(0, 0, RGB(255, 0, 0));
        ::GdiFlush();
        // Row 0 of the bits is the top only in a top-down section.
        EXPECT_EQ(c.topDown, bits[0] == 0x00FF0000) << c.flags;
        // In a bottom-up section of 16 x 8 pixels the top row is stored last, so the corner sits
        // at index 7 * 16 = 112. Red reads 0x00FF0000 here because a 32-bit DIB keeps blue in the
        // low byte, while a COLORREF keeps red there.
        EXPECT_EQ(!c.topDown, bits[7 * 16] == 0x00FF0000) << c.flags;
    }
    CExtMemoryDC mono(&target.dc(), &area, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FORCE_BLACK_WHITE);
    BITMAP bm = {};
    mono.GetBufferBitmap().GetBitmap(&bm);
    EXPECT_EQ(1, bm.bmBitsPixel);
}

TEST(MemoryDC, FillFromTheTargetOrWithItsBackground)
{
    PaintDib target(20, 20, RGB(0, 128, 0));
    target.dc().SetBkColor(RGB(1, 2, 3));
    CRect area(0, 0, 10, 10);
    {
        CExtMemoryDC mem(&target.dc(), &area, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_BITS);
        EXPECT_EQ(RGB(0, 128, 0), mem.GetPixel(3, 3));
        mem.FlushBuffer(false);
    }
    {
        CExtMemoryDC mem(&target.dc(), &area, CExtMemoryDC::MDCOPT_DEFAULT);
        EXPECT_EQ(RGB(1, 2, 3), mem.GetPixel(3, 3));
    }
    // Nothing was drawn into the second DC, so what arrives here is purely the background it was
    // filled with.
    EXPECT_EQ(RGB(1, 2, 3), target.Px(3, 3));
}

TEST(MemoryDC, ARightToLeftTargetGetsThePictureWhereItWasDrawn)
{
    // One surface is drawn on directly and the other through a buffer. The direct one serves as
    // the expected picture, so the test needs no mirrored coordinates of its own.
    PaintDib direct(60, 20), buffered(60, 20);
    direct.dc().SetLayout(LAYOUT_RTL);
    buffered.dc().SetLayout(LAYOUT_RTL);
    direct.dc().FillSolidRect(5, 3, 10, 6, RGB(255, 0, 0));
    {
        CRect area(2, 1, 40, 15);
        CExtMemoryDC mem(&buffered.dc(), &area);
        mem.FillSolidRect(5, 3, 10, 6, RGB(255, 0, 0));
    }
    std::string a, b;
    for (int y = 0; y < 20; ++y)
    {
        for (int x = 0; x < 60; ++x)
        {
            // Each pixel becomes a letter: R for red, k for black, a dot for other colours. A
            // mismatch then prints two readable pictures, and black areas left by a misplaced copy
            // stand out.
            a += direct.Px(x, y) == RGB(255, 0, 0) ? 'R' : direct.Px(x, y) == 0 ? 'k' : '.';
            b += buffered.Px(x, y) == RGB(255, 0, 0) ? 'R' : buffered.Px(x, y) == 0 ? 'k' : '.';
        }
        a += '\n';
        b += '\n';
    }
    EXPECT_EQ(a, b) << a << "\n" << b;
    // Starting from the target's pixels and drawing nothing leaves the target as it was.
    {
        CRect area(2, 1, 40, 15);
        CExtMemoryDC mem(&buffered.dc(), &area, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_BITS);
    }
    // This compares exact colours, which the letter maps above do not tell apart.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(direct.Px(x, y), buffered.Px(x, y)) << x << "," << y;
}

// A DC that says it prints.
class PrintingDC : public CDC
{
public:
    explicit PrintingDC(CDC& screen)
    {
        // The handle is borrowed from the screen DC, and m_bPrinting is what CDC::IsPrinting
        // reports.
        m_hDC = m_hAttribDC = screen.m_hDC;
        m_bPrinting = TRUE;
    }
    // The CDC destructor deletes a handle it still holds, so both are cleared first and the target
    // keeps its DC.
    ~PrintingDC() override { m_hDC = m_hAttribDC = NULL; }
};

TEST(MemoryDC, PrintersAreBufferedOnlyWhenForced)
{
    PaintDib target(20, 20);
    PrintingDC printer(target.dc());
    CRect area(0, 0, 10, 10);
    CExtMemoryDC direct(&printer, &area, CExtMemoryDC::MDCOPT_DEFAULT);
    EXPECT_FALSE(direct.IsBuffered());
    direct.FlushBuffer();
    CExtMemoryDC forced(&printer, &area, CExtMemoryDC::MDCOPT_DEFAULT | CExtMemoryDC::MDCOPT_FORCE_BUFFER);
    EXPECT_TRUE(forced.IsBuffered());
}

TEST(ImageList, EightyPixelsCutIntoFiveImagesWithMagentaTransparent)
{
    CExtImageList list(200, 16);
    ASSERT_NE(nullptr, list.GetSafeHandle());
    // The strip is 80 pixels wide and cut every 16, which gives 80 / 16 = 5 images.
    EXPECT_EQ(5, list.GetImageCount());
    int cx = 0, cy = 0;
    list.GetIconSize(&cx, &cy);
    EXPECT_EQ(16, cx);
    EXPECT_EQ(16, cy);
    PaintDib dib(16, 16, RGB(255, 255, 255));
    list.Draw(&dib.dc(), 2, CPoint(0, 0), ILD_TRANSPARENT);
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(0, 0)); // the magenta corner
    EXPECT_EQ(RGB(0, 0, 255), dib.Px(5, 5));

    // A bitmap id that does not exist leaves the list without a handle.
    CExtImageList missing(299, 16);
    EXPECT_EQ(nullptr, missing.GetSafeHandle());
}

TEST(MouseCapture, TheDefaultSinkCapturesThroughTheSystem)
{
    // GetCapture reports windows of the calling thread, so the test creates its own window here.
    HWND w = ::CreateWindowW(L"STATIC", L"c", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    CExtMouseCaptureSink sink;
    sink.SetCapture(w);
    EXPECT_EQ(w, ::GetCapture());
    ::ReleaseCapture();
    ::DestroyWindow(w);
}

} // namespace
