// The spin button: halves, the buddy edit's layout and enabled state, the
// capture kept while a half is pressed, and deactivation clearing the state.
#include "ControlTestKit.h"
#include "ExtSpinWnd.h"
#include "PaintManager.h"

#include "paint/tests/PaintTestHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Notes the enabled flag of each half it is asked to paint and draws nothing, so the face behind
// the halves stays visible to the pixel check.
class CSpinRecorder : public CExtPaintManager
{
public:
    static inline std::vector<bool> s_enabled;
    void PaintSpinButton(CDC&, const RECT&, bool, bool, bool enabled, bool, bool, bool, bool, bool, CObject*,
                         LPARAM) override
    {
        s_enabled.push_back(enabled);
    }
};

class Spin : public testing::Test
{
protected:
    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CSpinRecorder);
        // The edit must exist before the spin button: UDS_AUTOBUDDY picks the previous window in
        // the z-order as the buddy.
        ASSERT_TRUE(CreateHostedEdit(m_host, m_edit));
    }
    void TearDown() override
    {
        m_host.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    // Left to each test, because the buddy styles have to be there when the control is created.
    void Create(DWORD style)
    {
        ASSERT_TRUE(m_spin.Create(WS_CHILD | WS_VISIBLE | style, CRect(120, 5, 140, 45), &m_host, 21));
    }
    CWnd m_host;
    CEdit m_edit;
    CExtSpinWnd m_spin;
};

TEST_F(Spin, HalvesSplitAcrossTheHeightOrWithUdsHorzTheWidth)
{
    Create(0);
    // The odd height shows who gets the spare row: 41 / 2 = 20 for the first half, 21 for the
    // second. The rectangle is passed in, so the real window size plays no part.
    CRect first, second, rc(0, 0, 20, 41);
    m_spin.GetButtonRects(first, second, &rc);
    EXPECT_EQ(CRect(0, 0, 20, 20), first);
    EXPECT_EQ(CRect(0, 20, 20, 41), second);
    // The same window now answers differently, so the direction is taken from the current style on
    // each call.
    m_spin.ModifyStyle(0, UDS_HORZ);
    m_spin.GetButtonRects(first, second, &rc);
    EXPECT_EQ(CRect(0, 0, 10, 41), first);
    EXPECT_EQ(CRect(10, 0, 20, 41), second);
}

TEST_F(Spin, ABuddyEditLendsItsFrameMarginsAndItsDisabledState)
{
    Create(UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT);
    ASSERT_TRUE(m_spin.IsBuddyEdit());
    CRect window, client;
    // Read back from the window because alignment to the buddy may move and resize it from its
    // creation rectangle.
    m_spin.GetWindowRect(&window);
    m_spin.GetClientRect(&client);
    RECT margins = g_PaintManagerHolder->GetSpinButtonMargins(true, false, false);
    // The margins are taken out of the client area, where the edit's frame continues around the
    // button.
    EXPECT_EQ(window.Width() - margins.left - margins.right, client.Width());
    EXPECT_EQ(window.Height() - margins.top - margins.bottom, client.Height());

    PaintDib dib(40, 60);
    // Drops what on-screen paints recorded, so exactly two entries, one for each half, are
    // expected from the print.
    CSpinRecorder::s_enabled.clear();
    m_spin.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    EXPECT_EQ((std::vector<bool>{true, true}), CSpinRecorder::s_enabled);
    // Only the edit is disabled; the spin button's own enabled state is left as it was.
    m_edit.EnableWindow(FALSE);
    CSpinRecorder::s_enabled.clear();
    m_spin.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    EXPECT_EQ((std::vector<bool>{false, false}), CSpinRecorder::s_enabled);
    // The face behind the halves follows the disabled buddy.
    EXPECT_EQ(g_PaintManagerHolder->GetColor(COLOR_BTNFACE, &m_spin), dib.Px(1, 1));
}

TEST_F(Spin, APressedHalfKeepsTheCaptureOutsideAndDeactivationClearsIt)
{
    Create(0);
    CRect first, second;
    m_spin.GetButtonRects(first, second);
    CPoint inside = first.CenterPoint();
    // Sent straight to the window, so the handler has finished on return and the real mouse isn't
    // involved.
    m_spin.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inside.x, inside.y));
    EXPECT_EQ(CExtSpinWnd::STATE_PRESSED_FIRST, m_spin.m_nState & CExtSpinWnd::STATE_PRESSED_FIRST);
    // (200, 200) is far outside the 20 x 40 button; neither the capture nor the pressed state may
    // be lost there.
    m_spin.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 200));
    EXPECT_EQ(m_spin.m_hWnd, ::GetCapture());
    EXPECT_NE(0, m_spin.m_nState & CExtSpinWnd::STATE_PRESSED_FIRST);
    // FALSE means that the application is being deactivated. No button-up message was sent, so the
    // cleared state and the released capture come from this message alone.
    m_spin.SendMessage(WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_EQ(0, m_spin.m_nState);
    EXPECT_NE(m_spin.m_hWnd, ::GetCapture());
}
} // namespace
