// The icon editor's command table, texts, initial zoom, state text and shortcuts.
#include <gtest/gtest.h>

#include "IconEditCommands.h"

// Calls the icon editor's helpers directly, without a window: command ids become tools or zooms,
// reasons become menu texts, and keys become actions. The variants object has memory: a drop-down
// id makes its tool the current one for that button, so the order of the cases matters. The saved
// state is checked by a round trip and by damaged texts, and the key table by passing a key with a
// made-up modifier and clipboard state.
TEST(IconEditCommands, ToolCommandsAndDropDownVariants)
{
    // Shared by the whole table. IDC_ICONEDIT_LINE gives 20 at first, but 25 once 30119 has been
    // chosen.
    CIconEditToolVariants v;
    const struct
    {
        UINT id;
        int tool;
    } cases[] = {
        {IDC_ICONEDIT_SELECT, 0},
        {IDC_ICONEDIT_PENCIL, 4},
        {IDC_ICONEDIT_BRUSH, 7},
        {IDC_ICONEDIT_LINE, 20},
        {30119, 25},
        {IDC_ICONEDIT_LINE, 25},
        {30146, 47},
        {30150, 51},
        {30141, 52},
        {30145, 56},
        {30155, 61},
        {IDC_ICONEDIT_ELLIPSE_FILLED, 64},
        {IDC_ICONEDIT_UNDO, -1},
        {30113, 19},
        {IDC_ICONEDIT_AIRBRUSH, 19},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.tool, v.ToolForCommand(c.id)) << c.id;
    // "Medium Square" in the line menu.
    EXPECT_EQ(24, v.ToolForCommand(30118));
    // The button counts as checked for the variant just chosen, while a menu item is checked for
    // its own tool alone.
    EXPECT_TRUE(v.IsToolChecked(IDC_ICONEDIT_LINE, 24));
    EXPECT_TRUE(v.IsToolChecked(30118, 24));
    EXPECT_FALSE(v.IsToolChecked(30119, 24));
    EXPECT_FALSE(v.IsToolChecked(IDC_ICONEDIT_BRUSH, 24));
    // Tool 0 is outside this menu, so the check comes from the variant remembered above, 56, which
    // 30145 set last.
    EXPECT_TRUE(v.IsToolChecked(30145, 0));
    EXPECT_FALSE(v.IsToolChecked(30141, 0));
    EXPECT_EQ(5u, IconEditZoomForCommand(30087));
    // 0 means that the id is not mapped to a zoom.
    EXPECT_EQ(0u, IconEditZoomForCommand(30099));
}

TEST(IconEditCommands, InitialZoomAndHistoryTexts)
{
    // The values straddle the limits: 16 still gets 8 but 17 gets 4, 32 gets 4 but 33 gets 2, and
    // 64 gets 2 but 65 gets 1.
    const struct
    {
        int side;
        UINT zoom;
    } zooms[] = {{16, 8}, {32, 4}, {48, 2}, {64, 2}, {65, 1}, {17, 4}, {33, 2}};
    for (const auto& z : zooms)
        EXPECT_EQ(z.zoom, IconEditInitialZoom(CSize(z.side, z.side))) << z.side;
    // The 16 decides here, not the longer side of 100.
    EXPECT_EQ(8u, IconEditInitialZoom(CSize(100, 16)));
    EXPECT_EQ(CString(_T("&Undo Pencil Drawing")), IconEditHistoryCommandText(true, IconEditReasonText(5)));
    // Reason 0 has no text, so the command stands alone without a trailing space.
    EXPECT_EQ(CString(_T("&Redo")), IconEditHistoryCommandText(false, IconEditReasonText(0)));
    EXPECT_EQ(CString(_T("Rounded Rectangle Drawing")), IconEditReasonText(14));
    EXPECT_EQ(CString(_T("Paste From Clipboard")), IconEditReasonText(22));
    // One past the last reason gives an empty text.
    EXPECT_EQ(CString(), IconEditReasonText(23));
}

TEST(IconEditCommands, StateTextNeedsAllSixteenValues)
{
    CIconEditState state;
    state.zoom = 5;
    state.scrollX = 12;
    state.foreground = 0xFF;
    // Index 2 is the third of the nine variants, the ninth value of the text.
    state.variants[2] = 24;
    state.grid = 1;
    CString text = state.Format();
    EXPECT_EQ(CString(_T("5,12,0,255,16777215,0,7,18,24,32,37,42,47,52,57,1")), text);
    CIconEditState back;
    ASSERT_TRUE(back.Parse(text));
    EXPECT_EQ(text, back.Format());

    // Empty, too short, one value short, one too many, not numeric, and with the wrong separator.
    const LPCTSTR damaged[] = {_T(""),
                               _T("5,12,0"),
                               _T("5,12,0,255,16777215,0,7,18,24,32,37,42,47,52,57"),
                               _T("5,12,0,255,16777215,0,7,18,24,32,37,42,47,52,57,1,9"),
                               _T("a,b"),
                               _T("5;12;0;255;16777215;0;7;18;24;32;37;42;47;52;57;1")};
    for (LPCTSTR bad : damaged)
    {
        CIconEditState fresh;
        EXPECT_FALSE(fresh.Parse(bad)) << CStringA(bad).GetString();
        // A failed Parse must leave the object at its defaults, not half filled.
        EXPECT_EQ(CIconEditState().Format(), fresh.Format());
    }
}

TEST(IconEditCommands, ShortcutsFollowTheKeyTable)
{
    // Tool 4 is current. The last value, 15, makes minus step to 14 while plus is swallowed
    // without a step.
    CIconEditKeyState none = {false, false, true, true, true, 4, 15};
    CIconEditKeyState ctrl = none;
    ctrl.ctrl = true;
    CIconEditKeyState shift = none;
    shift.shift = true;
    // Copied from ctrl, so Ctrl is still held: the keys are refused because the clipboard actions
    // are not available.
    CIconEditKeyState cannot = ctrl;
    cannot.canCopy = cannot.canCut = cannot.canPaste = false;
    CIconEditKeyState selecting = none;
    selecting.tool = 0;
    typedef CIconEditKeyAction A;
    const struct
    {
        UINT vk;
        const CIconEditKeyState* state;
        A::Kind kind;
        // Its meaning depends on the kind: a command id, a zoom or a tool. It is 0 where the key
        // leads to nothing.
        UINT id;
    } cases[] = {
        {VK_BACK, &none, A::POST_COMMAND, IDC_ICONEDIT_UNDO},
        {VK_RETURN, &none, A::POST_COMMAND, IDOK},
        {VK_RETURN, &ctrl, A::NOT_HANDLED, 0},
        {VK_ESCAPE, &none, A::SELECT_TOOL, 0},
        {VK_ESCAPE, &selecting, A::POST_COMMAND, IDCANCEL},
        {VK_INSERT, &ctrl, A::POST_COMMAND, IDC_ICONEDIT_COPY},
        {VK_INSERT, &shift, A::POST_COMMAND, IDC_ICONEDIT_PASTE},
        {VK_INSERT, &cannot, A::NOT_HANDLED, 0},
        {VK_DELETE, &shift, A::POST_COMMAND, IDC_ICONEDIT_CUT},
        {VK_DELETE, &none, A::POST_COMMAND, IDC_ICONEDIT_CLEAR},
        {'5', &ctrl, A::SET_ZOOM, 5},
        {'0', &ctrl, A::SET_ZOOM, 10},
        {'A', &ctrl, A::POST_COMMAND, IDC_ICONEDIT_SELECT_ALL},
        {'A', &none, A::HANDLED, 0},
        {'B', &ctrl, A::DROP_DOWN, IDC_ICONEDIT_BRUSH},
        {'B', &none, A::POST_COMMAND, IDC_ICONEDIT_BRUSH},
        {'C', &ctrl, A::POST_COMMAND, IDC_ICONEDIT_COPY},
        {'C', &cannot, A::NOT_HANDLED, 0},
        {'C', &none, A::POST_COMMAND, IDC_ICONEDIT_PICK},
        {'E', &ctrl, A::POST_COMMAND, IDC_ICONEDIT_ELLIPSE_FILLED},
        {'E', &shift, A::POST_COMMAND, IDC_ICONEDIT_ELLIPSE_FILLED_OUTLINE},
        {'E', &none, A::POST_COMMAND, IDC_ICONEDIT_ELLIPSE},
        {'R', &shift, A::POST_COMMAND, IDC_ICONEDIT_RECT_FILLED_OUTLINE},
        {'O', &ctrl, A::POST_COMMAND, IDC_ICONEDIT_ROUND_FILLED},
        {'M', &ctrl, A::DROP_DOWN, IDC_ICONEDIT_ZOOM},
        {'G', &none, A::POST_COMMAND, IDC_ICONEDIT_GRID},
        {'V', &ctrl, A::POST_COMMAND, IDC_ICONEDIT_PASTE},
        {'X', &cannot, A::NOT_HANDLED, 0},
        {'Y', &ctrl, A::POST_COMMAND, IDC_ICONEDIT_REDO},
        {'Z', &ctrl, A::POST_COMMAND, IDC_ICONEDIT_UNDO},
        {'Z', &none, A::NOT_HANDLED, 0},
        {VK_ADD, &none, A::HANDLED, 0},
        {VK_SUBTRACT, &none, A::STEP_ZOOM, 14},
        {'Q', &none, A::NOT_HANDLED, 0},
    };
    for (const auto& c : cases)
    {
        A action = IconEditKeyAction(c.vk, *c.state);
        EXPECT_EQ(c.kind, action.kind) << c.vk;
        EXPECT_EQ(c.id, action.id) << c.vk;
    }
}
