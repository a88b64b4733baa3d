// A ribbon bar with a wide gallery and the file button, docked in a frame:
// the in-place scroll bar's part fades (animation ticks driven here), the
// wheel seen by the gallery popup's spy, and the file button's points where
// the frame takes its caption.
#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include "../../../../platform/win/tests/test_util.h"
#include "../node/RibbonFrameUtil.h"
#include "../node/RibbonTestUtil.h"
#include "ExtCmdManager.h"
#include "ToolkitLifetime.h"
#include "menus/PopupMenuSite.h"
#include "paint/ExtAnimationParameters.h"
#include "paint/PaintManager.h"
#include "ribbon/ExtRibbonGallery.h"
#include "ribbon/ExtRibbonNode.h"
#include "ribbon/ExtRibbonPage.h"
#include "ribbon/ExtRibbonPopupMenuWnd.h"

namespace
{
// The same name goes to SetupProfile, AllocRibbonCommands and CloseRibbonFrame, so the commands
// set up for one test are found again when its frame is closed.
const LPCTSTR kProfile = _T("RibbonPopupMore");
// Has to be in the list SetUp passes to AllocRibbonCommands, and is the id GalleryButton searches
// for.
const UINT kGallery = 501;
typedef CExtRibbonGalleryInplaceScrollBar Bar;

// Fades the in-place scroll bar's hover, press and release in three steps.
class CFadingTheme : public CExtPaintManagerXP
{
public:
    // Both the kind and the object's runtime class have to match. A null object gets NULL before
    // IsKindOf is called on it, and so does any other animated object, so only the in-place scroll
    // bar gets this fade.
    const CExtAnimationParameters* GetAnimationParameters(int kind, CObject* object, LPARAM, LPARAM) const override
    {
        // Static because the caller receives a pointer to it, which has to outlive this call.
        static const CExtAnimationParameters fade(3, 10);
        const bool part = kind == Bar::animHover || kind == Bar::animPress || kind == Bar::animRelease;
        return part && object != NULL && object->IsKindOf(RUNTIME_CLASS(CExtRibbonGalleryInplaceScrollBar)) ? &fade
                                                                                                            : NULL;
    }
};

// A frame that can claim every point as its caption.
class CCaptionFrame : public CFrameWnd
{
public:
    bool captionEverywhere = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The hit test is answered without looking at its coordinates, so points over the docked
        // bar count as caption too. The flag starts false, which leaves the frame's normal answers
        // in place while SetUp runs.
        if (message == WM_NCHITTEST && captionEverywhere)
            return HTCAPTION;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// A bar whose caption can be put on glass.
class CGlassBar : public CExtRibbonBar
{
public:
    bool glass = false;
    // The flag can only add glass; when it is false the base class still decides.
    bool IsCaptionComposited() const override { return glass || CExtRibbonBar::IsCaptionComposited(); }
};

class RibbonPopupMoreTest : public RibbonFrameTest<CCaptionFrame, CGlassBar>
{
protected:
    // The order matters: the toolkit starts before a theme is installed, the profile needs the
    // frame's window handle, and the extra nodes go into the tree before ShowRibbonTree hands it
    // to the bar. A fatal failure in a helper returns only from that helper, so
    // ASSERT_NO_FATAL_FAILURE is what stops SetUp as well.
    void SetUp() override
    {
        ExtToolkitStartUp();
        g_PaintManagerHolder.InstallPaintManager(new CFadingTheme);
        m_pFrame = new CCaptionFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, _T("popups"), WS_OVERLAPPEDWINDOW, CRect(40, 40, 1040, 440)));
        g_CmdManagerHolder->SetupProfile(kProfile, m_pFrame->m_hWnd);
        ASSERT_NO_FATAL_FAILURE(AllocRibbonCommands(kProfile, {101u, 102u, 201u, 301u, 401u, kGallery, 601u, 602u}));
        CExtRibbonNodeGroup* group = new CExtRibbonNodeGroup(0, NULL, 0, _T("Styles"));
        m_tree.pages->GetNodeAt(0)->InsertNode(NULL, group);
        CExtRibbonNodeGallery* gallery = NewStripGallery(kGallery, _T("Styles"));
        gallery->InsertNode(NULL, new CExtRibbonNode(601, 601, NULL, 0, _T("More")));
        gallery->InsertNode(NULL, new CExtRibbonNode(602, 602, NULL, 0, _T("Clear")));
        group->InsertNode(NULL, gallery);
        // The file node is found by its class, not by a fixed position among the root's children.
        // It gets an entry so that its menu has something to show.
        for (int i = 0; i < m_tree.root->GetNodeCount(); ++i)
            if (CExtRibbonNodeFile* file = DYNAMIC_DOWNCAST(CExtRibbonNodeFile, m_tree.root->GetNodeAt(i)))
                file->InsertNode(NULL, new CExtRibbonNode(601, 601, NULL, 0, _T("New")));
        m_pBar = new CGlassBar;
        ASSERT_NO_FATAL_FAILURE(DockRibbonBarOnTop(m_pFrame, m_pBar));
        ASSERT_NO_FATAL_FAILURE(ShowRibbonTree(m_pFrame, m_pBar, m_tree.root.get(), false));
        // The file button test relies on this button; a fatal failure here keeps the test body
        // from running.
        ASSERT_NE(nullptr, m_pBar->GetFileButton());
        PumpPending();
    }
    void TearDown() override
    {
        // The frame is closed first, so its windows are not there for the theme change. The plain
        // theme then takes the place of CFadingTheme, which would otherwise stay installed for
        // later tests.
        CloseRibbonFrame(m_pFrame, kProfile, PumpPending);
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManagerXP);
    }
    CExtRibbonButtonGallery* GalleryButton()
    {
        for (int i = 0; i < m_pBar->GetButtonsCount(); ++i)
        {
            // The cast gives null for buttons of other classes, so the id is compared only on
            // galleries. When none matches the result is null, which the callers assert against.
            CExtRibbonButtonGallery* b = DYNAMIC_DOWNCAST(CExtRibbonButtonGallery, m_pBar->GetButton(i));
            if (b != nullptr && b->GetCmdID() == kGallery)
                return b;
        }
        return nullptr;
    }
    // Items in one expanded group, more than a strip or a popup shows.
    static void Fill(CExtRibbonGalleryWnd& gallery, int count = 12)
    {
        CExtToolBoxWnd::Item* group = gallery.ItemInsert(NULL, _T("All"));
        for (int i = 0; i < count; ++i)
        {
            CString text;
            text.Format(_T("Item %d"), i);
            gallery.ItemInsert(group, text);
        }
        // Expanding and updating come after the last insertion, so the layout takes in all the
        // items.
        gallery.ExpandGroup(group, 2, false);
        gallery.UpdateToolBoxWnd(true);
    }
    // Steps the bar's running fade to its end through its own timer.
    static void FinishFade(Bar& bar)
    {
        // Sending WM_TIMER runs each step at once instead of waiting for real time, and the timer
        // id is read afresh each round. The limit of 20 is well above the theme's three steps; a
        // fade that never ended would leave the loop there and fail the caller's check.
        for (int i = 0; i < 20 && bar.IsPartAnimationRunning(); ++i)
            bar.SendMessage(WM_TIMER, bar.GetClientTimer(&bar), 0);
    }
};

TEST_F(RibbonPopupMoreTest, ScrollBarPartChangesFadeOnlyWhenNoFadeRuns)
{
    CExtRibbonButtonGallery* button = GalleryButton();
    ASSERT_NE(nullptr, button);
    Fill(*button->GetGalleryWnd());
    // The items were added after the ribbon had been laid out, so the button's layout step is run
    // again by hand before the scroll bar is checked.
    button->OnRibbonLayoutDone();
    PumpPending();
    Bar& bar = button->GetGalleryWnd()->GetInplaceScrollBar();
    ASSERT_NE((HWND)NULL, bar.GetSafeHwnd());
    ASSERT_TRUE(bar.IsWindowVisible());
    const CPoint down = bar.GetPartRect(Bar::partDown).CenterPoint();
    CPoint screen = down;
    // The real cursor is put on the point that the sent messages name, so code that asks for the
    // cursor position sees the same place.
    bar.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    CRect client;
    bar.GetClientRect(&client);

    // The rows build on each other: the move makes the part hot, the press needs the pointer
    // there, and the release ends that press. After the release the part is expected to be normal,
    // not hot, though the cursor has not moved.
    const struct
    {
        UINT message;
        WPARAM keys;
        int type;
        int downState;
    } steps[] = {
        {WM_MOUSEMOVE, 0, Bar::animHover, Bar::stateHot},
        {WM_LBUTTONDOWN, MK_LBUTTON, Bar::animPress, Bar::statePressed},
        {WM_LBUTTONUP, 0, Bar::animRelease, Bar::stateNormal},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.type);
        // A fade left over from the previous row would keep this row's change from starting its
        // own, so each round has to end with FinishFade.
        ASSERT_FALSE(bar.IsPartAnimationRunning());
        bar.SendMessage(step.message, step.keys, MAKELPARAM(down.x, down.y));
        EXPECT_EQ(step.downState, bar.GetPartState(Bar::partDown));
        ASSERT_TRUE(bar.IsPartAnimationRunning()) << "the change fades";
        EXPECT_EQ(step.type, bar.GetAnimationType());
        // Frame 0 shows the parts before the change, frame 1 after it.
        EXPECT_EQ(client.Size(), bar.GetFrameBitmap(false).GetSize());
        EXPECT_EQ(client.Size(), bar.GetFrameBitmap(true).GetSize());
        // The fade covers the scroll bar's whole client area, not just the part that changed.
        EXPECT_EQ(client, CRect(bar.GetRect()));
        FinishFade(bar);
        EXPECT_FALSE(bar.IsPartAnimationRunning()) << "the fade ends after its steps";
        // Stops the timer numbered for the down part, so none of its ticks fall into the next row.
        // KillTimer merely returns FALSE when there is no such timer.
        bar.KillTimer(Bar::kTimerBase + Bar::partDown);
    }

    // A change while a fade runs leaves that fade alone.
    const CPoint up = bar.GetPartRect(Bar::partUp).CenterPoint();
    bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(up.x, up.y));
    ASSERT_TRUE(bar.IsPartAnimationRunning());
    bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(down.x, down.y));
    EXPECT_EQ(Bar::stateHot, bar.GetPartState(Bar::partDown)) << "the state still changes";
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
    // The press would have made the type animPress had it started a fade; animHover shows that the
    // one begun over the up part is still the current one.
    EXPECT_EQ(Bar::animHover, bar.GetAnimationType()) << "the running fade is not restarted";
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(down.x, down.y));
    bar.KillTimer(Bar::kTimerBase + Bar::partDown);
    FinishFade(bar);
}

TEST_F(RibbonPopupMoreTest, MinimisedPagePopupStopsTheBarsFades)
{
    CExtAnimationClient client(m_pBar, true, false, 0, 3, 10);
    CRect rect(0, 0, 20, 20);
    client.SetRect(rect);
    {
        // The inner block releases the device context once both frames hold a picture, before the
        // animation starts. Filled frames are also what gives the later AreFramesEmpty check its
        // meaning.
        CClientDC dc(m_pBar);
        client.GetFrameBitmap(false).FromSurface(dc.GetSafeHdc(), rect);
        client.GetFrameBitmap(true).FromSurface(dc.GetSafeHdc(), rect);
    }
    ASSERT_TRUE(m_pBar->StartClientAnimation(&client, 2));
    ASSERT_NE(0u, m_pBar->GetClientTimer(&client));
    m_pBar->SetRibbonExpanded(false, false);
    PumpPending();
    CExtBarButton* tab = m_pBar->GetTabPageButton(0);
    ASSERT_NE(nullptr, tab);
    ASSERT_TRUE(m_pBar->ShowMinimizedPagePopup(tab, false));
    // A timer id of 0 means the client is no longer animated. It was nonzero just after the start,
    // so the pair of checks shows the change.
    EXPECT_EQ(0u, m_pBar->GetClientTimer(&client));
    EXPECT_TRUE(client.AreFramesEmpty());
    // The client lives on this test's stack while the bar lives until TearDown, so it is taken off
    // the bar before it goes out of scope.
    m_pBar->RemoveClient(&client);
}

TEST_F(RibbonPopupMoreTest, AMouseOpenedPagePopupIsMarkedAndAKeyboardOpenedOneTracksItsFirstButton)
{
    m_pBar->SetRibbonExpanded(false, false);
    PumpPending();
    CExtBarButton* tab = m_pBar->GetTabPageButton(0);
    ASSERT_NE(nullptr, tab);
    // The second argument tells whether the keyboard opened the popup: false here, true in the
    // second half.
    ASSERT_TRUE(m_pBar->ShowMinimizedPagePopup(tab, false));
    EXPECT_TRUE(g_PopupMenuSite.IsOpenedByMouse());
    EXPECT_EQ(m_pBar->FindButtonIndex(tab), m_pBar->GetMenuTrackingButton());
    EXPECT_FALSE(m_pBar->GetMinimizedPagePopup()->GetRibbonPage().IsTrackingMode());
    // Ends the first popup's tracking, so the second opening does not start from its state.
    CExtPopupMenuWnd::CancelMenuTracking();
    PumpPending();

    ASSERT_TRUE(m_pBar->ShowMinimizedPagePopup(tab, true));
    EXPECT_FALSE(g_PopupMenuSite.IsOpenedByMouse());
    EXPECT_NE(m_pBar->FindButtonIndex(tab), m_pBar->GetMenuTrackingButton());
    CExtRibbonPage& page = m_pBar->GetMinimizedPagePopup()->GetRibbonPage();
    EXPECT_TRUE(page.IsTrackingMode());
    EXPECT_GE(page.GetTrackingIndex(), 0);
    CExtPopupMenuWnd::CancelMenuTracking();
    PumpPending();
}

TEST_F(RibbonPopupMoreTest, OnGlassACaptionButtonReleaseLeavesThePagePopupOpen)
{
    m_pBar->SetRibbonExpanded(false, false);
    CRect frame;
    m_pFrame->GetWindowRect(&frame);
    // Only glass together with a button release keeps the popup. The second row changes the
    // message and the third the glass, and either change alone closes it.
    const struct
    {
        bool glass;
        UINT message;
        bool staysOpen;
    } cases[] = {
        {true, WM_NCLBUTTONUP, true},
        {true, WM_NCLBUTTONDOWN, false},
        {false, WM_NCLBUTTONUP, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        SCOPED_TRACE(c.glass);
        m_pBar->glass = c.glass;
        ASSERT_TRUE(m_pBar->ShowMinimizedPagePopup(m_pBar->GetTabPageButton(0), false));
        PumpPending();
        CExtRibbonPopupMenuWnd* popup = m_pBar->GetMinimizedPagePopup();
        ASSERT_TRUE(popup->HasWindow());
        // A caption click, far from the popup.
        MSG click = {};
        click.hwnd = m_pFrame->m_hWnd;
        click.message = c.message;
        // Non-client mouse messages carry screen coordinates. With the frame at 40, 40 to 1040,
        // 440 this is the point 980, 48, near the top right corner.
        click.lParam = MAKELPARAM(frame.right - 60, frame.top + 8);
        // The result is false in all three cases: closing the popup does not swallow the click.
        EXPECT_FALSE(popup->OnHookSpyMouseClickMsg(&click)) << "the click goes on";
        PumpPending();
        EXPECT_EQ(c.staysOpen, popup->HasWindow());
        m_pBar->glass = false;
        // Needed for the row that leaves the popup open; the next round has to open it anew.
        m_pBar->ClosePopups();
        PumpPending();
    }
}

TEST_F(RibbonPopupMoreTest, GalleryPopupSpyOffersTheWheelToTheGalleryFirst)
{
    CExtRibbonButtonGallery* button = GalleryButton();
    ASSERT_NE(nullptr, button);
    // A negative result means no menu was opened, as the file button test checks for a dropped
    // point.
    ASSERT_GE(button->OnTrackPopup(CPoint(0, 0), false, true), 0);
    PumpPending();
    CExtRibbonGalleryPopupMenuWnd* popup = nullptr;
    // The popup is looked up by class in the global list of menus. GetNext also advances the
    // position, so it is called just once a round.
    for (POSITION pos = CExtPopupMenuWnd::g_listAllMenus->GetHeadPosition(); pos != NULL && popup == nullptr;)
        popup = DYNAMIC_DOWNCAST(CExtRibbonGalleryPopupMenuWnd, CExtPopupMenuWnd::g_listAllMenus->GetNext(pos));
    ASSERT_NE(nullptr, popup);
    CExtRibbonGalleryWnd& gallery = popup->GetGalleryWnd();
    // A hundred items make the content taller than the popup, so there is room to scroll down.
    Fill(gallery, 100);
    CRect rc;
    gallery.GetWindowRect(&rc);
    // The gallery takes a wheel only under the cursor.
    ::SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
    MSG wheel = {};
    wheel.hwnd = gallery.m_hWnd;
    wheel.message = WM_MOUSEWHEEL;
    // The rotation is a signed value in the high word: -120 becomes 0xFF88. Negative means towards
    // the user, which scrolls down and makes the position grow.
    wheel.wParam = MAKEWPARAM(0, (WORD)(short)-WHEEL_DELTA);
    wheel.lParam = MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y);

    const struct
    {
        bool galleryTakesWheel;
        bool consumed;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.galleryTakesWheel);
        // The first argument holds the mode bits to add and the second those to remove, so each
        // round sets modeNoWheel explicitly and does not depend on the one before.
        gallery.ModifyMode(c.galleryTakesWheel ? 0 : CExtRibbonGalleryWnd::modeNoWheel,
                           c.galleryTakesWheel ? CExtRibbonGalleryWnd::modeNoWheel : 0);
        // Set again each round, because the wheel is expected to clear it whether or not the
        // gallery takes the message.
        popup->ModifyGalleryFlags(CExtRibbonGalleryPopupMenuWnd::flagKeyInProgress, 0);
        const LONG before = gallery.GetScrollPosPoint().y;
        EXPECT_EQ(c.consumed, popup->OnHookSpyMouseWheelMsg(&wheel));
        EXPECT_EQ(c.consumed, gallery.GetScrollPosPoint().y > before) << "only a taken wheel scrolls";
        EXPECT_EQ(0, popup->GetGalleryFlags() & CExtRibbonGalleryPopupMenuWnd::flagKeyInProgress)
            << "the mouse ends a key press in progress";
    }
    EXPECT_TRUE(::IsWindow(popup->m_hWnd)) << "the wheel over the gallery keeps the menu open";
}

TEST_F(RibbonPopupMoreTest, FileButtonDropsPointsTheFrameTakesAsCaption)
{
    CExtRibbonButtonFile* file = m_pBar->GetFileButton();
    ASSERT_NE(nullptr, file);
    ASSERT_FALSE(file->Rect().IsRectEmpty());
    const CPoint centre = file->Rect().CenterPoint();
    const CPoint outside(file->Rect().right + 5, file->Rect().top);

    // A point is dropped only when it lies on the file button and the frame calls it caption. The
    // third row is 5 pixels right of the button and comes back unchanged although the frame claims
    // it.
    const struct
    {
        bool caption;
        CPoint point;
        CPoint translated;
    } cases[] = {
        {false, centre, centre},
        {true, centre, CPoint(CExtRibbonBar::kPointDropped, CExtRibbonBar::kPointDropped)},
        {true, outside, outside},
    };
    for (const auto& c : cases)
    {
        m_pFrame->captionEverywhere = c.caption;
        EXPECT_EQ(c.translated, m_pBar->TranslateFileButtonPoint(c.point)) << c.caption;
    }

    // A click the frame takes opens no file menu; the same click on the client opens it.
    for (bool caption : {true, false})
    {
        SCOPED_TRACE(caption);
        m_pFrame->captionEverywhere = caption;
        file->OnClick(centre, true);
        PumpPending();
        EXPECT_EQ(!caption, file->IsPopupOpen());
        // Both menu and bar tracking are ended, so the second round starts with nothing open and
        // its click is not taken as one that closes a menu.
        CExtPopupMenuWnd::CancelMenuTracking();
        CExtToolControlBar::CancelAllTracking();
        PumpPending();
    }
    // The file menu itself is cancelled at a dropped point.
    m_pFrame->captionEverywhere = true;
    EXPECT_LT(file->OnTrackPopup(centre, false, true), 0);
    EXPECT_FALSE(file->IsPopupOpen());
}
} // namespace
