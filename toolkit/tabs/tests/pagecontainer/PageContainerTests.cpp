// The page container on real windows: layout in both plain and fill mode,
// hit testing, expansion with the accordion's animated switch, removal,
// the subclassed dialog control and the two orders of teardown. Pages have
// empty captions, so a caption is 8 x 19 pixels whatever the font.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ExtPageContainerWnd.h"
#include "navigation/ExtContentExpandWnd.h"

// Drives a page container through real child windows and mouse messages, and compares the
// rectangles, scroll positions and hit results it reports with numbers worked out by hand. The
// fixture owns a popup parent and a recording container 200 x 300 in size; a test adds STATIC
// windows as pages, sets a style, forces a layout and then checks both the container's records and
// the real window positions. The recording subclass notes expansion notices and animation frames,
// and can refuse a removal or destroy the window part-way. The tests at the end build their own
// windows, because they check painting order, subclassing and teardown from the start.
void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace
{
using Item = CExtPageContainerWnd::PAGE_ITEM_INFO;
using Hit = CExtPageContainerWnd::HIT_TEST_INFO;

// Records what the container tells its overridables; refuses the removal
// of one page; can destroy itself during the expand animation.
class RecordingContainer : public CExtPageContainerWnd
{
public:
    // Appended in call order, so a test can check the number of notices as well as their content.
    std::vector<std::pair<int, bool>> expanded;
    std::vector<LONG> animatedExtents; // the new page's extent at each frame
    // At -1 no page index matches, so removals are allowed unless a test sets this.
    int refuseRemoval = -1;
    // Counted from 1. The comparison is made after a frame has been pushed, so the size is at
    // least 1 and the initial 0 never triggers the destruction.
    int destroyAtFrame = 0;
    // Two flags, because the destruction itself can cause updates: the first is set before
    // DestroyWindow and stops the recording, the second only after it returns, so updates made
    // during the teardown do not count as late frames.
    bool destroying = false, destroyed = false;
    int framesAfterDestroy = 0;

    // Lets the hover test work with WM_MOUSEMOVE messages alone.
    bool CanHover() override { return true; }
    void OnPageExpanded(int index, bool expand) override { expanded.push_back({index, expand}); }
    bool OnPageRemoving(int index, bool) override { return index != refuseRemoval; }
    void UpdatePageContainerWnd(bool updateNow) override
    {
        // The base class goes first, so a recorded frame is one that has already been laid out.
        CExtPageContainerWnd::UpdatePageContainerWnd(updateNow);
        if (destroyed)
            framesAfterDestroy += updateNow ? 1 : 0;
        // Only immediate updates made while the animation state bit is set count as frames. The
        // test on destroying must come before the item is read below: once the window is going,
        // animatingPage may point to a freed record.
        if (!updateNow || (m_nState & kStateAnimating) == 0 || animatingPage == NULL || destroying)
            return;
        animatedExtents.push_back(animatingPage->m_rcPreferred.bottom - animatingPage->m_rcPreferred.top);
        if ((int)animatedExtents.size() == destroyAtFrame)
        {
            // The records go with the window: record nothing while it goes.
            destroying = true;
            DestroyWindow();
            destroyed = true;
        }
    }
    // Set by the test before it calls PageExpand; while it is NULL no frame is recorded. The
    // pointer belongs to the container and must not be followed after the page or the window is
    // gone.
    Item* animatingPage = NULL;
};

// Each test gets a fresh parent and container. The container starts without pages, and the tests
// choose the container style through Layout.
class PageContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A static member shared by all containers, so the value would outlast this fixture;
        // TearDown sets it to 15 for whatever runs next.
        CExtPageContainerWnd::g_nPageAnimationStepTime = 0;
        // A fatal failure here skips the test body, but TearDown still runs, so it has to cope
        // with a container that was never made.
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), _T("page parent"), WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 400, 400), NULL, 0));
        m_pc.reset(new RecordingContainer);
        ASSERT_TRUE(m_pc->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), &m_parent, 1));
    }
    void TearDown() override
    {
        // The container object goes while its parent window still exists. A test may already have
        // destroyed the container's window, in which case only the object is left to delete.
        m_pc.reset();
        m_parent.DestroyWindow();
        CExtPageContainerWnd::g_nPageAnimationStepTime = 15;
    }
    HWND AddPage(int height, bool expanded)
    {
        // The page must be a child of the container, since PageInsert refuses other windows. It is
        // created without WS_VISIBLE: showing it is the container's job, and the layout tests
        // check that. Its height is what becomes the page's preferred extent.
        HWND page =
            ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD, 0, 0, 200, height, m_pc->m_hWnd, NULL, NULL, NULL);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a handle.
        EXPECT_NE(m_pc->PageInsert(page, _T(""), NULL, -1, expanded, true, false), nullptr);
        return page;
    }
    void Layout(DWORD style)
    {
        // Replaces the whole style, so bits from an earlier Layout call are dropped; tests that
        // want to add a bit use |= on the member instead.
        m_pc->m_dwStyle = style;
        // The layout must be forced after the member is written directly, or the rectangles would
        // still belong to the former style.
        m_pc->UpdatePageContainerWnd(true);
    }
    CRect WindowInClient(HWND page)
    {
        // Asks the system where the window really is, so a layout that is computed but never
        // applied to the page window fails the test.
        CRect r;
        ::GetWindowRect(page, &r);
        m_pc->ScreenToClient(&r);
        return r;
    }
    // The container's own record, in client coordinates. The index must exist, as the pointer is
    // not checked.
    CRect ItemRect(int index) { return CRect(m_pc->PageGetAt(index)->m_rcItem); }

    CWnd m_parent;
    std::unique_ptr<RecordingContainer> m_pc;
};

TEST_F(PageContainerTest, AnEmptyContainerPlacesNothingAndHitsNothing)
{
    // A stale position left over from earlier content: with nothing to scroll the limit is 0, and
    // the layout must pull the position back to it.
    m_pc->m_nScrollPos = 40;
    Layout(CExtPageContainerWnd::kScrollStrip);
    EXPECT_EQ(0, m_pc->GetScrollPos());
    EXPECT_EQ(0, m_pc->GetScrollLimit());
    // The strip is the rightmost 6 pixels, 200 - 6 = 194, over the full height, and it is there
    // even with nothing to scroll.
    EXPECT_EQ(CRect(194, 0, 200, 300), CRect(m_pc->GetScrollStripRect()));
    Hit hit(CPoint(20, 20));
    m_pc->HitTest(hit);
    EXPECT_EQ(-1, hit.m_nIndex);
    EXPECT_EQ(nullptr, hit.m_pItem);
    EXPECT_EQ(0u, hit.m_dwHit);
    EXPECT_EQ(nullptr, m_pc->PageGetAt(0));
    // A search starting at -1 begins before the first page; -1 as the answer means none was found.
    EXPECT_EQ(-1, m_pc->PageFindNext(-1, false, false, true, false));
}

TEST_F(PageContainerTest, PlainLayoutStacksCaptionsAndPagesAndScrollsTheRest)
{
    HWND a = AddPage(100, true), b = AddPage(60, false), c = AddPage(50, true);
    Layout(0);
    // Caption 19, gap 1, page, 1-pixel margin after each item.
    EXPECT_EQ(CRect(0, 0, 200, 121), ItemRect(0));
    EXPECT_EQ(CRect(0, 0, 200, 19), CRect(m_pc->PageGetAt(0)->m_rcCaption));
    EXPECT_EQ(CRect(0, 20, 200, 120), WindowInClient(a));
    // A collapsed item is its caption alone, 121 + 19 = 140. The margin pixel follows, so the
    // third caption starts at 141 and its page at 141 + 19 + 1 = 161.
    EXPECT_EQ(CRect(0, 121, 200, 140), ItemRect(1));
    EXPECT_FALSE(::IsWindowVisible(b));
    EXPECT_EQ(CRect(0, 161, 200, 211), WindowInClient(c));
    EXPECT_TRUE(::IsWindowVisible(c));
    EXPECT_EQ(0, m_pc->GetScrollLimit());
    CRect item, caption, page;
    m_pc->PageGetRects(1, &item, &caption, &page);
    EXPECT_TRUE(page.IsRectEmpty()) << "a collapsed page has no page rectangle";

    // A lower window scrolls; bringing the last page into view scrolls to its end.
    m_pc->SetWindowPos(NULL, 0, 0, 200, 150, SWP_NOZORDER | SWP_NOMOVE);
    // The content ends at 161 + 50 + 1 = 212, and 212 - 150 leaves 62 to scroll.
    EXPECT_EQ(62, m_pc->GetScrollLimit());
    ASSERT_TRUE(m_pc->EnsurePageVisible(2, true));
    EXPECT_EQ(62, m_pc->GetScrollPos());
    // Scrolling moves the page windows themselves: 99 to 149, with the margin pixel filling the
    // last row of the 150.
    EXPECT_EQ(CRect(0, 161 - 62, 200, 211 - 62), WindowInClient(c));
    // A step far beyond the start is cut off at 0.
    m_pc->ScrollBy(-1000, true);
    EXPECT_EQ(0, m_pc->GetScrollPos());
}

TEST_F(PageContainerTest, FillModeStretchesTheOpenPageAndIgnoresTheStripAndScrolling)
{
    HWND a = AddPage(100, true);
    AddPage(60, false);
    AddPage(50, false);
    // A leftover position that fill mode has to reset, because its content is fitted to the
    // window.
    m_pc->m_nScrollPos = 30;
    Layout(CExtPageContainerWnd::kAccordion | CExtPageContainerWnd::kFill | CExtPageContainerWnd::kScrollStrip);
    EXPECT_EQ(0, m_pc->GetScrollPos());
    EXPECT_TRUE(::IsRectEmpty(&m_pc->GetScrollStripRect()));
    // The closed captions are packed against the far end: 300 - 19 = 281, a margin pixel, then 280
    // - 19 = 261, another margin pixel, and the open item gets 0 to 260.
    EXPECT_EQ(CRect(0, 281, 200, 300), ItemRect(2));
    EXPECT_EQ(CRect(0, 261, 200, 280), ItemRect(1));
    EXPECT_EQ(CRect(0, 0, 200, 260), ItemRect(0));
    // The page gets what is left after its caption, gap and margin: 260 - 20 - 1 = 239 pixels
    // instead of its own 100.
    EXPECT_EQ(CRect(0, 20, 200, 259), WindowInClient(a));
}

TEST_F(PageContainerTest, HitTestsNameTheItemAndThePartUnderThePoint)
{
    AddPage(100, true);
    AddPage(60, false);
    Layout(CExtPageContainerWnd::kScrollStrip);
    // The first item covers 0 to 121 and the closed second one 121 to 140. So y = 120 is the
    // margin row of the first, y = 250 lies below both, and x = 197 falls in the strip, which
    // names no item. The last two points lie outside the client area.
    struct Case_S
    {
        CPoint pt;
        int index;
        DWORD hit;
    } cases[] = {
        {{10, 10}, 0, CExtPageContainerWnd::kHitCaption},
        {{10, 50}, 0, CExtPageContainerWnd::kHitPage},
        {{10, 120}, 0, CExtPageContainerWnd::kHitBottom},
        {{10, 130}, 1, CExtPageContainerWnd::kHitCaption},
        {{10, 250}, -1, 0},
        {{197, 10}, -1, CExtPageContainerWnd::kHitStrip},
        {{-1, 10}, -1, 0},
        {{10, 301}, -1, 0},
    };
    for (const Case_S& c : cases)
    {
        Hit hit(c.pt);
        m_pc->HitTest(hit);
        EXPECT_EQ(c.index, hit.m_nIndex) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(c.hit, hit.m_dwHit) << c.pt.x << "," << c.pt.y;
    }
    // A hidden page takes no room and is never hit; a hidden container hits nothing.
    m_pc->PageGetAt(0)->m_nFlags &= ~Item::kVisible;
    // The flag was changed behind the container's back, so a new layout is needed before it shows.
    // This one also drops the strip.
    Layout(0);
    Hit onSecond(CPoint(10, 10));
    m_pc->HitTest(onSecond);
    // The same point hit item 0 in the table above. The second page has moved up to the top but
    // keeps index 1, since a hidden page still holds its place in the numbering.
    EXPECT_EQ(1, onSecond.m_nIndex);
    m_pc->ShowWindow(SW_HIDE);
    Hit hidden(CPoint(10, 10));
    m_pc->HitTest(hidden);
    EXPECT_EQ(-1, hidden.m_nIndex);
    EXPECT_EQ(0u, hidden.m_dwHit);
}

// Framed pages with the plus/minus button: inside a caption the button and
// then the icon sit at the caption's start (its left, or the bottom of a
// rotated caption); outside it the bands are tested caption side first.
TEST_F(PageContainerTest, HitTestsFindTheCaptionButtonIconAndMarginBandsInBothLayouts)
{
    using PC = CExtPageContainerWnd;
    CBitmap bitmap;
    {
        // The bitmap is made from a window DC to get the screen's colour format; a fresh memory DC
        // would give a monochrome one. The inner block releases the DC as soon as the bitmap
        // exists.
        CClientDC screen(m_pc.get());
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 16, 16));
    }
    CExtCmdIcon icon;
    // Detach makes the CBitmap give up the handle, so its destructor does not delete the bitmap
    // handed to the icon.
    ASSERT_TRUE(icon.AssignFromHBITMAP((HBITMAP)bitmap.Detach()));
    ASSERT_EQ(CSize(16, 16), icon.GetSize());
    struct Case_S
    {
        CPoint pt;
        int index;
        DWORD hit;
    };
    struct Layout_S
    {
        DWORD style;
        // Vertical pages use the height and horizontal ones the width. Both layouts make the page
        // 100 deep, so it runs from 21 to 121 in either.
        CSize open; // the expanded page window's size; its extent along the axis counts
        // Corners show the order of the bands. In the vertical layout (5,10) is left of the
        // caption and also left of the page's left edge at 6, yet it counts as the top band; at
        // (3,60), beside the page, the left band is reported. In the horizontal layout the caption
        // side is the left, so (10,5) is left and (60,3) is top.
        std::vector<Case_S> cases;
    } layouts[] = {
        // Caption (10,0)-(190,20): button (14,6)-(23,15), icon (25,2)-(41,18); page (6,21)-(194,121).
        {PC::kFramedPages | PC::kExpandButton,
         CSize(200, 100),
         {{{18, 10}, 0, PC::kHitCaption | PC::kHitButton},
          {{30, 10}, 0, PC::kHitCaption | PC::kHitIcon},
          {{100, 10}, 0, PC::kHitCaption},
          {{5, 10}, 0, PC::kHitTop},
          {{3, 60}, 0, PC::kHitLeft},
          {{197, 60}, 0, PC::kHitRight},
          {{100, 124}, 0, PC::kHitBottom},
          {{100, 60}, 0, PC::kHitPage},
          {{3, 130}, 1, PC::kHitTop},
          {{100, 130}, 1, PC::kHitCaption}}},
        // Caption (0,10)-(20,290): button (6,277)-(15,286), icon (2,259)-(18,275); page (21,6)-(121,294).
        {PC::kHorizontal | PC::kFramedPages | PC::kExpandButton,
         CSize(100, 50),
         {{{10, 280}, 0, PC::kHitCaption | PC::kHitButton},
          {{10, 265}, 0, PC::kHitCaption | PC::kHitIcon},
          {{10, 100}, 0, PC::kHitCaption},
          {{10, 5}, 0, PC::kHitLeft},
          {{60, 3}, 0, PC::kHitTop},
          {{124, 100}, 0, PC::kHitRight},
          {{60, 297}, 0, PC::kHitBottom},
          {{60, 100}, 0, PC::kHitPage},
          {{130, 5}, 1, PC::kHitLeft}}},
    };
    for (const Layout_S& layout : layouts)
    {
        // Empties the container so that indexes 0 and 1 again mean the two pages of this layout;
        // the first time round there is nothing to remove.
        m_pc->PageRemoveAll(true, false);
        HWND open = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD, 0, 0, layout.open.cx, layout.open.cy,
                                     m_pc->m_hWnd, NULL, NULL, NULL);
        HWND closed = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD, 0, 0, 40, 40, m_pc->m_hWnd, NULL, NULL, NULL);
        ASSERT_NE(nullptr, m_pc->PageInsert(open, _T(""), &icon, -1, true, true, false));
        ASSERT_NE(nullptr, m_pc->PageInsert(closed, _T(""), NULL, -1, false, true, false));
        Layout(layout.style);
        for (const Case_S& c : layout.cases)
        {
            Hit hit(c.pt);
            m_pc->HitTest(hit);
            EXPECT_EQ(c.index, hit.m_nIndex) << layout.style << " at " << c.pt.x << "," << c.pt.y;
            EXPECT_EQ(c.hit, hit.m_dwHit) << layout.style << " at " << c.pt.x << "," << c.pt.y;
        }
    }
}

TEST_F(PageContainerTest, KeepingOneOpenRefusesToCollapseItButStillBringsItIntoView)
{
    for (int i = 0; i < 3; ++i)
        AddPage(40, false);
    AddPage(100, true);
    // Only 100 pixels high, less than the open item needs, so that bringing it into view has to
    // choose one of its ends.
    m_pc->SetWindowPos(NULL, 0, 0, 200, 100, SWP_NOZORDER | SWP_NOMOVE);
    Layout(CExtPageContainerWnd::kKeepOneExpanded);
    // Three closed items take 20 pixels each, and the open one 19 + 1 + 100 + 1 = 121. That makes
    // 181, less the 100 visible.
    ASSERT_EQ(81, m_pc->GetScrollLimit());
    EXPECT_FALSE(m_pc->PageExpand(3, false, true, true));
    EXPECT_TRUE(m_pc->PageGetAt(3)->IsExpanded());
    // Its far end does not fit, so its near end wins.
    EXPECT_EQ(60, m_pc->GetScrollPos());
    // A refused collapse is not announced.
    EXPECT_TRUE(m_pc->expanded.empty());

    // Expanding the open page changes nothing but is still announced.
    EXPECT_TRUE(m_pc->PageExpand(3, true, false, true));
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{3, true}}), m_pc->expanded);
    EXPECT_TRUE(m_pc->animatedExtents.empty());

    // The accordion closes the others.
    m_pc->m_dwStyle |= CExtPageContainerWnd::kAccordion;
    EXPECT_TRUE(m_pc->PageExpand(0, true, false, true));
    // The two searches together show that page 0 is the only open one: the first finds it from the
    // start, the second finds no other after it.
    EXPECT_EQ(0, m_pc->PageFindNext(-1, true, true, true, false));
    EXPECT_EQ(-1, m_pc->PageFindNext(0, true, true, true, false));
    // There are four pages, so index 4 is one past the end and is refused.
    EXPECT_FALSE(m_pc->PageExpand(4, true));
}

TEST_F(PageContainerTest, TheAccordionLaysOutThePagesItClosesEvenWhenTheExpandedPageStaysOpen)
{
    AddPage(100, true);
    HWND second = AddPage(60, true);
    Layout(CExtPageContainerWnd::kAccordion);
    // Setting the accordion style does not by itself close a second open page; both stay open
    // until PageExpand is called. Without this check the rest of the test could pass for the wrong
    // reason.
    ASSERT_TRUE(::IsWindowVisible(second));
    EXPECT_TRUE(m_pc->PageExpand(0, true, false, true));
    EXPECT_FALSE(m_pc->PageGetAt(1)->IsExpanded());
    EXPECT_FALSE(::IsWindowVisible(second));
    // While open, the second item reached 121 + 19 + 1 + 60 + 1 = 202. Ending at 140 shows that it
    // was laid out again, not merely marked as closed.
    EXPECT_EQ(CRect(0, 121, 200, 140), ItemRect(1));
}

TEST_F(PageContainerTest, TheAccordionSwitchGrowsTheNewPageInAcceleratedSteps)
{
    AddPage(100, true);
    HWND b = AddPage(60, false);
    AddPage(50, false);
    Layout(CExtPageContainerWnd::kDefaultStyle);
    // The open page fills 20..259, so N = 239 + far margin 1 - gap 1.
    m_pc->animatingPage = m_pc->PageGetAt(1);
    ASSERT_TRUE(m_pc->PageExpand(1, true, true, true));
    const int n = 239;
    std::vector<LONG> expected;
    // The extent grows with the square of the step: MulDiv rounds to the nearest, so 239/25,
    // 956/25, 2151/25 and 3824/25 give 10, 38, 86 and 153. A fifth step would be 25/25, the full
    // 239; it is not among the recorded frames, and the final layout is checked through the window
    // rectangle below.
    for (int s = 1; s <= 4; ++s)
        expected.push_back(::MulDiv(s * s, n, 25));
    EXPECT_EQ(expected, m_pc->animatedExtents);
    EXPECT_FALSE(m_pc->PageGetAt(0)->IsExpanded());
    // The state bit must be cleared when the switch ends, since it is what marks an update as an
    // animation frame.
    EXPECT_EQ(0, m_pc->GetPageContainerState() & CExtPageContainerWnd::kStateAnimating);
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{1, true}}), m_pc->expanded);
    // The new page is stretched over the room the captions leave.
    EXPECT_EQ(CRect(0, 40, 200, 279), WindowInClient(b));
    // The frames were read from this very rectangle, so the animation writes its passing extents
    // into it. The page's own 60 must be put back, or a later plain layout would use the wrong
    // height.
    EXPECT_EQ(60, m_pc->PageGetAt(1)->m_rcPreferred.bottom);

    // With the no-animation bit the switch is immediate.
    m_pc->animatedExtents.clear();
    m_pc->m_dwStyle |= CExtPageContainerWnd::kNoAnimation;
    ASSERT_TRUE(m_pc->PageExpand(2, true, true, true));
    EXPECT_TRUE(m_pc->animatedExtents.empty());
}

TEST_F(PageContainerTest, AContainerDestroyedDuringTheAnimationStopsCleanly)
{
    AddPage(100, true);
    AddPage(60, false);
    Layout(CExtPageContainerWnd::kDefaultStyle);
    m_pc->animatingPage = m_pc->PageGetAt(1);
    // The window goes inside the second of four frames, while PageExpand is still running.
    m_pc->destroyAtFrame = 2;
    // False tells the caller that the container did not survive. The C++ object is still alive, so
    // the checks below may read it.
    EXPECT_FALSE(m_pc->PageExpand(1, true, true, true));
    EXPECT_EQ(2u, m_pc->animatedExtents.size());
    EXPECT_EQ(0, m_pc->framesAfterDestroy);
    EXPECT_EQ(HWND(NULL), m_pc->GetSafeHwnd());
    // The page records are freed with the window, so animatingPage now points to nothing valid and
    // must not be used again.
    EXPECT_EQ(0, m_pc->GetPageCount());
    EXPECT_EQ(0, m_pc->GetPageContainerState() & CExtPageContainerWnd::kStateAnimating);
}

TEST_F(PageContainerTest, RemovalStopsAtTheLastPageAndKeepsRefusedPages)
{
    std::vector<HWND> pages;
    for (int i = 0; i < 5; ++i)
        pages.push_back(AddPage(30, false));
    Layout(0);
    m_pc->refuseRemoval = 2;
    // One past the last page, and below a negative start: neither removes anything, even though a
    // count starting at -1 would reach real pages.
    EXPECT_EQ(0, m_pc->PageRemove(5, 1));
    EXPECT_EQ(0, m_pc->PageRemove(-1, 3));
    // The count is cut at the last page, which leaves pages 1 to 4 as candidates. Page 2 refuses
    // and the other three go, so the result is the number really removed.
    EXPECT_EQ(3, m_pc->PageRemove(1, 100, false));
    EXPECT_EQ(2, m_pc->GetPageCount());
    EXPECT_EQ(0, m_pc->PageFindByHwnd(pages[0]));
    // The refused page is the original third one, now at index 1. The refusal goes by index, so
    // the question has to be asked with the numbering from before the lower page was taken out.
    EXPECT_EQ(1, m_pc->PageFindByHwnd(pages[2]));
    EXPECT_TRUE(::IsWindow(pages[1])) << "kept when not asked to destroy";
    EXPECT_EQ(1, m_pc->PageRemove(0, 1, true));
    EXPECT_FALSE(::IsWindow(pages[0]));
    // The refusal is lifted so that the one page left can go; the second call then finds nothing
    // to remove.
    m_pc->refuseRemoval = -1;
    EXPECT_EQ(1, m_pc->PageRemoveAll());
    EXPECT_EQ(0, m_pc->PageRemoveAll());
}

TEST_F(PageContainerTest, InsertionTakesOnlyChildrenOnceAndKeepsTheirExtent)
{
    HWND stranger =
        ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD, 0, 0, 10, 10, m_parent.m_hWnd, NULL, NULL, NULL);
    // A child of the container's parent is a sibling of the container, not a page candidate. It
    // remains the test's own window and is destroyed at the end.
    EXPECT_EQ(nullptr, m_pc->PageInsert(stranger, _T("x")));
    HWND a = AddPage(70, true);
    EXPECT_EQ(nullptr, m_pc->PageInsert(a, _T("again")));
    HWND first = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD, 0, 0, 10, 33, m_pc->m_hWnd, NULL, NULL, NULL);
    // Position 0 puts the page before the one already there, where -1 appends.
    Item* item = m_pc->PageInsert(first, _T("First"), NULL, 0, false, true, true);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(0, m_pc->PageFind(item));
    // The extent comes from the window's height at insertion, before any layout resizes the
    // window.
    EXPECT_EQ(33, item->m_rcPreferred.bottom);
    EXPECT_STREQ(_T("First"), item->GetText());
    EXPECT_EQ(m_pc.get(), item->GetContainer());
    EXPECT_TRUE(m_pc->IsWindowHooked(first));
    item->SetText(NULL);
    // Clearing the text with NULL leaves an empty string, so readers of GetText get no null
    // pointer here.
    EXPECT_STREQ(_T(""), item->GetText());
    ::DestroyWindow(stranger);
}

LPARAM At(int x, int y)
{
    // Client coordinates, packed the way the mouse messages carry them: x in the low word and y in
    // the high one.
    return MAKELPARAM(x, y);
}

TEST_F(PageContainerTest, EveryWheelMessageScrollsSixteenPixelsWhateverItsDelta)
{
    AddPage(100, true);
    AddPage(60, false);
    AddPage(50, true);
    m_pc->SetWindowPos(NULL, 0, 0, 200, 150, SWP_NOZORDER | SWP_NOMOVE);
    Layout(0);
    ASSERT_EQ(62, m_pc->GetScrollLimit());
    struct Case_S
    {
        // Signed, because the sign alone decides the direction: positive scrolls towards the
        // start. The cast to WORD when the message is built keeps the bit pattern, so the receiver
        // gets the sign back.
        short delta;
        int after;
    } cases[] = {{1, 14}, {120, 14}, {600, 14}, {-1, 46}, {-120, 46}, {-1200, 46}};
    for (const Case_S& c : cases)
    {
        // Each case starts from 30. With a limit of 62 both 30 - 16 = 14 and 30 + 16 = 46 are
        // within range, so no clamping hides a wrong step.
        m_pc->ScrollBy(30 - m_pc->GetScrollPos(), true);
        m_pc->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)c.delta), 0);
        EXPECT_EQ(c.after, m_pc->GetScrollPos()) << c.delta;
    }
}

TEST_F(PageContainerTest, DragScrollingPastALimitReanchorsSoThatMovingBackScrollsAtOnce)
{
    AddPage(100, true);
    AddPage(60, false);
    AddPage(50, true);
    m_pc->SetWindowPos(NULL, 0, 0, 200, 150, SWP_NOZORDER | SWP_NOMOVE);
    Layout(0);
    // The 1-pixel margin under the first page is bare surface.
    m_pc->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 120));
    ASSERT_NE(0, m_pc->GetPageContainerState() & CExtPageContainerWnd::kStateDragScroll);
    struct Step_S
    {
        // The press was at y = 120. Moving to 100 scrolls to 20; to 20 asks for 100 and stops at
        // 62; to 0 stays there. Each stop takes the current point as the new anchor, so going back
        // to 10 gives 62 - 10 = 52 at once, and 30 gives 32. Measured from the original press, y =
        // 10 would ask for 110 and stay stuck at 62.
        int y, position;
    } steps[] = {{100, 20}, {20, 62}, {0, 62}, {10, 52}, {30, 32}};
    for (const Step_S& step : steps)
    {
        m_pc->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(10, step.y));
        EXPECT_EQ(step.position, m_pc->GetScrollPos()) << step.y;
    }
    m_pc->SendMessage(WM_LBUTTONUP, 0, At(10, 30));
    EXPECT_EQ(0, m_pc->GetPageContainerState() & CExtPageContainerWnd::kStateDragScroll);
    // The mouse capture must end with the drag, or the container would go on taking mouse input
    // meant for other windows.
    EXPECT_NE(m_pc->m_hWnd, ::GetCapture());

    // A caption never starts drag-scrolling; with style 0x40 nothing does.
    m_pc->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 125 - 32));
    EXPECT_EQ(0, m_pc->GetPageContainerState() & CExtPageContainerWnd::kStateDragScroll);
    // Released outside the window, so the caption press does not toggle its page.
    m_pc->SendMessage(WM_LBUTTONUP, 0, At(10, 300));
    m_pc->m_dwStyle |= CExtPageContainerWnd::kNoDragScroll;
    // The same margin row that started the drag above, now with dragging switched off.
    m_pc->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 120 - 32));
    EXPECT_EQ(0, m_pc->GetPageContainerState() & CExtPageContainerWnd::kStateDragScroll);
}

TEST_F(PageContainerTest, AReleasedCaptionTogglesItsPageAndCtrlEditsTheCaptionInstead)
{
    AddPage(100, false);
    AddPage(60, false);
    m_pc->PageGetAt(0)->SetText(_T("Trips"));
    Layout(CExtPageContainerWnd::kCaptionEdit);
    // The press and the release have separate heights, so a click can end elsewhere. The keys go
    // only into the release message, so the container decides about Ctrl on release, not on press.
    auto click = [&](int x, int y, int releaseY, UINT keys)
    {
        m_pc->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
        m_pc->SendMessage(WM_LBUTTONUP, keys, At(x, releaseY));
    };
    click(10, 5, 5, 0);
    EXPECT_TRUE(m_pc->PageGetAt(0)->IsExpanded());
    click(10, 5, 5, 0);
    EXPECT_FALSE(m_pc->PageGetAt(0)->IsExpanded());
    // Released away from every page: nothing toggles, nothing is edited.
    click(10, 5, 290, MK_CONTROL);
    EXPECT_FALSE(m_pc->PageGetAt(0)->IsExpanded());
    EXPECT_EQ(HWND(NULL), m_pc->m_hWndEditor);

    // Return keeps the typed text; Escape and leaving the program drop it.
    struct Case_S
    {
        UINT message;
        WPARAM wParam;
        // The caption expected afterwards. The rows depend on their order: the first turns "Trips"
        // into "Visits", and the other two must leave that in place while the editor holds other
        // text.
        const wchar_t* caption;
    } cases[] = {
        {WM_KEYDOWN, VK_RETURN, L"Visits"}, {WM_KEYDOWN, VK_ESCAPE, L"Visits"}, {WM_ACTIVATEAPP, FALSE, L"Visits"}};
    for (const Case_S& c : cases)
    {
        SCOPED_TRACE(c.message == WM_ACTIVATEAPP ? "leaving the program" : c.wParam == VK_RETURN ? "Return" : "Escape");
        click(10, 5, 5, MK_CONTROL);
        // Copied, because the handle is needed after the editor has closed to check that its
        // window is really gone.
        HWND editor = m_pc->m_hWndEditor;
        ASSERT_TRUE(::IsWindow(editor));
        // Ctrl replaces the toggle: a page that was closed before the click is still closed while
        // its caption is edited.
        EXPECT_FALSE(m_pc->PageGetAt(0)->IsExpanded());
        EXPECT_NE(nullptr, (HFONT)::SendMessageW(editor, WM_GETFONT, 0, 0))
            << "the editor writes in the caption's font";
        wchar_t text[32] = {};
        ::GetWindowTextW(editor, text, 32);
        // The editor opens with the present caption in it, so Return without typing would keep the
        // text.
        EXPECT_STREQ(m_pc->PageGetAt(0)->GetText(), text);
        ::SetWindowTextW(editor, c.wParam == VK_RETURN ? L"Visits" : L"Thrown away");
        ::SendMessageW(editor, c.message, c.wParam, 0);
        EXPECT_FALSE(::IsWindow(editor));
        EXPECT_STREQ(c.caption, m_pc->PageGetAt(0)->GetText());
    }

    // Never in the horizontal layout, nor over a caption 9 pixels wide.
    Layout(CExtPageContainerWnd::kCaptionEdit | CExtPageContainerWnd::kHorizontal);
    // Called directly, without a click, so the refusal comes from this method and not from the
    // mouse handling.
    EXPECT_EQ(HWND(NULL), m_pc->OnStartItemTextEdit(m_pc->PageGetAt(0)));
    m_pc->SetWindowPos(NULL, 0, 0, 9, 300, SWP_NOZORDER | SWP_NOMOVE);
    Layout(CExtPageContainerWnd::kCaptionEdit);
    EXPECT_EQ(HWND(NULL), m_pc->OnStartItemTextEdit(m_pc->PageGetAt(0)));
}

// Pages that take the focus: a caption released on itself hands the focus to
// its opened page; released away from it, nothing toggles and the container
// keeps the focus (there is no page to give it to).
TEST_F(PageContainerTest, WhenPagesTakeTheFocusACaptionReleasedAwayFromItTogglesNothing)
{
    HWND first = AddPage(100, false);
    ::EnableWindow(first, TRUE);
    AddPage(60, false);
    Layout(CExtPageContainerWnd::kPageTakesFocus);
    m_pc->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 5));
    // Both pages are closed, so y = 290 lies far below the last caption.
    m_pc->SendMessage(WM_LBUTTONUP, 0, At(10, 290));
    EXPECT_FALSE(m_pc->PageGetAt(0)->IsExpanded());
    EXPECT_EQ(m_pc->m_hWnd, ::GetFocus());
    m_pc->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 5));
    m_pc->SendMessage(WM_LBUTTONUP, 0, At(10, 5));
    EXPECT_TRUE(m_pc->PageGetAt(0)->IsExpanded());
    EXPECT_EQ(first, ::GetFocus());
}

TEST_F(PageContainerTest, HoverOverACutCaptionShowsItWholeAndCancelModeEndsTheHover)
{
    AddPage(100, true);
    AddPage(60, false);
    // Only the second page gets a text. The first caption stays empty and 19 pixels high, so the
    // second begins at 121 and y = 125 falls in it whatever the font.
    m_pc->PageGetAt(1)->SetText(_T("A caption far too long for so narrow a container"));
    m_pc->SetWindowPos(NULL, 0, 0, 80, 300, SWP_NOZORDER | SWP_NOMOVE);
    Layout(CExtPageContainerWnd::kHover | CExtPageContainerWnd::kFullCaptionPopup);
    Item* item = m_pc->PageGetAt(1);
    // The precondition for the popup: the caption has less room than its measured text needs. If
    // the text fitted, the popup checks below would mean nothing.
    ASSERT_LT(item->m_rcCaption.right - item->m_rcCaption.left, item->m_sizeCaption.cx);
    m_pc->SendMessage(WM_MOUSEMOVE, 0, At(10, 125));
    EXPECT_EQ(item, m_pc->m_pHoverItem);
    EXPECT_NE(0, item->m_nFlags & Item::kHovered);
    EXPECT_TRUE(m_pc->m_pPopup->IsActive());
    // The short caption of the first page needs no popup.
    m_pc->SendMessage(WM_MOUSEMOVE, 0, At(10, 5));
    EXPECT_EQ(m_pc->PageGetAt(0), m_pc->m_pHoverItem);
    // Moving on must take the hover mark off the old item as well as set it on the new one.
    EXPECT_EQ(0, item->m_nFlags & Item::kHovered);
    EXPECT_FALSE(m_pc->m_pPopup->IsActive());
    m_pc->CancelActions();
    EXPECT_EQ(nullptr, m_pc->m_pHoverItem);
    EXPECT_EQ(0, m_pc->PageGetAt(0)->m_nFlags & Item::kHovered);
}

TEST_F(PageContainerTest, APageThatGainsTheFocusIsScrolledIntoViewWhenPagesTakeTheFocus)
{
    AddPage(100, true);
    AddPage(60, false);
    HWND last = AddPage(50, true);
    m_pc->SetWindowPos(NULL, 0, 0, 200, 150, SWP_NOZORDER | SWP_NOMOVE);
    Layout(0);
    ::SetFocus(last);
    EXPECT_EQ(0, m_pc->GetScrollPos()) << "only with style 0x8000";
    ::SetFocus(m_pc->m_hWnd);
    // The focus was moved to the container just before, because setting it to the window that
    // already has it is no change and would not scroll anything. The expected 62 is again the end
    // of the content, 212 - 150.
    Layout(CExtPageContainerWnd::kPageTakesFocus);
    ::SetFocus(last);
    EXPECT_EQ(62, m_pc->GetScrollPos());
}

// The paint calls of one WM_PRINTCLIENT, in order.
class PaintOrderContainer : public CExtPageContainerWnd
{
public:
    // Only the frame entry carries the page's name, so the entries after it belong to that page
    // until the next frame. The overrides do not call the base class: this container records and
    // draws nothing.
    std::vector<CString> calls;
    void OnPaintBackground(CDC&, const RECT&) override { calls.push_back(L"background"); }
    void OnPaintItemFrame(CDC&, PAGE_ITEM_INFO* item, const RECT&, const RECT&, const RECT&) override
    {
        calls.push_back(L"frame " + CString(item->GetText()));
    }
    void OnPaintItemExtra(CDC&, PAGE_ITEM_INFO*, const RECT&, const RECT&, const RECT&) override
    {
        calls.push_back(L"extra");
    }
    void OnPaintCaptionBackground(CDC&, PAGE_ITEM_INFO*, const RECT&) override { calls.push_back(L"caption"); }
    void OnPaintCaptionContent(CDC&, PAGE_ITEM_INFO*, const RECT&) override { calls.push_back(L"content"); }
    void OnPaintScrollStrip(CDC&, const RECT&, int position, int limit) override
    {
        CString s;
        // The position and limit are part of the entry, so the scroll arithmetic is checked along
        // with the order.
        s.Format(L"strip %d/%d", position, limit);
        calls.push_back(s);
    }
    void OnPaintScrollThumb(CDC&, const RECT&, int, int) override { calls.push_back(L"thumb"); }
};

TEST(PageContainerWindow, PaintingDrawsTheBackgroundThenEachVisiblePageThenTheStrip)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("paint"), WS_POPUP, CRect(0, 0, 300, 300), NULL, 0));
    PaintOrderContainer pc;
    // The container's own style bits travel in the low word of the window style, next to the WS_
    // bits.
    ASSERT_TRUE(pc.Create(NULL, NULL, WS_CHILD | WS_VISIBLE | CExtPageContainerWnd::kScrollStrip, CRect(0, 0, 200, 150),
                          &parent, 3));
    for (const wchar_t* name : {L"a", L"hidden", L"b"})
    {
        HWND page = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD, 0, 0, 10, 80, pc.m_hWnd, NULL, NULL, NULL);
        // The page named "hidden" goes in expanded but not visible. It must neither be painted nor
        // add to the scroll limit.
        pc.PageInsert(page, name, NULL, -1, true, wcscmp(name, L"hidden") != 0, false);
    }
    CClientDC screen(&pc);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 200, 150);
    CBitmap* old = dc.SelectObject(&bitmap);
    // The parent is never shown, so painting is asked for directly, into a memory bitmap, and is
    // finished when SendMessage returns.
    pc.SendMessage(WM_PRINTCLIENT, (WPARAM)dc.GetSafeHdc(), PRF_CLIENT);
    // The bitmap is destroyed before the DC, in reverse order of declaration, and GDI does not
    // delete a bitmap that is still selected, so the old one goes back first.
    dc.SelectObject(old);
    // Two visible items of 19 + 1 + 80 + 1 = 101 pixels make 202, and 202 - 150 gives the limit of
    // 52. The strip comes last, after both pages.
    const std::vector<CString> expected = {L"background", L"frame a", L"extra",   L"caption",    L"content", L"frame b",
                                           L"extra",      L"caption", L"content", L"strip 0/52", L"thumb"};
    EXPECT_EQ(expected, pc.calls);
    pc.DestroyWindow();
    parent.DestroyWindow();
}

TEST(PageContainerWindow, ASubclassedControlKeepsOnlyTheLowStyleBits)
{
    // The window class must exist before CreateWindowEx can make a control of it, as a dialog
    // would from its template.
    ASSERT_TRUE(CExtPageContainerWnd::RegisterPageContainerClass());
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("dialog"), WS_POPUP, CRect(0, 0, 100, 100), NULL, 0));
    HWND control = ::CreateWindowEx(0, CExtPageContainerWnd::g_strClassName, _T(""), WS_CHILD | WS_VISIBLE | 0x1234, 0,
                                    0, 50, 50, parent.m_hWnd, NULL, NULL, NULL);
    ASSERT_NE(HWND(NULL), control);
    CExtPageContainerWnd pc;
    // Before it has a window the object holds the default style, so the value checked next can
    // only have come from the control.
    EXPECT_EQ(CExtPageContainerWnd::kDefaultStyle, pc.GetPageContainerStyle());
    ASSERT_TRUE(pc.SubclassWindow(control));
    EXPECT_EQ(0x1234u, pc.GetPageContainerStyle());
    // The low word is moved, not copied: it ends up in the container's style and is cleared in the
    // window's, while high bits such as WS_CHILD stay.
    EXPECT_EQ(0u, (DWORD)::GetWindowLong(control, GWL_STYLE) & 0xFFFF);
    EXPECT_TRUE((::GetWindowLong(control, GWL_STYLE) & WS_CHILD) != 0);
    parent.DestroyWindow();
}

TEST(PageContainerWindow, EitherTheWindowOrTheObjectMayGoFirst)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("owner"), WS_POPUP, CRect(0, 0, 100, 100), NULL, 0));
    for (bool windowFirst : {true, false})
    {
        // On the heap, so that the test decides when the object dies relative to its window.
        auto* pc = new CExtPageContainerWnd;
        ASSERT_TRUE(pc->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 80, 80), &parent, 2));
        HWND page = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD, 0, 0, 10, 10, pc->m_hWnd, NULL, NULL, NULL);
        ASSERT_NE(nullptr, pc->PageInsert(page, _T("p")));
        // Kept aside, because the object's own handle is cleared in one order and the object is
        // gone in the other.
        const HWND hwnd = pc->m_hWnd;
        if (windowFirst)
        {
            ::DestroyWindow(hwnd);
            EXPECT_EQ(0, pc->GetPageCount());
            // The window was destroyed through the system and not through the object, so the
            // object must notice by itself, drop its pages and let go of the handle.
            EXPECT_EQ(HWND(NULL), pc->GetSafeHwnd());
        }
        // In the second round the window is still alive here, so the destructor has to destroy it;
        // in the first it must do without one.
        delete pc;
        EXPECT_FALSE(::IsWindow(hwnd));
    }
    parent.DestroyWindow();
}

} // namespace
