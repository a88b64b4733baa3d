// Cells answering the mouse and keys through the grid window: check boxes,
// F4 and Alt+Down, typing, held cell buttons, and header cells pressed to
// sort or dragged to move or remove their column. The loops peek the queue,
// so a test posts the messages that follow a press before sending it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExtGridCellText.h"
#include "ExtGridSortOrder.h"
#include "ExtGridWnd.h"
#include "GridInputTestUtil.h"
#include "GridWndTestUtil.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
typedef CExtGridHitTestInfo H;

// A cell that counts its steps and drop-down requests.
class CountingCell : public CExtGridCellString
{
    DECLARE_SERIAL(CountingCell)
public:
    explicit CountingCell(CExtGridDataProvider* p = NULL) : CExtGridCellString(p) {}
    EXT_GRID_CELL_DECLARE_CLONE()
    static int s_steps, s_dropDowns;
    bool CanStepUp() const override { return true; }
    // Counts before comparing, so even the first step returns true (1 > 0).
    bool StepUp() override { return ++s_steps > 0; }
    // Reports success without opening a list, so no popup waits for input during the test.
    bool TrackDropDownList(CExtGridWnd&, const RECT&, const RECT&, LONG, LONG, INT, INT) override
    {
        ++s_dropDowns;
        return true;
    }
};
int CountingCell::s_steps = 0;
int CountingCell::s_dropDowns = 0;
IMPLEMENT_SERIAL(CountingCell, CExtGridCellString, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(CountingCell)

class CInputGridWnd : public CExtGridWnd
{
public:
    // The text passed to each EditCell call, in order; a NULL text is kept as an empty string.
    std::vector<CString> m_edits;
    int m_inputs = 0;
    // Covers a test that returns early from a failed ASSERT, as CellHover can, before it reaches
    // its own DestroyWindow. The window then goes while this class's members still exist.
    ~CInputGridWnd() override
    {
        if (GetSafeHwnd() != NULL)
            DestroyWindow();
    }
    // Records the request and claims success without creating an editor, so focus stays out of the
    // way and the tests need only look at m_edits.
    bool EditCell(LONG, LONG, INT, INT, bool, LPCTSTR text) override
    {
        m_edits.push_back(text);
        return true;
    }
    // Counts the completed input, then passes it on so the grid still does its normal work.
    void OnCellInputComplete(CExtGridCell& cell, LONG column, LONG row, INT ct, INT rt, HWND editor) override
    {
        ++m_inputs;
        CExtGridWnd::OnCellInputComplete(cell, column, row, ct, rt, editor);
    }
};

class CellInput : public testing::Test
{
protected:
    CInputGridWnd grid;
    void SetUp() override
    {
        // Static counters carry over from one test to the next unless they are cleared here.
        CountingCell::s_steps = CountingCell::s_dropDowns = 0;
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(MakeGridWindow(grid, 0xA | CExtGridBaseWnd::GRID_SEL_CELLS, 400, 300));
        // Adds the header row that the helpers below address with row type -1; data rows use 0.
        grid.SetOuterRowCountTop(1, false);
        grid.InsertColumns(0, 3, false);
        grid.InsertRows(0, 4, true);
        // Deliberately unsorted and the same in every column: a column reads "bcad" at first,
        // "abcd" once sorted and "dcba" when reversed.
        const LPCTSTR values[] = {_T("b"), _T("c"), _T("a"), _T("d")};
        for (LONG c = 0; c < 3; ++c)
        {
            CString name;
            name.Format(_T("H%ld"), c);
            grid.GetCell(c, 0, 0, -1, RUNTIME_CLASS(CExtGridCellString))->SetText(name);
            for (LONG r = 0; r < 4; ++r)
                grid.GetCell(c, r, 0, 0, RUNTIME_CLASS(CExtGridCellString))->SetText(values[r]);
        }
        PaintTestPump();
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    CString Text(LONG column, LONG row, INT rowType = 0)
    {
        CString t;
        grid.GetCell(column, row, 0, rowType)->GetText(t);
        return t;
    }
    // Joins the rows from top to bottom, so one string comparison checks the order of the whole
    // column.
    CString Column(LONG column)
    {
        CString all;
        for (LONG r = 0; r < grid.GetRowCount(); ++r)
            all += Text(column, r);
        return all;
    }
    // Joins the header names from left to right; H0 dragged to the end gives "H1H2H0".
    CString Headers()
    {
        CString all;
        for (LONG c = 0; c < grid.GetColumnCount(); ++c)
            all += Text(c, 0, -1);
        return all;
    }
    CRect Header(LONG column)
    {
        CRect rc;
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and can't be
        // used in a function that returns a rectangle.
        EXPECT_TRUE(grid.CalcCellRect(column, 0, 0, -1, NULL, &rc));
        return rc;
    }
    // Coordinates travel as 16-bit values, so the -40 used by the drag test is packed as 0xFFD8
    // and stays negative when read back as signed.
    void Post(UINT message, CPoint p, WPARAM flags = MK_LBUTTON)
    {
        grid.PostMessage(message, flags, MAKELPARAM((short)p.x, (short)p.y));
    }
    // Presses at `at` and lets the loops run over what was posted before.
    void Press(CPoint at, WPARAM flags = MK_LBUTTON)
    {
        // Returns only when the handler and any loop it runs are done, so whatever the loop needs
        // must be posted already. The pump then dispatches what the loop left in the queue.
        grid.SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(at.x, at.y));
        PaintTestPump();
    }
    void Focus(LONG column, LONG row) { grid.SetFocusedCell(CPoint(column, row), false, false, true, false); }
};

TEST_F(CellInput, HeaderClicksSortAndReleasingOutsideOrCtrlDoNothing)
{
    grid.ModifyGridStyle(0x800000, 0, false);
    CPoint centre = Header(1).CenterPoint();
    // a release outside the header
    Post(WM_MOUSEMOVE, CPoint(centre.x, 250));
    Post(WM_LBUTTONUP, CPoint(centre.x, 250));
    Press(centre);
    EXPECT_EQ(CString(_T("bcad")), Column(1));
    // Ctrl+click neither sorts nor tracks
    Press(centre, MK_LBUTTON | MK_CONTROL);
    // Sent rather than posted, since a Ctrl press is expected to start no loop that would take it
    // from the queue.
    grid.SendMessage(WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(centre.x, centre.y));
    EXPECT_EQ(CString(_T("bcad")), Column(1));
    EXPECT_NE(::GetCapture(), grid.m_hWnd);
    // a press released inside sorts; a second one reverses
    Post(WM_LBUTTONUP, centre);
    Press(centre);
    EXPECT_EQ(CString(_T("abcd")), Column(1));
    Post(WM_LBUTTONUP, centre);
    Press(centre);
    EXPECT_EQ(CString(_T("dcba")), Column(1));
    EXPECT_NE(::GetCapture(), grid.m_hWnd);
    // A finished press must also clear the remembered header cell, or the grid would still regard
    // it as held down.
    EXPECT_TRUE(grid.GetPressedOuterCellInfo().IsNoCellHit());
}

TEST_F(CellInput, CheckBoxesToggleOnKeyUpOfSpaceAndOnEnterOnlyWhenReadOnly)
{
    struct Case
    {
        DWORD style;
        UINT key;
        DWORD expected; // check bits after key down and up
    } cases[] = {
        {__EGCS_CHK_CHECK, VK_SPACE, __EGCS_CHK_CHECK | __EGCS_CHECKED},
        {__EGCS_CHK_CHECK | __EGCS_CHECKED, VK_SPACE, __EGCS_CHK_CHECK},
        // an indeterminate box unchecks
        {__EGCS_CHK_INDETERMINATE | __EGCS_CHECKED, VK_SPACE, __EGCS_CHK_CHECK},
        {__EGCS_CHK_CHECK, VK_RETURN, __EGCS_CHK_CHECK},
        {__EGCS_CHK_CHECK | __EGCS_READ_ONLY, VK_RETURN, __EGCS_CHK_CHECK | __EGCS_CHECKED},
        {__EGCS_CHK_RADIO, VK_SPACE, __EGCS_CHK_RADIO | __EGCS_CHECKED},
    };
    for (const Case& c : cases)
    {
        CExtGridCell* cell = grid.GetCell(0, 1);
        // The second argument clears the check type, checked state and read-only bit left by the
        // case before, as all cases share one cell. The check after the key down also shows that
        // the case's own bits were set.
        cell->ModifyStyle(c.style, __EGCS_CHK_MASK | __EGCS_CHECKED | __EGCS_READ_ONLY);
        Focus(0, 1);
        // Counted afresh for each case, after the setup and before the keys.
        grid.m_inputs = 0;
        grid.SendMessage(WM_KEYDOWN, c.key, 1);
        EXPECT_EQ(c.style & (__EGCS_CHK_MASK | __EGCS_CHECKED), cell->GetStyle() & (__EGCS_CHK_MASK | __EGCS_CHECKED))
            << "key down changes nothing, style " << std::hex << c.style;
        // 0xC0000001 is the usual key-up value: a repeat count of 1 with the previous-state and
        // transition bits set.
        grid.SendMessage(WM_KEYUP, c.key, 0xC0000001);
        EXPECT_EQ(c.expected, cell->GetStyle() & (__EGCS_CHK_MASK | __EGCS_CHECKED)) << std::hex << c.style;
        // One completed input is expected only if the check bits changed: Space on an empty box
        // gives 1, Enter on a writable box gives 0.
        EXPECT_EQ(c.expected != (c.style & (__EGCS_CHK_MASK | __EGCS_CHECKED)) ? 1 : 0, grid.m_inputs);
    }
}

TEST_F(CellInput, F4AndAltDownOpenTheDropDownListAndAltUpIsSwallowed)
{
    // Appends row 4 for the counting cell, leaving the cells filled by SetUp as they are.
    grid.InsertRows(4, 1, true);
    grid.GetCell(1, 4, 0, 0, RUNTIME_CLASS(CountingCell))->ModifyStyle(__EGCS_BUTTON_DROPDOWN | __EGCS_BUTTON_ELLIPSIS);
    Focus(1, 4);
    grid.SendMessage(WM_KEYDOWN, VK_F4, 1);
    EXPECT_EQ(1, CountingCell::s_dropDowns);
    {
        // The braces limit the held key to this one message. F4 with Ctrl must leave the count at
        // 1.
        HeldKey ctrl(VK_CONTROL);
        grid.SendMessage(WM_KEYDOWN, VK_F4, 1);
    }
    EXPECT_EQ(1, CountingCell::s_dropDowns);
    {
        HeldKey alt(VK_MENU);
        // Bit 29 in 0x20000001 marks Alt as down. Up must not open the list, so the count is still
        // 1; Down then takes it to 2.
        grid.SendMessage(WM_SYSKEYDOWN, VK_UP, 0x20000001);
        EXPECT_EQ(1, CountingCell::s_dropDowns);
        grid.SendMessage(WM_SYSKEYDOWN, VK_DOWN, 0x20000001);
    }
    EXPECT_EQ(2, CountingCell::s_dropDowns);
}

TEST_F(CellInput, TypingStartsAnEditOnlyWithTheTypingStyle)
{
    Focus(0, 0);
    // A key message that is sent skips TranslateMessage, which would normally post the character,
    // so the test queues the WM_CHAR itself and does so before the key down.
    grid.PostMessage(WM_CHAR, 'x', 1);
    grid.SendMessage(WM_KEYDOWN, 'X', 1);
    ASSERT_EQ(1u, grid.m_edits.size());
    EXPECT_EQ(CString(_T("x")), grid.m_edits[0]);
    // The second argument removes bits. Without this one, typing 'y' must add no second entry.
    grid.ModifyGridStyle(0, 0x8000000, false);
    grid.PostMessage(WM_CHAR, 'y', 1);
    grid.SendMessage(WM_KEYDOWN, 'Y', 1);
    EXPECT_EQ(1u, grid.m_edits.size());
    // Dispatches whatever is still queued before TearDown destroys the window.
    PaintTestPump();
}

TEST_F(CellInput, AHeldUpButtonStepsOncePerTickAndOnceOnReleaseInside)
{
    grid.InsertRows(4, 1, true);
    CExtGridCell* cell = grid.GetCell(2, 4, 0, 0, RUNTIME_CLASS(CountingCell));
    cell->ModifyStyle(__EGCS_BUTTON_UPDOWN);
    grid.ModifyGridStyle(0x80, 0, false); // buttons always shown
    CRect rc;
    ASSERT_TRUE(grid.CalcCellRect(2, 4, 0, 0, NULL, &rc));
    CExtGridHitTestInfo up;
    // Finds the button by hit testing leftwards from the right edge, one pixel at a time, so no
    // button width is assumed. Staying 2 pixels below the top makes it meet the up button. If
    // nothing is found, the assertion after the loop stops the test.
    for (LONG x = rc.right - 1; x > rc.left && (up.m_dwAreaFlags & H::PART_BUTTON) == 0; --x)
    {
        up = CExtGridHitTestInfo(CPoint(x, rc.top + 2));
        grid.HitTest(up, false, false);
    }
    ASSERT_NE(0u, up.m_dwAreaFlags & H::PART_BUTTON);
    ASSERT_EQ(2, up.m_nButtonType);
    CPoint at = up.m_rcPart.CenterPoint();
    // Ticks are posted by hand with the grid's own timer id, so the test needn't wait for a real
    // timer.
    grid.PostMessage(WM_TIMER, grid.m_nTimerReserved, 0);
    grid.PostMessage(WM_TIMER, grid.m_nTimerReserved, 0);
    Post(WM_LBUTTONUP, at);
    Press(at);
    // Two ticks and the release inside give 2 + 1 = 3 steps, and each step must also report one
    // completed input.
    EXPECT_EQ(3, CountingCell::s_steps);
    EXPECT_EQ(3, grid.m_inputs);
    EXPECT_EQ(0u, cell->GetStyle() & __EGCS_PRESSED_UP);
    // released off the button: the ticks step while the pointer is on it, no click
    CountingCell::s_steps = 0;
    // The first tick finds the pointer on the button and steps. The move to the cell's left edge
    // comes before the second tick, so neither that tick nor the release steps, and the total is
    // 1.
    grid.PostMessage(WM_TIMER, grid.m_nTimerReserved, 0);
    Post(WM_MOUSEMOVE, CPoint(rc.left + 1, rc.top + 2));
    grid.PostMessage(WM_TIMER, grid.m_nTimerReserved, 0);
    Post(WM_LBUTTONUP, CPoint(rc.left + 1, rc.top + 2));
    Press(at);
    EXPECT_EQ(1, CountingCell::s_steps);
}

struct DragCase
{
    const char* name;
    // Column indexes before the drag; to is -1, and not read, when outside is set.
    LONG from, to;
    // secondHalf drops near the right edge of the target header instead of the left, which means
    // after that column rather than before it.
    bool secondHalf, escape, outside;
    // Extra style bits for the case, combined with the 0x40 that every case sets.
    DWORD removal;
    LPCTSTR expected;
};

class HeaderDrag : public CellInput, public testing::WithParamInterface<DragCase>
{
};

TEST_P(HeaderDrag, MovesItsColumnOrDropsItOutside)
{
    const DragCase& c = GetParam();
    grid.ModifyGridStyleEx(0x40 | c.removal, 0, false);
    CPoint press = Header(c.from).CenterPoint();
    // 40 pixels left of the client area, level with the header; used as it is only by the outside
    // cases.
    CPoint target(-40, press.y);
    if (!c.outside)
    {
        CRect to = Header(c.to);
        // 3 pixels in from the edge keeps the point within the target header but clearly in the
        // chosen half.
        target = CPoint(c.secondHalf ? to.right - 3 : to.left + 3, to.CenterPoint().y);
    }
    Post(WM_MOUSEMOVE, press + CPoint(5, 0)); // beyond the threshold: a drag
    Post(WM_MOUSEMOVE, target);
    // Queued after the move onto the target, so the drag is cancelled at a point where a release
    // would have moved the column. The release still follows and must change nothing.
    if (c.escape)
        grid.PostMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    Post(WM_LBUTTONUP, target);
    Press(press);
    EXPECT_EQ(CString(c.expected), Headers());
    EXPECT_NE(::GetCapture(), grid.m_hWnd);
    EXPECT_TRUE(grid.GetPressedOuterCellInfo().IsNoCellHit());
}

// A drop beside the column's own place must change nothing: column 0 dropped before column 1, or
// column 1 dropped after column 0, leaves H0H1H2. The two outside cases differ only in the removal
// bits.
const DragCase kDragCases[] = {
    {"AfterColumn2", 0, 2, true, false, false, 0, _T("H1H2H0")},
    {"BeforeTheNextColumnIsNoMove", 0, 1, false, false, false, 0, _T("H0H1H2")},
    {"AfterTheColumnBeforeIsNoMove", 1, 0, true, false, false, 0, _T("H0H1H2")},
    {"BeforeColumn0", 2, 0, false, false, false, 0, _T("H2H0H1")},
    {"EscapeCancels", 0, 2, true, true, false, 0, _T("H0H1H2")},
    {"OutsideWithoutTheRemovalBit", 1, -1, false, false, true, 0, _T("H0H1H2")},
    {"OutsideWithTheRemovalBit", 1, -1, false, false, true, 0x400, _T("H0H2")},
};
// Each case's name becomes part of its test name, so names must be unique and made of letters and
// digits, as here.
INSTANTIATE_TEST_SUITE_P(CellInput, HeaderDrag, testing::ValuesIn(kDragCases),
                         [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// A cell that notes what the grid tells it about the mouse over it.
class HoverCell : public CExtGridCellString
{
    DECLARE_SERIAL(HoverCell)
public:
    explicit HoverCell(CExtGridDataProvider* p = NULL) : CExtGridCellString(p) {}
    EXT_GRID_CELL_DECLARE_CLONE()
    static std::vector<std::string> s_events;
    void OnCellHoverChange(CExtGridWnd&, const CExtGridHitTestInfo& hit, bool entering, bool leaving) override
    {
        // Writes entries such as "enter0" or "leave1". A call with neither flag set would add a
        // bare column number and so fail the comparison too.
        s_events.push_back(std::string(entering ? "enter" : "") + (leaving ? "leave" : "") +
                           std::to_string(hit.m_nColNo));
    }
};
std::vector<std::string> HoverCell::s_events;
IMPLEMENT_SERIAL(HoverCell, CExtGridCellString, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(HoverCell)

// Hover needs an active top-level window: the grid is its child.
TEST(CellHover, CellsHearTheMouseEnterAndLeaveThem)
{
    // The log is static, so entries from an earlier run in the same process have to go.
    HoverCell::s_events.clear();
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    CWnd frame;
    ASSERT_TRUE(
        frame.CreateEx(0, AfxRegisterWndClass(0), _T("frame"), WS_POPUP | WS_VISIBLE, 0, 0, 420, 320, NULL, NULL));
    // Declared after the frame, so on an early return C++ destroys the grid, and with it the child
    // window, before its parent.
    CInputGridWnd grid;
    ASSERT_TRUE(grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_CHILD | WS_VISIBLE, 0, 0, 400, 300,
                              frame.m_hWnd, NULL));
    grid.ModifyScrollItemStyle(0xA | CExtGridBaseWnd::GRID_SEL_CELLS, 0xFFFFFFFF, false);
    grid.ModifyScrollItemStyleEx(0x1 | 0x40, 0, false); // hover over data cells
    grid.InsertColumns(0, 2, false);
    grid.InsertRows(0, 1, true);
    for (LONG c = 0; c < 2; ++c)
        grid.GetCell(c, 0, 0, 0, RUNTIME_CLASS(HoverCell));
    // The frame must be active before its child takes the focus; the pump then settles those
    // changes before any mouse message is sent.
    frame.SetForegroundWindow();
    frame.SetActiveWindow();
    grid.SetFocus();
    PaintTestPump();
    for (LONG c = 0; c < 2; ++c)
    {
        CRect rc;
        ASSERT_TRUE(grid.CalcCellRect(c, 0, 0, 0, NULL, &rc));
        grid.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
        // One pixel further on is still the same cell, so this move must log nothing.
        grid.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rc.CenterPoint().x + 1, rc.CenterPoint().y));
    }
    // (600, 600) lies outside both the 400 by 300 grid and its 420 by 320 frame; it is what makes
    // column 1 log its leave.
    grid.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(600, 600)); // off the grid's windows
    // The old cell must hear its leave before the new one hears its enter.
    const std::vector<std::string> expected = {"enter0", "leave0", "enter1", "leave1"};
    EXPECT_EQ(expected, HoverCell::s_events);
    // Child first, then the frame, and the paint manager only when no window is left to use it.
    grid.DestroyWindow();
    frame.DestroyWindow();
    g_PaintManagerHolder.InstallPaintManager(NULL);
}

TEST_F(CellInput, AMoveBelowTheDragThresholdStillClicks)
{
    grid.ModifyGridStyle(0x800000, 0, false);
    // Column dragging is switched on as in HeaderDrag, so the headers stay put because of the
    // short move and not because dragging is off.
    grid.ModifyGridStyleEx(0x40, 0, false);
    CPoint centre = Header(1).CenterPoint();
    // 3 pixels each way still counts as a click and sorts the column, while the 5 pixels in
    // HeaderDrag start a drag.
    Post(WM_MOUSEMOVE, centre + CPoint(3, 3));
    Post(WM_LBUTTONUP, centre + CPoint(3, 3));
    Press(centre);
    EXPECT_EQ(CString(_T("abcd")), Column(1));
    EXPECT_EQ(CString(_T("H0H1H2")), Headers());
}
} // namespace
