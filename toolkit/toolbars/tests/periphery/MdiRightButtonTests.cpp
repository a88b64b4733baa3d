// The menu bar's MDI right button at the bar's far edge, its boxes as the
// paint manager is asked to draw them, and the child's caption clicks.
#include <vector>

#include "PaintManager.h"
#include "PaintRecords.h"
#include "PeripheryMdiFrame.h"

namespace
{
class CRecordingBoxTheme : public CExtPaintManager
{
public:
    struct Box
    {
        int command;
        CRect rect;
        bool enabled, transparent;
    };
    std::vector<Box> m_boxes;
    void PaintPushButton(CDC&, PushButtonPaintRec& rec) override
    {
        m_boxes.push_back({rec.sysCommandId, rec.bounds, rec.enabled, rec.transparent});
    }
};

int FarSide(const CRect& rc, bool horz)
{
    return horz ? rc.right : rc.bottom;
}
} // namespace

TEST(MdiRightButton, GoesToTheBarsFarEdgeAndEndsTheRow)
{
    struct Case
    {
        UINT dockBar;
        bool horz;
    } cases[] = {{AFX_IDW_DOCKBAR_TOP, true}, {AFX_IDW_DOCKBAR_LEFT, false}};
    for (const Case& c : cases)
    {
        MdiMenuFrame f(c.dockBar);
        CMDIChildWnd* child = f.NewChild();
        f.Maximize(child);
        f.Sync();
        f.frame->RecalcLayout();
        PumpPending();
        CExtBarMdiRightButton* right = f.Right();
        ASSERT_NE(right, nullptr);
        const CRect rc = right->Rect();
        CRect client;
        f.bar->GetClientRect(&client);
        // No other button lies beyond it.
        for (int i = 0; i < f.bar->GetButtonsCount(); ++i)
        {
            CExtBarButton* other = f.bar->GetButtonPtr(i);
            if (other != right && other->IsVisible() && !other->Rect().IsRectEmpty())
            {
                EXPECT_LE(FarSide(other->Rect(), c.horz), FarSide(rc, c.horz) - (c.horz ? rc.Width() : rc.Height()))
                    << c.dockBar << " button " << i;
            }
        }
        // One pixel stays free at the far edge, unless a chevron follows it.
        CExtBarButton* expand = (CExtBarButton*)f.bar->GetContentExpandButton();
        const bool expandFollows = expand != nullptr && expand->IsVisible() &&
                                   f.bar->FindButtonIndex(expand) == f.bar->FindButtonIndex(right) + 1;
        if (!expandFollows)
        {
            EXPECT_EQ(FarSide(rc, c.horz), FarSide(client, c.horz) - 1) << c.dockBar;
        }
    }
}

TEST(MdiRightButton, PaintsEachBoxWithItsSystemCommandInOrder)
{
    MdiMenuFrame f;
    CMDIChildWnd* child = f.NewChild(WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW);
    child->ModifyStyle(0, WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    f.Maximize(child);
    f.Sync();
    CExtBarMdiRightButton* right = f.Right();
    ASSERT_NE(right, nullptr);
    MDI_BUTTONS_LAYOUT layout;
    ASSERT_TRUE(right->GetLayout(layout, true));

    CRecordingBoxTheme* theme = new CRecordingBoxTheme;
    g_PaintManagerHolder.InstallPaintManager(theme);
    {
        CClientDC dc(f.bar);
        // Only this paint counts: the bar may repaint itself for the new
        // theme, or for a hover update, before it.
        theme->m_boxes.clear();
        right->PaintButton(dc, false, false, false);
    }
    const std::vector<CRecordingBoxTheme::Box> boxes = theme->m_boxes;
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);

    ASSERT_EQ(boxes.size(), 3u);
    const struct
    {
        int command;
        const RECT& rect;
    } expected[] = {{SC_MINIMIZE, layout.m_rcMinimize}, {SC_RESTORE, layout.m_rcRestore}, {SC_CLOSE, layout.m_rcClose}};
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        EXPECT_EQ(boxes[i].command, expected[i].command) << i;
        EXPECT_EQ(boxes[i].rect, CRect(expected[i].rect)) << i;
        EXPECT_TRUE(boxes[i].enabled);
        // Neither hot nor pressed: drawn over the bar's background.
        EXPECT_TRUE(boxes[i].transparent);
    }
    // The boxes are one box width plus 2 apart, inside the button.
    EXPECT_EQ(boxes[1].rect.left - boxes[0].rect.left, layout.m_nBoxWidth + 2);
    EXPECT_TRUE(CRect().IntersectRect(boxes[2].rect, right->Rect()));
}

TEST(MdiRightButton, CaptionClicksOfTheChildAreTheBarsWhenItOwnsTheSystemMenu)
{
    MdiMenuFrame f;
    CMDIChildWnd* child = f.NewChild();
    f.bar->SyncActiveChildHook();
    PumpPending();
    struct Case
    {
        UINT message;
        WPARAM hit;
        BYTE optionsB;
        bool swallowed; // the child's own handling never runs
    } cases[] = {
        // A press on the system-menu icon is the bar's only when it shows the child's menu itself.
        {WM_NCLBUTTONDOWN, HTSYSMENU, CExtMenuControlBar::kOptBChildSysMenu, true},
        {WM_NCLBUTTONDOWN, HTSYSMENU, 0, false},
        {WM_NCRBUTTONDOWN, HTSYSMENU, 0, false},
        // A release on the caption of a child that is not minimised is the child's.
        {WM_NCLBUTTONUP, HTCAPTION, CExtMenuControlBar::kOptBChildSysMenu, false},
    };
    for (const Case& c : cases)
    {
        f.bar->m_nOptionsB = c.optionsB;
        LRESULT result = 1;
        WPARAM w = c.hit;
        LPARAM l = 0;
        EXPECT_EQ(f.bar->OnHookWndMsg(result, child->m_hWnd, c.message, w, l), c.swallowed)
            << std::hex << c.message << " " << c.hit;
        if (c.swallowed)
        {
            EXPECT_EQ(result, 0);
        }
    }
}

TEST(MdiMenuBar, TakesTheDocumentMenuFromTheMdiClientAndHooksTheActiveChild)
{
    MdiMenuFrame f;
    ASSERT_TRUE(f.bar->IsMdiMode());
    CMDIChildWnd* first = f.NewChild();
    CMDIChildWnd* second = f.NewChild();
    PumpPending();
    EXPECT_EQ(f.bar->m_hWndHooked, second->m_hWnd);
    EXPECT_TRUE(f.bar->IsWindowHooked(second->m_hWnd));

    CMenu doc;
    ASSERT_TRUE(doc.CreateMenu());
    doc.AppendMenu(MF_STRING, 0x9101, _T("&Trip"));
    doc.AppendMenu(MF_STRING, 0x9102, _T("&Log"));
    ::SendMessage(f.frame->m_hWndMDIClient, WM_MDISETMENU, (WPARAM)doc.GetSafeHmenu(), 0);
    PumpPending();
    // The bar shows the document menu; the frame itself keeps no menu.
    ASSERT_NE(f.bar->GetCurrentMenu(), nullptr);
    EXPECT_EQ(f.bar->GetCurrentMenu()->GetSafeHmenu(), doc.GetSafeHmenu());
    EXPECT_EQ(::GetMenu(f.frame->m_hWnd), (HMENU)NULL);
    doc.Detach(); // the bar owns it now

    first->MDIActivate();
    PumpPending();
    EXPECT_EQ(f.bar->m_hWndHooked, first->m_hWnd);
    EXPECT_FALSE(f.bar->IsWindowHooked(second->m_hWnd));
}

TEST(MdiMenuBar, AHiddenActiveChildCountsUnlessItIsPseudoInactive)
{
    MdiMenuFrame f;
    CMDIChildWnd* child = f.NewChild();
    ASSERT_EQ(child->m_hWnd, f.bar->GetActiveMdiChild());
    child->ModifyStyle(WS_VISIBLE, 0);
    EXPECT_EQ(child->m_hWnd, f.bar->GetActiveMdiChild());
    child->m_bPseudoInactive = TRUE;
    EXPECT_EQ((HWND)NULL, f.bar->GetActiveMdiChild());
    child->m_bPseudoInactive = FALSE;
}

TEST(MdiMenuBar, AFrameChangeOfAMaximisedChildAsksForARebuildOnlyWithoutItsDocumentButton)
{
    MdiMenuFrame f;
    CMDIChildWnd* child = f.NewChild();
    f.Maximize(child);
    f.Sync();
    PumpPending();
    ASSERT_NE(f.Doc(), nullptr);
    const BYTE pending = CExtMenuControlBar::kOptUpdatePending;
    ASSERT_EQ(0, f.bar->m_nOptionsA & pending);
    const UINT frameChange = SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    child->SetWindowPos(NULL, 0, 0, 0, 0, frameChange);
    EXPECT_EQ(0, f.bar->m_nOptionsA & pending);
    f.bar->RemoveAllButtons();
    child->SetWindowPos(NULL, 0, 0, 0, 0, frameChange);
    EXPECT_NE(0, f.bar->m_nOptionsA & pending);
    PumpPending();
}
