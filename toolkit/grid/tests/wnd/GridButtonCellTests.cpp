// The button cell: the whole face is its button, a press released over it
// runs OnButtonPressed once, and the text sits inside the face's insets.
#include <gtest/gtest.h>

#include "ExtGridCellButton.h"
#include "ExtGridWnd.h"
#include "GridWndTestUtil.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
// Keeps the press count and the last type in statics, so a test can read them without holding the
// cell object that the grid creates from the runtime class.
class PressCell : public CExtGridCellButton
{
    DECLARE_SERIAL(PressCell)
public:
    explicit PressCell(CExtGridDataProvider* p = NULL) : CExtGridCellButton(p) {}
    EXT_GRID_CELL_DECLARE_CLONE()
    static int s_presses, s_type;
    bool OnButtonPressed(CExtGridWnd&, INT type, const RECT&, const RECT&, LONG, LONG, INT, INT) override
    {
        ++s_presses;
        s_type = type;
        return true;
    }
};
int PressCell::s_presses = 0;
// Starts at -1 so that the 0 expected after a click can only come from OnButtonPressed.
int PressCell::s_type = -1;
IMPLEMENT_SERIAL(PressCell, CExtGridCellButton, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(PressCell)

class ButtonCell : public testing::Test
{
protected:
    CExtGridWnd grid;
    CRect cell;
    void SetUp() override
    {
        // The count is static and outlives the fixture, so each test has to start it at zero.
        PressCell::s_presses = 0;
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(MakeGridWindow(grid, CExtGridBaseWnd::GRID_SEL_CELLS, 400, 200));
        grid.InsertColumns(0, 2, false);
        grid.InsertRows(0, 2, true);
        grid.GetCell(1, 1, 0, 0, RUNTIME_CLASS(PressCell))->SetText(_T("View Detail"));
        ASSERT_TRUE(grid.CalcCellRect(1, 1, 0, 0, NULL, &cell));
        PaintTestPump();
    }
    void TearDown() override
    {
        // The window goes first, while the paint manager it was drawn with is still installed.
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    // Queues the move and the release before sending the press, because the press is handled in a
    // loop that peeks the queue. SendMessage returns only once that loop is over; posted
    // afterwards, the release would come too late to end it.
    void Click(CPoint down, CPoint up)
    {
        grid.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(up.x, up.y));
        grid.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
        PaintTestPump();
    }
};

TEST_F(ButtonCell, APressReleasedOverTheFaceRunsTheActionOnce)
{
    const CPoint centre = cell.CenterPoint();
    Click(centre, centre);
    EXPECT_EQ(1, PressCell::s_presses);
    EXPECT_EQ(0, PressCell::s_type);
    EXPECT_EQ(0u, grid.GetCell(1, 1)->GetStyle() & __EGCS_PRESSED_ELLIPSIS);
    // released outside the cell: no action
    Click(centre, CPoint(cell.left - 20, centre.y));
    // The count adds up over the whole test: still 1 here, 2 after the click on the edge.
    EXPECT_EQ(1, PressCell::s_presses);
    // the left edge of the face is the button too
    Click(CPoint(cell.left + 1, centre.y), CPoint(cell.left + 1, centre.y));
    EXPECT_EQ(2, PressCell::s_presses);
}

TEST_F(ButtonCell, TheFaceIsTheButtonAndTheTextIsInsetByFour)
{
    CExtGridCell* button = grid.GetCell(1, 1);
    CClientDC dc(&grid);
    CRect r[CExtGridCellButton::RECT_COUNT];
    button->CalcLayout(grid, dc, 1, 1, 0, 0, cell, cell, r, 0, 0);
    CRect face = cell;
    // A grid line takes the last pixel column or row of the cell, so a cell 100 wide with vertical
    // lines has a face 99 wide.
    face.right -= grid.HasVertGridLines() ? 1 : 0;
    face.bottom -= grid.HasHorzGridLines() ? 1 : 0;
    EXPECT_EQ(face, r[CExtGridCellButton::RECT_FACE]);
    CRect text = face;
    // Takes 4 from every side, so the text is 8 narrower and 8 lower than the face.
    text.DeflateRect(4, 4);
    EXPECT_EQ(text, r[CExtGridCellButton::RECT_TEXT]);
    // With a check box the block starts 3 pixels in and the text follows it.
    button->ModifyStyle(__EGCS_CHK_CHECK);
    button->CalcLayout(grid, dc, 1, 1, 0, 0, cell, cell, r, 0, 0);
    const CRect& check = r[CExtGridCellButton::RECT_CHECK];
    // An empty rectangle would make the offsets below meaningless, so the test stops here.
    ASSERT_FALSE(check.IsRectEmpty());
    EXPECT_EQ(face.left + 3, check.left);
    // A gap of 3 follows the box and then the usual inset of 4: a box ending at 16 puts the text
    // at 23.
    EXPECT_EQ(check.right + 3 + 4, r[CExtGridCellButton::RECT_TEXT].left);
    // Nothing edits it.
    EXPECT_FALSE(grid.EditCell(1, 1, 0, 0, true, NULL));
}
} // namespace
