// Keyboard access of a tool bar (mnemonics, tab order, no arrow navigation)
// and the customization hooks that work without a live site.
#include "ToolBarFixture.h"

#include "ExtBarMdiButtons.h"
#include "ExtCustomizeCmdTreeNode.h"
#include "PopupMenuWnd.h"
#include "PopupTipWnd.h"

namespace
{

// The frame is a member, so each test starts with its own. There is no SetUp on purpose of use: a
// test calls f.Create() itself, which leaves room to set f.makeBar first and have another bar
// class built.
class KeyboardTest : public testing::Test
{
protected:
    // Runs even when an ASSERT has ended the test body early, so the windows go away on that path
    // too.
    void TearDown() override { f.Destroy(); }
    // Finds the command through the profile of the bar's window, so it needs f.Create() to have
    // run. The item belongs to the command and not to one button: a text set here shows on every
    // button that takes its text from that ID.
    CExtCmdItem* Item(UINT id)
    {
        return g_CmdManagerHolder->GetCommand(g_CmdManagerHolder->GetProfileNameForWnd(f.pBar->m_hWnd), id);
    }
    ToolBarFrame f;
};

TEST_F(KeyboardTest, TheMnemonicIsTheCharacterAfterTheFirstAmpersandOfAShownButton)
{
    f.Create();
    Item(ID_TB_OPEN)->m_sToolbarText = _T("&Open");
    // The doubled ampersand stands for a literal one and marks nothing. The mnemonic is therefore
    // "t", and the later "&X" must not count, which the "x" case below checks.
    Item(ID_TB_CUT)->m_sToolbarText = _T("Cu&t && &X");
    Item(ID_TB_PASTE)->m_sToolbarText = _T("&paste");
    // An id of 0 means that no button is expected. "o" and "O" both find "&Open" and "P" finds
    // "&paste", so case is ignored on both sides of the comparison.
    struct
    {
        TCHAR ch;
        UINT id;
    } const cases[] = {{_T('o'), ID_TB_OPEN}, {_T('O'), ID_TB_OPEN},  {_T('t'), ID_TB_CUT},
                       {_T('x'), 0},          {_T('P'), ID_TB_PASTE}, {_T('q'), 0}};
    for (const auto& c : cases)
    {
        const int index = f.pBar->FindButtonByMnemonic(c.ch);
        EXPECT_EQ(c.id == 0 ? -1 : f.pBar->CommandToIndex(c.id), index) << (char)c.ch;
    }
    f.Button(ID_TB_OPEN)->ModifyStyle(CExtBarButton::kStyleHidden);
    EXPECT_EQ(-1, f.pBar->FindButtonByMnemonic(_T('o'))) << "hidden buttons have no mnemonic";

    // The menu bar's document and window buttons are reached by the system menu, never by a mnemonic.
    Item(ID_TB_PRINT)->m_sToolbarText = _T("&Window");
    // The plain print button carries the same text and would answer to "w" itself. With it hidden,
    // a -1 below can only speak for the inserted button.
    f.Button(ID_TB_PRINT)->ModifyStyle(CExtBarButton::kStyleHidden);
    // The casts give both list elements one type, which the braced list needs. Each button is
    // inserted at index 0, tested and removed before the next one goes in.
    for (CExtBarButton* mdi : {(CExtBarButton*)new CExtBarMdiDocButton(f.pBar, ID_TB_PRINT),
                               (CExtBarButton*)new CExtBarMdiRightButton(f.pBar, ID_TB_PRINT)})
    {
        ASSERT_TRUE(f.pBar->InsertSpecButton(0, mdi));
        mdi->Show(true);
        // Shows that the button does carry a mnemonic text, so the -1 that follows is not just the
        // result of an empty caption.
        ASSERT_EQ(_T("&Window"), mdi->GetText());
        EXPECT_EQ(-1, f.pBar->FindButtonByMnemonic(_T('w')));
        f.pBar->RemoveButton(0);
    }
}

TEST_F(KeyboardTest, TabOrderHoldsTheShownButtonsAndArrowKeysStayOffInAToolBar)
{
    f.Create();
    f.Button(ID_TB_PASTE)->ModifyStyle(CExtBarButton::kStyleHidden);
    f.pBar->RecalcButtonPositions();
    CExtToolControlBar::ButtonArray_t order;
    ASSERT_TRUE(f.pBar->GetTabOrderButtons(order));
    std::vector<UINT> ids;
    for (INT_PTR i = 0; i < order.GetSize(); i++)
        ids.push_back(order[i]->GetCmdID());
    // The chevron is a shown leaf too and ends the order.
    const std::vector<UINT> expected = {ID_TB_OPEN, ID_TB_SAVE, ID_TB_CUT, ID_TB_COPY, ID_TB_PRINT, 0xFFFFFFBE};
    // Paste is missing because it was hidden above, and the separator between save and cut is
    // missing as well.
    EXPECT_EQ(expected, ids);
    const int cut = f.pBar->CommandToIndex(ID_TB_CUT);
    // The search starts at cut, which has shown neighbours on both sides, so -1 means that the key
    // is not handled rather than that the end of the bar was reached.
    for (UINT vk : {VK_TAB, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN})
        EXPECT_EQ(-1, f.pBar->NavigateByKey(vk, cut)) << vk;
    EXPECT_EQ(f.pBar->CommandToIndex(ID_TB_COPY), f.pBar->GetNextVisibleButton(cut, true, false));
    // Save sits at index 1 and cut at 3, so the step back has to pass over the separator at index
    // 2.
    EXPECT_EQ(f.pBar->CommandToIndex(ID_TB_SAVE), f.pBar->GetNextVisibleButton(cut, false, false));
}

TEST_F(KeyboardTest, TheBarsNameFallsBackToTheWindowTextThenToItsControlId)
{
    f.Create();
    CExtCustomizeSite::TOOLBAR_INFO info;
    f.pBar->FillCustomizeBarInfo(&info);
    // The three sources are added from the weakest to the strongest. With neither a window text
    // nor a command, the name is built from the control ID, here AFX_IDW_TOOLBAR, which is 0xE800.
    EXPECT_STREQ(_T("Toolbar #0000E800"), info.m_strName);
    f.pBar->SetWindowText(_T("Trips"));
    f.pBar->FillCustomizeBarInfo(&info);
    EXPECT_STREQ(_T("Trips"), info.m_strName);
    LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(f.pBar->m_hWnd);
    // A command whose ID equals the bar's control ID supplies the name. The window text is still
    // "Trips" at this point, so the last check proves that the command's menu text outranks it.
    CExtCmdItem* item = g_CmdManagerHolder->AllocCommand(profile, AFX_IDW_TOOLBAR);
    ASSERT_NE(nullptr, item);
    item->m_sMenuText = _T("Standard");
    f.pBar->FillCustomizeBarInfo(&info);
    EXPECT_STREQ(_T("Standard"), info.m_strName);
}

TEST_F(KeyboardTest, NodesBeforeAnIndexAndTheDropPositionCutPoints)
{
    f.Create();
    CExtCustomizeCmdTreeNode nodes[4];
    const UINT withNodes[] = {ID_TB_OPEN, ID_TB_SAVE, ID_TB_CUT, ID_TB_COPY};
    for (int i = 0; i < 4; i++)
        f.Button(withNodes[i])->SetCmdNode(&nodes[i]);
    bool sep = false;
    // Indexes 0 to 2 hold open, save and a separator, which gives two nodes and a set flag, as the
    // separator comes directly before index 3. Before index 5 there are also cut and copy, giving
    // four. The flag is then false although a separator lies further back.
    EXPECT_EQ(2, f.pBar->CountNodeButtonsBefore(3, &sep)) << "open and save; the separator has none";
    EXPECT_TRUE(sep);
    EXPECT_EQ(4, f.pBar->CountNodeButtonsBefore(5, &sep));
    EXPECT_FALSE(sep);
    EXPECT_TRUE(f.pBar->HasCustomizableButtons());

    // A 40-pixel button from x = 100: cuts at 110 and 130.
    CExtBarButton* b = f.Button(ID_TB_CUT);
    // A fixed rectangle makes the numbers below independent of the real layout. A call to
    // RecalcButtonPositions after this would replace it.
    b->SetRect(CRect(100, 0, 140, 22));
    const struct
    {
        // Both cut points belong to the outer zones: 110 still gives -1 and 130 already gives 1,
        // so -2 covers 111 to 129.
        int x, pos;
    } cases[] = {{100, -1}, {110, -1}, {111, -2}, {129, -2}, {130, 1}, {139, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.pos, b->OnCustomizeCalcDropPos(CPoint(c.x, 10), false)) << c.x;
    EXPECT_EQ(0, f.Button(ID_TB_PASTE)->OnCustomizeCalcDropPos(CPoint(0, 0), false)) << "no node";
    // The nodes are locals of the test, while the bar lives until TearDown. Detach them here so
    // that no button is left pointing at a dead node.
    for (UINT id : withNodes)
        f.Button(id)->SetCmdNode(NULL);
}

TEST_F(KeyboardTest, DraggingOverPicksTheTargetAndADropThatInsertsNothingIsNoMove)
{
    f.Create();
    CExtCustomizeCmdTreeNode node;
    CExtBarButton* cut = f.Button(ID_TB_CUT);
    cut->SetCmdNode(&node);
    const CRect rc = cut->Rect();
    CExtCustomizeSite::CCmdDragInfo data(&node, &node);
    // The result is a drop effect: 2 is a move, and holding Ctrl below turns it into 1, a copy.
    // One pixel inside the left edge falls in the zone for -1, one pixel inside the right edge in
    // the zone for 1.
    EXPECT_EQ(2, f.pBar->OnCustomizeDragOver(data, CPoint(rc.left + 1, rc.top + 5), 0));
    EXPECT_EQ(cut, f.pBar->m_pDropTargetButton);
    EXPECT_EQ(-1, f.pBar->m_nDropPos);
    EXPECT_EQ(1, f.pBar->OnCustomizeDragOver(data, CPoint(rc.right - 1, rc.top + 5), MK_CONTROL));
    EXPECT_EQ(1, f.pBar->m_nDropPos);
    // No site to insert the command: the drop fails, so the source keeps its button.
    const int count = f.pBar->GetButtonsCount();
    EXPECT_FALSE(f.pBar->OnCustomizeDrop(data, rc.CenterPoint(), 2));
    EXPECT_EQ(count, f.pBar->GetButtonsCount());
    // The failed drop still clears the target, so the drag-leave call that follows starts with
    // none set.
    EXPECT_EQ(nullptr, f.pBar->m_pDropTargetButton);
    f.pBar->OnCustomizeDragLeave();
    cut->SetCmdNode(NULL);
}

TEST_F(KeyboardTest, TheChevronsCustomizeListTogglesButtonsInAndOutOfTheBar)
{
    f.Create();
    CExtCustomizeCmdTreeNode nodes[4];
    const UINT withNodes[] = {ID_TB_OPEN, ID_TB_SAVE, ID_TB_CUT, ID_TB_COPY};
    for (int i = 0; i < 4; i++)
        f.Button(withNodes[i])->SetCmdNode(&nodes[i]);
    nodes[3].ModifyFlags(0x200); // not offered
    f.Button(ID_TB_SAVE)->ModifyStyle(CExtBarButton::kStyleHidden);
    // A document button is never offered, even with a node.
    CExtCustomizeCmdTreeNode docNode;
    CExtBarButton* doc = new CExtBarMdiDocButton(f.pBar, ID_TB_PRINT);
    ASSERT_TRUE(f.pBar->InsertSpecButton(0, doc, false));
    doc->SetCmdNode(&docNode);
    f.pBar->RecalcButtonPositions();

    std::unique_ptr<CExtPopupMenuWnd> popup(new CExtPopupMenuWnd);
    ASSERT_TRUE(popup->CreatePopupMenu(f.pFrame->m_hWnd));
    f.pBar->FillChevronCustomizeMenu(popup.get());
    // Buttons without a node, separators, the chevron and the not-offered node are left out.
    ASSERT_EQ(3, popup->GetItemCount());
    const struct
    {
        UINT id;
        bool checked;
    } items[] = {{ID_TB_OPEN, true}, {ID_TB_SAVE, false}, {ID_TB_CUT, true}};
    for (int i = 0; i < 3; i++)
    {
        EXPECT_EQ(items[i].id, popup->GetItemCmdID(i));
        EXPECT_EQ(items[i].checked, (popup->GetItem(i).m_nState2 & CExtPopupMenuItemData::kChecked) != 0) << i;
    }
    // Picking an item flips it, the button and the bar's layout; the menu stays.
    for (int pos : {2, 1})
    {
        // Position 2 is cut, which starts shown, and position 1 is save, which starts hidden, so
        // the loop covers both directions. The item is held by reference because the hook changes
        // its check mark in place.
        CExtPopupMenuItemData& item = popup->GetItem(pos);
        CExtBarButton* b = f.Button(item.GetCmdID());
        const bool wasShown = !b->IsHidden();
        ASSERT_NE(nullptr, item.m_pCbCommandHook);
        EXPECT_TRUE(item.m_pCbCommandHook(popup.get(), &item));
        EXPECT_EQ(wasShown, b->IsHidden()) << pos;
        EXPECT_EQ(!wasShown, b->IsVisible()) << pos;
        EXPECT_EQ(!wasShown, (item.m_nState2 & CExtPopupMenuItemData::kChecked) != 0) << pos;
    }
    popup.reset();
    for (UINT id : withNodes)
        f.Button(id)->SetCmdNode(NULL);
    // The document button's node is detached only after this check. That way the result depends on
    // the kind of button and not on a missing node.
    EXPECT_FALSE(f.pBar->HasCustomizableButtons()) << "only the document button has a node";
    doc->SetCmdNode(NULL);
}

TEST_F(KeyboardTest, KeyTipsShowUnderTheButtonsNarrowAsKeysAreTypedAndRunTheCompletedButton)
{
    f.Create();
    f.pFrame->SetForegroundWindow();
    PumpPending();
    struct
    {
        UINT id;
        LPCTSTR keys;
    } const tips[] = {{ID_TB_OPEN, _T("O")}, {ID_TB_CUT, _T("CX")}, {ID_TB_COPY, _T("CP")}};
    CExtCustomizeCmdTreeNode nodes[3];
    for (int i = 0; i < 3; i++)
    {
        CExtCustomizeCmdKeyTip tip;
        tip.SetKeyText(tips[i].keys);
        nodes[i].SetKeyTip(&tip, true);
        f.Button(tips[i].id)->SetCmdNode(&nodes[i]);
    }
    // A tip counts as shown only while its object exists and has a live window. Either one may be
    // gone after filtering or at the end of keyboard access.
    auto shown = [&](UINT id)
    {
        CExtPopupKeyTipWnd* pWnd = f.Button(id)->KeyTipWndGet();
        return pWnd != nullptr && pWnd->GetSafeHwnd() != NULL;
    };
    ASSERT_TRUE(f.pBar->OnKeyboardAccessStart());
    EXPECT_TRUE(f.pBar->IsKeyTipMode());
    for (const auto& t : tips)
        EXPECT_TRUE(shown(t.id)) << t.keys;
    EXPECT_FALSE(shown(ID_TB_SAVE)) << "no key tip in its node";
    // Under the centre of the button's bottom edge, with the first key.
    CExtPopupKeyTipWnd* pOpen = f.Button(ID_TB_OPEN)->KeyTipWndGet();
    EXPECT_STREQ(_T("O"), pOpen->GetText());
    EXPECT_EQ(f.Button(ID_TB_OPEN)->KeyTipGetGuideLines(), CPoint(pOpen->m_ptFixedCentre));

    // "c" is ambiguous: the chain grows, the mismatched tips go.
    CExtCustomizeCmdKeyTip chain;
    bool bContinue = true;
    // Both "CX" and "CP" begin with the typed key, so the first match in the bar is returned and
    // no command runs. The chain is passed by reference and takes the key in upper case.
    EXPECT_EQ(f.pBar->CommandToIndex(ID_TB_CUT), f.pBar->FindButtonByKeyTip(_T('c'), chain, true, bContinue));
    EXPECT_STREQ(_T("C"), chain.GetKeyText());
    EXPECT_TRUE(f.pFrame->m_commands.empty());
    // Finding a button only extends the chain; the tip windows change when the bar is filtered by
    // it.
    f.pBar->FilterKeyTips(chain);
    EXPECT_FALSE(shown(ID_TB_OPEN));
    EXPECT_TRUE(shown(ID_TB_CUT));
    EXPECT_TRUE(shown(ID_TB_COPY));
    // A key that matches nothing must leave the chain at "C". If "Z" were kept, the "P" typed next
    // could no longer complete "CP".
    EXPECT_EQ(-1, f.pBar->FindButtonByKeyTip(_T('z'), chain, true, bContinue));
    // "p" completes the copy button, which runs its command once.
    EXPECT_EQ(f.pBar->CommandToIndex(ID_TB_COPY), f.pBar->FindButtonByKeyTip(_T('P'), chain, true, bContinue));
    EXPECT_FALSE(bContinue) << "a plain button opens no menu";
    // Messages still waiting are handled before the list is compared, so a second, queued run of
    // the command would show up here as well.
    PumpPending();
    EXPECT_EQ(std::vector<UINT>{ID_TB_COPY}, f.pFrame->m_commands);

    f.pBar->OnKeyboardAccessEnd();
    EXPECT_FALSE(f.pBar->IsKeyTipMode());
    EXPECT_EQ(0, f.pBar->GetKeyTip().GetKeyCount());
    for (const auto& t : tips)
        EXPECT_FALSE(shown(t.id)) << t.keys;
    for (const auto& t : tips)
        f.Button(t.id)->SetCmdNode(NULL);
}

} // namespace

namespace
{

// A bar that keeps its key tip chain elsewhere, counts its layouts and the
// paint messages it gets.
class CScopedTipBar : public CExtToolControlBar
{
public:
    // The chain used by the two overrides below. The base class keeps its own, which stays
    // untouched as long as callers go through the virtual functions.
    CExtCustomizeCmdKeyTip m_scoped;
    int m_nSetKeyTip = 0, m_nLayouts = 0, m_nErase = 0, m_nPaint = 0;
    const CExtCustomizeCmdKeyTip& GetKeyTip() const override { return m_scoped; }
    void SetKeyTip(const CExtCustomizeCmdKeyTip& tip) override
    {
        m_nSetKeyTip++;
        m_scoped.AssignFromOther(tip);
    }
    void RecalcButtonPositions() override
    {
        m_nLayouts++;
        CExtToolControlBar::RecalcButtonPositions();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The comparison adds 1 or 0. Counting happens before the base class handles the message,
        // so it does not depend on what the base does with it.
        m_nErase += message == WM_ERASEBKGND;
        m_nPaint += message == WM_PAINT;
        return CExtToolControlBar::WindowProc(message, wParam, lParam);
    }
};

TEST_F(KeyboardTest, ADerivedBarsKeyTipIsTheOneItsButtonsMatchWhenKeyTipsShow)
{
    CScopedTipBar* pBar = nullptr;
    // The lambda runs inside f.Create(), so pBar is null until that call returns. It stores the
    // new bar in the local and hands the same pointer to the fixture.
    f.makeBar = [&] { return pBar = new CScopedTipBar; };
    f.Create();
    f.pFrame->SetForegroundWindow();
    PumpPending();
    struct
    {
        UINT id;
        LPCTSTR keys;
    } const tips[] = {{ID_TB_OPEN, _T("O")}, {ID_TB_CUT, _T("CX")}, {ID_TB_COPY, _T("CP")}};
    CExtCustomizeCmdTreeNode nodes[3];
    for (int i = 0; i < 3; i++)
    {
        CExtCustomizeCmdKeyTip tip;
        tip.SetKeyText(tips[i].keys);
        nodes[i].SetKeyTip(&tip, true);
        f.Button(tips[i].id)->SetCmdNode(&nodes[i]);
    }
    CExtCustomizeCmdKeyTip typed;
    typed.SetKeyText(_T("C"));
    CExtToolControlBar* pBase = pBar;
    // The calls go through a base pointer to prove that the override is reached. The qualified
    // call further down skips the override and reads the base's own chain.
    pBase->SetKeyTip(typed);
    EXPECT_EQ(1, pBar->m_nSetKeyTip);
    EXPECT_STREQ(_T("C"), pBase->GetKeyTip().GetKeyText());
    EXPECT_EQ(0, pBar->CExtToolControlBar::GetKeyTip().GetKeyCount()) << "the base's own chain stays empty";

    // The chain already holds "C" when keyboard access starts, and starting must respect it: "CX"
    // and "CP" match and get tips, while "O" gets none.
    ASSERT_TRUE(pBase->OnKeyboardAccessStart());
    struct
    {
        UINT id;
        bool shown;
    } const expect[] = {{ID_TB_OPEN, false}, {ID_TB_CUT, true}, {ID_TB_COPY, true}};
    for (const auto& e : expect)
    {
        CExtPopupKeyTipWnd* pWnd = f.Button(e.id)->KeyTipWndGet();
        EXPECT_EQ(e.shown, pWnd != nullptr && pWnd->GetSafeHwnd() != NULL) << e.id;
    }
    pBase->OnKeyboardAccessEnd();
    for (const auto& t : tips)
        f.Button(t.id)->SetCmdNode(NULL);
}

TEST_F(KeyboardTest, RedrawingTheBarErasesAndPaintsItNowWithoutLayingItOut)
{
    CScopedTipBar* pBar = nullptr;
    f.makeBar = [&] { return pBar = new CScopedTipBar; };
    f.Create();
    PumpPending();
    const CRect rcOpen = f.Button(ID_TB_OPEN)->Rect();
    // Creating the bar and pumping its messages has already caused layouts and paints. The
    // counters are cleared after that, so they hold only what RedrawToolBar does.
    pBar->m_nLayouts = pBar->m_nErase = pBar->m_nPaint = 0;
    // Moved by hand: a re-layout would put it back.
    f.Button(ID_TB_OPEN)->SetRect(rcOpen + CPoint(3, 0));
    pBar->RedrawToolBar();
    EXPECT_EQ(0, pBar->m_nLayouts);
    EXPECT_EQ(rcOpen + CPoint(3, 0), f.Button(ID_TB_OPEN)->Rect());
    // No messages are pumped between the redraw and this check, so a paint that was merely queued
    // would leave the count at 0.
    EXPECT_EQ(1, pBar->m_nPaint) << "painted before the call returns";
    EXPECT_EQ(1, pBar->m_nErase);
    // No part of the window may still be waiting for a paint. The last argument is FALSE so that
    // the query itself does not erase the background.
    EXPECT_FALSE(::GetUpdateRect(pBar->m_hWnd, NULL, FALSE));
}

} // namespace
