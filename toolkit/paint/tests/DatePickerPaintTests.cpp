// The month calendar's parts: client and month areas, the flat border and
// header band of the live look against the base look, the button-row line
// and the buttons' "not visible" answer.
#include "PaintPartsFixture.h"

namespace
{

// Paints date picker parts into small bitmaps and reads single pixels back. The bitmaps start out
// as RGB(1, 2, 3), so a pixel still holding that colour was not painted. The live look m_pm and
// the base look m_base are fixture members, made anew for each test; m_facts is declared first and
// so is constructed before them and destroyed after them.
class DatePicker : public ::testing::Test
{
protected:
    HolderFactsScope m_facts;
    LunaBlue m_pm;
    Ready<CExtPaintManager> m_base;
};

TEST_F(DatePicker, ClientAreaFillsBackgroundThenMonthArea)
{
    PaintDib dib(100, 80, RGB(1, 2, 3));
    m_pm.PaintDatePickerClientArea(dib.dc(), RECT{0, 0, 100, 80}, RECT{10, 10, 90, 70}, NULL);
    // (5, 5) and (95, 75) lie outside the month area {10, 10, 90, 70}, (50, 40) inside it.
    EXPECT_EQ(m_pm.GetColor(1000), dib.Px(5, 5));
    EXPECT_EQ(m_pm.GetColor(COLOR_WINDOW), dib.Px(50, 40));
    EXPECT_EQ(m_pm.GetColor(1000), dib.Px(95, 75));
}

TEST_F(DatePicker, LiveBorderIsOneFlatLineAndTheBaseHasFour)
{
    PaintDib dib(50, 50, RGB(1, 2, 3));
    m_pm.PaintDatePickerFrame(dib.dc(), RECT{0, 0, 50, 50}, NULL);
    EXPECT_EQ(m_pm.GetColor(COLOR_BTNSHADOW), dib.Px(0, 20));
    EXPECT_EQ(m_pm.GetColor(COLOR_BTNSHADOW), dib.Px(49, 49));
    EXPECT_EQ(RGB(1, 2, 3), dib.Px(1, 20));
    // The refill wipes the live look's line, so that the pixels below can only come from the base
    // look.
    dib.Fill(RGB(1, 2, 3));
    m_base.PaintDatePickerFrame(dib.dc(), RECT{0, 0, 50, 50}, NULL);
    EXPECT_EQ(m_base.GetColor(COLOR_BTNFACE), dib.Px(0, 20));
    EXPECT_EQ(m_base.GetColor(COLOR_3DDKSHADOW), dib.Px(49, 20));
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(1, 20));
    EXPECT_EQ(m_base.GetColor(COLOR_BTNSHADOW), dib.Px(48, 20));
    EXPECT_EQ(m_base.GetColor(COLOR_BTNSHADOW), dib.Px(3, 20));
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(46, 20));
    EXPECT_EQ(RGB(1, 2, 3), dib.Px(4, 20));
}

TEST_F(DatePicker, LiveMonthHeaderHasNoFrame)
{
    // The fill is the header less one pixel on each side, so (0, 0) changes only if a frame is
    // drawn.
    const RECT header = {0, 0, 80, 20}, fill = {1, 1, 79, 19};
    PaintDib dib(80, 20, RGB(1, 2, 3));
    m_pm.PaintDatePickerMonthHeader(0, 0, dib.dc(), 2026, 12, header, fill, fill, fill, fill, NULL);
    EXPECT_EQ(RGB(1, 2, 3), dib.Px(0, 0));
    EXPECT_EQ(m_pm.GetColor(1000), dib.Px(40, 10));
    m_base.PaintDatePickerMonthHeader(0, 0, dib.dc(), 2026, 12, header, fill, fill, fill, fill, NULL);
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(0, 0));
    EXPECT_EQ(m_base.GetColor(COLOR_BTNSHADOW), dib.Px(79, 19));
}

TEST_F(DatePicker, SeparatorAndButtonsPaintOnlyWhereVisible)
{
    PaintDib dib(100, 40, RGB(1, 2, 3));
    m_pm.PaintDatePickerButtonRowSeparator(dib.dc(), RECT{0, 0, 100, 1}, NULL);
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), dib.Px(50, 0));
    const RECT button = {10, 10, 60, 32};
    EXPECT_EQ(1, m_pm.PaintDatePickerPushButton(dib.dc(), button, 1, L"Today", false, true, false, false, NULL, NULL));
    // (35, 21) is the middle of the button: (10 + 60) / 2 and (10 + 32) / 2.
    EXPECT_NE(RGB(1, 2, 3), dib.Px(35, 21));
    dib.Fill(RGB(1, 2, 3));
    // Outside the update region: nothing, and 0.
    dib.dc().IntersectClipRect(70, 0, 100, 40);
    // The clip begins at x = 70 and the button ends at 60, so they share no pixel.
    EXPECT_EQ(0, m_pm.PaintDatePickerPushButton(dib.dc(), button, 2, L"None", false, true, false, false, NULL, NULL));
    dib.dc().SelectClipRgn(NULL);
    EXPECT_EQ(RGB(1, 2, 3), dib.Px(35, 21));
}

} // namespace
