// Drawing through CDC into a 32-bit DIB section, checked pixel by pixel.
#include "test_util.h"
#include <afxcmn.h>

namespace
{

// A memory DC with a top-down 32-bit DIB section selected.
class DibFixture : public testing::Test
{
protected:
    static const int W = 64, H = 48;
    CDC m_dc;
    CBitmap m_bmp;
    // The pixel memory belongs to the DIB section: CreateDIBSection fills in the pointer, and it
    // is valid only as long as the bitmap exists.
    DWORD* m_pBits = nullptr;
    CBitmap* m_pOld = nullptr;

    void SetUp() override
    {
        // A new memory DC holds a one-pixel monochrome bitmap, so nothing useful can be drawn
        // until the DIB section is selected.
        ASSERT_TRUE(m_dc.CreateCompatibleDC(NULL));
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = W;
        // A negative height stores the top row first, which lets Px find a pixel at y * W + x.
        // With a positive height y = 0 would read the bottom row.
        bmi.bmiHeader.biHeight = -H;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        HBITMAP h = ::CreateDIBSection(m_dc, &bmi, DIB_RGB_COLORS, (void**)&m_pBits, NULL, 0);
        ASSERT_NE(nullptr, h);
        m_bmp.Attach(h);
        m_pOld = m_dc.SelectObject(&m_bmp);
        // White is the base colour: the tests take a white pixel as one that was not drawn on.
        m_dc.FillSolidRect(0, 0, W, H, RGB(255, 255, 255));
    }
    // GDI does not delete a bitmap that is still selected into a DC, and the destructor of m_bmp
    // runs after this.
    void TearDown() override { m_dc.SelectObject(m_pOld); }
    // The pixel as a COLORREF (the DIB holds 0x00RRGGBB).
    COLORREF Px(int x, int y)
    {
        ::GdiFlush();
        // GDI may batch drawing calls, so the memory is current only after the flush. Rows of
        // 32-bit pixels have no padding: pixel (10, 20) is element 20 * 64 + 10 = 1290.
        DWORD v = m_pBits[y * W + x];
        // A COLORREF keeps red in its lowest byte, the DIB in its third. A stored 0x00FF0000
        // therefore comes back as RGB(255, 0, 0), which is 0x000000FF.
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
};

TEST_F(DibFixture, FillSolidRectAndDraw3dRect)
{
    m_dc.FillSolidRect(CRect(10, 10, 20, 20), RGB(255, 0, 0));
    EXPECT_EQ(RGB(255, 0, 0), Px(10, 10));
    EXPECT_EQ(RGB(255, 0, 0), Px(19, 19));
    EXPECT_EQ(RGB(255, 255, 255), Px(20, 20)); // right and bottom are exclusive
    // The background colour is put back.
    EXPECT_EQ(RGB(255, 255, 255), m_dc.GetBkColor());

    // The first colour is for the top and left edges, the second for the right and bottom ones.
    // With exclusive bounds the last column is 39 and the last row 14.
    m_dc.Draw3dRect(CRect(30, 5, 40, 15), RGB(0, 0, 255), RGB(0, 255, 0));
    EXPECT_EQ(RGB(0, 0, 255), Px(30, 5));      // top-left corner
    EXPECT_EQ(RGB(0, 0, 255), Px(35, 5));      // top edge
    EXPECT_EQ(RGB(0, 0, 255), Px(30, 10));     // left edge
    EXPECT_EQ(RGB(0, 255, 0), Px(39, 10));     // right edge
    EXPECT_EQ(RGB(0, 255, 0), Px(35, 14));     // bottom edge
    EXPECT_EQ(RGB(255, 255, 255), Px(35, 10)); // inside untouched
}

TEST_F(DibFixture, ClippingLimitsDrawing)
{
    int nSaved = m_dc.SaveDC();
    m_dc.IntersectClipRect(0, 0, 16, 16);
    // The clip is now the 16 by 16 square without the hole from 4 to 7 in each direction, so the
    // full-size fill below reaches (0, 0) but not (5, 5).
    m_dc.ExcludeClipRect(4, 4, 8, 8);
    m_dc.FillSolidRect(0, 0, W, H, RGB(0, 0, 0));
    // Going back to the saved state drops both clip changes at once.
    m_dc.RestoreDC(nSaved);
    EXPECT_EQ(RGB(0, 0, 0), Px(0, 0));
    EXPECT_EQ(RGB(255, 255, 255), Px(5, 5));   // excluded
    EXPECT_EQ(RGB(255, 255, 255), Px(20, 20)); // outside
    CRect box;
    EXPECT_NE(ERROR, m_dc.GetClipBox(&box));
    EXPECT_EQ(CRect(0, 0, W, H), box); // restored

    CRgn rgn;
    ASSERT_TRUE(rgn.CreateRectRgn(30, 30, 34, 34));
    // The DC takes a copy of the region, so rgn still belongs to the test. Selecting NULL
    // afterwards removes the clip.
    m_dc.SelectClipRgn(&rgn);
    m_dc.FillSolidRect(0, 0, W, H, RGB(0, 128, 0));
    m_dc.SelectClipRgn(NULL);
    EXPECT_EQ(RGB(0, 128, 0), Px(31, 31));
    EXPECT_EQ(RGB(255, 255, 255), Px(35, 35));
}

TEST_F(DibFixture, MappingMovesTheOrigin)
{
    CPoint old = m_dc.SetViewportOrg(10, 20);
    EXPECT_EQ(CPoint(0, 0), old);
    m_dc.FillSolidRect(0, 0, 2, 2, RGB(1, 2, 3));
    // Px reads device pixels and ignores the origin, so logical (0, 0) is found at (10, 20).
    EXPECT_EQ(RGB(1, 2, 3), Px(10, 20));
    CPoint pt(0, 0);
    m_dc.LPtoDP(&pt);
    EXPECT_EQ(CPoint(10, 20), pt);
    m_dc.SetViewportOrg(0, 0);

    // Mirrored layout is kept on the DC for the toolkit to read.
    EXPECT_EQ(0u, m_dc.SetLayout(LAYOUT_RTL));
    EXPECT_EQ((DWORD)LAYOUT_RTL, m_dc.GetLayout());
    m_dc.SetLayout(0);
}

TEST_F(DibFixture, BlitsCopyAndStretch)
{
    CDC src;
    ASSERT_TRUE(src.CreateCompatibleDC(&m_dc));
    CBitmap bmp;
    // The bitmap is made to match m_dc, which holds a 32-bit bitmap. Matching src would give a
    // monochrome one and lose the colours.
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&m_dc, 4, 4));
    CBitmap* pOld = src.SelectObject(&bmp);
    src.FillSolidRect(0, 0, 4, 4, RGB(10, 20, 30));
    // One odd pixel in the corner makes a shifted or flipped copy show up.
    src.SetPixel(0, 0, RGB(200, 100, 50));
    EXPECT_TRUE(m_dc.BitBlt(40, 30, 4, 4, &src, 0, 0, SRCCOPY));
    EXPECT_EQ(RGB(200, 100, 50), Px(40, 30));
    EXPECT_EQ(RGB(10, 20, 30), Px(43, 33));
    // Doubling the size turns each source pixel into a 2 by 2 block: (1, 31) is still source pixel
    // (0, 0), and (7, 37) is source pixel (3, 3).
    EXPECT_TRUE(m_dc.StretchBlt(0, 30, 8, 8, &src, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(RGB(200, 100, 50), Px(1, 31));
    EXPECT_EQ(RGB(10, 20, 30), Px(7, 37));
    // bmp is destroyed before src, so it has to be deselected first.
    src.SelectObject(pOld);
}

TEST_F(DibFixture, TextDrawsInsideItsRectangle)
{
    CFont font;
    // The size is in tenths of a point, so 120 means 12 points.
    ASSERT_TRUE(font.CreatePointFont(120, _T("Tahoma")));
    CFont* pOldFont = m_dc.SelectObject(&font);
    m_dc.SetTextColor(RGB(0, 0, 0));
    m_dc.SetBkMode(TRANSPARENT);
    CRect r(2, 2, 60, 30);
    // DT_CALCRECT draws nothing and shrinks the rectangle it is given to the text, so it works on
    // a copy and r keeps the full bounds.
    CRect rc = r;
    int h = m_dc.DrawText(_T("Wg"), rc, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_CALCRECT);
    EXPECT_GT(h, 0);
    EXPECT_GT(rc.Width(), 0);
    m_dc.DrawText(CString(_T("Wg")), r, DT_LEFT | DT_TOP | DT_SINGLELINE);
    CSize ext = m_dc.GetTextExtent(_T("Wg"), 2);
    EXPECT_EQ(rc.Width(), ext.cx);
    int nDark = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if (Px(x, y) != RGB(255, 255, 255))
            {
                nDark++;
                EXPECT_TRUE(r.PtInRect(CPoint(x, y))) << x << "," << y;
            }
    // The loop above would also pass on a blank picture; this count proves that text was drawn.
    EXPECT_GT(nDark, 10);

    // An opaque ExtTextOut fills its rectangle with the background colour.
    m_dc.SetBkColor(RGB(0, 0, 200));
    CRect rOpaque(40, 30, 60, 40);
    // With an empty string only the rectangle is painted. Its last pixel is (59, 39).
    m_dc.ExtTextOut(40, 30, ETO_OPAQUE | ETO_CLIPPED, rOpaque, CString(), NULL);
    EXPECT_EQ(RGB(0, 0, 200), Px(59, 39));
    m_dc.SelectObject(pOldFont);
}

TEST_F(DibFixture, SelectObjectReturnsThePreviousObject)
{
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* pOld = m_dc.SelectObject(&pen);
    ASSERT_NE(nullptr, pOld);
    EXPECT_EQ(pen.m_hObject, m_dc.GetCurrentPen()->m_hObject);
    m_dc.MoveTo(0, 45);
    // LineTo leaves out its end point, so the line covers x from 0 to 9.
    m_dc.LineTo(10, 45);
    EXPECT_EQ(RGB(255, 0, 0), Px(5, 45));
    CPen* pBack = m_dc.SelectObject(pOld);
    EXPECT_EQ(&pen, pBack); // the permanent object, not a temporary
    CBrush brush(RGB(0, 0, 0));
    CGdiObject* pStock = m_dc.SelectStockObject(NULL_BRUSH);
    EXPECT_NE(nullptr, pStock);
    CGdiObject::DeleteTempMap();
}

} // namespace

namespace
{

TEST(ScreenDC, DesktopWindowDCReportsResolution)
{
    // A null window stands for the whole screen.
    CWindowDC dc(NULL);
    EXPECT_GT(dc.GetDeviceCaps(LOGPIXELSX), 0);
    EXPECT_GT(dc.GetDeviceCaps(BITSPIXEL), 0);
}

TEST(Controls, ImageListsTooltipsAndLists)
{
    CImageList il;
    ASSERT_TRUE(il.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4));
    CWindowDC screen(NULL);
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, 32, 16)); // two images
    // Add returns the index of the first new image, and a 32-pixel strip holds two images 16
    // pixels wide. The colour given is the one masked out.
    EXPECT_EQ(0, il.Add(&bmp, RGB(255, 0, 255)));
    EXPECT_EQ(2, il.GetImageCount());
    EXPECT_EQ(&il, CImageList::FromHandle(il.m_hImageList));

    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), _T("owner"), WS_POPUP, 0, 0, 100, 100, NULL, NULL));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&owner));
    // A tool is known by its window and id together, so the later calls must pass the same pair.
    EXPECT_TRUE(tip.AddTool(&owner, _T("first"), CRect(0, 0, 10, 10), 1));
    EXPECT_EQ(1, tip.GetToolCount());
    tip.UpdateTipText(_T("second"), &owner, 1);
    CString text;
    tip.GetText(text, &owner, 1);
    EXPECT_STREQ(_T("second"), (LPCTSTR)text);
    tip.DelTool(&owner, 1);
    EXPECT_EQ(0, tip.GetToolCount());

    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 80, 100), &owner, 5));
    combo.AddString(_T("a"));
    combo.AddString(_T("bb"));
    CString s;
    // The combo box has no sort style, so the strings keep the order in which they were added.
    combo.GetLBText(1, s);
    EXPECT_STREQ(_T("bb"), (LPCTSTR)s);
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | LBS_NOTIFY, CRect(0, 0, 80, 100), &owner, 6));
    list.AddString(_T("x"));
    // A single-selection list starts with nothing selected, which it reports as LB_ERR.
    EXPECT_EQ(LB_ERR, list.GetCurSel());
    list.SetCurSel(0);
    list.GetText(0, s);
    EXPECT_STREQ(_T("x"), (LPCTSTR)s);
    owner.DestroyWindow();
    tip.DestroyWindow();
}

} // namespace
