// The label: DrawText flags of the static styles, text kept in the object
// and repainted at once, image over text, and the text colours.
#include "ExtLabel.h"
#include "PaintManager.h"

#include "paint/tests/PaintTestHarness.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
TEST(Label, TextFlagsFollowTheStaticStyle)
{
    // DT_LEFT is 0, so naming it in a row adds no bit. The one text with a tab is also the one row
    // that expects DT_EXPANDTABS, and no row has both DT_SINGLELINE and DT_WORDBREAK.
    struct Case
    {
        DWORD style;
        const wchar_t* text;
        UINT flags;
    } cases[] = {
        {SS_LEFT, L"a", DT_LEFT | DT_WORDBREAK},
        {SS_CENTER, L"a", DT_CENTER | DT_WORDBREAK},
        {SS_RIGHT, L"a\tb", DT_RIGHT | DT_EXPANDTABS | DT_WORDBREAK},
        {SS_SIMPLE, L"a", DT_SINGLELINE},
        {SS_LEFT | SS_CENTERIMAGE, L"a", DT_SINGLELINE | DT_VCENTER},
        {SS_CENTER | SS_ENDELLIPSIS, L"a", DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS},
        {SS_LEFT | SS_PATHELLIPSIS, L"a", DT_SINGLELINE | DT_PATH_ELLIPSIS},
        {SS_LEFTNOWORDWRAP, L"a", DT_LEFT}, // breaks only at its own line ends
        {SS_LEFT | SS_NOPREFIX, L"a", DT_WORDBREAK | DT_NOPREFIX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.flags, CExtLabel::TextFlagsForStyle(c.style, c.text)) << std::hex << c.style;
}

// Counts each paint before passing it to the base class, so a test can tell a paint that ran
// inside a call from one still waiting in the message queue.
class CCountingLabel : public CExtLabel
{
public:
    int m_nPaints = 0;
    void DoPaint(CDC* dc, const CRect& rc) override
    {
        ++m_nPaints;
        CExtLabel::DoPaint(dc, rc);
    }
};

class Labels : public testing::Test
{
protected:
    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_POPUP | WS_VISIBLE, 10, 10, 300, 100,
                                    NULL, NULL));
        ASSERT_TRUE(m_label.Create(_T("Trips"), WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(0, 0, 120, 30), &m_host, 10));
        m_label.SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
    }
    void TearDown() override
    {
        // Takes the child label down with it. The manager is removed afterwards, so no live window
        // is left without one.
        m_host.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    // Pixels of the printed label that have the colour.
    int Count(COLORREF colour)
    {
        // The ground colour differs from every colour the tests count, so a match can only come
        // from the label's own drawing.
        PaintDib dib(120, 30, RGB(1, 2, 3));
        // Prints straight into the bitmap within the call, so the count doesn't depend on what
        // covers the host on the screen.
        m_label.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
        int n = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x)
                n += dib.Px(x, y) == colour;
        return n;
    }
    CWnd m_host;
    CCountingLabel m_label;
};

TEST_F(Labels, SetWindowTextRepaintsAtOnceAndTheObjectKeepsTheText)
{
    // Flushes the paint still pending from creation, which would otherwise be counted as the
    // answer to SetWindowText.
    m_label.UpdateWindow();
    int before = m_label.m_nPaints;
    m_label.SetWindowText(_T("Customers"));
    EXPECT_GT(m_label.m_nPaints, before); // no message pumped
    CString text;
    m_label.GetWindowText(text);
    EXPECT_STREQ(L"Customers", text);
    // InternalGetWindowText reads the text the system stores and sends no WM_GETTEXT. It still
    // finds the creation text, so the new one lives in the label object alone.
    wchar_t own[32] = {};
    ::InternalGetWindowText(m_label.m_hWnd, own, 32);
    EXPECT_STREQ(L"Trips", own);
    // Room for three characters and the terminator: "Cus" is copied, while the return value is 9,
    // the full length of "Customers".
    wchar_t small[4] = {};
    EXPECT_EQ(9, (int)m_label.SendMessage(WM_GETTEXT, 4, (LPARAM)small));
    EXPECT_STREQ(L"Cus", small);
}

TEST_F(Labels, TextTakesItsColourAndAnImageReplacesIt)
{
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 200, 0);
    m_label.SetTextColor(true, red);
    // Only exact matches count, not blended glyph edges, so the test asks for more than zero and
    // not for a fixed number.
    EXPECT_GT(Count(red), 0);
    m_label.EnableWindow(FALSE);
    COLORREF grey = g_PaintManagerHolder->GetColor(1017, &m_label);
    EXPECT_EQ(0, Count(red));
    EXPECT_GT(Count(grey), 0);
    // Enabled again so that the missing red further down is due to the image and not to the
    // disabled state.
    m_label.EnableWindow(TRUE);

    CExtBitmap image;
    HBITMAP h = MakeProbeBitmap(8, 8, [&](int, int) { return ArgbOf(green); });
    // The image must hold its own pixels from here on, because the handle is deleted before the
    // label paints.
    ASSERT_TRUE(image.FromHBITMAP(h));
    ::DeleteObject(h);
    m_label.SetImage(image);
    // 8 x 8 = 64: the image is drawn once, unscaled and uncut.
    EXPECT_EQ(64, Count(green));
    EXPECT_EQ(0, Count(red));
}

// A theme with its own label ink for enabled labels that notes every
// finished paint.
class CLabelTheme : public CExtPaintManager
{
public:
    // Belongs to the test; while it is null, paints go unrecorded.
    std::vector<CObject*>* sessions = nullptr;
    COLORREF QueryLabelTextColor(CDC&, bool enabled, CWnd*, LPARAM) override
    {
        // -1 stands for "no colour from the theme" and sends the label to its own fallback.
        return enabled ? RGB(0, 0, 210) : COLORREF(-1);
    }
    bool OnPaintSessionComplete(CObject* window, LPARAM) override
    {
        if (sessions != nullptr)
            sessions->push_back(window);
        return false;
    }
};

TEST_F(Labels, TheThemeInksTextTheLabelLeavesUnsetAndHearsEachPaint)
{
    std::vector<CObject*> sessions;
    CLabelTheme* theme = new CLabelTheme;
    theme->sessions = &sessions;
    g_PaintManagerHolder.InstallPaintManager(theme);
    const COLORREF blue = RGB(0, 0, 210), red = RGB(255, 0, 0);
    EXPECT_GT(Count(blue), 0);
    // Must stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(sessions.empty());
    EXPECT_EQ(&m_label, sessions.back());
    m_label.EnableWindow(FALSE); // the theme answers -1: the grey text colour
    EXPECT_EQ(0, Count(blue));
    EXPECT_GT(Count(g_PaintManagerHolder->GetColor(1017, &m_label)), 0);
    m_label.EnableWindow(TRUE);
    m_label.SetTextColor(true, red); // the label's own colour wins
    EXPECT_EQ(0, Count(blue));
    EXPECT_GT(Count(red), 0);
    // The vector dies with this test body, but the theme stays installed until TearDown, and a
    // paint in between would write through a dangling pointer.
    theme->sessions = nullptr;
}

} // namespace
