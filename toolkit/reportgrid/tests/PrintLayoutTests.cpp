// The arithmetic of printed pages and of their preview, without a window:
// band cutting, scale ratios, the zoom steps, sheet placement, the page
// label and which page modes a document offers.
#include "ExtPPVWLayout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ExtPPVW;

TEST(PrintLayout, BandsKeepWithinThePageAndOversizedItemsStandAlone)
{
    struct Case
    {
        const char* what;
        std::vector<int> sizes;
        int available;
        std::vector<int> breaks;
    } cases[] = {
        {"all on one page", {10, 10, 10}, 30, {0, 2}},
        {"exact fit then a new band", {10, 10, 10, 10}, 20, {0, 1, 2, 3}},
        {"oversized first item", {50, 10, 10}, 30, {0, 0, 1, 2}},
        {"oversized later item", {10, 50, 10}, 30, {0, 0, 1, 1, 2, 2}},
        {"two oversized in a row", {50, 50, 10}, 30, {0, 0, 1, 1, 2, 2}},
        {"a single oversized item", {50}, 30, {0, 0}},
        {"hidden columns take no room", {10, 0, 0, 10}, 20, {0, 3}},
        {"nothing", {}, 30, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.breaks, CutIntoBands(c.sizes, c.available)) << c.what;
}

TEST(PrintLayout, PagesRunAcrossTheColumnBandsFirst)
{
    // Two column bands, three row bands: page 1 is the right half of the first rows.
    const int columnBands = 2;
    const int expected[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    for (int k = 0; k < 6; k++)
    {
        EXPECT_EQ(expected[k][0], RowBandOfPage(k, columnBands)) << k;
        EXPECT_EQ(expected[k][1], ColumnBandOfPage(k, columnBands)) << k;
    }
}

TEST(PrintLayout, ScaleRatioFitsTheTighterDirection)
{
    // A tall page in a wide area fits by height; a wide page by width.
    EXPECT_EQ(CSize(300, 1100), CalcScaleRatio(800, 300, 850, 1100));
    EXPECT_EQ(CSize(400, 1100), CalcScaleRatio(400, 800, 1100, 850));
    EXPECT_EQ(CSize(300, 0), CalcScaleRatio(800, 300, 850, 0));
}

TEST(PrintLayout, ZoomStepsFollowTheTableForBothSidesOfOne)
{
    struct Case
    {
        int zoom, n, d;
        CSize ratio;
    } cases[] = {
        {0, 30, 100, {13, 100}},   {8, 30, 100, {65, 100}},     {9, 30, 100, {1, 1}},        {10, 30, 100, {195, 100}},
        {14, 30, 100, {650, 100}}, {0, 160, 100, {10, 100}},    {6, 160, 100, {190, 100}},   {7, 160, 100, {180, 100}},
        {8, 160, 100, {190, 100}}, {13, 160, 100, {1020, 100}}, {14, 160, 100, {1020, 100}}, {-1, 160, 100, {10, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ratio, ZoomRatio(c.zoom, c.n, c.d)) << c.zoom << " " << c.n << "/" << c.d;
}

TEST(PrintLayout, PageCellLeavesGapsAndNeverShrinksBelowFour)
{
    PreviewGeometry g;
    g.client = CSize(800, 600);
    g.columns = 2;
    g.rows = 2;
    EXPECT_EQ(CSize((800 - 16 - 30 - 10) / 2, (600 - 16 - 30 - 10) / 2), PageCell(g));
    g.client = CSize(20, 20);
    EXPECT_EQ(CSize(4, 4), PageCell(g));
}

TEST(PrintLayout, SheetsArePlacedByViewModeAndGrid)
{
    PreviewGeometry g;
    g.client = CSize(800, 600);
    g.unscaled = CSize(794, 1123); // A4 at 96 dpi
    g.viewMode = VM_FIT_PAGE;
    PagePlacement one = PositionPage(g, 0);
    // A tall sheet in a wide window: fit page takes the height.
    EXPECT_EQ(CSize(554, 1123), one.fitting);
    EXPECT_EQ(CSize(574, 1165), one.scale);
    EXPECT_EQ(CRect(198, 34, 592, 590), one.rect);

    g.pageMode = 4; // 2 x 2
    g.columns = 2;
    g.rows = 2;
    PagePlacement p[4];
    for (int i = 0; i < 4; i++)
        p[i] = PositionPage(g, i);
    EXPECT_EQ(p[0].rect.top, p[1].rect.top);
    EXPECT_EQ(p[0].rect.left, p[2].rect.left);
    EXPECT_GT(p[1].rect.left, p[0].rect.right);
    EXPECT_GT(p[2].rect.top, p[0].rect.bottom);
    EXPECT_EQ(p[0].rect.Size(), p[3].rect.Size());

    // Magnify at zoom 9 with a fitting ratio below one: physical size.
    g = PreviewGeometry();
    g.client = CSize(800, 600);
    g.unscaled = CSize(794, 1123);
    g.viewMode = VM_MAGNIFY;
    g.zoom = 9;
    PagePlacement real = PositionPage(g, 0);
    EXPECT_EQ(CSize(1, 1), real.scale);
    EXPECT_EQ(CSize(794 + 3, 1123 + 3), real.rect.Size());
    // Larger than the client: the scroll size covers the sheet.
    EXPECT_EQ(CSize(794 + 3 + 10 + 16, 1123 + 3 + 10 + 16), real.scrollSize);
}

TEST(PrintLayout, PageLabelAndPageModesFollowTheDocument)
{
    EXPECT_EQ(CString(L"3-4/1-10"), FormatPageLabel(3, 2, 1, 10));
    EXPECT_EQ(CString(L"9-10/1-10"), FormatPageLabel(9, 4, 1, 10));
    EXPECT_EQ(CString(L"1-1/1-1"), FormatPageLabel(1, 8, 1, 1));
    // One page: only "One Page"; ten pages: all seven.
    for (int mode = 0; mode < 7; mode++)
    {
        EXPECT_EQ(mode == 0, IsPageModeEnabled(mode, 1, 1)) << mode;
        EXPECT_TRUE(IsPageModeEnabled(mode, 1, 10)) << mode;
    }
    EXPECT_TRUE(IsPageModeEnabled(4, 1, 4));
    EXPECT_FALSE(IsPageModeEnabled(5, 1, 5));
    EXPECT_FALSE(IsPageModeEnabled(7, 1, 100));
}
