// The popups of the date-time and colour cells on a live grid: the month
// calendar starts on the cell's day and a pick keeps the time of day; the
// colour menu starts on the cell's colour, a chosen colour or the random
// default button changes the cell, and closing without a choice changes
// nothing. Choices are made from a timer while the popup tracks.
#include <gtest/gtest.h>

#include "ExtGridCellColor.h"
#include "ExtGridCellDateTime.h"
#include "ExtGridWnd.h"
#include "GridMenuTestUtil.h"
#include "../ValueCellTestUtil.h"
#include "GridWndTestUtil.h"
#include "menus/PopupColorMenuWnd.h"
#include "menus/PopupControlMenuWnd.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
class InputCountingGrid : public CExtGridWnd
{
public:
    int m_inputs = 0;
    void OnCellInputComplete(CExtGridCell& cell, LONG column, LONG row, INT ct, INT rt, HWND editor) override
    {
        // Counts the notice and passes it on, so the grid reacts to finished input just as it does
        // without the counter.
        ++m_inputs;
        CExtGridWnd::OnCellInputComplete(cell, column, row, ct, rt, editor);
    }
};

template <class M> M* OpenMenu()
{
    // GetNext moves the position on, so the loop needs no step of its own. Entries of another menu
    // type, or without a window, are skipped.
    for (POSITION p = CExtPopupMenuWnd::g_listAllMenus->GetHeadPosition(); p != NULL;)
    {
        M* menu = dynamic_cast<M*>(CExtPopupMenuWnd::g_listAllMenus->GetNext(p));
        if (menu != NULL && menu->GetSafeHwnd() != NULL)
            return menu;
    }
    return NULL;
}

// What the timer saw in the open popup, and what it does there.
COleDateTime g_pickerSelection;
int g_colourAction = 0; // 0 close, 1 the first colour, 2 the default button
// Copied out of the menu while it is open, because the test can only compare them after the popup
// has gone.
COLORREF g_colourInitial = 0, g_firstColour = 0;
bool g_sawPopup = false;

void CALLBACK PickDay(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(NULL, id);
    // The timer belongs to no window, so it is ended by the id handed to the callback. Otherwise
    // it would fire again during a later popup.
    CExtPopupDatePickerMenuWnd* menu = OpenMenu<CExtPopupDatePickerMenuWnd>();
    // The calendar is a control inside the menu. It is reached through its window handle and stays
    // NULL if no menu is open or the control is of another class.
    CExtPopupInplaceDatePicker* picker =
        menu != NULL ? DYNAMIC_DOWNCAST(CExtPopupInplaceDatePicker, CWnd::FromHandlePermanent(menu->GetControlHwnd()))
                     : NULL;
    g_sawPopup = picker != NULL;
    if (picker != NULL)
    {
        COleDateTime end;
        // Reads the starting selection first, before the simulated pick can change it.
        picker->GetSelection(g_pickerSelection, end);
        CExtDatePickerWnd::SELECTION_NOTIFY_DATA data = {};
        // The picked day is at midnight, so a time of day found in the cell afterwards can only
        // come from the cell's earlier value.
        data.m_dtBegin = data.m_dtEnd = COleDateTime(2024, 3, 5, 0, 0, 0);
        data.m_nFlags = 1;
        // Calls the selection callback directly, in place of a click on a day. The data is a
        // local, so the pointer is good only during this call.
        picker->m_pCbSelection((WPARAM)&data, picker->m_pSelectionCookie);
    }
    // Runs even when no calendar was found: the test waits inside OnButtonPressed until tracking
    // ends.
    CExtPopupMenuWnd::CancelMenuTracking();
}

void CALLBACK ChooseColour(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(NULL, id);
    CExtPopupColorMenuWnd* menu = OpenMenu<CExtPopupColorMenuWnd>();
    g_sawPopup = menu != NULL;
    if (menu == NULL || g_colourAction == 0)
    {
        CExtPopupMenuWnd::CancelMenuTracking();
        return;
    }
    // Both colours are read before the click, since the click may close the menu.
    g_colourInitial = menu->m_clrInitial;
    g_firstColour = menu->GetColorAt(0);
    const CRect target = g_colourAction == 1 ? CRect(menu->GetColorCellRect(0)) : CRect(menu->m_rcDefColorText);
    bool passOn = false;
    menu->TranslateMouseClickEvent(WM_LBUTTONUP, target.CenterPoint().x, target.CenterPoint().y, passOn);
    // If the click did not close the menu, tracking is cancelled, so that a missed target ends in
    // a failed check and not in a test that hangs.
    if (OpenMenu<CExtPopupColorMenuWnd>() != NULL)
        CExtPopupMenuWnd::CancelMenuTracking();
}

class ValuePopups : public testing::Test
{
protected:
    InputCountingGrid grid;
    CRect extra, rc;
    void SetUp() override
    {
        BeginQuickMenus();
        // The globals outlive each test, so a popup seen earlier must not count for the next one.
        g_sawPopup = false;
        ASSERT_TRUE(MakeGridWindow(grid, CExtGridBaseWnd::GRID_SEL_CELLS, 500, 200));
        grid.SetForegroundWindow();
        grid.InsertColumns(0, 2, false);
        grid.InsertRows(0, 2, true);
        PaintTestPump();
        // Supplies the rectangles that the tests hand to OnButtonPressed, for the cell in the last
        // column and row.
        ASSERT_TRUE(grid.CalcCellRects(1, 1, 0, 0, &rc, &extra));
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        EndQuickMenus();
    }
};
} // namespace

TEST_F(ValuePopups, PickingADayInTheCalendarKeepsTheTimeOfDay)
{
    CExtGridCellDateTime* cell =
        static_cast<CExtGridCellDateTime*>(grid.GetCell(1, 1, 0, 0, RUNTIME_CLASS(CExtGridCellDateTime)));
    ASSERT_NE(cell, nullptr);
    cell->SetDateTime(COleDateTime(2020, 1, 1, 14, 30, 0));
    ::SetTimer(NULL, 0, 100, &PickDay);
    // Does not return until the popup has closed, which is why the timer is started beforehand and
    // the results can be checked right after.
    cell->OnButtonPressed(grid, __EBTT_DROPDOWN, extra, rc, 1, 1, 0, 0);
    EXPECT_TRUE(g_sawPopup);
    // The calendar keeps days only.
    EXPECT_EQ(g_pickerSelection, COleDateTime(2020, 1, 1, 0, 0, 0)) << "the calendar starts on the cell's day";
    // Day, month and year come from the pick, 14:30 from the old value.
    EXPECT_EQ(cell->GetDateTime(), COleDateTime(2024, 3, 5, 14, 30, 0));
    EXPECT_EQ(grid.GetFocusedCell(), CPoint(1, 1));
    EXPECT_GE(grid.m_inputs, 1);
    EXPECT_EQ(CExtGridCell::g_pCellMenuTracking, nullptr);
}

TEST_F(ValuePopups, ColourMenuChoicesChangeTheCellAndClosingChangesNothing)
{
    CExtGridCellColor* cell =
        static_cast<CExtGridCellColor*>(grid.GetCell(1, 1, 0, 0, RUNTIME_CLASS(CExtGridCellColor)));
    ASSERT_NE(cell, nullptr);
    // The top byte, 0x20, is the alpha. The menu must not show it, and a new colour must not lose
    // it.
    cell->SetColor(RGB(1, 2, 3) | 0x20000000, true);

    g_colourAction = 0;
    ::SetTimer(NULL, 0, 100, &ChooseColour);
    cell->OnButtonPressed(grid, __EBTT_DROPDOWN, extra, rc, 1, 1, 0, 0);
    EXPECT_TRUE(g_sawPopup);
    EXPECT_EQ(cell->GetColor(), RGB(1, 2, 3) | 0x20000000u);
    EXPECT_EQ(grid.m_inputs, 0) << "no choice, no notice";

    g_colourAction = 1;
    ::SetTimer(NULL, 0, 100, &ChooseColour);
    cell->OnButtonPressed(grid, __EBTT_DROPDOWN, extra, rc, 1, 1, 0, 0);
    EXPECT_EQ(g_colourInitial, RGB(1, 2, 3)) << "the menu starts on the colour without alpha";
    EXPECT_EQ(cell->GetColor(), g_firstColour | 0x20000000u) << "the alpha byte stays";
    // The count runs over the whole test: the cancelled popup added nothing, so this single notice
    // belongs to the chosen colour.
    EXPECT_EQ(grid.m_inputs, 1);
    EXPECT_EQ(CExtGridCell::g_pCellMenuTracking, nullptr);
}

TEST_F(ValuePopups, TheRandomItemTakesTheDefaultButton)
{
    CExtGridCellColor* cell =
        static_cast<CExtGridCellColor*>(grid.GetCell(1, 1, 0, 0, RUNTIME_CLASS(CExtGridCellColor)));
    ASSERT_NE(cell, nullptr);
    CExtGridCellColor random(NULL, 0, 20, 13, true, true, false);
    // Gives the cell the settings of the random item, among them the default button that the timer
    // will press.
    cell->CopyFrom(random);
    // Black lies outside the range checked below, so a cell left unchanged fails the test.
    cell->SetColor(RGB(0, 0, 0));
    g_colourAction = 2;
    ::SetTimer(NULL, 0, 100, &ChooseColour);
    cell->OnButtonPressed(grid, __EBTT_DROPDOWN, extra, rc, 1, 1, 0, 0);
    ASSERT_TRUE(g_sawPopup);
    const COLORREF got = cell->GetColor();
    for (BYTE channel : {GetRValue(got), GetGValue(got), GetBValue(got)})
    {
        EXPECT_GE(channel, 32);
        EXPECT_LE(channel, 243);
    }
    EXPECT_EQ(grid.m_inputs, 1);
}

TEST(DurationCellLabel, TheEnglishDaysStringBringsTwoBlanksBeforeTheClock)
{
    PinnedLanguage pinned(kEnglishUS);
    CExtGridCellDuration cell;
    // One and a half days, which the text splits into one day and twelve hours.
    cell.SetDuration(COleDateTimeSpan(1.5));
    CString text;
    cell.GetText(text);
    EXPECT_EQ(std::wstring(text), L"1 Days  12:00:00");
}
