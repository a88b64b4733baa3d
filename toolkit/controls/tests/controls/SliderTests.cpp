// The slider: which parts the paint manager draws per slider style, and the
// own background colour shown at once, also while disabled.
#include "ExtSliderWnd.h"
#include "PaintManager.h"

#include "paint/tests/PaintTestHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Paints nothing and records which parts it was offered.
class CSliderPartsRecorder : public CExtPaintManager
{
public:
    // One letter for each call, in call order: c for the channel, t for the thumb, k for the tics.
    // It is shared by all instances and keeps its content from test to test until it is cleared.
    static inline std::string s_parts;
    bool PaintSliderChannel(CDC&, const RECT&, bool, bool, CObject*, LPARAM) override
    {
        s_parts += 'c';
        return true;
    }
    bool PaintSliderThumb(CDC&, const RECT&, bool, bool, bool, bool, bool, bool, bool, CObject*, LPARAM) override
    {
        s_parts += 't';
        return true;
    }
    bool PaintSliderTics(CDC&, const RECT&, bool, bool, bool, CObject*, LPARAM) override
    {
        s_parts += 'k';
        return true;
    }
};

class Slider : public testing::Test
{
protected:
    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CSliderPartsRecorder);
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_POPUP | WS_VISIBLE, 10, 10, 300, 100,
                                    NULL, NULL));
        ASSERT_TRUE(m_slider.Create(WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS, CRect(0, 0, 200, 40), &m_host, 12));
        // Set after creation with TBS_AUTOTICKS, which gives one tick for each step of the range,
        // so there are tics to offer.
        m_slider.SetRange(0, 10);
    }
    void TearDown() override
    {
        m_host.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    std::string Print(PaintDib& dib)
    {
        // On-screen paints are recorded too, so the string is emptied right before the print; what
        // is returned then belongs to this one print.
        CSliderPartsRecorder::s_parts.clear();
        m_slider.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT | PRF_ERASEBKGND);
        return CSliderPartsRecorder::s_parts;
    }
    CWnd m_host;
    CExtSliderWnd m_slider;
};

TEST_F(Slider, TheSystemStyleKeepsChannelAndThumbButOffersTheTics)
{
    PaintDib dib(200, 40);
    std::string parts = Print(dib);
    // find_first_of looks for either letter, so npos means that neither channel nor thumb was
    // offered.
    EXPECT_EQ(std::string::npos, parts.find_first_of("ct")) << parts;
    EXPECT_NE(std::string::npos, parts.find('k')) << parts;
    m_slider.SetStyle(CExtSliderWnd::STYLE_THEMED);
    parts = Print(dib);
    EXPECT_NE(std::string::npos, parts.find('c')) << parts;
    EXPECT_NE(std::string::npos, parts.find('t')) << parts;
    // Adds both styles to the live window. The themed slider must now leave out thumb and tics;
    // the channel is not checked.
    m_slider.ModifyStyle(0, TBS_NOTHUMB | TBS_NOTICKS);
    parts = Print(dib);
    EXPECT_EQ(std::string::npos, parts.find_first_of("tk")) << parts;
}

TEST_F(Slider, ABackgroundColourShowsAtOnceAlsoWhileDisabled)
{
    PaintDib dib(200, 40, RGB(1, 2, 3));
    Print(dib);
    // A corner pixel, away from channel and thumb, so it shows plain background: first the
    // manager's colour, later the slider's own.
    EXPECT_EQ(g_PaintManagerHolder->GetColor(1000, &m_slider), dib.Px(1, 1));
    m_slider.EnableWindow(FALSE);
    // Set while the slider is disabled, without enabling it again before the print. The last check
    // makes sure that the colour change didn't enable it as a side effect.
    m_slider.SetBkColor(RGB(200, 30, 60));
    Print(dib);
    EXPECT_EQ(RGB(200, 30, 60), dib.Px(1, 1));
    EXPECT_FALSE(m_slider.IsWindowEnabled());
}
} // namespace
