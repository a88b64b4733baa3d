// The themed window frame of the Office 2007 looks: metrics, hit rectangles,
// caption layout and region on real windows, painting with probe skins.
#include "PaintTestHarness.h"

#include "foundation/ExtNcFrame.h"
#include "paint/ExtCmdIcon.h"

namespace
{

// Checks the window frame of the Office 2007 looks by giving a theme flat-coloured probe skins, so
// that a sampled pixel tells which skin part was drawn there. Geometry tests ask the theme for
// metrics, hit rectangles, caption layout and region of a hidden 400 x 300 window and compare them
// with worked-out numbers. Paint tests draw into an off-screen bitmap and read single pixels back.
// The fixture sets 96 DPI and composition off before each test, and a test that needs other facts
// changes them itself. The last test installs the probe theme in the global holder and must put
// the normal one back.
const COLORREF kRing = RGB(10, 20, 30), kBand = RGB(40, 50, 60), kCentre = RGB(70, 80, 90);
const COLORREF kInactiveBand = RGB(100, 110, 120);
// The background behind a button glyph tells the state: one colour for hover, one for pressed, and
// the caption band where no background is drawn.
const COLORREF kHoverBack = RGB(200, 10, 10), kPressedBack = RGB(10, 200, 10);
const COLORREF kTextActive = RGB(0, 0, 255), kTextInactive = RGB(255, 0, 0);

COLORREF RowColor(int row)
{
    // Neighbouring rows differ by 20 in red and 1 in blue, so one pixel names its row: row 0 is
    // 150, 140, 30 and row 4 is 230, 140, 34. Row 5 is the last that keeps red within a byte.
    return RGB(150 + row * 20, 140, 30 + row);
}

CExtBitmap& Load(CExtBitmap& bmp, HBITMAP h)
{
    // Load uses up the handle: it is deleted as soon as the skin has been filled, so a caller must
    // not touch it afterwards.
    bmp.FromHBITMAP(h, NULL, false, true);
    ::DeleteObject(h);
    return bmp;
}

// Frame skin 135 x 50, margins 3, 4, 3, 2, caption 26: the top band and the
// nine-part ring in one colour, the caption band in another, round corners
// transparent (three pixels at each corner).
void LoadFrame(CExtBitmap& bmp, COLORREF band)
{
    Load(bmp, MakeProbeBitmap(135, 50,
                              [band](int x, int y) -> DWORD
                              {
                                  // cx and cy are the distances to the nearest side and to the
                                  // nearest top or bottom edge, which makes all four corners
                                  // mirror each other. Their sum is below 2 for (0,0), (1,0) and
                                  // (0,1) only, so those three pixels are cut.
                                  const int cx = x < 67 ? x : 134 - x, cy = y < 25 ? y : 49 - y;
                                  if (cx + cy < 2)
                                      return ArgbOf(RGB(255, 0, 255), 0);
                                  // These limits restate the margins 3, 4, 3, 2 on a 135 x 50
                                  // skin: 135 - 3 = 132 and 50 - 2 = 48. They must change together
                                  // with the margins set in ProbeTheme, or the ring would be
                                  // sliced in the wrong place.
                                  if (x < 3 || x >= 132 || y < 4 || y >= 48)
                                      return ArgbOf(kRing);
                                  // The band ends at row 30, the top margin of 4 plus the caption
                                  // height of 26.
                                  return ArgbOf(y < 30 ? band : kCentre);
                              }));
}

class ProbeTheme : public CExtPaintManagerOffice2007_R2_LunaBlue
{
public:
    ProbeTheme()
    {
        LoadFrame(m_skins[eSkinFrameActive], kBand);
        LoadFrame(m_skins[eSkinFrameInactive], kInactiveBand);
        for (Skin id : {eSkinFrameActive, eSkinFrameInactive})
            m_skinMetrics[id].m_rcMargins = {3, 4, 3, 2};
        // Both entries are the height at 96 DPI; the metrics test expects larger values at higher
        // DPI.
        m_nFrameCaptionHeight[0] = m_nFrameCaptionHeight[1] = 26;
        m_clrFrameCaptionText[0] = kTextActive;
        m_clrFrameCaptionText[1] = kTextInactive;
        Load(m_skins[eSkinCaptionButtonHover], MakeProbeBitmap(17, 16, [](int, int) { return ArgbOf(kHoverBack); }));
        Load(m_skins[eSkinCaptionButtonPressed],
             MakeProbeBitmap(17, 16, [](int, int) { return ArgbOf(kPressedBack); }));
        // Each glyph skin is five rows of 16 pixels, 80 in all, and y / 16 gives the row number
        // from 0 to 4.
        for (Skin g : {eSkinGlyphClose, eSkinGlyphMaximize, eSkinGlyphMinimize})
            Load(m_skins[g], MakeProbeBitmap(17, 80, [](int, int y) { return ArgbOf(RowColor(y / 16)); }));
        // The restore glyph tells itself apart by a blue tint in every row.
        Load(m_skins[eSkinGlyphRestore],
             MakeProbeBitmap(17, 80, [](int, int y) { return ArgbOf(RowColor(y / 16) | 0xFF0000); }));
        // The cell size must match the probe rows, since it decides where one glyph row ends and
        // the next begins.
        for (Skin g : {eSkinGlyphClose, eSkinGlyphMaximize, eSkinGlyphMinimize, eSkinGlyphRestore})
            m_skinMetrics[g].m_sizeFrame = {17, 16};
    }
};

// A hidden top-level window of the given size and styles.
class TopWindow
{
public:
    // The window stands at 50, 40 in screen coordinates, and the hit-rectangle test relies on that
    // offset. WS_VISIBLE is masked out of both style writes, so nothing appears on the desktop.
    TopWindow(int width, int height, DWORD style = WS_OVERLAPPEDWINDOW, DWORD exStyle = 0, WNDPROC proc = NULL)
    {
        m_hwnd = ::CreateWindowExW(exStyle, L"STATIC", L"frame", style & ~WS_VISIBLE, 50, 40, width, height, NULL, NULL,
                                   ::GetModuleHandle(NULL), NULL);
        if (proc != NULL)
            m_old = (WNDPROC)::SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, (LONG_PTR)proc);
        // Styles the window class would strip at creation are put back.
        ::SetWindowLong(m_hwnd, GWL_STYLE, (LONG)(style & ~WS_VISIBLE));
        // The CWnd only borrows the handle; this class destroys the window itself.
        m_wnd.Attach(m_hwnd);
    }
    ~TopWindow()
    {
        // Detaching first leaves the CWnd without a handle, so its own destructor has no window to
        // destroy a second time.
        m_wnd.Detach();
        ::DestroyWindow(m_hwnd);
    }
    // Only the style bit is set. The window keeps its size and place, so the maximised
    // expectations are still worked out from 400 x 300.
    void Maximize() { ::SetWindowLong(m_hwnd, GWL_STYLE, ::GetWindowLong(m_hwnd, GWL_STYLE) | WS_MAXIMIZE); }
    CWnd* wnd() { return &m_wnd; }
    HWND hwnd() const { return m_hwnd; }
    WNDPROC m_old = NULL;

private:
    HWND m_hwnd;
    CWnd m_wnd;
};

struct Layout
{
    RECT icon, text, help, minimize, maximize, close;
};

Layout CalcLayout(CExtPaintManager& pm, CWnd* wnd, CExtCmdIcon* icon = NULL)
{
    // The rectangles are not cleared beforehand, so a null rectangle seen by a test is the answer
    // of the layout method and not a default.
    Layout l;
    pm.CalcNcFrameCaptionLayout(icon, L"Caption", DT_SINGLELINE | DT_VCENTER, &l.icon, &l.text, &l.help, &l.minimize,
                                &l.maximize, &l.close, wnd);
    return l;
}

CRect R(int l, int t, int r, int b)
{
    return CRect(l, t, r, b);
}

class NcFrame : public ::testing::Test
{
protected:
    // Members are built in the order of their declaration, so the theme already exists when the
    // body sets the DPI. The composition switches are static and outlive a test, which is why they
    // are set again for each one.
    NcFrame() : m_composition(g_PaintManagerHolder.m_dwmApi)
    {
        FakeComposition::s_enabled = FALSE;
        FakeComposition::s_result = S_OK;
        m_facts.SetDpi(96, 96);
        g_PaintManagerHolder.m_bDpiScaleX = g_PaintManagerHolder.m_bDpiScaleY = true;
    }
    void Icon16(CExtCmdIcon& icon, COLORREF color)
    {
        icon.AssignFromHBITMAP(MakeProbeBitmap(16, 16, [color](int, int) { return ArgbOf(color); }));
    }
    HolderFactsScope m_facts;
    FakeComposition m_composition;
    ProbeTheme m_pm;
};

TEST_F(NcFrame, TheBaseThemeDeclinesAndTheOffice2007LookAnswers)
{
    TopWindow top(400, 300);
    CExtPaintManager base;
    EXPECT_FALSE(base.IsNcFrameSupported(top.wnd()));
    EXPECT_TRUE(CRect(base.GetNcFrameHitTestRect(HTCAPTION, false, true, true, NULL, top.wnd())).IsRectNull());
    EXPECT_TRUE(m_pm.IsNcFrameSupported(top.wnd()));
    EXPECT_FALSE(m_pm.IsNcFrameSupported(NULL));
    // A CWnd object without a window handle must be declined just like a null pointer.
    CWnd unattached;
    EXPECT_FALSE(m_pm.IsNcFrameSupported(&unattached));
}

TEST_F(NcFrame, MetricsAndCaptionHeightFollowDpiAndMaximising)
{
    // Only the caption height scales with DPI: 26 * 120 / 96 = 32.5 is expected as 33, and with
    // the unscaled top border of 4 the non-client top is 37. At 144 DPI it is 39 + 4 = 43. A
    // maximised window reports no borders, which leaves the 26 caption rows alone.
    struct Case
    {
        int dpi;
        bool maximized;
        CRect borders, nc;
        int caption;
    } cases[] = {
        {96, false, R(3, 4, 3, 2), R(3, 30, 3, 2), 26},
        {120, false, R(3, 4, 3, 2), R(3, 37, 3, 2), 33},
        {144, false, R(3, 4, 3, 2), R(3, 43, 3, 2), 39},
        {96, true, R(0, 0, 0, 0), R(0, 26, 0, 0), 26},
    };
    for (const Case& c : cases)
    {
        m_facts.SetDpi(c.dpi, c.dpi);
        TopWindow top(400, 300);
        if (c.maximized)
            top.Maximize();
        RECT b = {}, nc = {};
        m_pm.GetNcFrameMetrics(&b, &nc, top.wnd());
        EXPECT_EQ(c.borders, CRect(b)) << c.dpi << " " << c.maximized;
        EXPECT_EQ(c.nc, CRect(nc)) << c.dpi << " " << c.maximized;
        EXPECT_EQ(c.caption, m_pm.GetNcFrameCaptionHeight(true, top.wnd()));
    }
}

TEST_F(NcFrame, HitRectanglesPerCode)
{
    TopWindow top(400, 300);
    CExtCmdIcon icon;
    Icon16(icon, RGB(1, 2, 3));
    // The sizing edges stop where the corners begin, so HTLEFT runs from 4 to 298 and HTTOP from 3
    // to 397. HTSYSMENU is the 16-pixel icon plus 2, from 3 to 21, over the full caption height.
    struct Case
    {
        UINT code;
        CRect rect;
    } cases[] = {
        {HTCAPTION, R(3, 4, 397, 30)},          {HTSYSMENU, R(3, 4, 21, 30)},    {HTLEFT, R(0, 4, 3, 298)},
        {HTRIGHT, R(397, 4, 400, 298)},         {HTTOP, R(3, 0, 397, 4)},        {HTTOPLEFT, R(0, 0, 3, 4)},
        {HTTOPRIGHT, R(397, 0, 400, 4)},        {HTBOTTOM, R(3, 298, 397, 300)}, {HTBOTTOMLEFT, R(0, 298, 3, 300)},
        {HTBOTTOMRIGHT, R(397, 298, 400, 300)}, {HTCLIENT, R(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.rect, CRect(m_pm.GetNcFrameHitTestRect(c.code, false, true, true, &icon, top.wnd())))
            << "code " << c.code;
        CRect screen = c.rect;
        // Screen answers are the window answers moved by the window's position. A null rectangle
        // means that the code has no area, and it has to stay null instead of moving to 50, 40.
        if (!screen.IsRectNull())
            screen.OffsetRect(50, 40);
        EXPECT_EQ(screen, CRect(m_pm.GetNcFrameHitTestRect(c.code, true, true, true, &icon, top.wnd())))
            << "code " << c.code;
    }
    // A window that handles WM_GETMINMAXINFO itself keeps the caller's flags.
    EXPECT_TRUE(CRect(m_pm.GetNcFrameHitTestRect(HTLEFT, false, false, false, NULL, top.wnd())).IsRectEmpty());
    // Not resizable: no sizing edges, the caption spans the whole width.
    TopWindow fixed(400, 300, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU);
    EXPECT_TRUE(CRect(m_pm.GetNcFrameHitTestRect(HTTOPLEFT, false, false, false, NULL, fixed.wnd())).IsRectEmpty());
    // With no top sizing edge the caption also takes over the border rows, so it starts at 0 and
    // ends at 4 + 26 = 30.
    EXPECT_EQ(R(0, 0, 400, 30), CRect(m_pm.GetNcFrameHitTestRect(HTCAPTION, false, false, false, NULL, fixed.wnd())));
    // Maximised with composition off: the caption moves up by the top margin, no sizing edges.
    top.Maximize();
    EXPECT_EQ(R(0, -4, 400, 22), CRect(m_pm.GetNcFrameHitTestRect(HTCAPTION, false, true, true, NULL, top.wnd())));
    EXPECT_TRUE(CRect(m_pm.GetNcFrameHitTestRect(HTBOTTOM, false, true, true, NULL, top.wnd())).IsRectEmpty());
}

// Pins the width by making the smallest and largest track width equal, and leaves the heights as
// they came in.
LRESULT CALLBACK FixedWidthProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_GETMINMAXINFO)
    {
        MINMAXINFO* mmi = (MINMAXINFO*)lp;
        mmi->ptMinTrackSize.x = mmi->ptMaxTrackSize.x = 400;
        return 1; // the toolkit reads the answer only when the window passes the message on
    }
    return ::DefWindowProc(wnd, msg, wp, lp);
}

TEST_F(NcFrame, ResizeFlagsComeFromTheTrackSizes)
{
    MINMAXINFO fixedWidth = {};
    // Equal widths rule out sideways sizing, while heights from 100 to 800 still allow vertical
    // sizing.
    fixedWidth.ptMinTrackSize = {400, 100};
    fixedWidth.ptMaxTrackSize = {400, 800};
    TopWindow top(400, 300);
    EXPECT_TRUE(
        CRect(m_pm.GetNcFrameHitTestRect(HTLEFT, false, false, false, NULL, top.wnd(), &fixedWidth)).IsRectEmpty());
    // Without sideways sizing there are no corners to leave room for, so the bottom edge spans 0
    // to 400 instead of 3 to 397.
    EXPECT_EQ(R(0, 298, 400, 300),
              CRect(m_pm.GetNcFrameHitTestRect(HTBOTTOM, false, false, false, NULL, top.wnd(), &fixedWidth)));

    // Through WM_GETMINMAXINFO on the window itself.
    TopWindow passes(400, 300, WS_OVERLAPPEDWINDOW, 0, FixedWidthProc);
    EXPECT_TRUE(CRect(m_pm.GetNcFrameHitTestRect(HTLEFT, false, true, false, NULL, passes.wnd())).IsRectEmpty());
    EXPECT_EQ(R(0, 0, 400, 4), CRect(m_pm.GetNcFrameHitTestRect(HTTOP, false, true, false, NULL, passes.wnd())));
}

TEST_F(NcFrame, CaptionLayoutOfA400PixelWindow)
{
    TopWindow top(400, 300);
    Layout l = CalcLayout(m_pm, top.wnd());
    // Buttons are 24 x 23 and touch each other, laid out from the right: 400 less the border of 3
    // and 1 more pixel gives 396, then 372 and 348.
    EXPECT_EQ(R(372, 4, 396, 27), CRect(l.close));
    EXPECT_EQ(R(348, 4, 372, 27), CRect(l.maximize));
    EXPECT_EQ(R(324, 4, 348, 27), CRect(l.minimize));
    // The text keeps 4 pixels from its neighbours: 3 + 4 = 7 on the left, and 324 - 4 = 320 before
    // the minimise button.
    EXPECT_EQ(R(7, 4, 320, 30), CRect(l.text));
    EXPECT_TRUE(CRect(l.icon).IsRectNull());
    EXPECT_TRUE(CRect(l.help).IsRectNull());

    CExtCmdIcon icon;
    Icon16(icon, RGB(1, 2, 3));
    l = CalcLayout(m_pm, top.wnd(), &icon);
    // The icon is centred in the caption height: (26 - 16) / 2 = 5 below the top border gives 9.
    // The text then starts at 19 + 4 = 23.
    EXPECT_EQ(R(3, 9, 19, 25), CRect(l.icon));
    EXPECT_EQ(23, l.text.left);

    // Maximised, composition off: each button 2 left and 5 down, 2-pixel gaps.
    top.Maximize();
    l = CalcLayout(m_pm, top.wnd());
    // The maximised caption begins at row -4, so 5 down is row 1, and 2 left of the window edge is
    // 398.
    EXPECT_EQ(R(374, 1, 398, 24), CRect(l.close));
    EXPECT_EQ(R(348, 1, 372, 24), CRect(l.maximize));
    EXPECT_EQ(R(322, 1, 346, 24), CRect(l.minimize));
    EXPECT_EQ(318, l.text.right);
    EXPECT_EQ(8, l.text.left);
    EXPECT_EQ(-1, l.text.top);

    // Only a close button, then no system menu at all.
    TopWindow tool(400, 300, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
    l = CalcLayout(m_pm, tool.wnd());
    EXPECT_EQ(R(372, 4, 396, 27), CRect(l.close));
    EXPECT_TRUE(CRect(l.minimize).IsRectNull());
    // When the minimise and maximise buttons are absent the text grows up to the close button: 372
    // - 4 = 368.
    EXPECT_EQ(368, l.text.right);
    TopWindow bare(400, 300, WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME);
    // An icon is passed on purpose: without WS_SYSMENU it must be left out as well, and the text
    // runs from 7 to 400 - 7 = 393.
    l = CalcLayout(m_pm, bare.wnd(), &icon);
    EXPECT_TRUE(CRect(l.close).IsRectNull());
    EXPECT_TRUE(CRect(l.icon).IsRectNull());
    EXPECT_EQ(R(7, 4, 393, 30), CRect(l.text));
}

TEST_F(NcFrame, RightToLeftMirrorsExactlyInsideTheWindow)
{
    TopWindow top(400, 300, WS_OVERLAPPEDWINDOW, WS_EX_LAYOUTRTL);
    CExtCmdIcon icon;
    Icon16(icon, RGB(1, 2, 3));
    // The mirrored close button comes from the left-to-right 372 to 396: 400 - 396 = 4 and 400 -
    // 372 = 28. Keeping the right edge exclusive preserves the width of 24; mirroring the last
    // inner pixel instead would shift everything by one.
    Layout l = CalcLayout(m_pm, top.wnd(), &icon);
    // Exclusive edges map onto exclusive edges: {W - right, W - left}.
    EXPECT_EQ(R(4, 4, 28, 27), CRect(l.close));
    EXPECT_EQ(R(52, 4, 76, 27), CRect(l.minimize));
    EXPECT_EQ(R(381, 9, 397, 25), CRect(l.icon));
    EXPECT_EQ(R(80, 4, 377, 30), CRect(l.text));
    EXPECT_EQ(R(379, 4, 397, 30), CRect(m_pm.GetNcFrameHitTestRect(HTSYSMENU, false, true, true, &icon, top.wnd())));
}

TEST_F(NcFrame, RegionCutsTheSkinsRoundCornersAndNoneWhenMaximised)
{
    TopWindow top(400, 300);
    const RECT wr = {0, 0, 400, 300};
    HRGN rgn = m_pm.GetNcFrameWindowRgn(wr, top.wnd());
    ASSERT_NE((HRGN)NULL, rgn);
    struct Probe
    {
        int x, y;
        // The probes walk the edge of the cut: 2,0 and 1,1 are the first pixels kept at the top
        // left, and 397,0 is their counterpart at the right.
        bool inside;
    } probes[] = {{0, 0, false},   {1, 0, false},   {0, 1, false},     {2, 0, true},     {1, 1, true},  {399, 0, false},
                  {398, 0, false}, {0, 299, false}, {399, 299, false}, {200, 150, true}, {397, 0, true}};
    for (const Probe& p : probes)
        EXPECT_EQ(p.inside, ::PtInRegion(rgn, p.x, p.y) != FALSE) << p.x << "," << p.y;
    ::DeleteObject(rgn);
    top.Maximize();
    // A null region stands for a plain rectangular window, so a maximised frame has no cut
    // corners.
    EXPECT_EQ((HRGN)NULL, m_pm.GetNcFrameWindowRgn(wr, top.wnd()));
}

TEST_F(NcFrame, HighContrastGivesTheBaseAnswers)
{
    TopWindow top(400, 300);
    const int elements[] = {COLOR_BTNFACE};
    // System colours belong to the whole desktop, not to this process. The answers are therefore
    // collected while the face is black and compared only after the saved colour is back.
    const COLORREF saved = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF black = RGB(0, 0, 0);
    ::SetSysColors(1, elements, &black);
    const bool supported = m_pm.IsNcFrameSupported(top.wnd());
    const int caption = m_pm.GetNcFrameCaptionHeight(true, top.wnd());
    const RECT wr = {0, 0, 400, 300};
    HRGN rgn = m_pm.GetNcFrameWindowRgn(wr, top.wnd());
    ::SetSysColors(1, elements, &saved);
    EXPECT_FALSE(supported);
    EXPECT_EQ(0, caption);
    EXPECT_EQ((HRGN)NULL, rgn);
}

// An untouched instance describes an active, normal window without icon, text or buttons; a test
// fills in only what it wants to see. The last entry of states belongs to the close button.
struct PaintArgs
{
    RECT window = {0, 0, 200, 120};
    RECT icon = {}, text = {}, minimize = {}, maximize = {}, close = {};
    bool active = true, maximized = false;
    int states[3] = {1, 1, 1};
};

void Paint(CExtPaintManager& pm, PaintDib& dib, const PaintArgs& a, CWnd* wnd, CExtCmdIcon* icon = NULL,
           const wchar_t* text = L"")
{
    // The empty rectangle between text and minimise keeps the help button out of the picture.
    const RECT none = {};
    pm.PaintNcFrame(dib.dc(), icon, text, DT_SINGLELINE | DT_VCENTER, a.window, none, a.icon, a.text, none, a.minimize,
                    a.maximize, a.close, a.active, true, a.maximized, 1, a.states[0], a.states[1], a.states[2], wnd);
}

TEST_F(NcFrame, PaintDrawsRingCentreAndAScaledCaptionBand)
{
    TopWindow top(200, 120);
    for (int dpi : {96, 144})
    {
        m_facts.SetDpi(dpi, dpi);
        PaintDib dib(200, 120);
        Paint(m_pm, dib, PaintArgs(), top.wnd());
        // The ring and band rows are stretched together at 144 DPI: sample their middles.
        const int captionBottom = 4 + (dpi == 96 ? 26 : 39);
        EXPECT_EQ(kRing, dib.Px(100, 1)) << dpi;
        EXPECT_EQ(kBand, dib.Px(100, captionBottom / 2 + 2)) << dpi;
        EXPECT_EQ(kBand, dib.Px(100, captionBottom - 3)) << dpi;
        EXPECT_EQ(kCentre, dib.Px(100, captionBottom + 3)) << dpi;
        EXPECT_EQ(kRing, dib.Px(1, 80)) << dpi;
        EXPECT_EQ(kRing, dib.Px(198, 80)) << dpi;
        EXPECT_EQ(kRing, dib.Px(100, 119)) << dpi;
    }
    PaintArgs inactive;
    inactive.active = false;
    PaintDib dib(200, 120);
    Paint(m_pm, dib, inactive, top.wnd());
    EXPECT_EQ(kInactiveBand, dib.Px(100, 15));
}

TEST_F(NcFrame, PaintPicksTheGlyphRowAndBackgroundByState)
{
    TopWindow top(200, 120);
    // State 1 takes row 0 when active and row 4 when inactive. States 2, 3 and 0 take rows 1, 2
    // and 3, and a pressed button keeps row 2 even in an inactive window. Only states 2 and 3 put
    // a background behind the glyph.
    struct Case
    {
        bool active;
        int state;
        int row;
        COLORREF corner;
    } cases[] = {
        {true, 1, 0, kBand},         {false, 1, 4, kInactiveBand}, {true, 2, 1, kHoverBack},
        {false, 3, 2, kPressedBack}, {true, 0, 3, kBand},
    };
    for (const Case& c : cases)
    {
        PaintArgs a;
        a.active = c.active;
        a.close = R(170, 4, 194, 27);
        a.states[2] = c.state;
        PaintDib dib(200, 120);
        Paint(m_pm, dib, a, top.wnd());
        // 17 x 16 centred in 24 x 23: columns 173-189, rows 7-22.
        EXPECT_EQ(RowColor(c.row), dib.Px(181, 14)) << c.active << " " << c.state;
        // This is the first pixel of the centred glyph: 170 + (24 - 17) / 2 = 173 and 4 + (23 -
        // 16) / 2 = 7. The pixel at 171,5 lies in the button but outside the glyph, so it shows
        // the background.
        EXPECT_EQ(RowColor(c.row), dib.Px(173, 7)) << c.active << " " << c.state;
        EXPECT_EQ(c.corner, dib.Px(171, 5)) << c.active << " " << c.state;
    }
    // Stretched, not centred, when the screen is not at 96 DPI.
    m_facts.SetDpi(120, 120);
    PaintArgs a;
    a.close = R(170, 4, 194, 27);
    PaintDib dib(200, 160);
    a.window = R(0, 0, 200, 160);
    Paint(m_pm, dib, a, top.wnd());
    // The same pixel showed the background at 96 DPI; now the glyph covers it.
    EXPECT_EQ(RowColor(0), dib.Px(171, 5));
}

TEST_F(NcFrame, PaintChoosesRestoreGlyphsForMaximisedAndMinimisedWindows)
{
    TopWindow top(200, 120);
    PaintArgs a;
    a.minimize = R(120, 4, 144, 27);
    a.maximize = R(144, 4, 168, 27);
    a.close = R(170, 4, 194, 27);
    // The flag alone selects the restore glyph here, because the window itself does not carry the
    // maximised style.
    a.maximized = true;
    PaintDib dib(200, 120);
    Paint(m_pm, dib, a, top.wnd());
    EXPECT_EQ(RowColor(0), dib.Px(132, 14)); // minimise glyph: the window is not iconic
    // COLORREF keeps blue in its third byte, so the mask raises blue to 255 and leaves the red and
    // green of row 0 unchanged.
    EXPECT_EQ(RowColor(0) | 0xFF0000, dib.Px(156, 14));
    EXPECT_EQ(RowColor(0), dib.Px(182, 14));
}

TEST_F(NcFrame, PaintScalesTheIconAndKeepsCaptionTextInItsRectangle)
{
    TopWindow top(200, 120);
    CExtCmdIcon icon;
    const COLORREF iconColor = RGB(5, 250, 5);
    Icon16(icon, iconColor);
    PaintArgs a;
    a.icon = R(4, 6, 28, 30);
    a.text = R(40, 4, 160, 30);
    PaintDib dib(200, 120);
    Paint(m_pm, dib, a, top.wnd(), &icon, L"Caption text");
    // An unscaled 16-pixel icon would end at column 20 and row 22, so this pixel proves the
    // stretching; column 29 is just past the rectangle.
    EXPECT_EQ(iconColor, dib.Px(26, 28)); // scaled to 24 x 24
    EXPECT_EQ(kBand, dib.Px(29, 28));
    // Every pixel that is no known frame or icon colour counts as text, smoothed edges included.
    // How many there are depends on the font, so inside asks only for more than 10, while outside
    // must be exactly 0.
    int inside = 0, outside = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const bool inText = ::PtInRect(&a.text, POINT{x, y}) != FALSE;
            const COLORREF c = dib.Px(x, y);
            // The transparent corner pixels are cut by the window region.
            if (c != kBand && c != kRing && c != kCentre && c != iconColor && c != RGB(255, 0, 255))
                (inText ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 10);
    EXPECT_EQ(0, outside);

    // No text colour: no caption text, the icon still drawn.
    m_pm.m_clrFrameCaptionText[0] = COLORREF(-1);
    PaintDib plain(200, 120);
    Paint(m_pm, plain, a, top.wnd(), &icon, L"Caption text");
    EXPECT_EQ(kBand, plain.Px(60, 17));
    EXPECT_EQ(iconColor, plain.Px(10, 10));
    bool anyText = false;
    // The text rectangle covers rows 4 to 29, exactly the caption band at 96 DPI, so every pixel
    // in it must have the band colour.
    for (int x = a.text.left; x < a.text.right; ++x)
        for (int y = a.text.top; y < a.text.bottom; ++y)
            anyText = anyText || plain.Px(x, y) != kBand;
    EXPECT_FALSE(anyText);
}

TEST_F(NcFrame, MaximisedPaintPutsTheBordersOffScreen)
{
    TopWindow top(200, 120);
    // The shift follows the window's style bit; the maximized flag in the arguments stays false.
    top.Maximize();
    PaintArgs a;
    PaintDib dib(200, 120);
    Paint(m_pm, dib, a, top.wnd());
    // The frame starts 3 left and 4 above: the caption band reaches column 0 and the
    // top rows (the stretched band is sampled off its edges).
    EXPECT_EQ(kBand, dib.Px(0, 2));
    // With the top border above the window, the 26 caption rows are 0 to 25 and the centre begins
    // at row 26.
    EXPECT_EQ(kBand, dib.Px(100, 25));
    EXPECT_EQ(kCentre, dib.Px(100, 27));
}

TEST_F(NcFrame, AThemedWindowWearsTheLiveFrame)
{
    // Luna Blue with the probe skins, composition off (the fixture's fake).
    ASSERT_TRUE(g_PaintManagerHolder.InstallPaintManager(new ProbeTheme));
    CExtNCW<CWnd> wnd;
    ASSERT_TRUE(
        wnd.CreateEx(0, AfxRegisterWndClass(0), _T("themed"), WS_OVERLAPPEDWINDOW, CRect(20, 20, 420, 320), NULL, 0));
    ::SetWindowPos(wnd.GetSafeHwnd(), NULL, 20, 20, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RECT wr = {};
    ::GetWindowRect(wnd.GetSafeHwnd(), &wr);
    // The client origin in screen coordinates, less the window corner, gives the non-client size:
    // 3 at the left and 4 + 26 = 30 at the top.
    POINT origin = {0, 0};
    ::ClientToScreen(wnd.GetSafeHwnd(), &origin);
    EXPECT_EQ(30, origin.y - wr.top);
    EXPECT_EQ(3, origin.x - wr.left);

    // GetWindowRgn copies into a region that must already exist and returns ERROR when the window
    // has none.
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(ERROR, ::GetWindowRgn(wnd.GetSafeHwnd(), rgn));
    EXPECT_FALSE(::PtInRegion(rgn, 0, 0));
    EXPECT_TRUE(::PtInRegion(rgn, 200, 150));
    ::DeleteObject(rgn);

    // The close button's rectangle in window coordinates.
    Layout l = CalcLayout(*g_PaintManagerHolder.GetInstalled(), &wnd);
    EXPECT_EQ(R(372, 4, 396, 27), CRect(l.close));
    // The window goes first, while its theme is still installed; the next line then puts the
    // normal theme back, so the probe skins do not reach later tests.
    wnd.DestroyWindow();
    ASSERT_TRUE(g_PaintManagerHolder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue)));
}

} // namespace
