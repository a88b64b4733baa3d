// The check list: state cycles per check style, the owner's item data kept
// apart from the records, clicks on check boxes (also in extended selection),
// Space in a multiple-selection list, and the check box drawn per visual
// styles.
#include "ExtCheckListWnd.h"
#include "PaintManager.h"

#include "paint/tests/PaintTestHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Parent window that counts the list's check change notifications. It matches the control id 40,
// which Create gives the list, in the low word and the notification code in the high word, then
// passes the command on.
class CCheckHost : public CWnd
{
public:
    int m_nChanges = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == 40 && HIWORD(wParam) == CExtCheckListWnd::CLN_CHKCHANGE)
            ++m_nChanges;
        return CWnd::OnCommand(wParam, lParam);
    }
};

// Gives each test a new paint manager and a visible host window. The list is not made here,
// because the tests need different list box styles and call Create with their own.
class CheckList : public testing::Test
{
protected:
    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_POPUP | WS_VISIBLE, 10, 10, 300, 300,
                                    NULL, NULL));
    }
    void TearDown() override
    {
        // Destroying the host also destroys the child list, and this happens while the paint
        // manager is still installed.
        m_host.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    // Fills the list with four strings, so the valid indexes are 0 to 3. LBS_NOTIFY lets the list
    // send its notifications to the host.
    void Create(DWORD style = 0)
    {
        ASSERT_TRUE(
            m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | style, CRect(0, 0, 200, 200), &m_host, 40));
        for (LPCTSTR text : {_T("Trips"), _T("Visits"), _T("Expenses"), _T("Customers")})
            m_list.AddString(text);
    }
    // Six pixels in from the item's left edge, at mid-height, which has to hit the check box and
    // not the text. The coordinates are client ones, as the mouse messages expect.
    LPARAM CheckBoxPoint(int index)
    {
        CRect item;
        m_list.GetItemRect(index, &item);
        return MAKELPARAM(item.left + 6, item.CenterPoint().y);
    }
    // SendMessage returns after the list has handled both messages, so a test can read the state
    // straight away.
    void Click(int index)
    {
        m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, CheckBoxPoint(index));
        m_list.SendMessage(WM_LBUTTONUP, 0, CheckBoxPoint(index));
    }
    CCheckHost m_host;
    CExtCheckListWnd m_list;
};

TEST_F(CheckList, ClicksOnTheCheckBoxCycleAndNotifyWhileSetCheckIsSilent)
{
    Create();
    struct Case
    {
        UINT style;
        std::vector<int> cycle;
    } cases[] = {{BS_CHECKBOX, {1, 0, 1}}, {BS_3STATE, {1, 0, 1}}, {BS_AUTO3STATE, {1, 2, 0}}};
    // Only BS_AUTO3STATE passes through state 2; BS_3STATE is expected to go back and forth
    // between 1 and 0 like a plain check box.
    for (const Case& c : cases)
    {
        m_list.SetCheckStyle(c.style);
        m_list.SetCheck(0, 0);
        // Cleared after the setup calls, so the count covers the clicks alone: three clicks, three
        // notifications.
        m_host.m_nChanges = 0;
        std::vector<int> seen;
        for (size_t i = 0; i < c.cycle.size(); ++i)
        {
            Click(0);
            seen.push_back(m_list.GetCheck(0));
        }
        EXPECT_EQ(c.cycle, seen) << c.style;
        EXPECT_EQ((int)c.cycle.size(), m_host.m_nChanges);
    }
    m_host.m_nChanges = 0;
    m_list.SetCheckStyle(BS_CHECKBOX);
    m_list.SetCheck(1, 1);
    m_list.SetCheck(1, 2); // impossible for a two-state list
    EXPECT_EQ(1, m_list.GetCheck(1));
    EXPECT_EQ(0, m_host.m_nChanges);

    // A disabled item's check box only selects it.
    m_list.EnableItem(2, false);
    Click(2);
    EXPECT_EQ(0, m_list.GetCheck(2));
    EXPECT_EQ(2, m_list.GetCurSel());
    EXPECT_EQ(0, m_host.m_nChanges);
}

TEST_F(CheckList, OnlyTheLastItemsBackgroundReachesTheBottomOfTheList)
{
    Create();
    // A marker colour for the bitmap: a pixel that still has it was not painted by DrawItem.
    const COLORREF paper = RGB(1, 2, 3);
    const COLORREF window = g_PaintManagerHolder.GetPaintManager()->GetColor(COLOR_WINDOW, &m_list);
    CRect last;
    m_list.GetItemRect(3, &last);
    // The test needs free space under the last item; otherwise the sample 10 pixels below it would
    // miss the list.
    ASSERT_LT(last.bottom + 10, 190);
    for (int index : {2, 3})
    {
        PaintDib dib(200, 200, paper);
        // Zeroed, so itemState says neither selected nor focused and the item must use the plain
        // window colour.
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_LISTBOX;
        dis.itemID = (UINT)index;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = m_list.m_hWnd;
        dis.hDC = dib.dc().GetSafeHdc();
        m_list.GetItemRect(index, &dis.rcItem);
        m_list.DrawItem(&dis);
        EXPECT_EQ(window, dib.Px(150, dis.rcItem.top + 1)) << index;
        // Item 2 must leave the space below the list's last item alone, while item 3 must fill it.
        EXPECT_EQ(index == 3 ? window : paper, dib.Px(150, last.bottom + 10)) << index;
    }
}

TEST_F(CheckList, TheOwnersItemDataSurvivesTheRecordsAtFullWidth)
{
    Create();
    // Needs more than 32 bits. Kept in a 32-bit field on a 64-bit build it would come back as
    // 0x56789ABC.
    const DWORD_PTR wide = (DWORD_PTR)0x123456789ABCull;
    m_list.SetItemData(1, wide);
    m_list.SetCheck(1, 1);
    EXPECT_EQ(wide, m_list.GetItemData(1));
    EXPECT_EQ(1, m_list.GetCheck(1));
    // An item without owner data reports 0, and nothing of the list's own record shows through.
    EXPECT_EQ(0u, m_list.GetItemData(0));
    EXPECT_EQ((DWORD_PTR)LB_ERR, m_list.GetItemData(9));

    // Without strings (a list from a template) the owner's data is the item, found by its value.
    CExtCheckListWnd plain;
    // Owner-drawn without LBS_HASSTRINGS, so the system list box stores the value passed to
    // LB_ADDSTRING as the item's data and not as text.
    HWND raw = ::CreateWindowEx(0, _T("LISTBOX"), NULL, WS_CHILD | LBS_OWNERDRAWFIXED, 0, 0, 100, 100, m_host.m_hWnd,
                                (HMENU)41, NULL, NULL);
    ASSERT_TRUE(plain.SubclassWindow(raw));
    for (DWORD_PTR value : {DWORD_PTR(7), wide, DWORD_PTR(9)})
        plain.SendMessage(LB_ADDSTRING, 0, (LPARAM)value);
    EXPECT_EQ(wide, plain.GetItemData(1));
    // The pointer argument is the value itself and is not read as a string; -1 starts the search
    // at the first item.
    EXPECT_EQ(1, plain.FindString(-1, (LPCTSTR)wide));
    EXPECT_EQ(2, plain.SelectString(-1, (LPCTSTR)(DWORD_PTR)9));
    EXPECT_EQ(2, plain.GetCurSel());
    EXPECT_EQ(LB_ERR, plain.FindStringExact(-1, (LPCTSTR)(DWORD_PTR)8));
    // Setting a check must not disturb the owner's value, which is read back as 7.
    plain.SetCheck(0, 1);
    EXPECT_EQ(DWORD_PTR(7), plain.GetItemData(0));
    plain.DestroyWindow();
}

// Items 0, 2 and 3 are selected and 3 is disabled. The click on item 2 checks 0 and 2; item 1 is
// not selected, and 3 keeps its state.
TEST_F(CheckList, AClickOnASelectedItemInExtendedSelectionSetsAllSelectedEnabledItems)
{
    Create(LBS_EXTENDEDSEL);
    m_list.EnableItem(3, false);
    for (int i : {0, 2, 3})
        m_list.SetSel(i, TRUE);
    Click(2);
    EXPECT_EQ((std::vector<int>{1, 0, 1, 0}),
              (std::vector<int>{m_list.GetCheck(0), m_list.GetCheck(1), m_list.GetCheck(2), m_list.GetCheck(3)}));
    EXPECT_EQ(3, m_list.GetSelCount()); // the selection stays
    // Two items changed, but one click sends one notification.
    EXPECT_EQ(1, m_host.m_nChanges);
}

TEST_F(CheckList, SpaceInAMultipleSelectionListSelectsFirstThenCyclesAndDeselects)
{
    Create(LBS_MULTIPLESEL);
    m_list.SetCaretIndex(1);
    // The first Space only selects the caret item and leaves its check state at 0.
    m_list.SendMessage(WM_KEYDOWN, VK_SPACE);
    EXPECT_GT(m_list.GetSel(1), 0);
    EXPECT_EQ(0, m_list.GetCheck(1));
    // The item is selected now, so the same key moves the check state to 1, removes the selection
    // and sends the one notification.
    m_list.SendMessage(WM_KEYDOWN, VK_SPACE);
    EXPECT_EQ(0, m_list.GetSel(1));
    EXPECT_EQ(1, m_list.GetCheck(1));
    EXPECT_EQ(1, m_host.m_nChanges);
}

// Visual styles forced on: the check box is the "BUTTON" theme's part.
struct DrawnPart
{
    // Static because the hook is a plain function pointer with no place for a context; the test
    // clears it before drawing.
    static inline std::vector<std::pair<int, int>> s_parts;
    // Stands in for the theme drawing call: it records part and state in call order and draws
    // nothing. S_OK tells the caller that the part was drawn.
    static HRESULT WINAPI Draw(HTHEME, HDC, int part, int state, const RECT*, const RECT*)
    {
        s_parts.push_back({part, state});
        return S_OK;
    }
};

TEST_F(CheckList, TheCheckBoxIsTheThemesPartWithVisualStylesAndAFrameControlWithout)
{
    Create();
    m_list.SetCheck(0, 1);
    m_list.EnableItem(1, false);
    CRect box(0, 0, 13, 13);
    {
        CExtUxTheme& api = g_PaintManagerHolder.m_themeApi;
        FakeVisualStyles styles(api);
        FakeVisualStyles::s_appThemed = FakeVisualStyles::s_themeActive = true;
        FakeVisualStyles::s_appProperties = STAP_ALLOW_CONTROLS;
        // The version and the draw pointer are saved by hand and put back at the end of this
        // block, so the classic half below does not run with the hook.
        const DWORD savedComCtl = api.m_nComCtlVersion;
        api.m_nComCtlVersion = MAKELONG(0, 6);
        auto savedDraw = api.m_pfnDrawThemeBackground;
        api.m_pfnDrawThemeBackground = &DrawnPart::Draw;
        DrawnPart::s_parts.clear();
        PaintDib dib(20, 20);
        EXPECT_TRUE(api.IsControlsThemed());
        m_list.PaintCheckBox(dib.dc(), box, 0);
        m_list.PaintCheckBox(dib.dc(), box, 1);
        // Item 0 is still checked, so only the part changes, from check box to radio button.
        m_list.SetCheckStyle(BS_AUTORADIOBUTTON);
        m_list.PaintCheckBox(dib.dc(), box, 0);
        // EXPECT does not leave the function on a mismatch, so the restoring lines below still
        // run.
        EXPECT_EQ((std::vector<std::pair<int, int>>{{BP_CHECKBOX, CBS_CHECKEDNORMAL},
                                                    {BP_CHECKBOX, CBS_UNCHECKEDDISABLED},
                                                    {BP_RADIOBUTTON, RBS_CHECKEDNORMAL}}),
                  DrawnPart::s_parts);
        api.m_pfnDrawThemeBackground = savedDraw;
        api.m_nComCtlVersion = savedComCtl;
        m_list.SetCheckStyle(BS_CHECKBOX);
    }
    // Classic: a frame control, the checked one darker inside than the unchecked one.
    FakeVisualStyles off(g_PaintManagerHolder.m_themeApi);
    PaintDib dib(40, 20, RGB(1, 2, 3));
    m_list.PaintCheckBox(dib.dc(), box, 0);
    // Item 2 is unchecked and its box lies 20 pixels to the right, so (26, 6) is the same spot in
    // it as (6, 6) in the checked box.
    m_list.PaintCheckBox(dib.dc(), CRect(20, 0, 33, 13), 2);
    EXPECT_NE(RGB(1, 2, 3), dib.Px(6, 6));
    EXPECT_NE(dib.Px(6, 6), dib.Px(26, 6)); // the check mark
}
} // namespace
