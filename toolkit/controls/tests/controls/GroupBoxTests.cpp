// The group box: caption placement, the frame styles and the caption cut
// into the top line (pixels), and siblings on the box left unpainted.
#include "ExtGroupBox.h"
#include "PaintManager.h"

#include "paint/tests/PaintTestHarness.h"

#include <gtest/gtest.h>

namespace
{
TEST(GroupBox, TheCaptionKeepsNinePixelInsetsAndFollowsTheAlignment)
{
    const CRect box(0, 0, 200, 100);
    struct Case
    {
        int align, width;
        CRect expected;
    } cases[] = {
        {CExtGroupBox::ALIGN_LEFT, 50, CRect(9, 0, 59, 13)},
        {CExtGroupBox::ALIGN_RIGHT, 50, CRect(141, 0, 191, 13)},
        {CExtGroupBox::ALIGN_CENTER, 50, CRect(75, 0, 125, 13)},
        {CExtGroupBox::ALIGN_CENTER, 400, CRect(9, 0, 191, 13)}, // too long: cut, insets kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CExtGroupBox::CaptionRect(box, c.align, c.width, 13)) << c.align << " " << c.width;
}

class GroupBoxes : public testing::Test
{
protected:
    static constexpr COLORREF kFrame = RGB(250, 0, 0), kPaper = RGB(1, 2, 3);
    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_POPUP | WS_VISIBLE, 10, 10, 300, 200,
                                    NULL, NULL));
        // Created first, so it lies above the group box.
        ASSERT_TRUE(m_button.Create(_T("On top"), WS_CHILD | WS_VISIBLE, CRect(40, 40, 100, 60), &m_host, 31));
        ASSERT_TRUE(m_box.Create(_T(""), WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(10, 10, 210, 110), &m_host, 30));
        m_box.SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
        m_box.m_nFrameStyle = CExtGroupBox::FRAME_FLAT;
        m_box.m_clrFrame = kFrame;
    }
    void TearDown() override
    {
        m_host.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    void Print(PaintDib& dib)
    {
        dib.Fill(kPaper);
        m_box.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    }
    CWnd m_host;
    CButton m_button;
    CExtGroupBox m_box;
};

TEST_F(GroupBoxes, WithoutTextTheFrameStartsSixPixelsDownAndASiblingOnTopIsLeftAlone)
{
    PaintDib dib(200, 100);
    Print(dib);
    EXPECT_EQ(kFrame, dib.Px(100, 6));
    EXPECT_NE(kFrame, dib.Px(100, 5));
    EXPECT_EQ(kFrame, dib.Px(0, 50));
    EXPECT_EQ(kPaper, dib.Px(50, 40)); // under the button (30..90, 30..50 in the box)
    EXPECT_NE(kPaper, dib.Px(150, 50));
}

TEST_F(GroupBoxes, AControlListedAfterTheBoxAndWhollyOnItKeepsItsPixels)
{
    // As a dialog template makes them: the box first, then what lies on it.
    CButton inside, across;
    ASSERT_TRUE(inside.Create(_T("Inside"), WS_CHILD | WS_VISIBLE, CRect(120, 70, 180, 90), &m_host, 32));
    ASSERT_TRUE(across.Create(_T("Across"), WS_CHILD | WS_VISIBLE, CRect(190, 20, 250, 40), &m_host, 33));
    PaintDib dib(200, 100);
    Print(dib);
    EXPECT_EQ(kPaper, dib.Px(110, 60)); // under the later button (110..170, 60..80 in the box)
    EXPECT_EQ(kPaper, dib.Px(169, 79));
    EXPECT_NE(kPaper, dib.Px(109, 60)); // just beside it
    EXPECT_NE(kPaper, dib.Px(110, 81));
    // A later control that reaches past the box lies beneath it: the frame is drawn over it.
    EXPECT_EQ(kFrame, dib.Px(199, 30));
    EXPECT_EQ(kPaper, dib.Px(50, 40)); // the earlier one stays cut out
}

TEST_F(GroupBoxes, TheCaptionIsCutIntoTheTopLine)
{
    m_box.SetWindowText(_T("Trips"));
    CClientDC measure(&m_box);
    CFont* old = measure.SelectObject(CFont::FromHandle(m_box.QueryFont()));
    CSize text = measure.GetTextExtent(_T("Trips"));
    measure.SelectObject(old);
    PaintDib dib(200, 100);
    Print(dib);
    int line = -1; // the top line lies half a text height down
    for (int y = 0; y < text.cy && line < 0; ++y)
        line = dib.Px(3, y) == kFrame ? y : -1;
    ASSERT_GE(line, text.cy / 2 - 1);
    EXPECT_LE(line, text.cy / 2 + 1);
    EXPECT_NE(kFrame, dib.Px(9 + text.cx / 2, line)); // the caption's place
    EXPECT_EQ(kFrame, dib.Px(9 + text.cx + 5, line));
}

TEST_F(GroupBoxes, TheCaptionBarStyleShowsItsTextInTheWindowColourOnAnEighteenPixelBar)
{
    m_box.SetWindowText(_T("Trips"));
    m_box.m_nFrameStyle = CExtGroupBox::FRAME_CAPTION_BAR;
    PaintDib dib(200, 100);
    Print(dib);
    const COLORREF window = g_PaintManagerHolder->GetColor(COLOR_WINDOW, &m_box);
    int text = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 200; ++x)
            text += dib.Px(x, y) == window;
    EXPECT_GT(text, 0);
    EXPECT_EQ(kFrame, dib.Px(190, 17));
    EXPECT_NE(kFrame, dib.Px(190, 18));
}

} // namespace
