// Docking markers of a dragged panel: the frame set and the central set
// during a real drag, a drop on each marker kind (Escape included), the
// marker's opacity when hovered, the highlight's shape, the fade steps and
// sets that end themselves, no marker window left after a drag, a theme
// installed while markers live; the tab strips repainted on a drag step, a
// flashing member's tab colours and a group strip's margin from the theme.
#include "GroupFixture.h"

#include "DragInput.h"
#include "ExtDynDockMarkerWnd.h"
#include "PaintManager.h"

namespace
{

// Markers at 144 when idle and 255 when hovered, as the translucent looks.
class CTranslucentMarkersTheme : public CExtPaintManagerOffice2007_R2_LunaBlue
{
public:
    // The sizes are ignored, so the alpha depends on hovering alone. 144 divides by four without a
    // remainder, which is why the fade test can expect the exact steps 36, 72, 108 and 144.
    BYTE GetDockMarkerAlpha(bool hover, int, int) override { return hover ? 255 : 144; }
};

// Records the forced colours of each tab item painted.
class CTabRecordingTheme : public CExtPaintManagerOffice2007_R2_LunaBlue
{
public:
    struct Item
    {
        // Holds the `param` that the tab painter passes on. The flash test compares it with the
        // position that ItemFindByLParam returns.
        LPARAM index;
        bool selected;
        COLORREF text, back;
    };
    // Grows with each tab painted and is not emptied here, so a test clears it just before the
    // repaint it wants to look at.
    std::vector<Item> items;
    void PaintTabItem(CDC& dc, const RECT& itemsArea, bool topOrLeft, bool horizontal, bool selected, bool centeredText,
                      bool groupMode, bool activeInGroup, bool invertedVerticalText, const RECT& itemRect,
                      const SIZE& textSize, CFont* font, const wchar_t* text, CExtCmdIcon* icon, CObject* source,
                      LPARAM param, COLORREF forcedText, COLORREF forcedBackground1, COLORREF forcedBackground2,
                      COLORREF forcedBorderLight, COLORREF forcedBorderDark) override
    {
        // Of the two forced background colours only the first is kept. The entry is stored first
        // and the base class then paints as usual with the same arguments.
        items.push_back({param, selected, forcedText, forcedBackground1});
        CExtPaintManagerOffice2007_R2_LunaBlue::PaintTabItem(
            dc, itemsArea, topOrLeft, horizontal, selected, centeredText, groupMode, activeInGroup,
            invertedVerticalText, itemRect, textSize, font, text, icon, source, param, forcedText, forcedBackground1,
            forcedBackground2, forcedBorderLight, forcedBorderDark);
    }
};

// Answers the tab window's gap at a frame edge, and a group strip's margin
// when one is set (-1: not answered).
class CStripMarginTheme : public CExtPaintManagerOffice2007_R2_LunaBlue
{
public:
    int m_nStripMargin = -1;
    bool GetTabWndFrameGap(int& gap, DWORD, CExtTabWnd*) override
    {
        // A gap of 0, reported as answered. The strip height test installs this theme after
        // measuring under the fixture's theme and expects the same height from both.
        gap = 0;
        return true;
    }
    bool GetTabStripMargin(int& margin, DWORD, CExtTabWnd*) override
    {
        // A refusal leaves `margin` untouched, so the caller falls back on its own value. With 0
        // or more the caller gets exactly the number the test has set.
        if (m_nStripMargin < 0)
            return false;
        margin = m_nStripMargin;
        return true;
    }
};

// Marker and highlight windows of the thread (the hidden host not counted).
int CountMarkerWindows()
{
    struct Count
    {
        // The enumeration callback captures nothing, so the counter travels to it through the
        // LPARAM.
        int n = 0;
    } c;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM l) -> BOOL
        {
            // Zeroed, so that a window whose class name can't be read gives an empty text that
            // matches neither class.
            TCHAR cls[64] = {};
            ::GetClassName(h, cls, 64);
            // The host is told apart by its handle and not by its class. While there is no host
            // the pointer is null and each matching window counts.
            CWnd* pHost = CExtDynDockMarkerWnd::g_pHostWnd;
            if ((_tcscmp(cls, ZV_DOCK_MARKER_CLASS) == 0 || _tcscmp(cls, ZV_DOCK_HIGHLIGHT_CLASS) == 0) &&
                (pHost == nullptr || pHost->m_hWnd != h))
                ((Count*)l)->n++;
            // TRUE keeps the enumeration going; FALSE would stop it at the first window. Hidden
            // windows are listed too, so a marker not yet shown is also counted.
            return TRUE;
        },
        (LPARAM)&c);
    return c.n;
}

// Answers 0 for a window that has no layered alpha as well as for one that is fully transparent. A
// test that must tell the two apart also has to ask for the window's state.
BYTE AlphaOf(HWND h)
{
    BYTE a = 0;
    DWORD flags = 0;
    // The && binds tighter than the ?:, so the alpha is returned only if the call succeeds and the
    // LWA_ALPHA flag is set.
    return ::GetLayeredWindowAttributes(h, NULL, &a, &flags) && (flags & LWA_ALPHA) ? a : 0;
}

CRect WndRect(HWND h)
{
    CRect rc;
    ::GetWindowRect(h, &rc);
    return rc;
}

// Keeps the order of the array, so a comparison with the result checks the order of the markers as
// well as which ones there are.
std::vector<int> KindsOf(ExtDockMarkerArray_t& arr)
{
    std::vector<int> kinds;
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        kinds.push_back(arr[i]->m_eMarkerType);
    return kinds;
}

// A reference to the live set and no copy: the highlight test removes a marker through it, and
// each look during a drag sees the set of that moment.
ExtDockMarkerArray_t& Outer()
{
    return CExtDynDockMarkerWnd::g_arrOuterMarkers.Get();
}
ExtDockMarkerArray_t& Inner()
{
    return CExtDynDockMarkerWnd::g_arrInnerMarkers.Get();
}

// Each test gets a frame with three panels, A left, B right and D at the bottom, and nothing
// docked at the top. The tests either run a real drag with PressAndRun or make the marker sets by
// hand after PretendDragging. SetUp and TearDown have to balance, as the drop test calls them
// again for each of its cases.
class DockMarkerTest : public PanelFrameTest
{
public: // the case tables' checks read the fixture
    void SetUp() override
    {
        // Has to be read before the next line forces a value, since TearDown writes it back for
        // the tests that follow.
        m_nSavedBpp = g_PaintManagerHolder.m_nForcedDisplayBitsPerPixel;
        // With 32 bits forced, the result does not hang on the colour depth of the screen. The
        // fade test later sets 8 here to get markers without a fade.
        g_PaintManagerHolder.m_nForcedDisplayBitsPerPixel = 32;
        ExtToolkitStartUp();
        g_PaintManagerHolder.InstallPaintManager(new CTranslucentMarkersTheme);
        // Fixes the marker type for the whole test. A negative value would leave the choice to the
        // theme, as the override test shows.
        CExtControlBar::g_nDockMarkerTypeOverride = 1;
        f.Create(CSize(900, 650), false);
        pA = CTestPanel::Make(f.pFrame, 0xE820, _T("Alpha"), AFX_IDW_DOCKBAR_LEFT);
        pB = CTestPanel::Make(f.pFrame, 0xE821, _T("Beta"), AFX_IDW_DOCKBAR_RIGHT);
        pD = CTestPanel::Make(f.pFrame, 0xE822, _T("Dragged"), AFX_IDW_DOCKBAR_BOTTOM);
        ASSERT_TRUE(pA && pB && pD);
        // Resizable panels live in the circles inside the tool-bar circle.
        for (CTestPanel* p : {pA, pB, pD})
            ASSERT_TRUE(p->DockControlBar(p->GetParent()->GetDlgCtrlID(), 1));
        // The drag tests move the real cursor and press real buttons, so another window in front
        // of the frame would take the input.
        f.pFrame->SetForegroundWindow();
        Relayout();
        // Without layered windows the alpha values read by the tests would mean nothing, so the
        // fixture stops here instead of letting them fail one by one.
        ASSERT_TRUE(g_PaintManagerHolder.m_bLayeredWindowsAvailable);
    }
    void TearDown() override
    {
        // The markers go first, while the frame and the panels they point at still exist. The
        // pretended drag is ended next because its state holds a pointer to a panel that f.Destroy
        // is about to end.
        CExtControlBar::DestroyDockMarkers();
        EndPretendDrag();
        CExtControlBar::g_nDockMarkerTypeOverride = -1;
        f.Destroy();
        // Takes the test's own theme out of use, so no later test paints with a recording theme or
        // one with altered margins.
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManagerOffice2007_R2_LunaBlue);
        g_PaintManagerHolder.m_nForcedDisplayBitsPerPixel = m_nSavedBpp;
    }
    // What GetDraggedBar answers while the sets are made by hand.
    void PretendDragging(CExtControlBar* p)
    {
        // Reset comes first so that nothing of an earlier drag stays in the state. The bar is then
        // set and the state marked as not empty, in the applied and in the candidate state alike.
        CExtControlBar::g_DragStateApplied->Reset();
        CExtControlBar::g_DragStateApplied->m_pBar = p;
        CExtControlBar::g_DragStateApplied->m_bEmpty = false;
        CExtControlBar::g_DragStateCandidate->Reset();
        CExtControlBar::g_DragStateCandidate->m_pBar = p;
        CExtControlBar::g_DragStateCandidate->m_bEmpty = false;
    }
    static void EndPretendDrag()
    {
        // Both states are cleared, as both were filled. A pointer left in either would outlive the
        // panel.
        CExtControlBar::g_DragStateApplied->Reset();
        CExtControlBar::g_DragStateCandidate->Reset();
    }
    CRect ClientOnScreen(CWnd* p)
    {
        CRect rc;
        p->GetClientRect(&rc);
        // Given a rectangle, ClientToScreen converts both corners, so the size stays as it was.
        p->ClientToScreen(&rc);
        return rc;
    }
    // A free spot of the view pane, away from the central markers.
    CPoint FreeSpot() { return ClientOnScreen(f.pPane).CenterPoint() + CPoint(120, 90); }
    // Moves the cursor onto the marker of `kind` over `target` (NULL: the frame set).
    static std::function<void()> OntoMarker(std::function<HWND()> target, int kind, bool bOuter)
    {
        // A loaded drag loop may not yet have shown the set for the last move.
        return [target, kind, bOuter]
        {
            // The marker is looked up when the step runs and not when the step list is built,
            // because the set exists only during the drag. `target` is a function for the same
            // reason.
            CExtDynDockMarkerWnd* p = CExtDynDockMarkerWnd::FindMarker(target(), kind, bOuter);
            if (p != nullptr)
                MouseTo(WndRect(p->m_hWnd).CenterPoint());
            else
                StayOnStep();
        };
    }
    CTestPanel *pA = nullptr, *pB = nullptr, *pD = nullptr;
    // The value found by SetUp, kept until TearDown puts it back.
    INT m_nSavedBpp = 0;
};

// The drag goes from D to a free spot of the pane, on to panel A, back to the free spot and ends
// there. Two looks on the way copy what is on the screen into plain data, which is checked after
// the button is up and the sets are gone.
TEST_F(DockMarkerTest, ADragShowsTheFrameSetAndOverAPanelItsCentralSet)
{
    struct Seen
    {
        std::vector<int> outerKinds, innerKinds;
        HWND innerTarget = NULL;
        // Starts true and is only ever lowered. For an empty set it would stay true, so it counts
        // only together with the checks of the kinds.
        bool allVisible = true;
        CRect outerUnion;
    } overPane, overPanel;
    auto look = [](Seen& s)
    {
        // Captures the Seen object by reference. That holds because the steps run inside
        // PressAndRun, while overPane and overPanel are still in scope.
        return [&s]
        {
            s.outerKinds = KindsOf(Outer());
            s.innerKinds = KindsOf(Inner());
            s.innerTarget = CExtControlBar::g_hWndInnerMarkerTarget;
            for (ExtDockMarkerArray_t* arr : {&Outer(), &Inner()})
                for (INT_PTR i = 0; i < arr->GetSize(); i++)
                    s.allVisible = s.allVisible && (*arr)[i]->IsWindowVisible();
            // The union starts empty and UnionRect ignores an empty rectangle, so the first marker
            // sets it and the others widen it.
            for (INT_PTR i = 0; i < Outer().GetSize(); i++)
                s.outerUnion.UnionRect(s.outerUnion, WndRect(Outer()[i]->m_hWnd));
        };
    };
    const CPoint press = ClientOnScreen(pD).CenterPoint();
    std::vector<std::function<void()>> steps;
    AppendMoves(steps, press, FreeSpot());
    steps.push_back(look(overPane));
    AppendMoves(steps, FreeSpot(), ClientOnScreen(pA).CenterPoint() + CPoint(0, 60));
    steps.push_back(look(overPanel));
    // Leaves the panel again before the release, so that the drop happens over no marker and the
    // panel has to float.
    AppendMoves(steps, ClientOnScreen(pA).CenterPoint() + CPoint(0, 60), FreeSpot());
    steps.push_back(ReleaseStep(FreeSpot()));
    PressAndRun(press, steps);

    // Going by the cases of the drop test, 0 is top, 1 bottom, 2 left and 3 right.
    const std::vector<int> sides = {0, 1, 2, 3};
    EXPECT_EQ(sides, overPane.outerKinds);
    CRect inClient;
    // The intersection equals the union only if no marker reaches out of the client area. One
    // marker a single pixel outside would make the two differ.
    inClient.IntersectRect(ClientOnScreen(f.pFrame), overPane.outerUnion);
    EXPECT_EQ(overPane.outerUnion, inClient) << "frame markers inside the client area";
    EXPECT_EQ(f.pPane->m_hWnd, overPane.innerTarget);
    // Over the pane the central set has no kind 8, the tab marker. It comes in only over a panel,
    // which can share a tab group with the dragged one.
    EXPECT_EQ((std::vector<int>{4, 0, 1, 2, 3}), overPane.innerKinds);
    EXPECT_TRUE(overPane.allVisible);
    EXPECT_EQ(sides, overPanel.outerKinds);
    EXPECT_EQ(pA->m_hWnd, overPanel.innerTarget);
    EXPECT_EQ((std::vector<int>{4, 8, 0, 1, 2, 3}), overPanel.innerKinds);
    EXPECT_TRUE(overPanel.allVisible);

    // Dropped over no marker: it floats; nothing of the markers is left.
    EXPECT_TRUE(pD->IsFloating());
    EXPECT_EQ(nullptr, CExtControlBar::GetDraggedBar());
    EXPECT_EQ(0, Outer().GetSize() + Inner().GetSize());
    const DWORD start = ::GetTickCount();
    // The arrays are empty at once, but the windows fade out on their own timers and need their
    // messages pumped to get there. The unsigned subtraction also gives the right time when the
    // tick count wraps, and after two seconds the loop gives up.
    while (CountMarkerWindows() > 0 && ::GetTickCount() - start < 2000)
    {
        PumpPending();
        ::Sleep(10);
    }
    EXPECT_EQ(0, CountMarkerWindows());
    EXPECT_EQ("", Problems());
}

TEST_F(DockMarkerTest, ADropOnEachMarkerKindDocksThePanelThere)
{
    struct Case
    {
        const char* name;
        bool bOverPanel; // the marker is one of the central set over panel A
        // True for a marker of the frame set, which is looked up with a NULL target. `bOverPanel`
        // is then false and the cursor goes to the free spot.
        bool bOuter;
        int kind;
        bool bEscape;
        // Takes the fixture as an argument because the panels are made anew for each case. The
        // check has to read pA and pD after the drop and not when the table is built.
        std::function<bool(DockMarkerTest*)> check;
    } cases[] = {
        {"frame top", false, true, 0, false, [](DockMarkerTest* t) { return t->pD->IsDockedAtTop(); }},
        {"central area left", false, false, 2, false, [](DockMarkerTest* t) { return t->pD->IsDockedAtLeft(); }},
        {"panel right", true, false, 3, false,
         [](DockMarkerTest* t) {
             // Sharing the parent means sharing the dock bar. The edges then tell the side: D
             // begins where A ends or further right, so the two don't overlap.
             return t->pD->GetParent() == t->pA->GetParent() &&
                    WndRect(t->pD->m_hWnd).left >= WndRect(t->pA->m_hWnd).right;
         }},
        {"panel tab", true, false, 8, false,
         [](DockMarkerTest* t)
         { return t->pD->GetTabContainer() != nullptr && t->pD->GetTabContainer() == t->pA->GetTabContainer(); }},
        {"panel bottom, then Escape: still dropped", true, false, 1, true,
         [](DockMarkerTest* t) {
             return t->pD->GetParent() == t->pA->GetParent() &&
                    WndRect(t->pD->m_hWnd).top >= WndRect(t->pA->m_hWnd).bottom;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp once before the body, so the first round undoes
        // that call. The last SetUp is undone by the framework's own TearDown, and each case
        // starts with a fresh frame.
        TearDown();
        SetUp();
        DockMarkerTest* t = this;
        const CPoint press = ClientOnScreen(pD).CenterPoint();
        const CPoint over = c.bOverPanel ? ClientOnScreen(pA).CenterPoint() + CPoint(0, 60) : FreeSpot();
        // `c` is copied into the function, while the panel is read through `t` at the time of the
        // call. The answer is NULL for the frame set, else panel A or the view pane.
        std::function<HWND()> target = [t, c]() -> HWND {
            return c.bOuter ? NULL : c.bOverPanel ? t->pA->m_hWnd : t->f.pPane->m_hWnd;
        };
        struct Seen
        {
            bool bHighlight = false;
            BYTE nHovered = 0, nOther = 0;
        } seen;
        std::vector<std::function<void()>> steps;
        AppendMoves(steps, press, over);
        steps.push_back(OntoMarker(target, c.kind, c.bOuter));
        for (int i = 0; i < 3; i++)
            steps.push_back([] {}); // the drag settles on the marker under the resting cursor
        // Lives outside the step because StayOnStep makes the same step run again, and the count
        // has to go on from the last run.
        int nLooks = 0;
        steps.push_back(
            [&seen, &nLooks, target, c]
            {
                CExtDynDockMarkerWnd* p = CExtDynDockMarkerWnd::FindMarker(target(), c.kind, c.bOuter);
                // A second marker of the same set that the cursor is not on. It is kind 2, or kind
                // 3 if 2 is the one hovered, so `seen.nOther` shows the idle alpha.
                CExtDynDockMarkerWnd* q = CExtDynDockMarkerWnd::FindMarker(target(), c.kind == 2 ? 3 : 2, c.bOuter);
                seen.bHighlight =
                    p != nullptr && p->m_pHighlightWnd != nullptr && ::IsWindowVisible(p->m_pHighlightWnd->m_hWnd);
                // The drag takes the resting cursor on its own pace: wait for it (2 s at most).
                if (!seen.bHighlight && ++nLooks < 25)
                {
                    StayOnStep();
                    return;
                }
                // A marker that was not found is recorded as 0, which matches neither 255 nor 144
                // and so fails the checks below.
                seen.nHovered = p != nullptr ? AlphaOf(p->m_hWnd) : 0;
                seen.nOther = q != nullptr ? AlphaOf(q->m_hWnd) : 0;
            });
        // Escape comes while the marker is highlighted and before the button goes up. The case
        // still expects the panel docked below A.
        if (c.bEscape)
            steps.push_back(EscapeStep());
        steps.push_back(
            [target, c]
            {
                // The button goes up where the cursor really is. The place of the marker was not
                // known when the steps were put together.
                CPoint pt;
                ::GetCursorPos(&pt);
                MouseTo(pt, MOUSEEVENTF_LEFTUP);
            });
        PressAndRun(press, steps);
        // The checks compare window rectangles, so the new layout has to be in place before they
        // run.
        Relayout();
        EXPECT_TRUE(seen.bHighlight);
        EXPECT_EQ(255, seen.nHovered);
        EXPECT_EQ(144, seen.nOther);
        EXPECT_TRUE(c.check(this));
        EXPECT_EQ(nullptr, CExtControlBar::GetDraggedBar());
        EXPECT_EQ(0, CountMarkerWindows());
        EXPECT_EQ("", Problems());
    }
}

// Checks the rectangle that each kind of marker announces, without a real drag. The sets are made
// by hand, and D is the pretended dragged panel because its thickness decides the frame strip.
TEST_F(DockMarkerTest, TheHighlightCoversHalfABarAStripOfTheFrameOrTheWholeTabTarget)
{
    PretendDragging(pD);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    const CRect A = WndRect(pA->m_hWnd), client = ClientOnScreen(f.pFrame);
    // Fills the inner set for panel A. The handle passed as target is the one FindMarker is later
    // asked for.
    ASSERT_TRUE(pm->CreateDockMarkerWindows((LPARAM)pA->m_hWnd, 7, A, Inner(), 1, pA));
    CExtControlBar::ShowOuterDockMarkers(f.pFrame, true, pm);
    // The strip is as thick as the dragged panel but at least 30: a thickness of 120 gives 120, a
    // thickness of 20 gives 30.
    const int nStrip = std::max(pD->m_nDockedHorzThickness, 30);
    struct Case
    {
        const char* name;
        bool bOuter;
        int kind;
        // Halves round down. A bar 101 high is covered in its upper 50 rows. The right half is
        // measured from the right edge, so a bar 201 wide is covered in its last 100 columns.
        CRect expected;
    } cases[] = {
        {"top of a bar: its upper half", false, 0, CRect(A.left, A.top, A.right, A.top + A.Height() / 2)},
        {"right of a bar: its right half", false, 3, CRect(A.right - A.Width() / 2, A.top, A.right, A.bottom)},
        {"tab: the whole bar", false, 8, A},
        {"top of the frame: a strip", true, 0, CRect(client.left, client.top, client.right, client.top + nStrip)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CExtDynDockMarkerWnd* p = CExtDynDockMarkerWnd::FindMarker(c.bOuter ? NULL : pA->m_hWnd, c.kind, c.bOuter);
        ASSERT_NE(nullptr, p);
        // No case switches its highlight off again, so each call here has to take away the one
        // before it. The count at the end of the loop would otherwise reach 2 in the second case.
        ASSERT_TRUE(p->ShowHighlight(true));
        ASSERT_NE(nullptr, p->m_pHighlightWnd);
        HWND hHighlight = p->m_pHighlightWnd->m_hWnd;
        EXPECT_EQ(c.expected, WndRect(hHighlight));
        EXPECT_TRUE(::IsWindowVisible(hHighlight));
        EXPECT_TRUE(::GetWindowLong(hHighlight, GWL_EXSTYLE) & WS_EX_LAYERED);
        EXPECT_EQ(255, AlphaOf(p->m_hWnd));
        // Only one highlight at a time.
        EXPECT_EQ(1, CountMarkerWindows() - Inner().GetSize() - Outer().GetSize());
    }
    CExtControlBar::ClearHotDockMarker(true);
    EXPECT_EQ(0, CountMarkerWindows() - Inner().GetSize() - Outer().GetSize());

    // A frame marker's highlight needs all four frame markers.
    CExtDynDockMarkerWnd* pTop = CExtDynDockMarkerWnd::FindMarker(NULL, 0, true);
    // The frame set is ordered by kind from 0 to 3, so index 3 is the right marker. Its pointer is
    // kept because the next line drops it from the set.
    CExtDynDockMarkerWnd* pRight = Outer()[3];
    Outer().RemoveAt(3);
    EXPECT_FALSE(pTop->ShowHighlight(true));
    EXPECT_EQ(nullptr, pTop->m_pHighlightWnd);
    // Removed from the set, the marker is no longer reached by DestroyDockMarkers in TearDown, so
    // its window has to be ended by hand.
    pRight->DestroyWindow();
}

TEST_F(DockMarkerTest, MarkersAndTheirHighlightHearOfAThemeInstalledWhileTheyLive)
{
    PretendDragging(pD);
    // Taken before any marker exists, so the same number at the end proves that the markers and
    // the highlight have all signed off.
    const INT_PTR nBridges = g_PaintManagerHolder.GetBridgeCount();
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    ASSERT_TRUE(pm->CreateDockMarkerWindows((LPARAM)pA->m_hWnd, 7, WndRect(pA->m_hWnd), Inner(), 1, pA));
    CExtDynDockMarkerWnd* p = CExtDynDockMarkerWnd::FindMarker(pA->m_hWnd, 0, false);
    ASSERT_NE(nullptr, p);
    ASSERT_TRUE(p->ShowHighlight(true));
    EXPECT_TRUE(g_PaintManagerHolder.IsBridgeRegistered(p));
    EXPECT_TRUE(g_PaintManagerHolder.IsBridgeRegistered(p->m_pHighlightWnd));
    // The old theme is replaced while the marker and its highlight are registered. `pm` points at
    // that old theme and is not used after this line.
    g_PaintManagerHolder.InstallPaintManager(new CTranslucentMarkersTheme);
    EXPECT_TRUE(::IsWindow(p->m_pHighlightWnd->m_hWnd));
    CExtControlBar::DestroyDockMarkers();
    // A bridge left in the list would be a pointer to a window object that is gone, and the next
    // theme change would call it.
    EXPECT_EQ(nBridges, g_PaintManagerHolder.GetBridgeCount());
}

TEST(DockMarkerShapes, TheTabPartOfATabHighlight)
{
    struct Case
    {
        int cx, cy;
        bool bRTL, bTop;
        // The tab is 36 by 18 and begins 8 from the edge, so at 200 by 100 it spans 8 to 44 and 82
        // to 100. Its height is at most half the bar: 15 of 30. At a width of 40, 32 remain after
        // the 8, and half of that gives 8 to 24. Right to left mirrors it: 200 - 44 = 156 and 200
        // - 8 = 192.
        CRect area, tab;
    } cases[] = {
        {200, 100, false, false, CRect(0, 0, 200, 82), CRect(8, 82, 44, 100)},
        {200, 30, false, false, CRect(0, 0, 200, 15), CRect(8, 15, 44, 30)}, // a 30-pixel bar: a 15-pixel tab
        {40, 100, false, false, CRect(0, 0, 40, 82), CRect(8, 82, 24, 100)}, // too narrow: half the rest
        {200, 100, true, false, CRect(0, 0, 200, 82), CRect(156, 82, 192, 100)},
        {200, 100, false, true, CRect(0, 18, 200, 100), CRect(8, 0, 44, 18)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.cx << "x" << c.cy << (c.bRTL ? " rtl" : "") << (c.bTop ? " top" : ""));
        // CalcTabShape takes the side of the tabs from this global and not from an argument, so it
        // has to be set before the call.
        CExtControlBar::g_bTabsAtTop = c.bTop;
        CRect area, tab;
        CExtDynDockHighlightWnd::CalcTabShape(c.cx, c.cy, c.bRTL, area, tab);
        EXPECT_EQ(c.area, area);
        EXPECT_EQ(c.tab, tab);
    }
    // This test has no fixture to restore the global, so it puts it back itself for the tests
    // after it.
    CExtControlBar::g_bTabsAtTop = false;
}

// The highlight comes in the middle of a fade. The remaining ticks may end the fade but must not
// write their own alpha over the highlighted one.
TEST_F(DockMarkerTest, AMarkerHighlightedWhileItFadesInKeepsItsHighlightedAlpha)
{
    PretendDragging(pD);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    ASSERT_TRUE(pm->CreateDockMarkerWindows((LPARAM)pA->m_hWnd, 7, WndRect(pA->m_hWnd), Inner(), 1, pA));
    CExtDynDockMarkerWnd* p = Inner()[2];
    HWND h = p->m_hWnd;
    // SendMessage runs the timer handler before it returns, so each call is exactly one fade step,
    // whatever the real timer does.
    auto tick = [h] { ::SendMessage(h, WM_TIMER, CExtDynDockMarkerWnd::kFadeTimer, 0); };
    p->ShowMarker(true, true);
    tick();
    ASSERT_TRUE(p->m_nFadeFlags & CExtDynDockMarkerWnd::kFadeRunning);
    ASSERT_TRUE(p->ShowHighlight(true));
    std::vector<int> alphas;
    for (int i = 0; i < 3; i++)
    {
        tick();
        alphas.push_back(AlphaOf(h));
    }
    // Without the highlight these ticks would go on from 72 to 108 and 144 and then end the fade.
    // With it the alpha stays at 255 throughout.
    EXPECT_EQ((std::vector<int>{255, 255, 255}), alphas);
    // One tick before the highlight and three after it make four, as many as an undisturbed fade
    // needs to end.
    EXPECT_FALSE(p->m_nFadeFlags & CExtDynDockMarkerWnd::kFadeRunning);
    p->ShowHighlight(false);
    // Without its highlight the marker falls to the idle 144 and not back to the step at which the
    // fade was interrupted.
    EXPECT_EQ(144, AlphaOf(h));
    CExtControlBar::DestroyDockMarkers();
}

TEST_F(DockMarkerTest, MarkersFadeInQuarterStepsAndAClearedSetEndsAfterItsFade)
{
    PretendDragging(pD);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    ASSERT_TRUE(pm->CreateDockMarkerWindows((LPARAM)pA->m_hWnd, 7, WndRect(pA->m_hWnd), Inner(), 1, pA));
    CExtDynDockMarkerWnd* p = Inner()[2];
    HWND h = p->m_hWnd;
    EXPECT_FALSE(::IsWindowVisible(h));
    // The fade's ticks are sent by hand: nothing here pumps the real timer.
    auto tick = [h] { ::SendMessage(h, WM_TIMER, CExtDynDockMarkerWnd::kFadeTimer, 0); };
    p->ShowMarker(true, true);
    // ShowMarker itself sets the first quarter, 36, so the list begins with a value taken before
    // any tick.
    std::vector<int> alphas = {AlphaOf(h)};
    for (int i = 0; i < 3; i++)
    {
        tick();
        alphas.push_back(AlphaOf(h));
    }
    EXPECT_EQ((std::vector<int>{36, 72, 108, 144}), alphas);
    EXPECT_TRUE(::IsWindowVisible(h));
    // The third tick has already reached 144. It takes this fourth one to clear the running flag.
    tick();
    EXPECT_FALSE(p->m_nFadeFlags & CExtDynDockMarkerWnd::kFadeRunning);
    EXPECT_TRUE(::IsWindowVisible(h));

    // Cleared with animation: it fades out and then destroys itself.
    CExtControlBar::ClearDockMarkerSet(Inner(), true);
    // The set lets go of its markers at once, while the window lives on until its fade ends. From
    // here on only the handle `h` is used, because the object behind `p` ends with the window.
    EXPECT_EQ(0, Inner().GetSize());
    ASSERT_TRUE(::IsWindow(h));
    alphas = {AlphaOf(h)};
    for (int i = 0; i < 3; i++)
    {
        tick();
        alphas.push_back(AlphaOf(h));
    }
    // Clearing takes off the first quarter itself, 144 - 36 = 108, and three ticks bring it to 0.
    // The window still exists at 0; the next tick ends it.
    EXPECT_EQ((std::vector<int>{108, 72, 36, 0}), alphas);
    tick();
    EXPECT_FALSE(::IsWindow(h));

    // On an 8-bit screen markers appear at once, without a fade.
    ASSERT_TRUE(pm->CreateDockMarkerWindows((LPARAM)pA->m_hWnd, 7, WndRect(pA->m_hWnd), Inner(), 1, pA));
    // Set after the windows were created, so the depth is looked at when a marker is shown. It
    // stays at 8 until TearDown restores the saved value.
    g_PaintManagerHolder.m_nForcedDisplayBitsPerPixel = 8;
    Inner()[0]->ShowMarker(true, true);
    EXPECT_TRUE(Inner()[0]->IsWindowVisible());
    EXPECT_FALSE(Inner()[0]->m_nFadeFlags & CExtDynDockMarkerWnd::kFadeRunning);
    EXPECT_EQ(255, AlphaOf(Inner()[0]->m_hWnd));
    CExtControlBar::DestroyDockMarkers();
    EXPECT_EQ(0, CountMarkerWindows());
}

// Counts WM_PAINT of one window.
struct PaintCounter
{
    // A window procedure gets no object pointer, so the count and the old procedure are static.
    // For that reason only one counter may be alive at a time.
    static inline int n = 0;
    static inline WNDPROC old = nullptr;
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        if (m == WM_PAINT)
            n++;
        // The message goes on to the old procedure, so the window still paints and validates
        // itself. Swallowing WM_PAINT would bring it back without end.
        return ::CallWindowProc(old, h, m, w, l);
    }
    explicit PaintCounter(HWND h) : m_h(h)
    {
        n = 0;
        old = (WNDPROC)::SetWindowLongPtr(h, GWLP_WNDPROC, (LONG_PTR)Proc);
    }
    // Puts the old procedure back, which needs the window to be alive still. As a local of the
    // test body the counter goes before TearDown destroys the frame.
    ~PaintCounter() { ::SetWindowLongPtr(m_h, GWLP_WNDPROC, (LONG_PTR)old); }
    HWND m_h;
};

TEST_F(DockMarkerTest, OnlyAMarkerTypeOverridesTheThemesAnswer)
{
    const struct
    {
        // With -1 and -2 the result is 1, the theme's answer, so any negative number tried here
        // means no override. 0 is a real type and is returned as it stands.
        int override, type;
    } cases[] = {{-1, 1}, {-2, 1}, {0, 0}, {4, 4}};
    for (const auto& c : cases)
    {
        CExtControlBar::g_nDockMarkerTypeOverride = c.override;
        EXPECT_EQ(c.type, CExtControlBar::GetDockMarkerType(pD)) << c.override;
    }
}

TEST_F(DockMarkerTest, EveryDragStepRepaintsTheTabStripsOfTheSite)
{
    CExtControlBar::g_nDockMarkerTypeOverride = 0;
    // Two panels in one group give the tab strip whose repaints are counted. The dragged panel D
    // stays out of it.
    ASSERT_TRUE(pA->DockControlBarIntoTabbedContainer(pB));
    Relayout();
    CExtDynTabControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynTabControlBar, pA->GetTabContainer());
    ASSERT_NE(nullptr, pGroup);
    ASSERT_TRUE(pGroup->m_wndTabs.IsWindowVisible());
    PaintCounter paints(pGroup->m_wndTabs.m_hWnd);
    PretendDragging(pD);
    // A real drag would set this at the press. The pretended one had no press, so the offset of
    // the cursor in the floating panel is given by hand.
    pD->m_ptDragOffsetFloating = CPoint(10, 10);
    CRect client = ClientOnScreen(f.pFrame);
    // Floating in the middle, then at the frame's right edge: two different states.
    const CPoint pts[] = {FreeSpot(), CPoint(client.right - 3, client.CenterPoint().y), FreeSpot()};
    int nBefore = 0;
    for (const CPoint& pt : pts)
    {
        // Clears away paints still due from the step before, so that a higher count afterwards can
        // come only from this step.
        PumpPending();
        nBefore = PaintCounter::n;
        pD->TrackDrag(pt, false);
        // Windows produces WM_PAINT only when the queue is read, so without this the count would
        // not move.
        PumpPending();
        EXPECT_GT(PaintCounter::n, nBefore);
    }
    // Has to come before EndPretendDrag, which resets the state that this call works on.
    CExtControlBar::g_DragStateApplied->DrawTrackedArea(true);
    EndPretendDrag();
}

TEST_F(DockMarkerTest, AFlashingMemberShowsItsTabSelectedInTheFlashColours)
{
    CTabRecordingTheme* pTheme = new CTabRecordingTheme;
    g_PaintManagerHolder.InstallPaintManager(pTheme);
    ASSERT_TRUE(pA->DockControlBarIntoTabbedContainer(pB));
    Relayout();
    CExtDynTabControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynTabControlBar, pA->GetTabContainer());
    ASSERT_NE(nullptr, pGroup);
    CExtDynTabWnd& tabs = pGroup->m_wndTabs;
    const int nB = tabs.ItemFindByLParam((LPARAM)pB), nA = tabs.ItemFindByLParam((LPARAM)pA);
    ASSERT_GE(nB, 0);
    // A is the selected tab, so when B is painted as selected this can come only from the flash.
    tabs.SelectBar(pA);
    const COLORREF text = RGB(255, 255, 0), back = RGB(200, 0, 0);
    auto paintedB = [&]
    {
        // The list is cleared and the strip painted at once by RDW_UPDATENOW, so it holds just
        // this repaint. If B's tab was not painted the index returned is -1, which fails the first
        // check.
        pTheme->items.clear();
        tabs.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        for (const CTabRecordingTheme::Item& i : pTheme->items)
            if (i.index == nB)
                return i;
        return CTabRecordingTheme::Item{-1, false, 0, 0};
    };
    ASSERT_TRUE(pB->FlashCaption(3, 100000, text, back));
    // Each call by hand moves the flash on by one phase: the first gives the highlighted look, the
    // second the plain one.
    pB->OnFlashCaptionTimer(); // the highlighted phase
    CTabRecordingTheme::Item item = paintedB();
    EXPECT_EQ(nB, item.index);
    EXPECT_TRUE(item.selected);
    EXPECT_EQ(text, item.text);
    EXPECT_EQ(back, item.back);
    pB->OnFlashCaptionTimer(); // the plain phase
    item = paintedB();
    EXPECT_FALSE(item.selected);
    // COLORREF(-1) stands for no forced colour, so the theme's own tab background is used again.
    EXPECT_EQ(COLORREF(-1), item.back);
    (void)nA;
    pB->FlashCaption(0, 0);
}

TEST_F(DockMarkerTest, AGroupsStripHeightAddsTheThemesStripMarginOrFourButNotTheFrameGap)
{
    ASSERT_TRUE(pA->DockControlBarIntoTabbedContainer(pB));
    Relayout();
    CExtDynTabControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynTabControlBar, pA->GetTabContainer());
    ASSERT_NE(nullptr, pGroup);
    // Measured under the fixture's theme, which does not set a strip margin of its own in this
    // document's class.
    const int nPlain = pGroup->CalcTabStripHeight();
    CStripMarginTheme* pTheme = new CStripMarginTheme;
    g_PaintManagerHolder.InstallPaintManager(pTheme);
    EXPECT_EQ(nPlain, pGroup->CalcTabStripHeight());
    pTheme->m_nStripMargin = 10;
    // The margin of 10 takes the place of the default 4, hence 6 more: a strip of 24 would become
    // 30. No layout runs in between, so the height is worked out anew on each call.
    EXPECT_EQ(nPlain + 6, pGroup->CalcTabStripHeight());
}

} // namespace
