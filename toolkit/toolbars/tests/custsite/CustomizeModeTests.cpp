// Customize mode, its popups, command drag and drop and the resizer, with
// the application-like frame of SiteFixture.h.
#include "SiteFixture.h"

#include <afxole.h>

#include "ExtBarButton.h"
#include "ExtBarMdiButtons.h"
#include "ExtCustomizeCmdTreeNode.h"
#include "ExtDockBar.h"
#include "PaintManager.h"
#include "PopupMenuWnd.h"

namespace
{
// CopyAcceleratorTable with a null destination copies nothing and returns the number of entries. A
// null handle counts as 0 and is not passed on.
int AccelCount(HACCEL table)
{
    return table != NULL ? ::CopyAcceleratorTable(table, NULL, 0) : 0;
}

// Ends the drag at the first question: a drop, or Escape.
class CInstantDropSource : public CExtCustomizeSite::CCmdDropSource
{
public:
    CInstantDropSource(CExtCustomizeSite::ICustomizeDropSource* source, CExtCustomizeSite* site, bool escape)
        : CCmdDropSource(source, site), m_bEscape(escape)
    {
    }
    // OLE asks this repeatedly while a drag runs, and the real key state is ignored here. With
    // m_bEscape the base sees Escape pressed and the left button still held, which cancels.
    // Without it the base sees no button held, which is a drop. Either way the drag ends without
    // mouse input.
    SCODE QueryContinueDrag(BOOL, DWORD) override
    {
        return CCmdDropSource::QueryContinueDrag(m_bEscape, m_bEscape ? MK_LBUTTON : 0);
    }
    bool m_bEscape;
};

// A drag source that records what the site reports.
struct RecordingSource : CExtCustomizeSite::ICustomizeDropSource
{
    bool m_bCanMove = true, m_bKeep = false, m_bCancelled = false;
    // 0xFF is a marker that the tests do not expect from a finished drag. If it is still there,
    // OnCustomizeDragComplete was not called.
    DWORD m_dwEffect = 0xFF;
    bool CanMoveCommand() override { return m_bCanMove; }
    // The answer goes back through keepActive. With m_bKeep set, the site is asked to leave its
    // active item selected after the drag.
    void OnCustomizeDragComplete(DWORD effect, bool cancelled, bool* keepActive) override
    {
        m_dwEffect = effect;
        m_bCancelled = cancelled;
        *keepActive = m_bKeep;
    }
};

// The data object a command drag offers, for calling a relay directly.
struct Payload
{
    // The order of the two members matters: they are destroyed in reverse, so object goes before
    // the source it is attached to.
    COleDataSource source;
    COleDataObject object;
    Payload(CExtCustomizeSite* site, CExtCustomizeCmdTreeNode* initial, CExtCustomizeCmdTreeNode* node)
    {
        // The pair is stored under the frame's own clipboard format, so only a reader that asks
        // for that format finds it. ReadDragData gives the first node back as m_pNodeI and the
        // second as m_pNodeC.
        source.CacheGlobalData(site->GetCommandFormat(),
                               CExtCustomizeSite::WriteDragData(CExtCustomizeSite::CCmdDragInfo(initial, node)));
        object.Attach(source.GetDataObject(), TRUE);
    }
};

// Adds nothing but the inherited constructors. Tests build one on the stack and call OnDragOver
// and OnDrop themselves with a Payload, so the target side runs without an OLE drag.
class RelayTarget : public CExtCustomizeSite::CCmdDropTarget
{
public:
    using CCmdDropTarget::CCmdDropTarget;
};
} // namespace

// ---- customize mode ---------------------------------------------------------------------

TEST_F(SiteTest, APostedCustomizeOpensTheFormWhenTheFrameHandlesItAndLeavingResyncsKeys)
{
    EXPECT_TRUE(pFrame->DoCustomize(true));
    // No form exists yet when the posted variant returns. It opens only once messages are pumped
    // below.
    EXPECT_EQ(0, pFrame->m_nFormsMade);
    bool ran = false;
    CTimerAction during(50,
                        [&]
                        {
                            ran = true;
                            EXPECT_EQ(1, pFrame->m_nFormsMade);
                            ::DestroyAcceleratorTable(pFrame->m_hAccelTable);
                            // The table is thrown away while the mode is running, so the three
                            // entries counted at the end can only come from a table built again on
                            // leaving.
                            pFrame->m_hAccelTable = NULL;
                            // The mode has its own message loop inside the pump below. Without
                            // this call that loop would not return.
                            pFrame->EndCustomize();
                        });
    // Bounded to 50 rounds of 10 ms, about half a second against a timer of 50 ms, so a form that
    // never opens fails the test and does not hang it.
    for (int i = 0; i < 50 && !ran; i++)
    {
        ::Sleep(10);
        PumpPending();
    }
    ASSERT_TRUE(ran);
    EXPECT_FALSE(pFrame->IsCustomizeMode());
    PumpPending();
    EXPECT_EQ(3, AccelCount(pFrame->m_hAccelTable));
}

TEST_F(SiteTest, AQuitMessageInCustomizeModeEndsTheLoopAndIsPostedAgain)
{
    // The quit is posted from a timer because DoCustomize(false) does not return while the mode
    // runs. Only code called from its loop can act meanwhile.
    CTimerAction quit(50, [] { ::PostQuitMessage(7); });
    EXPECT_TRUE(pFrame->DoCustomize(false));
    EXPECT_FALSE(pFrame->IsCustomizeMode());
    MSG msg;
    // Removing the message both proves that it was posted again and keeps it from ending a later
    // message loop.
    ASSERT_TRUE(::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam) << "the program ends with the code it was given";
}

TEST_F(SiteTest, AFrameDestroyedInCustomizeModeEndsTheLoopCleanly)
{
    // The handle is copied first, since the frame object may not be used once its window is
    // destroyed.
    const HWND hWndFrame = pFrame->m_hWnd;
    CSiteFrame* frame = pFrame;
    CTimerAction destroy(50, [&] { frame->DestroyWindow(); });
    EXPECT_TRUE(frame->DoCustomize(false));
    EXPECT_FALSE(::IsWindow(hWndFrame));
    // The window is gone, so the fixture's pointers are cleared before later code can reach the
    // frame or its bar through them.
    pFrame = nullptr;
    pBar = nullptr;
}

TEST(CustomizeMode, EnteringShowsFlaggedBarsAndGivesABarWithHiddenButtonsItsOwnRow)
{
    SiteFixture f;
    f.Create(true, 130);
    CExtToolControlBar* second = new CExtToolControlBar;
    // An auto-delete bar deletes itself with its window, which is why the test has no delete for
    // it.
    second->m_bAutoDelete = TRUE;
    ASSERT_TRUE(second->Create(_T("Second"), f.pFrame, AFX_IDW_TOOLBAR + 1, 0x50002814));
    ASSERT_TRUE(second->LoadToolBar(IDR_SITE_BAR));
    second->EnableDocking(CBRS_ALIGN_ANY);
    f.pFrame->DockControlBar(second, AFX_IDW_DOCKBAR_TOP);
    // One row for both bars: the row end between them goes.
    CPtrArray& bars = f.pBar->m_pDockBar->m_arrBars;
    // A NULL in the array marks the end of a row. For NULL, pBar, NULL, second, NULL the loop
    // removes index 2 and leaves NULL, pBar, second, NULL. The test of i > 0 guards the read of
    // bars[i - 1], and stopping one short of the size keeps the closing NULL.
    for (INT_PTR i = 0; i + 1 < bars.GetSize(); i++)
        if (bars[i] == NULL && i > 0 && bars[i - 1] == f.pBar)
        {
            bars.RemoveAt(i);
            break;
        }
    CExtToolControlBar* flagged = new CExtToolControlBar;
    flagged->m_bAutoDelete = TRUE;
    ASSERT_TRUE(flagged->Create(_T("Flagged"), f.pFrame, AFX_IDW_TOOLBAR + 2, 0x50002814));
    flagged->EnableDocking(CBRS_ALIGN_ANY);
    f.pFrame->DockControlBar(flagged, AFX_IDW_DOCKBAR_BOTTOM);
    flagged->m_nCustomizeFlags |= 0x04 | 0x08;
    // The bar is hidden before the mode starts, so its being visible inside the mode is the mode's
    // own doing.
    f.pFrame->ShowControlBar(flagged, FALSE, FALSE);
    f.pFrame->RecalcLayout();
    PumpPending();
    // This is the precondition for the row check: the first bar must already have buttons that do
    // not fit. Otherwise nothing would call for a row of its own.
    ASSERT_GT(f.pBar->GetContentExpandButton()->GetButtons().GetSize(), 0);

    f.pFrame->m_bConfirmReset = true;
    bool ran = false;
    CTimerAction during(50,
                        [&]
                        {
                            ran = true;
                            // The layout is brought up to date before the bar array and the
                            // visibility are read.
                            f.pFrame->RecalcLayout();
                            EXPECT_TRUE(flagged->IsWindowVisible());
                            INT_PTR at = -1;
                            for (INT_PTR i = 0; i < bars.GetSize(); i++)
                                if (bars[i] == f.pBar)
                                    at = i;
                            ASSERT_GE(at, 0);
                            // A NULL right after the bar ends its row. The second bar stood at
                            // this place before, so the row end was put back by entering the mode.
                            EXPECT_EQ(nullptr, bars[at + 1]);
                            EXPECT_TRUE(f.pBar->IsMultiRowLayout());
                            f.pFrame->EndCustomize();
                        });
    f.pFrame->DoCustomize(false);
    EXPECT_TRUE(ran);
    f.pFrame->RecalcLayout();
    PumpPending();
    // Showing a flagged bar is temporary: after leaving, it is hidden as it was before.
    EXPECT_FALSE(flagged->IsWindowVisible());
    f.Destroy();
}

// ---- customize popups ------------------------------------------------------------------

TEST_F(SiteTest, PopupStateCodesOpenParkAndDestroyThePopups)
{
    CExtCustomizeCmdTreeNode* edit = pFrame->MenuInfoGetDefault()->GetNode()->GetNodeAt(1);
    CExtCustomizeCmdTreeNode* view = pFrame->MenuInfoGetDefault()->GetNode()->GetNodeAt(2);
    auto open = [&](CExtCustomizeCmdTreeNode* node) { return pFrame->TrackCustomizePopup(node, NULL, 100, 100, 0); };
    struct Row
    {
        // The value handed to SetCustomizePopupState, followed by what must be true afterwards.
        // openNode has to agree with openAfter: NULL when no popup is open, the edit node when it
        // stays open.
        int code;
        bool openAfter, parkedVisibleAfter;
        CExtCustomizeCmdTreeNode* openNode;
    };
    // From "edit open, nothing parked".
    const Row rows[] = {
        {1, false, false, NULL}, // parked (hidden), none open
        {0, false, false, NULL}, // open destroyed
        {-2, false, false, NULL},
        {-3, true, false, edit},
    };
    for (const Row& row : rows)
    {
        // Code -2 leaves neither an open nor a parked popup, so each row starts from the same
        // state whatever the row before it did.
        pFrame->SetCustomizePopupState(-2);
        ASSERT_NE(nullptr, open(edit)) << row.code;
        PumpPending();
        pFrame->SetCustomizePopupState(row.code);
        EXPECT_EQ(row.openAfter, pFrame->GetCustomizePopup() != NULL) << row.code;
        EXPECT_EQ(row.openNode, pFrame->GetCustomizePopupNode()) << row.code;
    }
    // Open edit, open view (edit is parked), ask for edit again: it comes back.
    pFrame->SetCustomizePopupState(-2);
    ASSERT_NE(nullptr, open(edit));
    // The pointer is kept to compare identity later. Getting the same object back shows that the
    // parked popup was reused and not built again.
    CExtPopupMenuWnd* editPopup = pFrame->GetCustomizePopup();
    ASSERT_NE(nullptr, open(view));
    EXPECT_EQ(view, pFrame->GetCustomizePopupNode());
    // Parking only hides the window. The popup still exists, which is why it can be asked for its
    // visibility here.
    EXPECT_FALSE(editPopup->IsWindowVisible());
    EXPECT_EQ(editPopup, open(edit));
    EXPECT_TRUE(editPopup->IsWindowVisible());
    // Opening the open node again, or one inside it, does nothing.
    EXPECT_EQ(nullptr, open(edit));
    EXPECT_EQ(nullptr, open(edit->GetNodeAt(0)));
    pFrame->SetCustomizePopupState(-2);
    EXPECT_EQ(nullptr, pFrame->GetCustomizePopup());
}

// ---- drag and drop -----------------------------------------------------------------------------

TEST_F(SiteTest, TheClipboardFormatIsNamedForProcessThreadAndFrame)
{
    const WORD format = pFrame->GetCommandFormat();
    // Zero is what registering a clipboard format returns on failure, and it would make the name
    // lookup below meaningless.
    ASSERT_NE(0, format);
    TCHAR name[128] = {0};
    ::GetClipboardFormatName(format, name, 128);
    CString expected;
    // The window handle is narrowed to 32 bits to fit %lX. Windows handles carry no more than 32
    // significant bits even in 64-bit programs, so nothing is lost.
    expected.Format(_T("Calvadi-Command-208-%lX-%lX-%lX"), ::GetCurrentProcessId(), ::GetCurrentThreadId(),
                    (unsigned long)(DWORD_PTR)pFrame->m_hWnd);
    EXPECT_STREQ(expected, name);
}

TEST_F(SiteTest, ThePayloadKeepsFullPointersAndAnotherFrameReadsItAsEmpty)
{
    // Both values need more than 32 bits. If the payload kept only the low half, this one would
    // come back as 0x9ABCDEF0 and the comparison would fail. They point at no node and are only
    // compared.
    CExtCustomizeCmdTreeNode* initial = (CExtCustomizeCmdTreeNode*)(ULONG_PTR)0x123456789ABCDEF0ull;
    CExtCustomizeCmdTreeNode* node = (CExtCustomizeCmdTreeNode*)(ULONG_PTR)0x0FEDCBA987654321ull;
    Payload payload(pFrame, initial, node);
    CExtCustomizeSite::CCmdDragInfo info = pFrame->ReadDragData(&payload.object);
    EXPECT_EQ(initial, info.m_pNodeI);
    EXPECT_EQ(node, info.m_pNodeC);

    SiteFixture other;
    CSiteFrame* first = pFrame;
    other.Create();
    // Both frames share process and thread, so the window handle alone makes the two format names
    // differ.
    EXPECT_NE(first->GetCommandFormat(), other.pFrame->GetCommandFormat());
    EXPECT_TRUE(other.pFrame->ReadDragData(&payload.object).IsEmpty());
    RelayTarget relay(other.pBar, other.pFrame);
    // A payload in another frame's format reads as empty, so the relay offers no effect. The drop
    // below is refused as well, and the button count shows that nothing was inserted.
    EXPECT_EQ(DROPEFFECT_NONE, relay.OnDragOver(other.pBar, &payload.object, 0, CPoint(5, 5)));
    const int buttons = other.pBar->GetButtonsCount();
    EXPECT_FALSE(relay.OnDrop(other.pBar, &payload.object, DROPEFFECT_COPY, CPoint(5, 5)));
    EXPECT_EQ(buttons, other.pBar->GetButtonsCount());
    other.Destroy();
}

TEST_F(SiteTest, DroppingACommandInsertsItWithTheGroupRules)
{
    CExtCustomizeCmdTreeNode* current = pFrame->GetToolbarNode(pBar);
    CExtCustomizeCmdTreeNode* zoom = pFrame->CategoryFindRoot(_T("View"))->GetNodeAt(0);
    struct Row
    {
        // This counts buttons, separators included. On the bar described below, Open is 0, Save 1,
        // the separator 2 and Cut 3.
        int index;       // button index the drop goes to
        UINT before;     // command expected just before the new button (0: none or separator)
        bool groupStart; // the new node starts a group
    };
    // Bar: Open Save | Cut Copy | Zoom NoText
    const Row rows[] = {
        {0, 0, false},         // first position: never a group start
        {3, 0, true},          // right after a separator: the new button takes the group
        {1, ID_S_OPEN, false}, // inside a group
    };
    for (const Row& row : rows)
    {
        // Each row's index refers to the untouched bar, so the button inserted by the row before
        // has to go first.
        pFrame->ResetToolbar(pBar, false);
        // There is no initial node, because the command comes from a category and not from a
        // button on a bar.
        CExtCustomizeSite::CCmdDragInfo info(NULL, zoom);
        pFrame->InsertNodeButton(info, pBar, row.index, true);
        CExtBarButton* inserted = pBar->GetButtonPtr(row.index);
        ASSERT_EQ(ID_S_ZOOM, inserted->GetCmdID()) << row.index;
        CExtCustomizeCmdTreeNode* node = inserted->GetCmdNode();
        // Bit 0x10 of a node's flags marks it as the start of a group. The bar shows that mark as
        // a separator button in front of the node's button.
        EXPECT_EQ(row.groupStart, (node->GetFlags() & 0x10) != 0) << row.index;
        // The first node on the bar must not carry the mark, wherever the command was dropped.
        EXPECT_EQ(0u, current->GetNodeAt(0)->GetFlags() & 0x10) << row.index;
        if (row.before != 0)
        {
            EXPECT_EQ(row.before, pBar->GetButtonPtr(row.index - 1)->GetCmdID()) << row.index;
        }
        if (row.groupStart)
        {
            // The mark moves and is not copied. Dropped at index 3, Zoom takes the group from Cut,
            // which now follows it. If Cut kept its mark, Zoom would end up in a group of its own.
            EXPECT_EQ(0u, current->GetNodeAt(current->GetNodeIndex(node) + 1)->GetFlags() & 0x10);
        }
    }
}

TEST_F(SiteTest, AnEscapedDragClosesPopupsClearsTheActiveItemAndReportsNoEffect)
{
    CExtCustomizeCmdTreeNode* edit = pFrame->MenuInfoGetDefault()->GetNode()->GetNodeAt(1);
    // Tree indexes differ from button indexes because a separator is a flag on a node and not a
    // node itself. Cut is node 2 but button 3.
    CExtCustomizeCmdTreeNode* cut = pFrame->GetToolbarNode(pBar)->GetNodeAt(2);
    RecordingSource source;
    // An active item and an open popup are both set up first, so that the drag has something to
    // clear.
    pFrame->SetActiveItem(cut, pBar->m_hWnd);
    ASSERT_NE(nullptr, pFrame->TrackCustomizePopup(edit, NULL, 100, 100, 0));
    CInstantDropSource escape(&source, pFrame, true);
    EXPECT_FALSE(pFrame->DoDragCommandWith(&source, 0, cut, NULL, escape));
    EXPECT_TRUE(source.m_bCancelled);
    EXPECT_EQ((DWORD)DROPEFFECT_NONE, source.m_dwEffect);
    EXPECT_EQ(nullptr, pFrame->GetCustomizePopup());
    EXPECT_EQ(nullptr, pFrame->GetActiveItem());
    EXPECT_EQ(nullptr, pFrame->GetDraggedNode());

    // The same cancelled drag, but the source now asks to keep the selection. The item is selected
    // again first because the drag above cleared it.
    source.m_bKeep = true;
    pFrame->SetActiveItem(cut, pBar->m_hWnd);
    // A new drop source for the second drag, so that no state of the first one is carried over.
    CInstantDropSource again(&source, pFrame, true);
    pFrame->DoDragCommandWith(&source, 0, cut, NULL, again);
    EXPECT_EQ(cut, pFrame->GetActiveItem());
}

TEST_F(SiteTest, DragsNeedTheCommandsFlagAProfileCommandAndACustomizableId)
{
    RecordingSource source;
    CExtCustomizeCmdTreeNode recent(ID_S_MRU1, ID_S_MRU1);
    CExtCustomizeCmdTreeNode unknown(0x7777, 0x7777);
    CInstantDropSource s1(&source, pFrame, true), s2(&source, pFrame, true);
    EXPECT_FALSE(pFrame->DoDragCommandWith(&source, 0, &recent, NULL, s1));
    EXPECT_FALSE(pFrame->DoDragCommandWith(&source, 0, &unknown, NULL, s2));
    // The marker is untouched, so neither refusal called back into the source. A refused drag
    // reports nothing, unlike a cancelled one, which reports DROPEFFECT_NONE.
    EXPECT_EQ(0xFFu, source.m_dwEffect); // never started
}

TEST_F(SiteTest, AFailedDropKeepsTheButtonAndADragOffTheBarRemovesIt)
{
    const int cut = ButtonIndex(ID_S_CUT);
    CExtBarButton* button = pBar->GetButtonPtr(cut);
    // Refused by a target: the button stays.
    pBar->m_pDragSourceButton = button;
    // GetCmdNode(true) gives the initial node and GetCmdNode() the current one, in the order
    // Payload expects.
    Payload payload(pFrame, button->GetCmdNode(true), button->GetCmdNode());
    RelayTarget relay(pBar, pFrame);
    pBar->m_nCustomizeFlags &= ~0x02; // this bar refuses drops now
    EXPECT_FALSE(relay.OnDrop(pBar, &payload.object, DROPEFFECT_MOVE, CPoint(1, 1)));
    // The bit is restored at once, since only the one drop above is meant to be refused.
    pBar->m_nCustomizeFlags |= 0x02;
    // A refused drop and a drop over nothing both end with DROPEFFECT_NONE. This flag tells them
    // apart: after a refusal the button stays, otherwise it is removed.
    EXPECT_TRUE(pFrame->WasDropRefused());
    bool keep = false;
    pBar->OnCustomizeDragComplete(DROPEFFECT_NONE, false, &keep);
    EXPECT_EQ(cut, ButtonIndex(ID_S_CUT));

    // Dragged off every target (no refusal): the button goes and passes its group on.
    CInstantDropSource none(pBar, pFrame, false);
    pBar->m_pDragSourceButton = button;
    CExtCustomizeCmdTreeNode* node = button->GetCmdNode();
    CExtCustomizeCmdTreeNode* root = node->GetParentNode();
    const int count = root->GetNodeCount();
    ::SetCursorPos(5, 5); // over no drop target
    // The bar is the drag source here, so its own OnCustomizeDragComplete runs at the end of the
    // drag. The refusal noted earlier must not carry over, or the button would stay.
    pFrame->DoDragCommandWith(pBar, (DWORD_PTR)button->GetCmdNode(true), node, NULL, none);
    EXPECT_EQ(-1, ButtonIndex(ID_S_CUT));
    EXPECT_EQ(count - 1, root->GetNodeCount());
    // The bar is now Open, Save, separator, Copy, separator, Zoom. Copy is at 3 with the separator
    // at 2, and it has taken over the group mark that Cut had.
    const int copy = ButtonIndex(ID_S_COPY);
    EXPECT_TRUE(pBar->GetButtonPtr(copy - 1)->IsSeparator());
    EXPECT_EQ(0x10u, pBar->GetButtonPtr(copy)->GetCmdNode()->GetFlags() & 0x10);

    // Moved elsewhere: the site's dragged node leaves the tree with its own
    // separator (Zoom starts a group already), and the site forgets it.
    CExtBarButton* copyButton = pBar->GetButtonPtr(copy);
    // The completion is called directly this time, so the state a running drag would have is set
    // by hand: the dragged node, the active item and the source button.
    pFrame->SetDraggedNode(copyButton->GetCmdNode());
    pFrame->SetActiveItem(copyButton->GetCmdNode(), pBar->m_hWnd);
    pBar->m_pDragSourceButton = copyButton;
    pBar->OnCustomizeDragComplete(DROPEFFECT_MOVE, false, &keep);
    EXPECT_EQ(-1, ButtonIndex(ID_S_COPY));
    EXPECT_EQ(count - 2, root->GetNodeCount());
    EXPECT_EQ(nullptr, pFrame->GetDraggedNode());
    EXPECT_EQ(nullptr, pFrame->GetActiveItem());
    const int zoom = ButtonIndex(ID_S_ZOOM);
    // The bar is now Open, Save, separator, Zoom. Copy's separator left with it, so exactly one
    // stands before Zoom, and the button at zoom - 2 is Save.
    EXPECT_TRUE(pBar->GetButtonPtr(zoom - 1)->IsSeparator());
    EXPECT_FALSE(pBar->GetButtonPtr(zoom - 2)->IsSeparator());
}

TEST_F(SiteTest, AButtonMovedOntoItselfStartsAGroupAndBackRemovesIt)
{
    const int save = ButtonIndex(ID_S_SAVE);
    CExtBarButton* button = pBar->GetButtonPtr(save);
    Payload payload(pFrame, button->GetCmdNode(true), button->GetCmdNode());
    RelayTarget relay(pBar, pFrame);
    const CRect rc = button->Rect();
    pBar->m_pDragSourceButton = button;
    // The back half of itself: a separator goes in front.
    const CPoint back(rc.right - 2, rc.CenterPoint().y);
    // The drag-over call comes before the drop, as in a real drag, where the target is asked for
    // an effect first.
    ASSERT_EQ(DROPEFFECT_MOVE, relay.OnDragOver(pBar, &payload.object, 0, back));
    EXPECT_TRUE(relay.OnDrop(pBar, &payload.object, DROPEFFECT_MOVE, back));
    // Save moves from 1 to 2 and the separator takes index 1.
    EXPECT_EQ(save + 1, ButtonIndex(ID_S_SAVE));
    EXPECT_TRUE(pBar->GetButtonPtr(save)->IsSeparator());
    EXPECT_EQ(0x10u, button->GetCmdNode()->GetFlags() & 0x10);
    bool keep = false;
    // A completed move normally removes the source button. Here the button was dropped on itself,
    // so it has to survive the completion.
    pBar->OnCustomizeDragComplete(DROPEFFECT_MOVE, false, &keep);
    EXPECT_EQ(save + 1, ButtonIndex(ID_S_SAVE));
    // The front half: the separator goes again.
    pBar->m_pDragSourceButton = button;
    // The rectangle is read again because the new separator pushed the button along. The old one
    // would give a point in the wrong place.
    const CRect moved = button->Rect();
    const CPoint front(moved.left + 1, moved.CenterPoint().y);
    ASSERT_EQ(DROPEFFECT_MOVE, relay.OnDragOver(pBar, &payload.object, 0, front));
    EXPECT_TRUE(relay.OnDrop(pBar, &payload.object, DROPEFFECT_MOVE, front));
    EXPECT_EQ(save, ButtonIndex(ID_S_SAVE));
    EXPECT_EQ(0u, button->GetCmdNode()->GetFlags() & 0x10);
    pBar->OnCustomizeDragComplete(DROPEFFECT_MOVE, false, &keep);
}

// ---- a leading document button ----------------------------------------------------------------

// A maximized document's bar starts with the document's button: commands and
// group marks stay behind it.
TEST_F(SiteTest, ACommandDroppedOnABarWithOnlyADocumentButtonGoesBehindIt)
{
    pBar->RemoveAllButtons();
    ASSERT_TRUE(pBar->InsertSpecButton(0, new CExtBarMdiDocButton(pBar)));
    CExtCustomizeCmdTreeNode* zoom = pFrame->CategoryFindRoot(_T("View"))->GetNodeAt(0);
    CExtCustomizeSite::CCmdDragInfo info(NULL, zoom);
    // 2 is DROPEFFECT_MOVE. With Ctrl held the answer is 1, DROPEFFECT_COPY.
    EXPECT_EQ(2, pBar->OnCustomizeDragOver(info, CPoint(5, 5), 0)) << "no button to drop beside";
    EXPECT_EQ(1, pBar->OnCustomizeDragOver(info, CPoint(5, 5), MK_CONTROL));
    // The drag-over names no button to drop beside, so the drop below has to find the place on its
    // own.
    EXPECT_EQ(nullptr, pBar->m_pDropTargetButton);
    EXPECT_TRUE(pBar->OnCustomizeDrop(info, CPoint(5, 5), 1));
    ASSERT_LE(2, pBar->GetButtonsCount());
    EXPECT_TRUE(pBar->GetButtonPtr(0)->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton)));
    // Index 0 belongs to the document button, so 1 is the first place a command can take.
    EXPECT_EQ(ID_S_ZOOM, pBar->GetButtonPtr(1)->GetCmdID());
}

TEST_F(SiteTest, NoGroupMarkStartsRightBehindALeadingDocumentButton)
{
    ASSERT_TRUE(pBar->InsertSpecButton(0, new CExtBarMdiDocButton(pBar)));
    // The document button shifts the bar by one, which leaves Open as the first command, right
    // behind it.
    ASSERT_EQ(1, ButtonIndex(ID_S_OPEN));
    CExtBarButton* open = pBar->GetButtonPtr(1);
    Payload payload(pFrame, open->GetCmdNode(true), open->GetCmdNode());
    RelayTarget relay(pBar, pFrame);
    // Both points ask for the same thing. The back half of Open means a separator before Open, and
    // the front half of the next button means Open dropped where it already is. Neither may put a
    // separator between the document button and Open.
    const CRect own = open->Rect(), next = pBar->GetButtonPtr(2)->Rect();
    // The back half of itself, and the front half of the button after it.
    for (const CPoint& pt : {CPoint(own.right - 2, own.CenterPoint().y), CPoint(next.left + 1, next.CenterPoint().y)})
    {
        pBar->m_pDragSourceButton = open;
        ASSERT_EQ(DROPEFFECT_MOVE, relay.OnDragOver(pBar, &payload.object, 0, pt));
        relay.OnDrop(pBar, &payload.object, DROPEFFECT_MOVE, pt);
        EXPECT_FALSE(pBar->GetButtonPtr(1)->IsSeparator()) << pt.x;
        EXPECT_EQ(0u, open->GetCmdNode()->GetFlags() & 0x10) << pt.x;
        // The completion call is left out here, so the source button and the drop state are
        // cleared by hand before the second point is tried.
        pBar->m_pDragSourceButton = NULL;
        pBar->m_nCustomizeFlags &= ~0x01;
    }
}

TEST_F(SiteTest, TheButtonMenuOffersAGroupMarkOnlyBesideAnOrdinaryButton)
{
    ASSERT_TRUE(pBar->InsertSpecButton(0, new CExtBarMdiDocButton(pBar)));
    pFrame->m_bRealContextMenu = true;
    pFrame->m_bRecordGroupToggles = true;
    for (UINT id : {ID_S_OPEN, ID_S_SAVE})
        pFrame->ButtonContextMenu(pBar->GetButtonPtr(ButtonIndex(id)), CPoint(), pBar);
    // Open has only the document button before it and gets no group mark offered. Save has Open
    // before it and gets one. The order follows the loop above.
    EXPECT_EQ((std::vector<bool>{false, true}), pFrame->m_groupToggles);
}

TEST_F(SiteTest, APressStartsTheDragFromAOnePixelRectangleWithNoEarlierDropState)
{
    const CPoint centre = pBar->GetButtonPtr(ButtonIndex(ID_S_CUT))->Rect().CenterPoint();
    pFrame->m_bRecordDrags = true;
    CTimerAction during(50,
                        [&]
                        {
                            // Leftovers of an earlier drop are planted on purpose. The press has
                            // to clear them before the drag starts, or the new drag would begin
                            // with an old target and position.
                            pBar->m_nCustomizeFlags |= 0x01;
                            pBar->m_pDropTargetButton = pBar->GetButtonPtr(ButtonIndex(ID_S_COPY));
                            pBar->m_nDropPos = 1;
                            // SendMessage returns only after the press has been handled, so the
                            // drag is already recorded when the mode is ended on the next line.
                            pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
                            pFrame->EndCustomize();
                        });
    pFrame->DoCustomize(false);
    ASSERT_EQ(1u, pFrame->m_drags.size());
    EXPECT_EQ(CRect(0, 0, 1, 1), pFrame->m_drags[0].start);
    // Recorded at the start of the drag, so it shows that the planted state was cleared before the
    // drag and not by its end.
    EXPECT_TRUE(pFrame->m_drags[0].dropStateClear);
    EXPECT_EQ(nullptr, pBar->m_pDropTargetButton);
    EXPECT_EQ(0, pBar->m_nCustomizeFlags & 0x01);
}

TEST_F(SiteTest, DraggingOverAFloatingBarBringsItsFrameToTheTop)
{
    pFrame->FloatControlBar(pBar, CPoint(200, 200));
    PumpPending();
    ASSERT_TRUE(pBar->IsFloating());
    // A floating bar sits in a small frame window of its own. That window, and not the bar, has to
    // come to the top.
    CWnd* mini = pBar->GetParentFrame();
    CRect rc;
    mini->GetWindowRect(&rc);
    CWnd cover;
    // The cover takes exactly the small frame's rectangle, so the frame is hidden behind it until
    // something raises it.
    ASSERT_TRUE(
        cover.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), _T("cover"), WS_POPUP | WS_VISIBLE, rc, pFrame, 0));
    // This is the precondition: without it the later check could pass although nothing was raised.
    ASSERT_TRUE(IsAbove(cover.m_hWnd, mini->m_hWnd));
    CExtCustomizeSite::CCmdDragInfo info(NULL, pFrame->GetToolbarNode(pBar)->GetNodeAt(0));
    pBar->OnCustomizeDragOver(info, CPoint(2, 2), 0);
    EXPECT_TRUE(IsAbove(mini->m_hWnd, cover.m_hWnd));
    // The frame is raised without being activated, so the drag does not take the activation away
    // from the current window.
    EXPECT_NE(mini->m_hWnd, ::GetActiveWindow());
    pBar->OnCustomizeDragLeave();
    cover.DestroyWindow();
}

// ---- the resizer ------------------------------------------------------------------------------

TEST_F(SiteTest, TheResizerWidensByTheMovementClampsAndEndsUnchangedOnOtherInput)
{
    const int cut = ButtonIndex(ID_S_CUT);
    CExtBarButton* button = pBar->GetButtonPtr(cut);
    CExtCustomizeCmdTreeNode* node = button->GetCmdNode();
    struct Row
    {
        int dx;
        UINT end;
        // Added to the current width to give the maximum. In the last row the mouse moves 30 but
        // the limit is only 4 above the width, so the field grows by 4.
        int maximumOver; // the limit above the field's width
        int grown;
    };
    const Row rows[] = {
        {10, WM_LBUTTONUP, 500, 10},  // exactly the movement
        {10, WM_KEYDOWN, 500, 0},     // a key ends without change
        {10, WM_RBUTTONDOWN, 500, 0}, // so does a right press
        {10, WM_ACTIVATEAPP, 500, 0}, // and an application switch
        {30, WM_LBUTTONUP, 4, 4},     // the limit clamps
    };
    for (const Row& row : rows)
    {
        // Read again for each row, because the rows that end with a button release leave the field
        // wider.
        CRect rc = button->Rect();
        // The field starts at the width the button really has, so any growth is measured from the
        // rectangle on screen.
        node->SetTextFieldWidth(rc.Width());
        const int maximum = rc.Width() + row.maximumOver;
        // Close to the right edge, where a resize begins. It is converted to screen coordinates
        // because SetCursorPos needs them.
        CPoint grab(rc.right - 2, rc.CenterPoint().y);
        pBar->ClientToScreen(&grab);
        ::SetCursorPos(grab.x, grab.y);
        // The tracking call below runs its own message loop and does not return until it sees an
        // ending input. The movement and that input therefore have to come from a timer running
        // inside the loop.
        CTimerAction act(30, [&] { ResizeBy(row.dx, row.end); });
        // The call gets a copy through a pointer, so rc keeps the starting width for the checks
        // below.
        RECT track = rc;
        const bool changed = pFrame->TrackTextFieldResize(1, pBar->m_hWnd, node, button, 4, maximum, &track);
        EXPECT_EQ(row.grown != 0, changed) << row.end;
        EXPECT_EQ(rc.Width() + row.grown, node->GetTextFieldWidth()) << row.end;
        EXPECT_EQ(nullptr, pFrame->GetResizingButton());
        MSG msg;
        // Left-over key and mouse messages are removed without being dispatched, so they cannot
        // reach the bar or end the next row's tracking early.
        while (::PeekMessage(&msg, NULL, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE))
        {
        }
        PumpPending();
    }
}

TEST_F(SiteTest, TheResizerFrameIsAsThickAsTheThemesDragMarksReach)
{
    // A theme that answers with a chosen reach, so the thickness can be checked for known numbers.
    struct InflateTheme : CExtPaintManager
    {
        CSize inflate;
        explicit InflateTheme(CSize size) : inflate(size) {}
        SIZE& GetDragMarkInflate(SIZE& size, CObject*) override
        {
            size = inflate;
            return size;
        }
    };
    CExtBarButton* button = pBar->GetButtonPtr(ButtonIndex(ID_S_CUT));
    CExtCustomizeCmdTreeNode* node = button->GetCmdNode();
    struct Row
    {
        CSize inflate;
        int thickH, thickV;
    };
    // Half the reach less one, never under 2.
    const Row rows[] = {{CSize(6, 6), 2, 2}, {CSize(10, 14), 4, 6}, {CSize(2, 0), 2, 2}};
    for (const Row& row : rows)
    {
        g_PaintManagerHolder.InstallPaintManager(new InflateTheme(row.inflate));
        const CRect rc = button->Rect();
        node->SetTextFieldWidth(rc.Width());
        CPoint grab(rc.right - 2, rc.CenterPoint().y);
        pBar->ClientToScreen(&grab);
        ::SetCursorPos(grab.x, grab.y);
        // If the timer never ran, outH and outV would stay -1. That counts as true, so the checks
        // below would fail and not pass by accident.
        int inH = -1, outH = -1, inV = -1, outV = -1;
        CTimerAction act(30,
                         [&]
                         {
                             // The resizer is a window of its own that exists only while tracking
                             // runs, so it is looked up by its class name from inside the timer.
                             HWND resizer = ::FindWindow(_T("Calvadi-CustomizeSite-ResizerWindow"), NULL);
                             ASSERT_NE(nullptr, resizer);
                             // GetWindowRgn copies into a region that must already exist, so an
                             // empty one is made first and deleted after use.
                             HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
                             ::GetWindowRgn(resizer, rgn);
                             RECT box;
                             ::GetRgnBox(rgn, &box);
                             const int midX = (box.left + box.right) / 2, midY = (box.top + box.bottom) / 2;
                             // The window's region is a hollow frame. With a thickness of 4, the
                             // pixel at left + 3 belongs to it and the one at left + 4 does not.
                             // Probing halfway along a side keeps the corners out of it.
                             inH = ::PtInRegion(rgn, box.left + row.thickH - 1, midY);
                             outH = ::PtInRegion(rgn, box.left + row.thickH, midY);
                             inV = ::PtInRegion(rgn, midX, box.top + row.thickV - 1);
                             outV = ::PtInRegion(rgn, midX, box.top + row.thickV);
                             ::DeleteObject(rgn);
                             // A key ends the tracking and leaves the width alone. Without an
                             // ending input the call below would not return.
                             ResizeBy(0, WM_KEYDOWN);
                         });
        RECT track = rc;
        pFrame->TrackTextFieldResize(1, pBar->m_hWnd, node, button, 4, rc.Width() + 100, &track);
        EXPECT_TRUE(inH && !outH) << row.inflate.cx;
        EXPECT_TRUE(inV && !outV) << row.inflate.cy;
        MSG msg;
        while (::PeekMessage(&msg, NULL, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE))
        {
        }
        PumpPending();
    }
    // The theme is shared by the whole program, so a default one is put back for the tests that
    // follow.
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
}

TEST_F(SiteTest, APressInCustomizeModeSelectsTheButtonAndDragsItsCommandThroughOle)
{
    const int cut = ButtonIndex(ID_S_CUT);
    CExtBarButton* button = pBar->GetButtonPtr(cut);
    CPoint centre = button->Rect().CenterPoint();
    CPoint screen = centre;
    pBar->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    bool ran = false;
    CTimerAction during(50,
                        [&]
                        {
                            ran = true;
                            // No button is down, so the system's drag ends at once with a drop
                            // onto the middle of the button itself: nothing moves.
                            pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
                            EXPECT_EQ(cut, ButtonIndex(ID_S_CUT));
                            // The press also selects the button, and the selection outlasts the
                            // drag.
                            EXPECT_EQ(button->GetCmdNode(), pFrame->GetActiveItem());
                            // In this mode a press must not run the button's command.
                            EXPECT_TRUE(pFrame->m_commands.empty());
                            pFrame->EndCustomize();
                        });
    pFrame->DoCustomize(false);
    EXPECT_TRUE(ran);
    // Leaving the mode drops the selection.
    EXPECT_EQ(nullptr, pFrame->GetActiveItem());
}

TEST_F(SiteTest, ARightClickInCustomizeModeRunsTheButtonMenuAndFollowsItsGroupMark)
{
    const int save = ButtonIndex(ID_S_SAVE);
    CExtBarButton* button = pBar->GetButtonPtr(save);
    const CPoint centre = button->Rect().CenterPoint();
    // Outside customize mode the site's menu stays shut.
    pBar->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
    PumpPending();
    // The same message that opens the menu below has no such effect here, which ties the menu to
    // customize mode.
    EXPECT_EQ(0, pFrame->m_nContextMenus);
    CTimerAction during(50,
                        [&]
                        {
                            pBar->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
                            EXPECT_EQ(1, pFrame->m_nContextMenus);
                            EXPECT_EQ(button->GetCmdNode(), pFrame->GetActiveItem());
                            // The object the menu worked on is forgotten once the menu is done.
                            EXPECT_EQ(nullptr, pFrame->GetAuxObject());
                            // The first click turns the group mark on: the separator takes Save's
                            // index 1 and Save moves to 2.
                            EXPECT_EQ(save + 1, ButtonIndex(ID_S_SAVE));
                            EXPECT_TRUE(pBar->GetButtonPtr(save)->IsSeparator());
                            // The button has moved, so the second click is aimed at its new
                            // centre. It turns the mark off again, and Save returns to 1.
                            const CPoint moved = button->Rect().CenterPoint();
                            pBar->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(moved.x, moved.y));
                            EXPECT_EQ(save, ButtonIndex(ID_S_SAVE));
                            pFrame->EndCustomize();
                        });
    pFrame->DoCustomize(false);
    EXPECT_EQ(2, pFrame->m_nContextMenus);
}

TEST_F(SiteTest, InCustomizeModeTheSelectedItemStaysWhileTheBarResizesAndGoesWhenItMoves)
{
    CExtCustomizeCmdTreeNode* cut = pFrame->GetToolbarNode(pBar)->GetNodeAt(2);
    CTimerAction during(50,
                        [&]
                        {
                            CRect rc;
                            pBar->GetWindowRect(&rc);
                            pFrame->SetActiveItem(cut, pBar->m_hWnd);
                            // Only the size changes here, since SWP_NOMOVE makes the zero position
                            // ignored. Further down, SWP_NOSIZE makes the opposite case: a move
                            // without a resize.
                            pBar->SetWindowPos(NULL, 0, 0, rc.Width() + 20, rc.Height(),
                                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                            EXPECT_EQ(cut, pFrame->GetActiveItem());
                            pBar->ShowWindow(SW_HIDE);
                            EXPECT_EQ(nullptr, pFrame->GetActiveItem());
                            pBar->ShowWindow(SW_SHOW);
                            // Hiding the bar cleared the selection, so the item is selected again
                            // before the move is tried.
                            pFrame->SetActiveItem(cut, pBar->m_hWnd);
                            pBar->SetWindowPos(NULL, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                            EXPECT_EQ(nullptr, pFrame->GetActiveItem());
                            pFrame->EndCustomize();
                        });
    pFrame->DoCustomize(false);
}

TEST_F(SiteTest, TheDropSourceShowsTheToolkitsCopyMoveAndNoDropCursors)
{
    RecordingSource source;
    CExtCustomizeSite::CCmdDropSource drop(&source, pFrame);
    // The handles are checked first, because a cursor that failed to load would make the
    // comparison with GetCursor below meaningless.
    ASSERT_NE(nullptr, drop.m_hCursorCopy);
    ASSERT_NE(nullptr, drop.m_hCursorMove);
    ASSERT_NE(nullptr, drop.m_hCursorNoDrop);
    const struct
    {
        DROPEFFECT effect;
        HCURSOR cursor;
    } rows[] = {{DROPEFFECT_COPY, drop.m_hCursorCopy},
                {DROPEFFECT_MOVE, drop.m_hCursorMove},
                {DROPEFFECT_NONE, drop.m_hCursorNoDrop}};
    for (const auto& row : rows)
    {
        // S_OK tells OLE that the source has set the cursor itself. DRAGDROP_S_USEDEFAULTCURSORS
        // would make OLE show its own cursors instead.
        EXPECT_EQ(S_OK, drop.GiveFeedback(row.effect));
        EXPECT_EQ(row.cursor, ::GetCursor()) << row.effect;
        EXPECT_EQ(row.effect, drop.m_dwLastEffect);
    }
}

TEST_F(SiteTest, ATornOffMenuBecomesTheFramesBarNamedByItsNodeOrIsRefused)
{
    // The popup is never shown. It only carries a node into the notification, so the test deletes
    // it itself.
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    // The node's id is what finds the bar: AFX_IDW_TOOLBAR leads to pBar, while 0xE7F0 matches no
    // bar and is refused, as is a menu without a node.
    CExtCustomizeCmdTreeNode named(AFX_IDW_TOOLBAR, AFX_IDW_TOOLBAR), unknown(0xE7F0, 0xE7F0);
    struct Case
    {
        CExtCustomizeCmdTreeNode* node;
        HWND bar;
        bool refused;
    } cases[] = {{&named, pBar->GetSafeHwnd(), false}, {&unknown, NULL, true}, {NULL, NULL, true}};
    for (const Case& c : cases)
    {
        menu->m_pNode = c.node;
        CExtPopupMenuWnd::TEAROFFNOTIFICATON record(menu, CPoint(0, 0));
        // The record's address travels in WPARAM, and the frame writes its answer into the record.
        // That works with a record on the stack because SendMessage returns only after the handler
        // is done.
        const LRESULT answer = pFrame->SendMessage(CExtPopupMenuWnd::g_nMsgTearOff, (WPARAM)&record, 0);
        EXPECT_EQ(c.bar, record.m_hWndBar);
        EXPECT_EQ(c.bar != NULL, answer != 0);
        EXPECT_EQ(c.refused, (record.m_dwFlags & CExtPopupMenuWnd::TEAROFFNOTIFICATON::kCancelled) != 0);
    }
    // The menu still holds the pointer of the last case. It is cleared so that deleting the menu
    // does not touch a node that the test owns.
    menu->m_pNode = NULL;
    delete menu;
}
