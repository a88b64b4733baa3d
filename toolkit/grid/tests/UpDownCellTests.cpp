// Up-down cells without a window: limits and value lists, typed values
// outside the range, the edge icons, the colour swatch and the stored forms.
#include "ExtGridCellUpDown.h"
#include "ExtGridWnd.h"
#include "ValueCellTestUtil.h"
#include "paint/ExtCmdIcon.h"

TEST(UpDownCells, LimitsOfTheColourPartAndFontWeightCells)
{
    PinnedLanguage en(kEnglishUS);
    struct Case
    {
        bool weight;
        LONG value;
        bool up, down;
    } cases[] = {
        {false, 255, false, true}, {false, 0, true, false}, {false, 128, true, true},
        {true, 900, false, true},  {true, 1, true, false},  {true, 400, true, true},
    };
    for (const Case& c : cases)
    {
        CExtGridCellUpDownColorPart color;
        CExtGridCellUpDownFontWeight weight;
        CExtGridCellUpDown& cell = c.weight ? (CExtGridCellUpDown&)weight : (CExtGridCellUpDown&)color;
        cell.SetInt(c.value);
        EXPECT_EQ(cell.CanStepUp(), c.up) << c.weight << " " << c.value;
        EXPECT_EQ(cell.CanStepDown(), c.down) << c.weight << " " << c.value;
    }
    struct Typed
    {
        bool weight;
        const wchar_t* text;
        bool accepted;
    } typed[] = {
        {false, L"255", true}, {false, L"256", false}, {false, L"-1", false}, {false, L"x", false},
        {true, L"950", false}, {true, L"0", false},    {true, L" 700", true}, {true, L"1", true},
    };
    for (const Typed& t : typed)
    {
        CExtGridCellUpDownColorPart color;
        CExtGridCellUpDownFontWeight weight;
        CExtGridCell& cell = t.weight ? (CExtGridCell&)weight : (CExtGridCell&)color;
        EXPECT_EQ(SUCCEEDED(cell.ParseText(t.text)), t.accepted) << t.text;
    }

    CExtGridCellUpDownFontWeight fresh;
    EXPECT_EQ(CellText(fresh), L"400");
    EXPECT_TRUE((fresh.GetStyle() & (__EGCS_BUTTON_UPDOWN | __EGCS_BUTTON_DROPDOWN)) ==
                (__EGCS_BUTTON_UPDOWN | __EGCS_BUTTON_DROPDOWN));
    CStringArray names;
    CArray<int, int> weights;
    fresh.GetWeightList(names, weights);
    ASSERT_EQ(names.GetSize(), 9);
    EXPECT_EQ(std::wstring(names[6]), L"700 - Bold");
    EXPECT_EQ(weights[6], 700);
    CArray<int, int> values;
    CExtGridCellUpDownColorPart().GetValueList(values);
    ASSERT_EQ(values.GetSize(), 9);
    EXPECT_EQ(values[1], 32);
    EXPECT_EQ(values[8], 255);
}

TEST(UpDownCells, EdgeIconsAreTransparentWhereMagenta)
{
    CExtGridCellUpDownRectPart cell;
    EXPECT_TRUE(cell.GetIcon() == NULL);
    for (int edge = 1; edge <= 4; edge++)
    {
        cell.SetEdge(edge);
        CExtCmdIcon* icon = cell.GetIcon();
        ASSERT_TRUE(icon != NULL && !icon->IsEmpty()) << edge;
        EXPECT_EQ(icon->GetSize(), CSize(16, 16));
        BYTE corner = 255, edgeAlpha = 0;
        icon->m_bmpNormal.GetPixelColor(0, 0, &corner);
        EXPECT_EQ(corner, 0) << "magenta is transparent";
        const POINT solid[] = {{2, 8}, {8, 2}, {13, 8}, {8, 13}};
        EXPECT_EQ(icon->m_bmpNormal.GetPixelColor(solid[edge - 1].x, solid[edge - 1].y, &edgeAlpha), RGB(0, 0, 0));
        EXPECT_EQ(edgeAlpha, 255) << "the chosen edge is solid";
    }
    cell.SetEdge(5);
    EXPECT_TRUE(cell.GetIcon() == NULL);
}

TEST(UpDownCells, ColourSwatchPaintsTheComponentOrACrossWhenEmpty)
{
    CExtGridWnd grid; // never created: the swatch needs no window
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(20, 20, 1, 32, NULL));
    CBitmap* old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 20, 20, RGB(9, 9, 9));
    CExtGridCellUpDownColorPart cell;
    cell.SetComponent(2);
    cell.SetInt(128);
    EXPECT_EQ(cell.GetIconSize(), CSize(8, 8));
    const CRect rc(2, 2, 10, 10);
    cell.PaintIcon(grid, dc, rc, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 128, 0));
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(0, 0, 0)) << "black frame";
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(9, 9, 9)) << "nothing outside";

    cell.SetEmpty();
    cell.PaintIcon(grid, dc, rc, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 0)) << "on the diagonal";
    EXPECT_EQ(dc.GetPixel(5, 3), ::GetSysColor(COLOR_BTNFACE));
    dc.SelectObject(old);
}

TEST(UpDownCells, StoredFormsOfTheColourAndEdgeParts)
{
    CExtGridCellUpDownColorPart color;
    color.SetComponent(3);
    color.SetSwatchSize(CSize(12, 10));
    CExtGridCellNumber number;
    number.ModifyStyle(color.GetStyle(), ~color.GetStyle());
    number.SetInt(0);
    const std::string bytes = SerializedBytes(color);
    EXPECT_EQ(Hex(bytes.substr(bytes.size() - 9)), "0C 00 00 00 0A 00 00 00 03");
    EXPECT_EQ(Hex(bytes.substr(0, bytes.size() - 9)), Hex(SerializedBytes(number)));
    CExtGridCellUpDownColorPart back;
    back.SetSwatchSize(CSize(1, 1));
    DeserializeBytes(back, bytes);
    EXPECT_EQ(back.GetSwatchSize(), CSize(12, 10));
    EXPECT_EQ(back.GetComponent(), 3);
    back.CopyFrom(CExtGridCellUpDownRectPart());
    EXPECT_EQ(back.GetSwatchSize(), CSize(8, 8));

    CExtGridCellUpDownRectPart edge;
    edge.SetEdge(4);
    const std::string edgeBytes = SerializedBytes(edge);
    EXPECT_EQ(edgeBytes.back(), '\x04');
    CExtGridCellUpDownRectPart edgeBack;
    DeserializeBytes(edgeBack, edgeBytes);
    EXPECT_EQ(edgeBack.GetEdge(), 4);
}
