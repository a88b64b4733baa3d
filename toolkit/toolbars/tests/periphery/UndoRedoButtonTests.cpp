// The undo/redo bar button: the list size it hands to its popup, the list's
// content and the measuring of its items.
#include <algorithm>

#include "ExtBarUndoRedoButton.h"
#include "PaintManager.h"
#include "PeripheryFixture.h"
#include "PopupUndoRedoMenuWnd.h"

namespace
{
const UINT kIdUndo = 0x9002;

CSize TextSize(const CString& text)
{
    CWindowDC dc(NULL);
    CFont* old = dc.SelectObject(&g_PaintManagerHolder.GetPaintManager()->m_fontNormal);
    CRect rc(0, 0, 0, 0);
    dc.DrawText(text, &rc, DT_SINGLELINE | DT_CALCRECT);
    dc.SelectObject(old);
    return rc.Size();
}

class UndoRedoButtonTest : public PeripheryTest
{
protected:
    CExtBarUndoRedoButton* button = nullptr;
    void SetUp() override
    {
        PeripheryTest::SetUp();
        f.AddCommand(kIdUndo, _T("Undo"));
        button = f.Insert(new CExtBarUndoRedoButton(f.pBar, kIdUndo));
    }
};
} // namespace

TEST_F(UndoRedoButtonTest, ListSizeFollowsTheTextsCutsTheHeightAndAddsTheScrollBar)
{
    // Without texts: the fields, or 150 x 100 when they are unset.
    EXPECT_EQ(button->GetListSize(), CSize(150, 250));
    button->m_nListHeight = 0;
    EXPECT_EQ(button->GetListSize(), CSize(150, 100));
    button->m_nListHeight = 250;

    const int frame = ::GetSystemMetrics(SM_CXFRAME);
    const CString texts[] = {_T("Typing"), _T("Delete a long line of text"), _T("Paste")};
    int widest = 0, height = 0;
    for (const CString& t : texts)
    {
        button->m_arrLbItems.Add(t);
        widest = std::max<int>(widest, (int)TextSize(t).cx + 4);
        height += TextSize(t).cy + 2;
    }
    EXPECT_EQ(button->GetListSize(), CSize(widest + 2 * frame, height + 2));

    // Forty lines pass the 250-pixel cut: a scroll bar's width is added.
    for (int i = 3; i < 40; ++i)
        button->m_arrLbItems.Add(_T("Paste"));
    const int scroll = g_PaintManagerHolder.GetPaintManager()->GetDropDownButtonWidth(button);
    EXPECT_EQ(button->GetListSize(), CSize(widest + 3 * frame + scroll, 250));

    // A fixed width stays as it is.
    button->m_nListWidth = 200;
    EXPECT_EQ(button->GetListSize(), CSize(200, 250));
}

TEST_F(UndoRedoButtonTest, AnEmptyTextIsMeasuredWithTheSample)
{
    button->m_arrLbItems.Add(_T(""));
    const CSize sample = TextSize(CExtBarUndoRedoButton::kSampleText);
    EXPECT_EQ(button->GetListSize(), CSize(sample.cx + 4 + 2 * ::GetSystemMetrics(SM_CXFRAME), sample.cy + 2 + 2));
}

TEST_F(UndoRedoButtonTest, TheListHoldsTheActionsWithTheFirstSelectedAndMeasuresThem)
{
    button->m_arrLbItems.Add(_T("Typing"));
    button->m_arrLbItems.Add(_T(""));
    button->m_arrLbItems.Add(_T("Paste"));
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | LBS_HASSTRINGS | LBS_MULTIPLESEL | LBS_OWNERDRAWVARIABLE, CRect(0, 0, 100, 100),
                            f.pFrame, 1234));
    EXPECT_TRUE(button->OnListBoxInitContent(list));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetSel(0), 1);
    EXPECT_EQ(list.GetSel(1), 0);
    EXPECT_EQ(list.GetSelCount(), 1);

    struct Case
    {
        int index;
        CSize expected;
    } cases[] = {
        {0, TextSize(_T("Typing")) + CSize(4, 2)},
        {1, CSize(10, 10)}, // an empty line keeps the start size
        {7, CSize(10, 10)}, // outside the list
    };
    for (const Case& c : cases)
    {
        MEASUREITEMSTRUCT mis = {};
        mis.itemID = (UINT)c.index;
        EXPECT_TRUE(button->OnListBoxItemMeasure(list, &mis));
        EXPECT_EQ(CSize((int)mis.itemWidth, (int)mis.itemHeight), c.expected) << c.index;
    }
    list.DestroyWindow();
}

TEST_F(UndoRedoButtonTest, ThePopupGetsTheButtonsStyleSizeAndCookie)
{
    button->m_arrLbItems.Add(_T("Typing"));
    button->LParamCookieSet(99);
    std::unique_ptr<CExtPopupUndoRedoMenuWnd> popup(button->CreateListPopup());
    EXPECT_EQ(popup->m_dwListBoxStyles, CExtBarUndoRedoButton::kDefaultListStyle);
    EXPECT_EQ(CSize(popup->m_sizeControl), button->GetListSize());
    EXPECT_EQ(popup->m_lParamCookie, 99);
    EXPECT_EQ(popup->m_hWndCmdReceiver, f.pFrame->m_hWnd);
}

// The undo button opens its list, yet does not count as a menu button: a bar
// that skips the command update of its menu buttons still updates it.
TEST_F(UndoRedoButtonTest, OpensItsListButCountsAsNoMenuButtonSoMenuBarsStillUpdateIt)
{
    EXPECT_FALSE(button->IsAbleToTrackMenu());
    EXPECT_TRUE(button->IsAbleToTrackMenu(false));
    EXPECT_FALSE(button->IsAbleToTrackMenu(true));
    const UINT kIdMenu = 0x9003;
    f.AddCommand(kIdMenu, _T("Menu"));
    CExtBarButton* menuButton = f.Insert(new CExtBarButton(f.pBar, kIdMenu));
    menuButton->SetMenu(::CreatePopupMenu(), false, true);
    ASSERT_TRUE(menuButton->IsAbleToTrackMenu());
    f.pBar->m_bMenuBarLike = true;
    for (CExtBarButton* b : {(CExtBarButton*)button, menuButton})
        b->ModifyStyle(CExtBarButton::kStyleDisabled);
    f.pBar->OnUpdateCmdUI(f.pFrame, TRUE);
    EXPECT_FALSE(button->IsDisabled());    // updated: the frame enables the command
    EXPECT_TRUE(menuButton->IsDisabled()); // a menu button of a menu bar is left alone
    f.pBar->m_bMenuBarLike = false;
}
