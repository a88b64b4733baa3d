// Galleries on a ribbon bar docked in a frame: the in-ribbon strip with its
// three-part scroll bar (timers driven here, one tick at a time), the gallery
// popup above its menu items, and the file menu with its footer buttons.
#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include <vector>

#include "../../../../platform/win/tests/test_util.h"
#include "../node/RibbonFrameUtil.h"
#include "../node/RibbonTestUtil.h"
#include "DibTestUtil.h"
#include "ExtCmdManager.h"
#include "ToolkitLifetime.h"
#include "paint/PaintManager.h"
#include "paint/PaintRibbonRecords.h"
#include "ribbon/ExtRibbonGallery.h"
#include "ribbon/ExtRibbonNode.h"
#include "ribbon/ExtRibbonPage.h"

namespace
{
// The tests put a real ribbon bar in a real frame and check galleries through windows, messages
// and rectangles. The fixture builds a command tree with a wide and a narrow gallery, shows it on
// the bar, and looks the resulting buttons up by command id. The bar subclass keeps the last
// gallery and popup announced to it, which is how a test reaches a popup it has just opened. Strip
// scrolling is driven by sent mouse messages and direct timer calls, so no test waits for a real
// timer. The frame subclass swallows the close command, so the file menu's exit button can be
// pressed without losing the window.
const LPCTSTR kProfile = _T("RibbonGallery");
const UINT kWideGallery = 501, kNarrowGallery = 502;
typedef CExtRibbonGalleryInplaceScrollBar Bar;

// A bar that hears the gallery events.
class CListeningBar : public CExtRibbonBar
{
public:
    // Both pointers are overwritten at each creation event and are not cleared when a popup
    // closes, so read createdPopup only after opening the popup under test.
    CExtRibbonGalleryWnd* created = nullptr;
    CExtRibbonGalleryPopupMenuWnd* createdPopup = nullptr;
    int selections = 0;
    CExtRibbonGalleryPopupMenuWnd* selectionPopup = nullptr;
    CExtToolBoxWnd::Item* selected = nullptr;
    // The page starts at -1 so that a request for page 0 can be told from no request at all.
    int optionsShown = 0, optionsPage = -1;

    // Records the request instead of running the modal dialog.
    void ShowOptionsDialog(int pageIndex) override { ++optionsShown, optionsPage = pageIndex; }

    void OnGalleryCreated(CExtRibbonGalleryWnd* g, CExtRibbonGalleryPopupMenuWnd* p) override
    {
        created = g, createdPopup = p;
    }
    // The events with empty bodies leave the recorded fields alone; only creation and selection
    // change what the tests read.
    void OnGalleryItemClicked(CExtRibbonGalleryWnd*, CExtRibbonGalleryPopupMenuWnd*, CExtToolBoxWnd::Item*) override {}
    void OnGalleryItemInserted(CExtRibbonGalleryWnd*, CExtRibbonGalleryPopupMenuWnd*, CExtToolBoxWnd::Item*) override {}
    void OnGalleryItemRemoved(CExtRibbonGalleryWnd*, CExtRibbonGalleryPopupMenuWnd*, CExtToolBoxWnd::Item*) override {}
    void OnGalleryExpandedChanged(CExtRibbonGalleryWnd*, CExtRibbonGalleryPopupMenuWnd*, CExtToolBoxWnd::Item*,
                                  CExtToolBoxWnd::Item*) override
    {
    }
    void OnGallerySelectionChanged(CExtRibbonGalleryWnd*, CExtRibbonGalleryPopupMenuWnd* p, CExtToolBoxWnd::Item*,
                                   CExtToolBoxWnd::Item* n) override
    {
        // The popup and item of the latest change replace the earlier ones, while the counter
        // keeps the total.
        ++selections, selectionPopup = p, selected = n;
    }
    void OnGalleryHoverChanged(CExtRibbonGalleryWnd*, CExtRibbonGalleryPopupMenuWnd*, CExtToolBoxWnd::Item*,
                               CExtToolBoxWnd::Item*) override
    {
    }
};

// A frame that records the close request instead of closing.
class CRecordingFrame : public CFrameWnd
{
public:
    int closeRequests = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Windows uses the low four bits of a WM_SYSCOMMAND wParam internally, so they are masked
        // off before the comparison. Returning 0 without calling the base class keeps the frame
        // alive for the rest of the test and for TearDown.
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)
        {
            ++closeRequests;
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// Pumps until the state holds or about two seconds passed (Wine hides popups asynchronously).
template <class Pred> void PumpUntil(Pred pred)
{
    // At most 200 rounds of 10 ms make the two seconds. Running out of time is not reported, so a
    // caller has to check the state again afterwards.
    for (int i = 0; i < 200 && !pred(); ++i)
    {
        PumpPending();
        // Asking again after the pump avoids a sleep when the messages just handled have already
        // brought the state about.
        if (!pred())
            ::Sleep(10);
    }
}

class RibbonGalleryTest : public RibbonFrameTest<CRecordingFrame, CListeningBar>
{
protected:
    // This is the node inserted into the tree, kept so that a test can compare the popup's gallery
    // height with its m_sizeControl.
    CExtRibbonNodeGallery* m_wide = nullptr;

    void SetUp() override
    {
        ExtToolkitStartUp();
        m_pFrame = new CRecordingFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, _T("gallery"), WS_OVERLAPPEDWINDOW, CRect(40, 40, 1040, 440)));
        // The profile is tied to the frame's window handle, so the frame has to be created first;
        // the commands are then allocated in that profile before the tree using their ids is
        // shown.
        g_CmdManagerHolder->SetupProfile(kProfile, m_pFrame->m_hWnd);
        ASSERT_NO_FATAL_FAILURE(
            AllocRibbonCommands(kProfile, {101u, 102u, 201u, 301u, 401u, kWideGallery, kNarrowGallery, 601u, 602u}));
        // The Home page gets a group with a wide gallery (a 120-pixel strip)
        // and a narrow one that never leaves the large button mode.
        CExtCustomizeCmdTreeNode* home = m_tree.pages->GetNodeAt(0);
        CExtRibbonNodeGroup* group = new CExtRibbonNodeGroup(0, NULL, 0, _T("Styles"));
        home->InsertNode(NULL, group);
        m_wide = NewStripGallery(kWideGallery, _T("Styles"));
        // These two children do not appear on the strip; they become the menu items under the
        // popup's gallery, which is why a later test counts exactly two.
        m_wide->InsertNode(NULL, new CExtRibbonNode(601, 601, NULL, 0, _T("More")));
        m_wide->InsertNode(NULL, new CExtRibbonNode(602, 602, NULL, 0, _T("Clear")));
        group->InsertNode(NULL, m_wide);
        group->InsertNode(NULL, new CExtRibbonNodeGallery(kNarrowGallery, NULL, 0, _T("Shapes")));
        m_pBar = new CListeningBar;
        // A fatal assertion inside a helper returns only from that helper, so the wrapper is
        // needed to stop SetUp as well.
        ASSERT_NO_FATAL_FAILURE(DockRibbonBarOnTop(m_pFrame, m_pBar));
        ASSERT_NO_FATAL_FAILURE(ShowRibbonTree(m_pFrame, m_pBar, m_tree.root.get(), false));
        PumpPending();
    }
    void TearDown() override { CloseRibbonFrame(m_pFrame, kProfile, PumpPending); }
    CExtRibbonButtonGallery* GalleryButton(UINT id)
    {
        for (int i = 0; i < m_pBar->GetButtonsCount(); ++i)
        {
            // The cast gives null for buttons of other kinds, which are skipped. With no match the
            // method returns null, so callers assert on the result before using it.
            CExtRibbonButtonGallery* b = DYNAMIC_DOWNCAST(CExtRibbonButtonGallery, m_pBar->GetButton(i));
            if (b != nullptr && b->GetCmdID() == id)
                return b;
        }
        return nullptr;
    }
    // Twelve items in one expanded group, one 22-pixel row each.
    static void Fill(CExtRibbonGalleryWnd& gallery)
    {
        // This works on the strip and on a popup's gallery alike. Twelve rows of 22 pixels need
        // 264 pixels, far more than a strip about 60 pixels high at normal scale, so the strip has
        // something to scroll.
        CExtToolBoxWnd::Item* group = gallery.ItemInsert(NULL, _T("All"));
        for (int i = 0; i < 12; ++i)
        {
            CString text;
            text.Format(_T("Item %d"), i);
            gallery.ItemInsert(group, text);
        }
        gallery.ExpandGroup(group, 2, false);
        gallery.UpdateToolBoxWnd(true);
    }
};

TEST_F(RibbonGalleryTest, AWideGalleryNodeShowsAStripOnItsButtonAndANarrowOneOnlyAButton)
{
    CExtRibbonButtonGallery* wide = GalleryButton(kWideGallery);
    CExtRibbonButtonGallery* narrow = GalleryButton(kNarrowGallery);
    ASSERT_NE(nullptr, wide) << "a gallery node makes a gallery button";
    ASSERT_NE(nullptr, narrow);
    CExtRibbonGalleryWnd* strip = wide->GetGalleryWnd();
    ASSERT_NE((HWND)NULL, strip->GetSafeHwnd());
    EXPECT_EQ(strip, m_pBar->created);
    // A null popup marks the event as coming from the strip on the bar and not from a gallery
    // inside a popup.
    EXPECT_EQ(nullptr, m_pBar->createdPopup);
    EXPECT_TRUE(wide->IsInplaceGalleryShown());
    EXPECT_TRUE(strip->IsWindowVisible());
    CRect onBar;
    strip->GetWindowRect(&onBar);
    // The window rectangle is in screen coordinates and the button's is in the bar's client
    // coordinates, so one must be converted before they can be compared.
    m_pBar->ScreenToClient(&onBar);
    EXPECT_EQ(wide->Rect(), onBar);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    // The 120 by 52 area follows the DPI but the extra 8 pixels of height do not: at normal scale
    // the button is 120 by 60.
    EXPECT_EQ(CSize(pm->ScaleByDpi(120, 0), pm->ScaleByDpi(52, 1) + 8), wide->Size());

    // GetSafeHwnd yields NULL when there is no window, so this asks only that no strip window was
    // made for the narrow gallery.
    EXPECT_EQ((HWND)NULL, narrow->GetGalleryWnd()->GetSafeHwnd());
    EXPECT_FALSE(narrow->IsInplaceGalleryShown());
}

TEST_F(RibbonGalleryTest, StripScrollBarStepsByItsTimersAndRestsOnAnItemRow)
{
    CExtRibbonButtonGallery* wide = GalleryButton(kWideGallery);
    ASSERT_NE(nullptr, wide);
    CExtRibbonGalleryWnd& gallery = *wide->GetGalleryWnd();
    Fill(gallery);
    // The layout in SetUp ran while the gallery was still empty, so the step after a layout is
    // repeated here now that there are items to scroll.
    wide->OnRibbonLayoutDone();
    PumpPending();
    Bar& bar = gallery.GetInplaceScrollBar();
    ASSERT_NE((HWND)NULL, bar.GetSafeHwnd());
    // The gallery must hand out this bar as its vertical scroll bar, because MFC's scrolling calls
    // on a window go through GetScrollBarCtrl.
    EXPECT_EQ(&bar, gallery.GetScrollBarCtrl(SB_VERT));

    // Three parts over the bar's height, the last one to the bottom.
    CRect client;
    bar.GetClientRect(&client);
    const int h = client.Height();
    // Multiplying before dividing leaves the rounding remainder to the last part: a height of 58
    // gives edges at 19, 38 and 58, so the parts are 19, 19 and 20 high without a gap.
    EXPECT_EQ(CRect(0, 0, client.right, h / 3), bar.GetPartRect(Bar::partUp));
    EXPECT_EQ(CRect(0, h / 3, client.right, 2 * h / 3), bar.GetPartRect(Bar::partDown));
    EXPECT_EQ(CRect(0, 2 * h / 3, client.right, h), bar.GetPartRect(Bar::partExpand));
    EXPECT_EQ(Bar::stateDisabled, bar.GetPartState(Bar::partUp)) << "at the top";
    EXPECT_EQ(Bar::stateNormal, bar.GetPartState(Bar::partDown));

    // Holding the down part: each tick moves up to five steps while the cursor is on it.
    const CPoint down = bar.GetPartRect(Bar::partDown).CenterPoint();
    CPoint screen = down;
    // The mouse messages take client coordinates, but SetCursorPos takes screen ones. The real
    // cursor has to be moved too, since a tick scrolls only while the cursor is on the part.
    bar.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
    EXPECT_TRUE(bar.IsPressed());
    EXPECT_EQ(Bar::partDown, bar.GetTrackedPart());
    EXPECT_EQ(Bar::statePressed, bar.GetPartState(Bar::partDown));
    // The test pumps no messages between press and release, so a queued timer message cannot add a
    // tick of its own to the count.
    bar.OnPartTimer(Bar::partDown);
    EXPECT_EQ(Bar::kStepsPerTick, bar.GetScrollPos());
    EXPECT_EQ(Bar::kStepsPerTick, bar.GetScrollPos());
    bar.OnPartTimer(Bar::partDown);
    bar.OnPartTimer(Bar::partDown);
    // With five steps a tick, the first tick reaches 5 and the third reaches 15.
    EXPECT_EQ(3 * Bar::kStepsPerTick, bar.GetScrollPos());

    // After the release the view keeps going until it rests on an item row.
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(down.x, down.y));
    EXPECT_FALSE(bar.IsPressed());
    EXPECT_EQ(Bar::partNone, bar.GetTrackedPart());
    // The limit of 20 ticks only keeps a failing run finite; the check after the loop tells
    // whether a boundary was reached.
    for (int i = 0; i < 20 && !bar.IsAtRowBoundary(0); ++i)
        bar.OnPartTimer(Bar::partDown);
    EXPECT_TRUE(bar.IsAtRowBoundary(0));
    const int rested = bar.GetScrollPos();
    // The position was 15 at the release, so a larger value proves that ticks still scroll once
    // the button is up.
    EXPECT_GT(rested, 3 * Bar::kStepsPerTick);
    bar.OnPartTimer(Bar::partDown);
    EXPECT_EQ(rested, bar.GetScrollPos()) << "a resting view does not move";

    // The up part scrolls back and never below 0.
    const CPoint up = bar.GetPartRect(Bar::partUp).CenterPoint();
    screen = up;
    bar.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    PumpPending();
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(up.x, up.y));
    // The earlier ticks can have moved the view to 115 at most, 15 while held and 100 after the
    // release. Forty ticks of five steps cover 200, so the extra ones test the stop at 0.
    for (int i = 0; i < 40; ++i)
        bar.OnPartTimer(Bar::partUp);
    EXPECT_EQ(0, bar.GetScrollPos());
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
    PumpPending();
    EXPECT_EQ(Bar::stateDisabled, bar.GetPartState(Bar::partUp));
}

TEST_F(RibbonGalleryTest, StripScrollBarPaintsItsThreeParts)
{
    CExtRibbonButtonGallery* wide = GalleryButton(kWideGallery);
    ASSERT_NE(nullptr, wide);
    Fill(*wide->GetGalleryWnd());
    wide->OnRibbonLayoutDone();
    PumpPending();
    Bar& bar = wide->GetGalleryWnd()->GetInplaceScrollBar();
    CRect client;
    bar.GetClientRect(&client);
    Dib dib(client.Width(), client.Height());
    // Magenta serves as the "not painted" colour: a pixel that still has it afterwards was left
    // out by the bar.
    const COLORREF key = RGB(255, 0, 255);
    dib.dc().FillSolidRect(&client, key);
    // WM_PRINTCLIENT draws into the given device context, so the result does not depend on what
    // covers the window on screen.
    bar.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    // The loop relies on the three parts having consecutive values, with partDown between the two
    // ends.
    for (int part = Bar::partUp; part <= Bar::partExpand; ++part)
    {
        const CRect r = bar.GetPartRect(part);
        // The point just inside the corner shows that the paint reaches the part's edge, and the
        // centre that its middle is filled.
        EXPECT_NE(key, dib.At(r.left + 1, r.top + 1)) << "part " << part;
        EXPECT_NE(key, dib.At(r.CenterPoint().x, r.CenterPoint().y)) << "part " << part;
    }
}

TEST_F(RibbonGalleryTest, ReleasingTheExpandPartOpensThePopupOnlyWhereItWasPressed)
{
    CExtRibbonButtonGallery* wide = GalleryButton(kWideGallery);
    ASSERT_NE(nullptr, wide);
    CExtRibbonGalleryWnd& gallery = *wide->GetGalleryWnd();
    Fill(gallery);
    wide->OnRibbonLayoutDone();
    Bar& bar = gallery.GetInplaceScrollBar();
    const CPoint expand = bar.GetPartRect(Bar::partExpand).CenterPoint();
    const CPoint up = bar.GetPartRect(Bar::partUp).CenterPoint();
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(expand.x, expand.y));
    // The press began on the expand part but ends on another one, which must cancel the click; the
    // second pair of messages presses and releases on the same part.
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
    PumpPending();
    EXPECT_FALSE(wide->IsPopupOpen()) << "released elsewhere";
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(expand.x, expand.y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(expand.x, expand.y));
    PumpPending();
    EXPECT_TRUE(wide->IsPopupOpen());
    // Opened as from the keyboard: the popup lies over the strip, as wide as the button plus the borders.
    ASSERT_NE(nullptr, m_pBar->createdPopup);
    CRect strip, popup;
    gallery.GetWindowRect(&strip);
    m_pBar->createdPopup->GetGalleryWnd().GetWindowRect(&popup);
    RECT b = {};
    g_PaintManagerHolder->GetMenuBorderMetrics(b, m_pBar->createdPopup);
    EXPECT_EQ(strip.TopLeft(), popup.TopLeft());
    // The border widths are added on both sides: with borders of 2 pixels, a button 120 wide would
    // call for 124.
    EXPECT_EQ(wide->Rect().Width() + b.left + b.right, popup.Width());
}

TEST_F(RibbonGalleryTest, PopupGallerySitsAboveItsMenuItemsAndReportsItsSelection)
{
    CExtRibbonButtonGallery* wide = GalleryButton(kWideGallery);
    ASSERT_NE(nullptr, wide);
    // OnTrackPopup returns a negative value when the popup could not be shown, so 0 or more is
    // required before the popup is used.
    ASSERT_GE(wide->OnTrackPopup(CPoint(0, 0), false, true), 0);
    PumpPending();
    CExtRibbonGalleryPopupMenuWnd* popup = m_pBar->createdPopup;
    ASSERT_NE(nullptr, popup);
    EXPECT_TRUE(wide->IsPopupOpen());
    EXPECT_TRUE(wide->IsPressed());
    EXPECT_EQ(wide, popup->GetGalleryButton());
    ASSERT_EQ(2, popup->GetItemCount()) << "the node's children become the menu items";

    CRect gallery, item;
    popup->GetGalleryWnd().GetWindowRect(&gallery);
    // GetItemRect answers in the popup's client coordinates, so the gallery's screen rectangle is
    // brought into the same system.
    popup->ScreenToClient(&gallery);
    ASSERT_TRUE(popup->GetItemRect(0, &item));
    EXPECT_LE(gallery.bottom, item.top) << "the gallery sits above the items";
    EXPECT_GE(gallery.Width(), item.Width()) << "and spans the menu";
    EXPECT_EQ(m_wide->m_sizeControl.cy, gallery.Height());

    Fill(popup->GetGalleryWnd());
    // The root's first child is the group "All", and that group's first child is "Item 0".
    CExtToolBoxWnd::Item* first = popup->GetGalleryWnd().GetRootItem()->m_pFirstChild->m_pFirstChild;
    popup->GetGalleryWnd().ItemSelect(first);
    // Only a lower bound is checked, as selecting may report more than one change; the last report
    // has to name this popup and this item.
    EXPECT_GE(m_pBar->selections, 1);
    EXPECT_EQ(popup, m_pBar->selectionPopup);
    EXPECT_EQ(first, m_pBar->selected);

    popup->DestroyWindow();
    // From here on only the button is asked about the state, not the popup whose window was just
    // destroyed.
    PumpUntil([&] { return !wide->IsPopupOpen(); });
    EXPECT_FALSE(wide->IsPopupOpen()) << "closing the popup clears the open state";
}

TEST_F(RibbonGalleryTest, FileMenuFooterButtonsCarryKeyTipsFallBackToEnglishAndAct)
{
    CExtRibbonNodeFile* fileNode = nullptr;
    for (int i = 0; i < m_tree.root->GetNodeCount(); ++i)
        if (CExtRibbonNodeFile* f = DYNAMIC_DOWNCAST(CExtRibbonNodeFile, m_tree.root->GetNodeAt(i)))
            fileNode = f;
    ASSERT_NE(nullptr, fileNode);
    fileNode->InsertNode(NULL, new CExtRibbonNode(601, 601, NULL, 0, _T("New")));
    // The first key tip belongs to the options button and the second to the exit button; the popup
    // is checked for the same order further down.
    fileNode->KeyTips[0].SetKeyText(_T("I"));
    fileNode->KeyTips[1].SetKeyText(_T("X"));
    ASSERT_NE(nullptr, m_pBar->GetFileButton());
    m_pBar->RecalcButtonPositions();
    // The button is fetched again after the recalculation instead of keeping the pointer from
    // before it.
    CExtRibbonButtonFile* file = m_pBar->GetFileButton();
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(CString(_T("File")), file->GetText());
    EXPECT_EQ(fileNode, file->GetCmdNode());
    EXPECT_FALSE(file->IsInplaceGalleryShown());

    struct
    {
        DWORD code;
        LPCTSTR text;
    } footers[] = {{CExtRibbonButtonFile::kFooterOptions, _T("Options")},
                   {CExtRibbonButtonFile::kFooterExit, _T("Exit")}};
    int widths[2] = {};
    for (const auto& f : footers)
    {
        // Asked the way the file menu asks its owner: the theme measures the button.
        CExtPopupMenuWnd::RIBBON_FILE_MENU_BUTTON_QUERY query(NULL, f.code, NULL);
        // SendMessage returns only after the bar has handled the query, so a pointer to a local
        // object can be passed and the answer read from it at once.
        EXPECT_EQ(1, m_pBar->SendMessage(CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonQuery, (WPARAM)&query, 0));
        EXPECT_NE(0, query.m_nFlags & CExtPopupMenuWnd::RIBBON_FILE_MENU_BUTTON_QUERY::flagAnswered);
        EXPECT_EQ(CString(f.text), query.m_strText);
        CExtPaintManager::RibbonFileMenuCommandRec rec;
        // The theme is given the same icon and text as in the answer, so its width must match the
        // one the bar reported.
        g_PaintManagerHolder->PaintRibbonFileMenuCommand(rec, query.m_icon.IsEmpty() ? NULL : &query.m_icon,
                                                         query.m_strText);
        EXPECT_EQ(rec.width, query.m_nValues[0]);
        EXPECT_GT(query.m_nValues[0], 0);
        // The distance from the array's start gives the index, which works because f refers to the
        // element itself and is not a copy.
        widths[&f - footers] = query.m_nValues[0];
    }

    ASSERT_GE(file->OnTrackPopup(CPoint(0, 0), false, true), 0);
    PumpPending();
    CExtRibbonGalleryPopupMenuWnd* popup = m_pBar->createdPopup;
    ASSERT_NE(nullptr, popup);
    EXPECT_NE(0, popup->GetGalleryFlags() & CExtRibbonGalleryPopupMenuWnd::flagFileMenuLayout);
    EXPECT_EQ(0, popup->GetGalleryFlags() & CExtRibbonGalleryPopupMenuWnd::flagKeyboardInGallery);
    EXPECT_EQ(CString(_T("I")), popup->m_keyTipOptions.GetKeyText());
    EXPECT_EQ(CString(_T("X")), popup->m_keyTipExit.GetKeyText());
    CRect options, exit;
    // The hit code stands in for an item index here, as the footer buttons are not among the
    // popup's ordinary items.
    ASSERT_TRUE(popup->GetItemRect(CExtPopupMenuWnd::kHitRibbonOptions, &options));
    ASSERT_TRUE(popup->GetItemRect(CExtPopupMenuWnd::kHitRibbonExit, &exit));
    EXPECT_LT(options.right, exit.left);
    EXPECT_EQ(widths[0], options.Width());
    EXPECT_EQ(widths[1], exit.Width());

    bool pass = false;
    popup->TranslateMouseClickEvent(WM_LBUTTONUP, options.CenterPoint().x, options.CenterPoint().y, pass);
    PumpUntil([&] { return !file->IsPopupOpen(); });
    EXPECT_EQ(1, m_pBar->optionsShown);
    // The page field began at -1, so 0 shows that the request really carried a page.
    EXPECT_EQ(0, m_pBar->optionsPage);
    EXPECT_FALSE(file->IsPopupOpen());

    ASSERT_GE(file->OnTrackPopup(CPoint(0, 0), false, true), 0);
    PumpPending();
    // The first popup has closed, so both the popup pointer and the exit rectangle are read anew
    // from the one just opened.
    popup = m_pBar->createdPopup;
    ASSERT_TRUE(popup->GetItemRect(CExtPopupMenuWnd::kHitRibbonExit, &exit));
    popup->TranslateMouseClickEvent(WM_LBUTTONUP, exit.CenterPoint().x, exit.CenterPoint().y, pass);
    PumpPending();
    EXPECT_EQ(1, m_pFrame->closeRequests);
}
} // namespace

// A narrow frame collapses the gallery's group: the strip window goes with it.
TEST_F(RibbonGalleryTest, StripHidesWhenItsGroupCollapses)
{
    CExtRibbonButtonGallery* wide = GalleryButton(kWideGallery);
    ASSERT_NE(nullptr, wide);
    CExtRibbonGalleryWnd* strip = wide->GetGalleryWnd();
    ASSERT_TRUE(strip->IsWindowVisible());
    // SWP_NOMOVE makes the two zeros irrelevant; only the width drops, to 120 pixels. The frame
    // then lays out its bars and the ribbon its buttons before anything is checked.
    m_pFrame->SetWindowPos(NULL, 0, 0, 120, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pFrame->RecalcLayout();
    m_pBar->RecalcButtonPositions();
    PumpPending();
    CExtRibbonButtonGroup* group = DYNAMIC_DOWNCAST(CExtRibbonButtonGroup, wide->GetParentButton());
    ASSERT_NE(nullptr, group);
    // This is fatal because a group that did not collapse would make the two checks after it
    // meaningless.
    ASSERT_TRUE(group->IsGroupCollapsed());
    EXPECT_FALSE(wide->IsInplaceGalleryShown());
    EXPECT_FALSE(strip->IsWindowVisible());
}
