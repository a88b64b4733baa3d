// Themed scroll bars pressed with real mouse input (the tracking loop reads
// the button state, which posted messages do not set): the codes the parent
// receives for arrows, page areas and thumb drags, and what the parent sees
// of the bar while the loop runs.
#include <gtest/gtest.h>

#include <vector>

#include "ExtScrollBar.h"
#include "InputScript.h"
#include "menus/PopupMenuSite.h"
#include "menus/PopupTipWnd.h"
#include "paint/PaintManager.h"

namespace
{
using namespace zvscrolltest;

struct Code
{
    UINT code;
    int pos;
    int trackPos;  // SIF_TRACKPOS read back during the notification
    bool dragging; // the capture window answers as a bar dragging its thumb
    bool tipShown;
};

class CCodeParent : public CWnd
{
public:
    std::vector<Code> m_codes;
    CScrollBar* m_bar = NULL;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_HSCROLL || message == WM_VSCROLL)
        {
            SCROLLINFO si = {sizeof(si), SIF_TRACKPOS};
            ::GetScrollInfo((HWND)lParam, SB_CTL, &si);
            CExtPopupMenuTipWnd* tip = g_PopupMenuSite.PeekTipWnd();
            m_codes.push_back({(UINT)LOWORD(wParam), (int)(short)HIWORD(wParam), si.nTrackPos,
                               CExtScrollBar::IsThumbTrackingWindow(::GetCapture()),
                               tip != NULL && tip->GetSafeHwnd() != NULL && tip->IsWindowVisible()});
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ScrollBarInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(CS_DBLCLKS), _T("bars"), WS_POPUP | WS_VISIBLE,
                                      100, 100, 400, 100, NULL, NULL));
        ASSERT_TRUE(m_bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 340, 20), &m_parent, 1));
        SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 0, 0};
        m_bar.SetScrollInfo(&si, TRUE);
        m_parent.SetForegroundWindow();
        m_parent.UpdateWindow();
    }
    void TearDown() override
    {
        if (m_parent.GetSafeHwnd() != NULL)
            m_parent.DestroyWindow();
    }
    POINT PartCentre(int part)
    {
        CExtPaintManager::PAINTSCROLLBARDATA data(&m_bar);
        CRect r = data.GetAreaRect(part);
        POINT p = r.CenterPoint();
        m_bar.ClientToScreen(&p);
        return p;
    }
    CCodeParent m_parent;
    CExtScrollBar m_bar;
};

TEST_F(ScrollBarInputTest, HeldArrowStepsAtOnceThenOnTicksAndEndsWithThePosition)
{
    const POINT arrow = PartCentre(CExtPaintManager::PAINTSCROLLBARDATA::kSecondButton);
    Press(arrow, {[] {}, [] {}, [] {}}, arrow);
    const std::vector<Code>& c = m_parent.m_codes;
    ASSERT_GE(c.size(), 5u);
    // Each step: the line code, then the tracking position; one final position.
    for (size_t i = 0; i + 1 < c.size(); i += 2)
    {
        EXPECT_EQ((UINT)SB_LINEDOWN, c[i].code) << i;
        EXPECT_EQ((UINT)SB_THUMBTRACK, c[i + 1].code) << i;
        EXPECT_EQ((int)(i / 2 + 1), c[i + 1].pos) << i;
    }
    EXPECT_GE(c.size() / 2, 3u); // the press and at least two timer ticks
    EXPECT_EQ((UINT)SB_THUMBPOSITION, c.back().code);
    EXPECT_EQ(m_bar.GetScrollPos(), c.back().pos);
    EXPECT_EQ((int)(c.size() / 2), c.back().pos);
    // Released over the bar: the press is over, hover tracking may go on.
    EXPECT_EQ(0, m_bar.m_nStateFlags & (CExtScrollBar::SBS_PRESSED | CExtScrollBar::SBS_TRACKING));
}

TEST_F(ScrollBarInputTest, HeldPageAreaStopsOnceTheThumbReachesTheCursor)
{
    CExtPaintManager::PAINTSCROLLBARDATA data(&m_bar);
    CRect thumb = data.GetAreaRect(CExtPaintManager::PAINTSCROLLBARDATA::kThumb);
    POINT nearThumb = {thumb.right + thumb.Width() / 2, thumb.CenterPoint().y};
    m_bar.ClientToScreen(&nearThumb);
    bool outside = false;
    Press(nearThumb, {[] {}, [] {}, [] {}, [&] { outside = (m_bar.m_nStateFlags & 2) != 0; }}, nearThumb);
    int pages = 0;
    for (const Code& c : m_parent.m_codes)
        pages += c.code == SB_PAGEDOWN;
    EXPECT_EQ(1, pages);
    EXPECT_TRUE(outside);
    EXPECT_EQ(10, m_bar.GetScrollPos());
}

TEST_F(ScrollBarInputTest, ThumbDragReportsItsTrackingPositionAndKeepsTheTip)
{
    m_bar.m_nFlagsB |= CExtScrollBar::SBB_TIPS | CExtScrollBar::SBB_TIPS_PRESSED;
    m_bar.m_strTipThumb = _T("Drag");
    const POINT thumb = PartCentre(CExtPaintManager::PAINTSCROLLBARDATA::kThumb);
    const POINT moved = {thumb.x + 60, thumb.y};
    Press(thumb, {[&] { MouseAt(moved, 0); }, [] {}}, moved);
    const std::vector<Code>& c = m_parent.m_codes;
    ASSERT_GE(c.size(), 2u);
    for (size_t i = 0; i + 1 < c.size(); ++i)
    {
        EXPECT_EQ((UINT)SB_THUMBTRACK, c[i].code);
        EXPECT_EQ(c[i].pos, c[i].trackPos);
        EXPECT_TRUE(c[i].dragging);
        EXPECT_TRUE(c[i].tipShown);
    }
    EXPECT_EQ((UINT)SB_THUMBPOSITION, c.back().code);
    EXPECT_GT(c.back().pos, 10);
    EXPECT_EQ(c[c.size() - 2].pos, c.back().pos);
    EXPECT_EQ(c.back().pos, m_bar.GetScrollPos());
    EXPECT_FALSE(CExtScrollBar::IsThumbTrackingWindow(m_bar.m_hWnd));
}

// Input queued faster than the bar runs its loop (a quick click or drag):
// by the time the loop reads it the button is long up, yet each press still
// counts as the user made it.
TEST_F(ScrollBarInputTest, QueuedClickAndDragCountAsTheUserMadeThem)
{
    CExtPaintManager::PAINTSCROLLBARDATA data(&m_bar);
    CRect thumb = data.GetAreaRect(CExtPaintManager::PAINTSCROLLBARDATA::kThumb);
    POINT track = {thumb.right + thumb.Width(), thumb.CenterPoint().y};
    m_bar.ClientToScreen(&track);
    auto queue = [this](std::vector<std::pair<POINT, DWORD>> input)
    {
        m_parent.m_codes.clear();
        for (const auto& in : input)
            MouseAt(in.first, in.second);
        const DWORD start = ::GetTickCount();
        while ((m_parent.m_codes.empty() || m_parent.m_codes.back().code != SB_THUMBPOSITION) &&
               ::GetTickCount() - start < 5000)
            PumpFor(10);
    };
    queue({{track, 0}, {track, MOUSEEVENTF_LEFTDOWN}, {track, MOUSEEVENTF_LEFTUP}});
    ASSERT_FALSE(m_parent.m_codes.empty());
    EXPECT_EQ((UINT)SB_PAGEDOWN, m_parent.m_codes.front().code) << "a click on the track";
    EXPECT_EQ(10, m_bar.GetScrollPos());

    const POINT grip = PartCentre(CExtPaintManager::PAINTSCROLLBARDATA::kThumb);
    const POINT half = {grip.x + 30, grip.y}, moved = {grip.x + 60, grip.y};
    queue({{grip, 0}, {grip, MOUSEEVENTF_LEFTDOWN}, {half, 0}, {moved, MOUSEEVENTF_LEFTUP}});
    EXPECT_GT(m_bar.GetScrollPos(), 20) << "a drag of the thumb";
    ASSERT_FALSE(m_parent.m_codes.empty());
    EXPECT_EQ(m_bar.GetScrollPos(), m_parent.m_codes.back().pos);
}
} // namespace
