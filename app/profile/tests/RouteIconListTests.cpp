// The route icon list from a fixture icon folder with a picture that cannot
// be read, and its lookup rules.
#include "DocTestUtil.h"
#include "IconMgr.h"
#include "RouteIconList.h"
#include "ZvImage.h"

#include <gtest/gtest.h>

namespace
{

// The colour of one pixel of an image of the list drawn on white.
COLORREF ImagePixel(HIMAGELIST list, int index, int x, int y)
{
    BITMAPINFO bi = {};
    // The negative height makes the bitmap top-down, so pixel (x, y) lies at y * 16 + x; with a
    // positive height the rows would be stored from the bottom up.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC dc = ::CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(dc, dib);
    RECT rc = {0, 0, 16, 16};
    ::FillRect(dc, &rc, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    ImageList_Draw(list, index, dc, 0, 0, ILD_NORMAL);
    ::GdiFlush();
    // GDI may hold drawing calls back in a batch, so the bits are read only after the flush above.
    DWORD c = ((const DWORD*)bits)[y * 16 + x];
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(dib);
    // A 32-bit DIB pixel keeps blue in its low byte while a COLORREF keeps red there, so
    // 0x000000A0 read from the bits becomes RGB(0, 0, 160).
    return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

bool WritePicture(const CString& path, int size, ZvRGBA colour)
{
    ZvImage image;
    return image.Create(size, size, colour) && image.Save(path, ZVIMG_PNG);
}

class RouteIcons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WritePicture(m_dir.Sub(L"green.png"), 16, ZvRGBA{0, 128, 0, 255}));
        ASSERT_TRUE(WritePicture(m_dir.Sub(L"big.png"), 32, ZvRGBA{0, 0, 160, 255}));
        ASSERT_TRUE(WriteFileText(m_dir.Sub(L"broken.png"), "not a picture at all"));
        GetSystemIconMgr()->SetFolder(m_dir.Path());
    }
    // The manager outlives the fixture, so it must not keep pointing at the scratch folder.
    void TearDown() override { GetSystemIconMgr()->SetFolder(L""); }
    TempDir m_dir;
};

TEST_F(RouteIcons, ReadablePicturesAreAddedAndTheRestFallBackToTheDefaults)
{
    CRouteIconList icons(GetSystemIconMgr());
    EXPECT_EQ(-1, icons.Lookup(L"Route")) << "nothing before the build";
    icons.Rebuild();
    HIMAGELIST list = icons.GetImageList();
    ASSERT_NE((HIMAGELIST)NULL, list);
    EXPECT_EQ(4, ImageList_GetImageCount(list)); // two defaults, green and big
    int poi = icons.GetDefaultPoiIndex(), route = icons.GetDefaultRouteIndex();
    EXPECT_EQ(0, poi);
    EXPECT_EQ(1, route);

    struct Case
    {
        // Names are matched with their case: "Route" gives the route default, while "route" falls
        // back to the pin.
        const wchar_t* name;
        // -2 is a marker and not an index: it stands for a picture that was added, whose place
        // after the two defaults is left open, so such a lookup must give 2 or more.
        int expected;
    } cases[] = {
        {L"DefaultRouteIcon", route}, {L"Route", route}, {L"route", poi},    {L"", poi},
        {L"broken.png", poi},         {L"nothing", poi}, {L"green.png", -2}, {L"big.png", -2},
    };
    for (const Case& c : cases)
    {
        int index = icons.Lookup(c.name);
        if (c.expected == -2)
            EXPECT_GE(index, 2) << CStringA(c.name).GetString();
        else
            EXPECT_EQ(c.expected, index) << CStringA(c.name).GetString();
    }
    // What the map draws: the resources' pin and route, the pictures' colours.
    EXPECT_EQ(RGB(0xC0, 0x30, 0x30), ImagePixel(list, poi, 5, 3));
    EXPECT_EQ(RGB(0x40, 0xA0, 0x40), ImagePixel(list, route, 2, 2));
    EXPECT_EQ(RGB(0, 128, 0), ImagePixel(list, icons.Lookup(L"green.png"), 8, 8));
    EXPECT_EQ(RGB(0, 0, 160), ImagePixel(list, icons.Lookup(L"big.png"), 15, 15)) << "a larger picture is scaled";

    icons.Rebuild(); // a second build starts afresh
    EXPECT_EQ(4, ImageList_GetImageCount(icons.GetImageList()));
}

TEST(RouteIconNames, HashIsTimes33PlusEachUnit)
{
    EXPECT_EQ(0u, HashIconName(L""));
    EXPECT_EQ(unsigned(L'A'), HashIconName(L"A"));
    // With the unit values 65, 98 and 99 this is 65 * 33 + 98 = 2243, then 2243 * 33 + 99 = 74118.
    EXPECT_EQ((unsigned(L'A') * 33 + L'b') * 33 + L'c', HashIconName(L"Abc"));
}

} // namespace
