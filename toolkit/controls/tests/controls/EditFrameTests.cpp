// The themed edit's frame: hover and focus reach the paint manager, and one
// frame runs around an edit and its right-aligned auto-buddy up-down.
#include "ControlTestKit.h"
#include "ExtEdit.h"
#include "PaintManager.h"
#include "PaintRecords.h"

#include "paint/tests/PaintTestHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Checks what a themed edit hands to its paint manager when its non-client area is printed. A
// recording theme stores each frame record instead of drawing, and the fixture installs it before
// it creates the edit. The tests change the focus, a style or the neighbouring up-down, print
// again and compare the record. The last test goes the other way: it gives a hand-made record to a
// real theme and reads the pixels.
class CControlFrameRecorder : public CExtPaintManager
{
public:
    // Static because the fixture hands the theme object to the holder and keeps no pointer to it.
    static inline std::vector<CExtPaintManager::ControlFramePaintRec> s_frames;
    void PaintControlFrame(CDC&, ControlFramePaintRec& rec) override { s_frames.push_back(rec); }
};

class EditFrame : public testing::Test
{
protected:
    void SetUp() override
    {
        CControlFrameRecorder::s_frames.clear();
        g_PaintManagerHolder.InstallPaintManager(new CControlFrameRecorder);
        ASSERT_TRUE(CreateHostedEdit(m_host, m_edit));
    }
    void TearDown() override
    {
        // Destroying the host takes the child edit with it while the recording theme is still
        // installed.
        m_host.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    // Returns the first record of a fresh print. The reference points into the shared list, which
    // the next call clears, so use it before printing again.
    const CExtPaintManager::ControlFramePaintRec& PrintFrame()
    {
        PaintDib dib(200, 40);
        CControlFrameRecorder::s_frames.clear();
        m_edit.SendMessage(WM_PRINT, (WPARAM)dib.dc().GetSafeHdc(), PRF_NONCLIENT);
        EXPECT_FALSE(CControlFrameRecorder::s_frames.empty());
        // Gives the caller something to read when nothing was recorded; the expectation above has
        // already failed the test by then.
        static CExtPaintManager::ControlFramePaintRec none(NULL, CRect(), false, false, false, false);
        return CControlFrameRecorder::s_frames.empty() ? none : CControlFrameRecorder::s_frames.front();
    }
    CWnd m_host;
    CExtEdit m_edit;
};

TEST_F(EditFrame, FocusHoverAndReadOnlyReachTheFrame)
{
    EXPECT_FALSE(PrintFrame().focused);
    m_edit.SetFocus();
    EXPECT_TRUE(PrintFrame().focused);
    EXPECT_TRUE(PrintFrame().enabled);
    // Sets the hover flag directly, so the test does not depend on where the mouse is.
    m_edit.m_nEdFlags |= CExtEdit::ED_HOVER;
    m_edit.SetReadOnly(TRUE);
    EXPECT_TRUE(PrintFrame().hover);
    EXPECT_TRUE(PrintFrame().readOnly);
    m_edit.EnableWindow(FALSE);
    EXPECT_FALSE(PrintFrame().enabled);
    EXPECT_EQ(CRect(0, 0, 100, 22), CRect(PrintFrame().bounds));
}

TEST_F(EditFrame, OneFrameRunsAroundTheEditAndItsRightAlignedUpDown)
{
    CWnd spin;
    // An auto-buddy up-down attaches itself to the window before it in z-order, here the edit. It
    // takes its size from that buddy and narrows it to make room, so an empty rectangle is enough.
    ASSERT_TRUE(spin.CreateEx(0, UPDOWN_CLASS, NULL,
                              WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT,
                              CRect(0, 0, 0, 0), &m_host, 21));
    ASSERT_EQ(spin.m_hWnd, ExtEditBuddyUpDown(m_edit.m_hWnd));
    CRect spinClient;
    spin.GetClientRect(&spinClient);
    ASSERT_GT(spinClient.Width(), 0);
    CRect edit;
    m_edit.GetWindowRect(&edit);
    // The frame starts at the edit's own corner and spans both windows: an edit of 84 pixels
    // beside a spin of 16 needs a frame 100 wide.
    EXPECT_EQ(CRect(0, 0, edit.Width() + spinClient.Width(), edit.Height()), CRect(PrintFrame().bounds));
    // Not an auto-buddy: no shared frame.
    spin.ModifyStyle(UDS_AUTOBUDDY, 0);
    EXPECT_EQ(NULL, ExtEditBuddyUpDown(m_edit.m_hWnd));
}

TEST_F(EditFrame, TheFramesInnerRingTakesTheEditsOwnBackground)
{
    ReadyTheme<CExtPaintManagerXP> pm;
    CExtPaintManager::ControlFramePaintRec rec(&m_edit, CRect(0, 0, 100, 22), false, true, false, false);
    PaintDib plain(100, 22);
    pm.PaintControlFrame(plain.dc(), rec);
    // Shows that the ring does not have this colour by default; otherwise the checks below would
    // prove nothing.
    ASSERT_NE(RGB(10, 200, 30), plain.Px(1, 11));
    m_edit.SetBkColor(RGB(10, 200, 30));
    PaintDib own(100, 22);
    pm.PaintControlFrame(own.dc(), rec);
    EXPECT_EQ(RGB(10, 200, 30), own.Px(1, 11));
    EXPECT_EQ(RGB(10, 200, 30), own.Px(50, 1));
}
} // namespace
