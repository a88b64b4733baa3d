// The other looks' bar frames and caption buttons: each Office 2007 colouring
// frames floating bars and fills tool-bar captions in colours of its own, and
// the Studio looks raise a floating panel's frame and caption buttons.
#include "PaintTestHarness.h"

#include <afxext.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "FixedToolBar.h"
#include "bars/ExtBarNcAreaButton.h"
#include "bars/ExtMiniDockFrameWnd.h"

namespace
{

// Checks how the looks differ in drawing floating-bar frames, tool-bar captions, caption buttons,
// window-frame glyphs and the frame workspace. Each test sets the display facts, builds themes
// directly, paints into an off-screen bitmap filled with a known paper colour, and reads pixels
// back. Where a look should fall back to its base, whole pictures are compared with those of a
// reference theme instead. Subclasses with probe skins make single skin rows or bands recognisable
// by colour.
typedef CExtPaintManager PM;
// Unpainted pixels keep this colour, so it must differ from the colours a test expects to see
// drawn.
const COLORREF kPaper = RGB(1, 2, 3);
// The client rectangle is inset by 3 on each side, which leaves a ring three pixels wide for the
// frame.
const CRect kWindow(0, 0, 60, 40), kClient(3, 3, 57, 37);

// Gives all the themes one function signature, so that tables and lists can hold plain function
// pointers. Deleting through the base pointer works because CObject has a virtual destructor.
template <class Theme> std::unique_ptr<PM> Make()
{
    return std::unique_ptr<PM>(new ReadyTheme<Theme>);
}

std::vector<DWORD> Pixels(PaintDib& dib)
{
    const DWORD* bits = dib.bits();
    // The pixels are copied because the bits belong to the bitmap, which FramePixels destroys on
    // return.
    return std::vector<DWORD>(bits, bits + dib.width() * dib.height());
}

// Paints one frame on fresh paper and returns the whole picture, so that two themes can be
// compared pixel by pixel, areas left unpainted included.
std::vector<DWORD> FramePixels(PM& pm, CObject* source, bool floating, bool resizable)
{
    PaintDib dib(kWindow.Width(), kWindow.Height(), kPaper);
    PM::DockFramePaintRec rec(source, kWindow, kClient, true, floating, resizable, false);
    pm.PaintDockingFrame(dib.dc(), rec);
    return Pixels(dib);
}

} // namespace

TEST(OtherThemeSections, Office2007ColouringsFrameFloatingBarsAndFillToolBarCaptionsInTheirOwnColours)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    CExtMiniDockFrameWnd miniFrame; // a floating frame's object is all the drawing asks for
    const struct
    {
        // A function pointer instead of a theme object lets each row build its theme only when its
        // turn comes and drop it before the next.
        std::unique_ptr<PM> (*make)();
        COLORREF ring;
    } rows[] = {
        {&Make<CExtPaintManagerOffice2007_R2_LunaBlue>, RGB(49, 101, 165)},
        {&Make<CExtPaintManagerOffice2007_R3_LunaBlue>, RGB(49, 101, 165)},
        {&Make<CExtPaintManagerOffice2007_R1>, RGB(113, 125, 152)},
        {&Make<CExtPaintManagerOffice2007_R2_Silver>, RGB(111, 119, 130)},
        {&Make<CExtPaintManagerOffice2007_Silver>, RGB(111, 119, 130)},
        {&Make<CExtPaintManagerOffice2007_R2_Obsidian>, RGB(83, 83, 83)},
        {&Make<CExtPaintManagerOffice2007_Black>, RGB(83, 83, 83)},
    };
    for (const auto& row : rows)
    {
        std::unique_ptr<PM> pm = row.make();
        SCOPED_TRACE(pm->GetRuntimeClass()->m_lpszClassName);
        PaintDib frame(kWindow.Width(), kWindow.Height(), kPaper);
        PM::DockFramePaintRec rec(&miniFrame, kWindow, kClient, true, true, false, false);
        pm->PaintDockingFrame(frame.dc(), rec);
        // One point on each side, plus 2,2, the innermost ring pixel before the client area starts
        // at 3,3. Together they show that the ring has one colour through its full depth.
        for (const POINT& p : {CPoint(30, 0), CPoint(0, 20), CPoint(58, 20), CPoint(30, 39), CPoint(2, 2)})
            EXPECT_EQ(row.ring, frame.Px(p.x, p.y)) << p.x << "," << p.y;

        PaintDib caption(80, 18, kPaper);
        PM::GripperPaintRec grip(&miniFrame, CRect(0, 0, 80, 18), CRect(2, 0, 78, 18), false, true, false, false,
                                 _T(""), false);
        pm->PaintGripper(caption.dc(), grip);
        // Both corners lie outside the inner rectangle from 2 to 78, so the fill has to cover the
        // whole caption.
        EXPECT_EQ(row.ring, caption.Px(0, 0));
        EXPECT_EQ(row.ring, caption.Px(79, 17));
    }
}

TEST(OtherThemeSections, StudioLooksRaiseAFloatingPanelsFrameAndLeaveOtherFramesToTheirBase)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    CExtControlBar panel;
    PaintTestToolBar toolBar;
    // The two reference themes: Office 2003 for frames that are not raised, and XP for high
    // contrast.
    ReadyTheme<CExtPaintManagerOffice2003> office2003;
    ForcedHighContrast<CExtPaintManagerXP> xpContrast;
    for (auto make : {&Make<CExtPaintManagerStudio2005>, &Make<CExtPaintManagerStudio2008>})
    {
        std::unique_ptr<PM> pm = make();
        SCOPED_TRACE(pm->GetRuntimeClass()->m_lpszClassName);
        PaintDib dib(kWindow.Width(), kWindow.Height(), kPaper);
        PM::DockFramePaintRec rec(&panel, kWindow, kClient, true, true, true, false);
        pm->PaintDockingFrame(dib.dc(), rec);
        const struct
        {
            // The value is an index for the theme's GetColor, not a colour, so the same table
            // serves both Studio looks.
            int x, y, color;
        } probes[] = {{30, 0, 1000},
                      {0, 20, 1000},
                      {59, 20, COLOR_3DDKSHADOW},
                      {30, 39, COLOR_3DDKSHADOW},
                      {30, 1, COLOR_WINDOW},
                      {58, 20, COLOR_BTNSHADOW},
                      {30, 2, 1000},
                      {2, 20, 1000}};
        // From outside in, the right edge goes from dark shadow at column 59 to shadow at column
        // 58, while the top has a window-coloured line at row 1. Light above and dark at the right
        // and below make the frame look raised.
        for (const auto& p : probes)
            EXPECT_EQ(pm->GetColor(p.color), dib.Px(p.x, p.y)) << p.x << "," << p.y;
        // The frame must leave the client area alone, so no pixel inside it may differ from the
        // paper.
        EXPECT_EQ(0, ChangedPixelsIn(dib, kClient, kPaper));

        // A floating tool bar, a docked panel: the Office 2003 frames.
        EXPECT_EQ(FramePixels(office2003, &toolBar, true, true), FramePixels(*pm, &toolBar, true, true));
        EXPECT_EQ(FramePixels(office2003, &panel, false, true), FramePixels(*pm, &panel, false, true));
    }
    ForcedHighContrast<CExtPaintManagerStudio2005> studioContrast;
    // The same floating panel that is raised in normal colours gets the plain XP frame under high
    // contrast.
    EXPECT_EQ(FramePixels(xpContrast, &panel, true, true), FramePixels(studioContrast, &panel, true, true));
}

TEST(OtherThemeSections, Studio2005RaisesOnlyAFloatingPanelsCloseAndAutoHideButtons)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    CExtControlBar panel;
    // The buttons point to the panel, which is declared before them and so is destroyed after
    // them.
    CExtBarNcAreaButtonClose close(&panel);
    CExtBarNcAreaButtonMenu menu(&panel);
    ReadyTheme<CExtPaintManagerStudio2005> s5;
    ReadyTheme<CExtPaintManagerStudio2008> s8;
    ForcedHighContrast<CExtPaintManagerStudio2005> s5Contrast;
    // The classic look turns the close cross into the small one and paints
    // the face; the flat look leaves an idle button's face to the caption.
    const struct
    {
        PM* pm;
        CExtBarNcAreaButton* button;
        bool floating;
        bool classic;
    } rows[] = {
        {&s5, &close, true, true},  {&s5, &menu, true, false},          {&s5, &close, false, false},
        {&s8, &close, true, false}, {&s5Contrast, &close, true, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(&row - rows);
        PaintDib dib(30, 30, kPaper);
        PM::DockCaptionButtonPaintRec rec(row.button, CRect(10, 10, 24, 24), 1, false, false, true, true, false,
                                          row.floating);
        row.pm->PaintDockingCaptionButton(dib.dc(), rec);
        // Painting may change the glyph in the record itself, so it is read after the call: it
        // starts as 1 and becomes 21 in the classic case.
        EXPECT_EQ(row.classic ? 21 : 1, rec.glyph);
        // The button's top left pixel lies on its face, so it shows either the system face colour
        // or untouched paper.
        EXPECT_EQ(row.classic ? ::GetSysColor(COLOR_BTNFACE) : kPaper, dib.Px(10, 10));
    }
}

namespace
{

COLORREF GlyphRowColor(int row)
{
    return RGB(150 + row * 20, 140, 30 + row);
}

// Release 1 with its own glyph layout: four rows of 21 x 21 in a 21 x 84 skin.
class Release1Glyphs : public ReadyTheme<CExtPaintManagerOffice2007_R1>
{
public:
    Release1Glyphs()
    {
        for (Skin g : {eSkinGlyphClose, eSkinGlyphMaximize, eSkinGlyphMinimize, eSkinGlyphRestore})
        {
            // Four rows of 21 make the height of 84, and y / 21 gives the row from 0 to 3.
            HBITMAP h = MakeProbeBitmap(21, 84, [](int, int y) { return ArgbOf(GlyphRowColor(y / 21)); });
            m_skins[g].FromHBITMAP(h, NULL, false, true);
            ::DeleteObject(h);
        }
    }
    // The constructor replaces only the pictures, so this is the cell size the look sets for
    // itself. It opens the protected metrics to the test.
    SIZE GlyphCell() const { return m_skinMetrics[eSkinGlyphClose].m_sizeFrame; }
};

} // namespace

TEST(OtherThemeSections, Release1WindowFrameHasACaptionAndShowsItsNormalGlyphRowWhenInactive)
{
    HolderFactsScope facts;
    facts.SetDpi(96, 96);
    Release1Glyphs r1;
    EXPECT_EQ(26, r1.GetNcFrameCaptionHeight(true, NULL));
    EXPECT_EQ(26, r1.GetNcFrameCaptionHeight(false, NULL));
    EXPECT_EQ(21, r1.GlyphCell().cx);
    EXPECT_EQ(21, r1.GlyphCell().cy);
    // This skin has no fifth row, so an inactive window shows row 0 for state 1. States 2, 3 and 0
    // take rows 1, 2 and 3.
    const struct
    {
        bool active;
        int state, row;
    } rows[] = {{true, 1, 0}, {false, 1, 0}, {true, 2, 1}, {true, 3, 2}, {false, 0, 3}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(&row - rows);
        PaintDib dib(200, 120, kPaper);
        const RECT window = {0, 0, 200, 120}, none = {}, close = {170, 4, 194, 28};
        r1.PaintNcFrame(dib.dc(), NULL, L"", DT_SINGLELINE | DT_VCENTER, window, none, none, none, none, none, none,
                        close, row.active, true, false, 1, 1, 1, row.state, NULL);
        // 21 x 21 centred in 24 x 24.
        EXPECT_EQ(GlyphRowColor(row.row), dib.Px(182, 16));
    }
}

namespace
{

const COLORREF kFrameBand = RGB(40, 50, 60), kFrameMiddle = RGB(70, 80, 90);

// A look whose active window-frame skin has a caption band above one colour.
template <class Look> class FrameSkinProbe : public ReadyTheme<Look>
{
public:
    // Only the active frame skin is replaced, so painting has to ask for the active frame to show
    // the probe colours.
    FrameSkinProbe()
    {
        HBITMAP h = MakeProbeBitmap(461, 40, [](int, int y) { return ArgbOf(y < 30 ? kFrameBand : kFrameMiddle); });
        // The members are reached through this because the base class depends on the template
        // parameter, and the compiler would not look there for a bare name.
        this->m_skins[this->eSkinFrameActive].FromHBITMAP(h, NULL, false, true);
        ::DeleteObject(h);
    }
};

} // namespace

TEST(OtherThemeSections, OnlyRelease1StretchesItsWindowFrameOverTheFrameWorkspace)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    FrameSkinProbe<CExtPaintManagerOffice2007_R1> r1;
    FrameSkinProbe<CExtPaintManagerOffice2007_R2_LunaBlue> luna;
    const RECT area = {0, 0, 120, 60};
    // The list type is spelled out because the two addresses have different types and no common
    // one could be deduced.
    for (PM* pm : std::initializer_list<PM*>{&r1, &luna})
    {
        SCOPED_TRACE(pm->GetRuntimeClass()->m_lpszClassName);
        PaintDib dib(120, 60, kPaper);
        EXPECT_TRUE(pm->PaintFrameAreaBackground(true, dib.dc(), area, area, 0));
        const bool stretched = pm == &r1;
        // The first point is the top left corner. Seeing the middle colour there shows that the
        // caption band is left out of the stretched part.
        for (const POINT& p : {CPoint(0, 0), CPoint(60, 30), CPoint(119, 59)})
            EXPECT_EQ(stretched, dib.Px(p.x, p.y) == kFrameMiddle) << p.x << "," << p.y;
        // Both looks must fill the area completely, all 7200 pixels, whichever way they draw it.
        EXPECT_EQ(120 * 60, ChangedPixelsIn(dib, area, kPaper));
    }
}
