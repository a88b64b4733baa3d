// The customize form's lists on the application-like frame: command entries
// and separators, their measures, the drag threshold, and the tool-bar checks
// that show and hide bars.
#include "ExtCustomizeListBoxes.h"
#include "PaintManager.h"
#include "SiteFixture.h"

namespace
{

// The list's parent: counts the selection notifications it gets.
class CNotifiedParent : public CWnd
{
public:
    // Tests zero this before the press they measure, so it never has to be reset here.
    int m_nSelChange = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        // The high word of wParam holds the notification code. The control id in the low word is
        // ignored, so every list under this parent adds to the same count.
        m_nSelChange += HIWORD(wParam) == LBN_SELCHANGE ? 1 : 0;
        return TRUE;
    }
};

// The list sits in the counting parent, not directly in the frame, so its selection notifications
// arrive where a test can count them.
class ListBoxTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // The site records the drags the list hands it instead of running them.
        pFrame->m_bRecordDrags = true;
        ASSERT_TRUE(parent.Create(NULL, _T("parent"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 240), pFrame, 1000));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS |
                                    LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                                CRect(10, 10, 260, 200), &parent, 1001));
    }
    void TearDown() override
    {
        // The windows go child first, while the C++ objects that wrap them and the fixture's frame
        // still exist.
        list.DestroyWindow();
        parent.DestroyWindow();
        SiteTest::TearDown();
    }
    // Searches the categories in order and returns the first match, the category's own node and
    // not a copy, so tests can compare pointers. Returns nullptr when no category holds the
    // command.
    CExtCustomizeCmdTreeNode* Node(UINT id)
    {
        for (int i = 0; i < pFrame->CategoryGetCount(); i++)
            if (CExtCustomizeCmdTreeNode* node = pFrame->CategoryGetAt(i)->FindNodeDeep(id))
                return node;
        return nullptr;
    }
    CString Text(int index)
    {
        CString text;
        list.GetText(index, text);
        return text;
    }
    CNotifiedParent parent;
    CExtCustomizeCommandListBox list;
};

TEST_F(ListBoxTest, InsertCmdNodePlacesEntriesAndRefusesUnknownCommands)
{
    // A null node would be added as a separator, so a missing Open command has to stop the test
    // here.
    ASSERT_NE(Node(ID_S_OPEN), nullptr);
    // The order grows as Open; Save, Open; Save, Open, separator; and last Save, Cut, Open,
    // separator. Each call returns the index where the entry landed.
    EXPECT_EQ(list.AddCmdNode(Node(ID_S_OPEN)), 0);
    EXPECT_EQ(list.InsertCmdNode(Node(ID_S_SAVE), 0), 0);
    EXPECT_EQ(list.InsertCmdNode(NULL, 5), 2); // past the end appends
    EXPECT_EQ(list.InsertCmdNode(Node(ID_S_CUT), 1), 1);
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetCmdNode(0), Node(ID_S_SAVE));
    EXPECT_EQ(list.GetCmdNode(1), Node(ID_S_CUT));
    EXPECT_EQ(list.GetCmdNode(2), Node(ID_S_OPEN));
    // A separator carries no node, so nullptr at a valid index means a separator. Only its text
    // tells what it is.
    EXPECT_EQ(list.GetCmdNode(3), nullptr);
    EXPECT_EQ(Text(2), _T("Open"));
    EXPECT_EQ(Text(3), _T("  <Separator>  "));

    // Id 0 and an id the site does not know are both refused with -1, and the entries already in
    // the list keep their places.
    CExtCustomizeCmdTreeNode none(0, 0);
    CExtCustomizeCmdTreeNode unregistered(45000, 45000);
    EXPECT_EQ(list.InsertCmdNode(&none, 0), -1);
    EXPECT_EQ(list.InsertCmdNode(&unregistered, 0), -1);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetCmdNode(0), Node(ID_S_SAVE));

    list.RemoveAllCmdNodes();
    EXPECT_EQ(list.GetCount(), 0);
    // Emptying the list also puts the shared indent at 16, below the 22 that an entry without an
    // image needs.
    EXPECT_EQ(list.m_nTextIndent, 16);
    // A tree's walk adds its children, and the root only when asked.
    CExtCustomizeCmdTreeNode root(ID_S_ZOOM, ID_S_ZOOM);
    CExtCustomizeCmdTreeNode* copy = new CExtCustomizeCmdTreeNode(ID_S_COPY, ID_S_COPY);
    root.InsertNode(pFrame, copy);
    root.InsertNode(pFrame, new CExtCustomizeCmdTreeNode(ID_S_CUT, ID_S_CUT));
    // Without the root the walk adds the two children. The second call asks for the root alone at
    // index 0, so the count goes from 2 to 3 and the children move down by one.
    root.AddToCommandList(&list, -1, false, true);
    ASSERT_EQ(list.GetCount(), 2);
    root.AddToCommandList(&list, 0, true, false);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetCmdNode(0), &root);
    EXPECT_EQ(list.GetCmdNode(1), copy);
    // The entries point at root and its children, and the list outlives this local tree, so it is
    // emptied before root goes out of scope.
    list.RemoveAllCmdNodes();
}

TEST_F(ListBoxTest, CommandWithoutImageMeasuresMenuItemHeight)
{
    const int index = list.AddCmdNode(Node(ID_S_ZOOM));
    ASSERT_EQ(index, 0);
    EXPECT_EQ(list.GetItemHeight(index), 22);
    EXPECT_EQ(list.m_nTextIndent, 22);

    // MeasureItem is called directly because the list box itself keeps only the height; the width
    // can be read only from this structure.
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_LISTBOX;
    mis.itemID = index;
    list.MeasureItem(&mis);
    CClientDC dc(&list);
    // The text has to be measured in the paint manager's normal font for the widths to agree.
    // DT_CALCRECT only computes the rectangle and draws nothing.
    CFont* old = dc.SelectObject(&g_PaintManagerHolder.GetPaintManager()->m_fontNormal);
    CRect text(0, 0, 0, 0);
    dc.DrawText(_T("Zoom"), &text, DT_SINGLELINE | DT_CALCRECT | DT_LEFT);
    dc.SelectObject(old);
    // The width is the indent, the text and 37 more pixels: a text 30 pixels wide would give 22 +
    // 30 + 37 = 89.
    EXPECT_EQ((int)mis.itemWidth, 22 + text.Width() + 37);
}

// The indent is shared by every entry: a shorter entry measured later must
// not shrink it, or the taller entry's text would start inside its icon.
TEST_F(ListBoxTest, TheTextIndentNeverShrinksBelowATallerEntrysIcon)
{
    // The icon size is set before the first entry goes in, because a list box with variable
    // heights asks for an entry's height as it is added.
    list.m_nIconWidth = list.m_nIconHeight = 32;
    ASSERT_EQ(list.AddCmdNode(Node(ID_S_OPEN)), 0);
    const int tall = list.GetItemHeight(0);
    ASSERT_EQ(tall, 36) << "a 32-pixel icon and 4 pixels";
    ASSERT_EQ(list.AddCmdNode(Node(ID_S_FINDNEXT)), 1); // no image on the bar
    EXPECT_EQ(list.GetItemHeight(1), 22);
    EXPECT_EQ(list.m_nTextIndent, tall);
}

TEST_F(ListBoxTest, DragStartsOnlyPastThresholdAndHandsTheEntryToTheSite)
{
    EXPECT_FALSE(list.CanMoveCommand());
    ASSERT_EQ(list.AddCmdNode(Node(ID_S_OPEN)), 0);
    CRect entry;
    list.GetItemRect(0, &entry);
    // The site gets the entry's rectangle in screen coordinates, so the expected one is converted
    // too.
    list.ClientToScreen(&entry);
    struct Case
    {
        // Offsets from the press point. Each axis is judged by itself: (2, 2) starts nothing
        // though it adds up to 4, while 3 on one axis is enough, in either direction.
        int dx, dy;
        bool drags;
    } cases[] = {{2, 0, false}, {0, 2, false}, {2, 2, false}, {3, 0, true}, {0, 3, true}, {-3, 0, true}};
    for (const Case& c : cases)
    {
        pFrame->m_drags.clear();
        const CPoint press(20, 8);
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
        // The capture is taken at the press, before it is known whether a drag will follow.
        EXPECT_EQ(::GetCapture(), list.m_hWnd);
        list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(press.x + c.dx, press.y + c.dy));
        ASSERT_EQ(pFrame->m_drags.size(), c.drags ? 1u : 0u) << c.dx << "," << c.dy;
        if (c.drags)
        {
            EXPECT_EQ(pFrame->m_drags[0].source, static_cast<CExtCustomizeSite::ICustomizeDropSource*>(&list));
            EXPECT_EQ(pFrame->m_drags[0].node, Node(ID_S_OPEN));
            // The category's node dies with the next language reload.
            EXPECT_EQ(pFrame->m_drags[0].initialNode, (DWORD_PTR)0);
            EXPECT_EQ(pFrame->m_drags[0].start, entry);
        }
        list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(press.x + c.dx, press.y + c.dy));
        // The capture is gone after the release whether or not a drag started, so the next case
        // begins from a clean state.
        EXPECT_NE(::GetCapture(), list.m_hWnd);
    }
    // With dragging off a press tracks nothing, but the release still
    // tells the parent about the selection, once more than a plain list does.
    CListBox plain;
    ASSERT_TRUE(
        plain.Create(WS_CHILD | WS_VISIBLE | LBS_HASSTRINGS | LBS_NOTIFY, CRect(10, 205, 260, 235), &parent, 1003));
    plain.AddString(_T("Open"));
    list.m_dwOptions = 0;
    pFrame->m_drags.clear();
    int counts[2] = {};
    for (int i = 0; i < 2; i++)
    {
        CListBox& box = i == 0 ? plain : list;
        box.SetCurSel(0);
        // Zeroed after the selection is set, so the count covers just this box's press, move and
        // release.
        parent.m_nSelChange = 0;
        box.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 8));
        box.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 8));
        box.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(40, 8));
        counts[i] = parent.m_nSelChange;
    }
    EXPECT_TRUE(pFrame->m_drags.empty());
    // The plain list box serves as the measure, so no fixed number is assumed: if it notifies
    // once, the command list must notify twice.
    EXPECT_EQ(counts[0] + 1, counts[1]);
    plain.DestroyWindow();
}

class BarListTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        ASSERT_TRUE(bars.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY,
                                CRect(10, 10, 200, 120), pFrame, 1002));
    }
    void TearDown() override
    {
        bars.DestroyWindow();
        SiteTest::TearDown();
    }
    // Reads the bar's own style bit. IsWindowVisible would also depend on whether the parent
    // windows are shown.
    bool BarShown() { return (pBar->GetStyle() & WS_VISIBLE) != 0; }
    CExtCustomizeToolbarsListBox bars;
};

TEST_F(BarListTest, ChecksShowAndHideBarsAndFollowThem)
{
    const int index = bars.AddBar(pBar, _T("&Standard"));
    ASSERT_EQ(index, 0);
    // Adding a bar a second time returns its existing index and keeps the first name, so "again"
    // never appears. The ampersand of "&Standard" is dropped from the entry text.
    EXPECT_EQ(bars.AddBar(pBar, _T("again")), 0);
    EXPECT_EQ(bars.GetCount(), 1);
    CString text;
    bars.GetText(index, text);
    EXPECT_EQ(text, _T("Standard"));
    EXPECT_EQ(bars.GetCheck(index), 1);

    bars.SetCurSel(index);
    // Space switches the check and the bar together. Pending messages are run before either is
    // looked at.
    bars.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    PumpPending();
    EXPECT_EQ(bars.GetCheck(index), 0);
    EXPECT_FALSE(BarShown());
    bars.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    PumpPending();
    EXPECT_EQ(bars.GetCheck(index), 1);
    EXPECT_TRUE(BarShown());

    // Hiding the bar from outside leaves the check at 1, even after pending messages have run. The
    // check follows only when the list is sent kMsgSyncChecks.
    pFrame->ShowControlBar(pBar, FALSE, FALSE);
    PumpPending();
    EXPECT_EQ(bars.GetCheck(index), 1);
    EXPECT_EQ(bars.SendMessage(CExtCustomizeToolbarsListBox::kMsgSyncChecks), 0);
    EXPECT_EQ(bars.GetCheck(index), 0);
}

TEST_F(BarListTest, EntryNameFallsBackToWindowText)
{
    // An empty name makes the list take the bar's window text, here "Standard".
    EXPECT_EQ(bars.AddBar(pBar, _T("")), 0);
    CString text;
    bars.GetText(0, text);
    EXPECT_EQ(text, _T("Standard"));
}

} // namespace
