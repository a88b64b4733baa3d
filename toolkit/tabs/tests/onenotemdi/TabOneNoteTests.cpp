// The OneNote strip: colour pairs, the slanted first and selected tabs and the
// content colour, and the OneNote page container's page background.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "ExtTabOneNoteWnd.h"
#include "ExtTabPageContainerOneNoteWnd.h"
#include "OneNoteMdiTestUtil.h"
#include "PaintManager.h"
#include "PaintRecords.h"

namespace
{
const COLORREF kRed = RGB(200, 0, 0), kGreen = RGB(0, 160, 0), kBlue = RGB(0, 0, 190);

struct OneNoteStrip : ::testing::Test
{
    CWnd parent;
    CExtTabOneNoteWnd strip;
    void SetUp() override
    {
        ExtToolkitStartUp();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("onenote"), WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 600, 120), NULL, 0));
        ASSERT_TRUE(strip.Create(&parent, CRect(0, 0, 500, 100), 100));
    }
    void TearDown() override
    {
        strip.DestroyWindow();
        parent.DestroyWindow();
    }
};
} // namespace

TEST_F(OneNoteStrip, DefaultColoursTakeThePairsInTurnAndWrapAfterSeven)
{
    const COLORREF expected[8][2] = {
        {RGB(221, 230, 247), RGB(138, 168, 228)}, {RGB(255, 244, 213), RGB(255, 216, 105)},
        {RGB(234, 240, 226), RGB(183, 201, 151)}, {RGB(249, 225, 226), RGB(238, 149, 151)},
        {RGB(234, 227, 245), RGB(180, 158, 222)}, {RGB(224, 236, 232), RGB(145, 186, 174)},
        {RGB(252, 233, 217), RGB(246, 176, 120)}, {RGB(221, 230, 247), RGB(138, 168, 228)},
    };
    for (int i = 0; i < 8; ++i)
    {
        // Either colour -1 takes the table's pair for both.
        auto* item =
            strip.ItemInsert(_T("t"), CExtCmdIcon(), 0, -1, 0, i == 3 ? kRed : COLORREF(-1), COLORREF(-1), false);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_clrFirst, expected[i][0]) << i;
        EXPECT_EQ(item->m_clrSecond, expected[i][1]) << i;
    }
    // Explicit colours keep the counter; a plain insertion (a page container's) takes the next pair.
    auto* given = strip.ItemInsert(_T("g"), CExtCmdIcon(), 0, -1, 0, kRed, kBlue, false);
    EXPECT_EQ(given->m_clrSecond, kBlue);
    EXPECT_EQ(strip.GetColorCounter(), 8);
    strip.ItemInsert(_T("p"));
    EXPECT_EQ(strip.ItemGetOneNote(9)->m_clrSecond, expected[1][1]);
    // A moved item keeps its colours.
    ASSERT_TRUE(strip.ItemMove(8, 0));
    EXPECT_EQ(strip.ItemGetOneNote(0)->m_clrFirst, kRed);
    EXPECT_EQ(strip.ItemGetOneNote(0)->m_clrSecond, kBlue);
    EXPECT_EQ(strip.GetColorCounter(), 9);

    COLORREF face1 = 0, face2 = 0;
    CExtTabOneNoteWnd::GetDefaultColors(-1, face1, face2);
    EXPECT_EQ(face1, g_PaintManagerHolder.GetPaintManager()->GetColor(COLOR_BTNFACE));
    EXPECT_EQ(face2, face1);
}

TEST_F(OneNoteStrip, ItemColoursAreTheItemsUnlessHoveredAndEnabled)
{
    strip.ItemInsert(_T("a"), CExtCmdIcon(), 0, -1, 0, kRed, kBlue, false);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    struct Case
    {
        bool hover, enabled;
        bool itemColours;
    } cases[] = {{false, true, true}, {false, false, true}, {true, false, true}, {true, true, false}};
    for (const Case& c : cases)
    {
        COLORREF f1, f2, g1, g2, t;
        pm->GetTabOneNoteItemColors(true, c.hover, c.enabled, f1, f2, g1, g2, t);
        COLORREF o1 = 1, o2 = 1, text = 1;
        strip.GetItemColors(0, true, c.hover, c.enabled, NULL, NULL, &o1, &o2, &text);
        EXPECT_EQ(o1, c.itemColours ? kRed : g1) << c.hover << c.enabled;
        EXPECT_EQ(o2, c.itemColours ? kBlue : g2) << c.hover << c.enabled;
        EXPECT_EQ(text, t);
    }
}

TEST_F(OneNoteStrip, TheFirstTabIsLongerAndSlantedAndTheSelectedOneOverlapsItsNeighbour)
{
    strip.ItemInsert(_T("same"), CExtCmdIcon(), 0, -1, 0, kRed, kRed, false);
    strip.ItemInsert(_T("same"), CExtCmdIcon(), 0, -1, 0, kGreen, kGreen, false);
    strip.ItemInsert(_T("same"), CExtCmdIcon(), 0, -1, 0, kBlue, kBlue, false);
    strip.SetSelection(0);
    strip.UpdateTabWnd(false);
    ASSERT_TRUE(strip.RecalcLayout());
    const CRect r0 = strip.GetItemClientRect(strip.ItemGet(0)), r1 = strip.GetItemClientRect(strip.ItemGet(1)),
                r2 = strip.GetItemClientRect(strip.ItemGet(2));
    EXPECT_EQ(r0.Width() - r1.Width(), 16);
    EXPECT_EQ(r0.Height(), 19);
    EXPECT_EQ(r1.Height(), 19);

    // Pixels two rows above the tabs' lower edge, inside the slants.
    const int y = r0.bottom - 2;
    CRect client;
    strip.GetClientRect(&client);
    {
        PaintDib dib(client.Width(), client.Height());
        strip.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
        // The first tab's slant starts 16 pixels before its text area.
        EXPECT_EQ(dib.Px(r0.left + 5, y), kRed);
        // Unselected later tabs have a straight leading edge: the left neighbour shows before it.
        EXPECT_EQ(dib.Px(r2.left - 8, y), kGreen);
        // The content below the strip takes the selected tab's second colour.
        EXPECT_EQ(dib.Px(client.CenterPoint().x, client.bottom - 3), kRed);
    }
    strip.SetSelection(2);
    strip.UpdateTabWnd(false);
    ASSERT_TRUE(strip.RecalcLayout());
    ASSERT_EQ(strip.GetItemClientRect(strip.ItemGet(2)), r2);
    PaintDib dib(client.Width(), client.Height());
    strip.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    // The selected tab shows its whole slant over its left neighbour.
    EXPECT_EQ(dib.Px(r2.left - 8, y), kBlue);
    EXPECT_EQ(dib.Px(client.CenterPoint().x, client.bottom - 3), kBlue);
}

TEST_F(OneNoteStrip, BothOutlinesStayWholeAroundTheFillOnEverySide)
{
    strip.ItemInsert(_T(""), CExtCmdIcon(), 0, -1, 0, kGreen, kGreen, false);
    strip.ItemInsert(_T(""), CExtCmdIcon(), 0, -1, 0, kRed, kRed, false);
    strip.SetSelection(1);
    COLORREF frame1, frame2;
    strip.GetItemColors(1, true, false, true, &frame1, &frame2, NULL, NULL, NULL);
    ASSERT_NE(frame1, kRed);
    ASSERT_NE(frame2, kRed);
    // Room for both tabs along a vertical strip too.
    strip.MoveWindow(0, 0, 300, 300);
    CRect client;
    strip.GetClientRect(&client);
    for (int orientation = 0; orientation < 4; ++orientation)
    {
        SCOPED_TRACE(orientation);
        strip.SetOrientation(orientation);
        strip.UpdateTabWnd(false);
        ASSERT_TRUE(strip.RecalcLayout());
        const CRect rc = strip.GetItemClientRect(strip.ItemGet(1));
        const bool horizontal = orientation <= 1, nearSide = orientation == 0 || orientation == 2;
        // Along (a) and across (c) the strip, as the outlines are built.
        const int E = (horizontal ? rc.left : rc.top) + 1, R = horizontal ? rc.right : rc.bottom;
        const int T = horizontal ? rc.top : rc.left, B = horizontal ? rc.bottom : rc.right;
        PaintDib dib(client.Width(), client.Height());
        strip.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
        auto at = [&](int a, int c) { return horizontal ? dib.Px(a, c) : dib.Px(c, a); };
        // Outer, inner, then fill: across the far edge and along the far end.
        const int midA = (E + 5 + R) / 2, midC = (T + B) / 2;
        const int edge = nearSide ? T : B, inward = nearSide ? 1 : -1;
        EXPECT_EQ(at(midA, edge), frame2);
        EXPECT_EQ(at(midA, edge + inward), frame1);
        EXPECT_EQ(at(midA, edge + 2 * inward), kRed);
        const int end = nearSide ? R + 1 : R;
        EXPECT_EQ(at(end, midC), frame2);
        EXPECT_EQ(at(end - 1, midC), frame1);
        EXPECT_EQ(at(end - 2, midC), kRed);
    }
}

namespace
{
// A page container with two pages; the page background record is sent as a
// painting window would send it.
struct OneNoteContainer : ::testing::Test
{
    CWnd parent;
    CExtTabPageContainerOneNoteWnd* container = nullptr;
    CWnd pages[2];
    void SetUp() override
    {
        ExtToolkitStartUp();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("container"), WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 400, 300), NULL, 0));
        container = new CExtTabPageContainerOneNoteWnd;
        ASSERT_TRUE(container->Create(&parent, CRect(0, 0, 400, 300)));
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(pages[i].Create(AfxRegisterWndClass(0), _T("page"), WS_CHILD, CRect(0, 0, 10, 10), container,
                                        0x300 + i));
            CExtCmdIcon none;
            ASSERT_TRUE(container->PageInsert(&pages[i], none, _T("page"), -1, i == 1, i == 0 ? kRed : kGreen,
                                              i == 0 ? kBlue : RGB(10, 20, 30)));
        }
        container->SelectPage(1);
        PumpPending();
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        delete container;
    }
    // Sends the record for `window` into a DIB of its client size.
    bool Paint(CWnd* window, PaintDib& dib)
    {
        CExtPaintManager::InheritedBackgroundPaintRec rec(true, &dib.dc(), window, NULL, 0);
        return rec.Notify();
    }
};
} // namespace

TEST_F(OneNoteContainer, PagesTakeTheSelectedTabsColourFlatOrAsAGradient)
{
    CRect page;
    pages[1].GetClientRect(&page);
    ASSERT_FALSE(page.IsRectEmpty());
    {
        // Off unless asked for.
        PaintDib dib(page.Width(), page.Height());
        EXPECT_FALSE(Paint(&pages[1], dib));
    }
    container->m_nOneNoteFlags = CExtTabPageContainerOneNoteWnd::kPaintPageBackground;
    {
        PaintDib dib(page.Width(), page.Height());
        EXPECT_TRUE(Paint(&pages[1], dib));
        EXPECT_EQ(dib.Px(page.Width() / 2, page.Height() / 2), RGB(10, 20, 30));
    }
    container->m_nOneNoteFlags |= CExtTabPageContainerOneNoteWnd::kGradientBackground;
    {
        // The strip is at the bottom: the second colour lies there, the first at the top.
        ASSERT_EQ(container->GetOrientation(), 1);
        PaintDib dib(page.Width(), page.Height());
        EXPECT_TRUE(Paint(&pages[1], dib));
        // The gradient spans the container, strip included: the page's top is the far end.
        EXPECT_TRUE(Near(dib.Px(5, 0), kGreen, 3));
        EXPECT_LT(GetGValue(dib.Px(5, page.Height() - 1)), 60);
    }
    // Neither the container nor its strip is painted by it.
    for (CWnd* own : {(CWnd*)container, (CWnd*)container->GetSafeTabWindow()})
    {
        PaintDib dib(8, 8);
        EXPECT_FALSE(Paint(own, dib));
    }
}
