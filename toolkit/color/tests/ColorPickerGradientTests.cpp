// The gradient records of the colour control: cached pixels, markers and
// handles, drags, the roller's ring, the cubes, freeing caches, tiny sizes
// and the DIB fill against the per-pixel fill.
#include <cmath>

#include "ColorPickerFixture.h"
#include "paint/ExtBitmap.h"

// Paints picker records into an off-screen bitmap and compares pixels, public fields and cache
// handles with values worked out from the layout. Most tests need no window: they take a record
// from the control or build one, call Show, which lays out, sets the colour and paints in that
// order, and then feed it mouse calls in control coordinates. Show has to come first, because the
// mouse calls work on the geometry and colour it leaves behind. The tiny-size test goes through a
// real window instead.
typedef CExtColorCtrl C;

namespace
{
// 108 x 112: a 100 x 80 panel at (4, 4) over a 100 x 20 strip at (4, 88).
const int kW = 108, kH = 112;
// Three different channels, so a swapped or dropped one changes the result. The CMY modes see its
// complement, (55, 155, 205).
const COLORREF kStart = RGB(200, 100, 50);
// Differs from the gradient colours expected below, so a pixel that still has it was left
// unpainted.
const COLORREF kFill = RGB(1, 2, 3);

// The argument order is hue, lightness, saturation, although the modes are named HSL; the expected
// colours below depend on it.
COLORREF Hls(double hue, double lightness, double saturation)
{
    return CExtBitmap::HLSToRGB(hue, lightness, saturation);
}

// Restores the fill switch whatever a test does.
struct DibFillScope
{
    // The switch is static and so shared by all controls. The initialiser saves the old value
    // before the body overwrites it.
    explicit DibFillScope(bool on) : before(C::g_bDibFill) { C::g_bDibFill = on; }
    ~DibFillScope() { C::g_bDibFill = before; }
    bool before;
};
} // namespace

// The expected values use offsets inside the panel or strip, that is, the point minus its top left
// corner. In the first mode x / 100 is the hue and (79 - y) / 80 the saturation: (54, 44) is
// offset (50, 40), hence hue 0.5 and saturation 39 / 80. The roller squares the distance ratio: 20
// pixels from the centre with radius 38 gives 400 / 1444. The planes scale by 255 and truncate:
// offset 20 of 100 is 51, offset 99 is 252.
TEST(ColorGradients, CachedPanelAndStripPixelsFollowTheirFormulas)
{
    double hue = 0, saturation = 0, lightness = 0;
    // The components that a panel or strip does not plot keep the values of the start colour, so
    // the cases need them as numbers.
    CExtBitmap::RGBToHLS(kStart, &hue, &saturation, &lightness);
    struct Case
    {
        int mode;
        POINT at; // in the control
        COLORREF expected;
    } cases[] = {
        {C::MODE_HSL_PANEL, {4, 4}, Hls(0, 0.5, 79 / 80.0)},
        {C::MODE_HSL_PANEL, {54, 44}, Hls(0.5, 0.5, 39 / 80.0)},
        {C::MODE_HSL_PANEL, {29, 95}, Hls(hue, 25 / 100.0, saturation)},
        {C::MODE_HSL_BASIC_HUE, {14, 14}, Hls(hue, 69 / 80.0, 10 / 100.0)},
        {C::MODE_HSL_BASIC_HUE, {54, 95}, Hls(0.5, 0.5, 1)},
        {C::MODE_HSL_ROLLER, {54, 44}, RGB(127, 127, 127)}, // the centre: saturation 0
        {C::MODE_HSL_ROLLER, {34, 44}, Hls(0, 0.5, 400 / (38.0 * 38.0))},
        {C::MODE_HSL_ROLLER, {5, 5}, kFill}, // outside the wheel: the background
        {C::MODE_PLANE_RED, {4, 4}, RGB(200, 0, 0)},
        {C::MODE_PLANE_RED, {4, 95}, RGB(0, 0, 0)},
        {C::MODE_PLANE_RED, {24, 95}, RGB(51, 0, 0)},
        {C::MODE_PLANE_RED + 1, {104 - 1, 4}, RGB(252, 100, 0)}, // green plane: x sets red
        {C::MODE_PLANE_RED + 2, {4, 83}, RGB(0, 251, 50)},       // blue plane: y sets green
        {C::MODE_PLANE_RED + 3, {4, 4}, RGB(200, 255, 255)},     // cyan kept, magenta and yellow 0
        {C::MODE_PLANE_RED + 3, {4, 95}, RGB(255, 255, 255)},
        {C::MODE_PLANE_RED + 5, {24, 95}, RGB(255, 255, 204)}, // yellow 51 on white
    };
    for (const Case& c : cases)
    {
        // A new control for each case, so no cached pixels carry over from the one before.
        CExtColorCtrl ctrl(c.mode);
        CPickerSurface surface(kW, kH, kFill);
        surface.Show(*ctrl.GetPicker(c.mode), kStart);
        EXPECT_EQ(surface.At(c.at.x, c.at.y), c.expected) << c.mode << " at " << c.at.x << "," << c.at.y;
    }
}

TEST(ColorGradients, MarkersSitAtTheCurrentColour)
{
    // White: hue 0 and saturation 0 put the mixer's marker bottom left, the
    // lightness marker at the strip's right end.
    C::hsl_panel_data_t mixer;
    CPickerSurface surface(kW, kH, kFill);
    surface.Show(mixer, RGB(255, 255, 255));
    // 108 less a 4-pixel margin on both sides.
    EXPECT_EQ(mixer.m_nPanelWidth, 100);
    EXPECT_EQ(mixer.m_nPanelHeight, 80);
    EXPECT_EQ(mixer.m_nPanelX, 0);
    // Offsets count from the panel's own corner, so saturation 0 is the last row, 79. A drag can
    // reach 80, as the clamping test shows.
    EXPECT_EQ(mixer.m_nPanelY, 79);
    const struct
    {
        // One pixel expected white and one expected black per marker position: the frame is a
        // black outline with a white line inside it, 4 and 3 pixels left of the centre.
        POINT white, black;
    } frames[] = {
        {{1, 83}, {0, 83}},     // panel marker centred on (4, 83)
        {{101, 98}, {100, 98}}, // strip marker centred on (104, 98)
        {{106, 89}, {107, 87}},
    };
    for (const auto& f : frames)
    {
        EXPECT_EQ(surface.At(f.white.x, f.white.y), RGB(255, 255, 255)) << f.white.x << "," << f.white.y;
        EXPECT_EQ(surface.At(f.black.x, f.black.y), RGB(0, 0, 0)) << f.black.x << "," << f.black.y;
    }
    C::xyz_plain_data_t red(0);
    // Layout without Paint is enough here, since marker positions need the size and the colour but
    // no pixels.
    red.Layout(surface.DC(), NULL, kW, kH, false);
    red.SetColor(kStart);
    int x = 0, y = 0, strip = 0;
    // With false the positions come back in channel units, 0 to 255.
    red.GetMarkerPos(x, y, strip, false);
    EXPECT_EQ(x, 100); // green
    EXPECT_EQ(y, 50);  // blue
    EXPECT_EQ(strip, 200);
    // With true they are scaled to pixels and truncated: 100 * 100 / 255 is 39, 50 * 80 / 255 is
    // 15 and 200 * 100 / 255 is 78.
    red.GetMarkerPos(x, y, strip, true);
    EXPECT_EQ(x, 39);
    EXPECT_EQ(y, 15);
    EXPECT_EQ(strip, 78);
}

// A press at (20, 20) is panel offset (16, 16). Moves outside stop at the edges, 0 to 100 across
// and 0 to 80 down, so the extreme values can be reached: the top edge gives saturation 1, while
// the top painted row has 79 / 80. Shift holds y and Ctrl holds x, so a move to (40, 60) ends at
// (36, 16) or (16, 56). A drag begun in the strip changes its own component and leaves the others.
TEST(ColorGradients, DragsAreClampedToTheEdgesAndKeysHoldAnAxis)
{
    double hue = 0, saturation = 0, lightness = 0;
    CExtBitmap::RGBToHLS(kStart, &hue, &saturation, &lightness);
    struct Case
    {
        int mode;
        POINT press, move;
        // Flags of the move; the press below is made with the left button alone.
        UINT flags;
        POINT panelPoint; // -1: not checked
        COLORREF colour;  // -1: not checked
        double lightness; // -1: not checked
    } cases[] = {
        {C::MODE_HSL_PANEL, {20, 20}, {-30, -30}, MK_LBUTTON, {0, 0}, Hls(0, lightness, 1), -1},
        {C::MODE_HSL_PANEL, {20, 20}, {300, 20}, MK_LBUTTON, {100, 16}, COLORREF(-1), -1},
        {C::MODE_HSL_PANEL, {20, 20}, {40, 60}, MK_LBUTTON | MK_SHIFT, {36, 16}, COLORREF(-1), -1},
        {C::MODE_HSL_PANEL, {20, 20}, {40, 60}, MK_LBUTTON | MK_CONTROL, {16, 56}, COLORREF(-1), -1},
        {C::MODE_HSL_PANEL, {20, 95}, {-40, 95}, MK_LBUTTON, {-1, -1}, RGB(0, 0, 0), 0},
        // The top edge is lightness 1 whatever the saturation (white, or a step
        // below it where the saturation's rounding lands under 1).
        {C::MODE_HSL_BASIC_HUE, {20, 20}, {20, -30}, MK_LBUTTON, {16, 0}, Hls(hue, 1, 0.16), 1},
        {C::MODE_HSL_BASIC_HUE, {60, 20}, {60, -30}, MK_LBUTTON, {56, 0}, RGB(255, 255, 255), 1},
        {C::MODE_PLANE_RED, {20, 95}, {500, 95}, MK_LBUTTON, {-1, -1}, RGB(255, 100, 50), -1},
        {C::MODE_PLANE_RED, {20, 20}, {500, 500}, MK_LBUTTON, {100, 80}, RGB(200, 255, 255), -1},
        {C::MODE_PLANE_RED + 3, {20, 95}, {-20, 95}, MK_LBUTTON, {-1, -1}, RGB(255, 100, 50), -1}, // cyan 0
        {C::MODE_HSL_PANEL, {20, 20}, {60, 60}, 0, {16, 16}, COLORREF(-1), -1},                    // no button: no drag
    };
    for (const Case& c : cases)
    {
        CExtColorCtrl ctrl(c.mode);
        // The cast is unchecked, so the table may list just modes whose record derives from
        // hsl_panel_data_t. The cube modes need rgb_cube_data_t.
        C::hsl_panel_data_t& picker = *static_cast<C::hsl_panel_data_t*>(ctrl.GetPicker(c.mode));
        CPickerSurface surface(kW, kH, kFill);
        surface.Show(picker, kStart);
        picker.OnMouseDown(MK_LBUTTON, c.press.x, c.press.y);
        picker.OnMouseMove(c.flags, c.move.x, c.move.y);
        if (c.panelPoint.x >= 0)
        {
            EXPECT_EQ(picker.m_nPanelX, c.panelPoint.x) << c.mode << " to " << c.move.x << "," << c.move.y;
            EXPECT_EQ(picker.m_nPanelY, c.panelPoint.y) << c.mode << " to " << c.move.x << "," << c.move.y;
        }
        // COLORREF(-1) has its top byte set, which RGB() cannot produce, so it cannot hide a real
        // expectation.
        if (c.colour != COLORREF(-1))
        {
            EXPECT_EQ(picker.m_clr, c.colour) << c.mode << " to " << c.move.x << "," << c.move.y;
        }
        if (c.lightness >= 0)
        {
            // Read from the field and not from the colour, which is rounded to 8 bits per channel.
            EXPECT_DOUBLE_EQ(picker.m_fLightness, c.lightness) << c.mode << " to " << c.move.x << "," << c.move.y;
        }
    }
}

// Hue 0 lies to the left of the centre. A press slightly outside the wheel counts as its rim, but
// one farther out is ignored and not clamped as in the panels. Here 10 pixels outside is accepted,
// and 26 and 36 are not.
TEST(ColorGradients, RollerTakesFullSaturationNearTheWheelAndIgnoresPointsBeyondItsRing)
{
    C::hsl_roller_data_t roller;
    CPickerSurface surface(kW, kH, kFill);
    surface.Show(roller, kStart);
    EXPECT_EQ(roller.m_nRadius, 38);
    const double lightness = roller.m_fLightness;
    // 48 pixels left of the centre (54, 44): 10 outside the wheel, hue 0.
    roller.OnMouseDown(MK_LBUTTON, 6, 44);
    EXPECT_EQ(roller.m_nDragState, C::DRAG_PANEL);
    EXPECT_EQ(roller.m_clr, Hls(0, lightness, 1));
    EXPECT_DOUBLE_EQ(roller.m_fSaturation, 1.0);
    EXPECT_DOUBLE_EQ(roller.m_fLightness, lightness) << "the wheel never moves the lightness";
    const COLORREF picked = roller.m_clr;
    roller.OnMouseMove(MK_LBUTTON, -20, 44); // beyond the outer region
    EXPECT_EQ(roller.m_clr, picked);
    // Ends the first drag, so the next press has to start one by itself.
    roller.OnMouseUp(0, -20, 44);
    roller.OnMouseDown(MK_LBUTTON, -10, 44);
    EXPECT_EQ(roller.m_nDragState, C::DRAG_NONE);
    EXPECT_EQ(roller.m_clr, picked);
    // Straight above the centre: a quarter turn.
    roller.OnMouseDown(MK_LBUTTON, 54, 24);
    double hue = 0, saturation = 0, light = 0;
    CExtBitmap::RGBToHLS(roller.m_clr, &hue, &saturation, &light);
    // The hue is computed back from 8-bit channels at a low saturation, hence the tolerance.
    EXPECT_NEAR(hue, 0.25, 0.01);
}

// A margin of 5 pixels is taken off first, then the shorter side sets the size and the cube is
// centred: 130 x 110 leaves a side of 100 and starts at x = (130 - 100) / 2 = 15.
TEST(ColorGradients, CubeRectangleIsSquaredAndTrimmedToAMultipleOfFour)
{
    struct Case
    {
        int width, height;
        RECT cube;
    } cases[] = {
        {111, 111, {5, 5, 103, 103}}, // 101 -> 98
        {110, 110, {5, 5, 105, 105}}, // 100 stays
        {130, 110, {15, 5, 115, 105}},
    };
    for (const Case& c : cases)
    {
        C::rgb_cube_data_t cube;
        CPickerSurface surface(std::max(1, c.width), std::max(1, c.height), kFill);
        surface.Show(cube, kStart);
        EXPECT_EQ(cube.m_rcCube.left, c.cube.left) << c.width;
        EXPECT_EQ(cube.m_rcCube.top, c.cube.top) << c.width;
        EXPECT_EQ(cube.m_rcCube.right, c.cube.right) << c.width;
        EXPECT_EQ(cube.m_rcCube.bottom, c.cube.bottom) << c.width;
    }
}

// A handle lies value * 50 / 255 pixels along its axis, truncated. Red 100 gives 19, so y = 55 -
// 19 = 36. Green 150 gives 29 to the left and half of that, 14, down: (26, 69). A face pick sets
// two channels and clears the third, unless Ctrl keeps it at its old value, here 200.
TEST(ColorGradients, CubeHandlesMoveOneChannelAndFacesPickTheirPixel)
{
    // 110 x 110: the cube is (5, 5, 105, 105), centre (55, 55), half 50; the
    // handles of RGB(100, 150, 200) are at (55, 36), (26, 69) and (94, 74).
    struct Case
    {
        int mode;
        POINT press, move;
        UINT flags;
        COLORREF colour;
    } cases[] = {
        {C::MODE_RGB_CUBE, {55, 36}, {55, 0}, MK_LBUTTON, RGB(255, 150, 200)},   // red handle to the top
        {C::MODE_RGB_CUBE, {55, 36}, {55, 90}, MK_LBUTTON, RGB(0, 150, 200)},    // below the centre
        {C::MODE_RGB_CUBE, {26, 69}, {0, 69}, MK_LBUTTON, RGB(100, 255, 200)},   // green handle to the left
        {C::MODE_RGB_CUBE, {94, 74}, {200, 74}, MK_LBUTTON, RGB(100, 150, 255)}, // blue handle to the right
        {C::MODE_RGB_CUBE, {30, 40}, {30, 40}, MK_LBUTTON, RGB(137, 122, 0)},    // upper-left face
        {C::MODE_RGB_CUBE, {30, 40}, {30, 40}, MK_LBUTTON | MK_CONTROL, RGB(137, 122, 200)},
        {C::MODE_RGB_CUBE, {8, 8}, {8, 8}, MK_LBUTTON, RGB(100, 150, 200)}, // white background
        {C::MODE_CMY_CUBE, {30, 40}, {30, 40}, MK_LBUTTON, RGB(255 - 137, 255 - 122, 255)},
    };
    for (const Case& c : cases)
    {
        CExtColorCtrl ctrl(c.mode);
        C::rgb_cube_data_t& cube = *static_cast<C::rgb_cube_data_t*>(ctrl.GetPicker(c.mode));
        CPickerSurface surface(110, 110, kFill);
        // The CMY cube's handles follow the inverted colour: start it on the same handles.
        surface.Show(cube,
                     c.mode == C::MODE_CMY_CUBE ? CExtBitmap::InvertColor(RGB(100, 150, 200)) : RGB(100, 150, 200));
        // Unlike the panel test, the flags go to both calls. Face picks press and move at one
        // point, so the move must leave the result alone.
        cube.OnMouseDown(c.flags, c.press.x, c.press.y);
        cube.OnMouseMove(c.flags, c.move.x, c.move.y);
        EXPECT_EQ(cube.m_clr, c.colour) << c.mode << " " << c.press.x << "," << c.press.y << " flags " << c.flags;
    }
    C::rgb_cube_data_t cube;
    CPickerSurface surface(110, 110, kFill);
    // White puts the three handles at full length, 50 pixels from the centre.
    surface.Show(cube, RGB(255, 255, 255));
    EXPECT_EQ(cube.m_ptR.x, 55);
    EXPECT_EQ(cube.m_ptR.y, 5);
    EXPECT_EQ(cube.m_ptG.x, 5);
    EXPECT_EQ(cube.m_ptB.x, 105);
    EXPECT_EQ(surface.At(8, 8), kFill) << "the cube's white background is not copied";
    EXPECT_EQ(surface.At(55 - 4, 5), RGB(0, 0, 0)) << "the red handle's frame";
}

// The handles are copied before the caches are freed, because the caches can no longer be asked
// for them afterwards.
TEST(ColorGradients, FreeingACacheFreesItsBitmap)
{
    CExtColorCtrl ctrl;
    for (int mode : {C::MODE_HSL_PANEL, C::MODE_HSL_ROLLER, C::MODE_PLANE_RED, C::MODE_RGB_CUBE})
    {
        C::any_picker_data_t& picker = *ctrl.GetPicker(mode);
        CPickerSurface surface(kW, kH, kFill);
        surface.Show(picker, kStart);
        std::vector<HBITMAP> bitmaps;
        if (mode == C::MODE_RGB_CUBE)
            bitmaps.push_back(ctrl.m_rgbCube.m_cube.GetBitmap());
        else
        {
            C::hsl_panel_data_t& hsl = static_cast<C::hsl_panel_data_t&>(picker);
            bitmaps.push_back(hsl.m_panel.GetBitmap());
            bitmaps.push_back(hsl.m_strip.GetBitmap());
        }
        // Fakes a drag in progress, to see that freeing the caches ends it too.
        picker.m_nDragState = C::DRAG_PANEL;
        ctrl.FreeAllCaches();
        EXPECT_EQ(picker.m_nDragState, 0);
        for (HBITMAP bitmap : bitmaps)
        {
            // GetObjectType also returns 0 for NULL, so without this check a cache that was never
            // built would pass.
            ASSERT_NE(bitmap, (HBITMAP)NULL) << mode;
            EXPECT_EQ(::GetObjectType(bitmap), 0u) << mode;
        }
    }
}

// At 1 x 1 the margins are larger than the control. Setting a colour, clicking and painting must
// still work, and the record must keep the real size.
TEST(ColorGradients, ATinyControlStillPaintsInEveryMode)
{
    for (int mode = 0; mode < C::MODE_COUNT; ++mode)
    {
        PickerWindow w(mode, 1, 1);
        w.ctrl.SetColor(kStart, false);
        w.Click(0, 0);
        CClientShot shot(w.ctrl);
        (void)shot.At(0, 0);
        C::any_picker_data_t& picker = *w.ctrl.GetPicker(mode);
        EXPECT_EQ(picker.m_nWidth, 1) << mode;
        EXPECT_EQ(picker.m_nHeight, 1) << mode;
    }
}

TEST(ColorGradients, DibFillGivesTheSamePixelsAsThePerPixelFill)
{
    const int modes[] = {C::MODE_HSL_PANEL,
                         C::MODE_HSL_BASIC_HUE,
                         C::MODE_HSL_ROLLER,
                         C::MODE_RGB_CUBE,
                         C::MODE_CMY_CUBE,
                         9,
                         10,
                         11,
                         12,
                         13,
                         14};
    for (int mode : modes)
    {
        std::vector<COLORREF> pictures[2];
        for (int dib = 0; dib < 2; ++dib)
        {
            // Must be set before Show, since the caches are filled while painting.
            DibFillScope scope(dib == 1);
            CExtColorCtrl ctrl(mode);
            CPickerSurface surface(48, 52, kFill);
            surface.Show(*ctrl.GetPicker(mode), kStart);
            // Cubes hold one cache, m_cube; the other modes listed here are looked at through
            // m_panel.
            const C::CColorCache& cache = mode == C::MODE_RGB_CUBE || mode == C::MODE_CMY_CUBE
                                              ? static_cast<C::rgb_cube_data_t*>(ctrl.GetPicker(mode))->m_cube
                                              : static_cast<C::hsl_panel_data_t*>(ctrl.GetPicker(mode))->m_panel;
            // Proves that the switch took effect. Otherwise both pictures could come from the same
            // fill and match for no reason.
            EXPECT_EQ(cache.m_pBits != NULL, dib == 1) << mode;
            pictures[dib] = surface.All();
        }
        EXPECT_TRUE(pictures[0] == pictures[1]) << "mode " << mode;
    }
}
