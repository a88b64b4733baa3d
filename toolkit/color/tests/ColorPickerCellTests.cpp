// The colour control: colour views, the cell records (honeycomb, mixers,
// comparison view), the mouse routing and notification, and controls that
// never get a window.
#include "ColorPickerFixture.h"
#include "paint/ExtBitmap.h"
#include "paint/PaintManager.h"

typedef CExtColorCtrl C;

namespace
{
// Bounding box of a hexagonal cell, grown or, with a negative value, shrunk. The points run
// clockwise from the upper left, with the top at 1 and the bottom at 4. One is added because a
// CRect leaves out its right and bottom edges. Bars keep their geometry in m_rc instead.
CRect CellBox(const C::cell_t& cell, int grow)
{
    CRect box(cell.m_pts[0].x, cell.m_pts[1].y, cell.m_pts[3].x + 1, cell.m_pts[4].y + 1);
    box.InflateRect(grow, grow);
    return box;
}

// Points 0 and 3 are the upper left and lower right corners, so their mean height is the middle:
// (78 + 87) / 2 = 82 for the centre cell at size 13.
POINT CellCentre(const C::cell_t& cell)
{
    return {cell.m_pts[1].x, (cell.m_pts[0].y + cell.m_pts[3].y) / 2};
}
} // namespace

TEST(ColorViews, RgbGoesThroughCmyAndHlsAndBackWithTruncatedChannels)
{
    struct Case
    {
        COLORREF rgb, cmy, hlsBack;
        int hue, saturation, light; // as the colour dialog shows them
    } cases[] = {
        {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), 0, 0, 0},
        {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255), 0, 0, 255},
        {RGB(128, 128, 128), RGB(127, 127, 127), RGB(128, 128, 128), 0, 0, 128},
        {RGB(255, 0, 0), RGB(0, 255, 255), RGB(255, 0, 0), 0, 255, 128},
        {RGB(0, 255, 0), RGB(255, 0, 255), RGB(0, 255, 0), 85, 255, 128},
        {RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 0, 255), 170, 255, 128},
        {RGB(255, 128, 0), RGB(0, 127, 255), RGB(255, 128, 0), 21, 255, 128},
        // Truncation, not rounding, loses a step on the way back.
        {RGB(16, 32, 48), RGB(239, 223, 207), RGB(16, 31, 48), 149, 128, 32},
        {RGB(200, 100, 50), RGB(55, 155, 205), RGB(200, 99, 49), 14, 153, 125},
        {RGB(250, 10, 128), RGB(5, 245, 127), RGB(249, 10, 128), 234, 245, 130},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CExtBitmap::InvertColor(c.rgb), c.cmy) << std::hex << c.rgb;
        // Inverting is its own inverse, so the second call must restore the colour exactly, unlike
        // the trip through HLS.
        EXPECT_EQ(CExtBitmap::InvertColor(c.cmy), c.rgb) << std::hex << c.rgb;
        C::hsl_panel_data_t record;
        record.SetColor(c.rgb);
        C::hsl_panel_data_t back;
        // SetHLS takes lightness before saturation, while the shown values below are ordered hue,
        // saturation, light.
        back.SetHLS(record.m_fHue, record.m_fLightness, record.m_fSaturation);
        EXPECT_EQ(back.m_clr, c.hlsBack) << std::hex << c.rgb;
        // The record holds fractions, which are scaled to 255 and rounded here for display: pure
        // green has hue 1/3, shown as 85. The way back to RGB truncates, which is why (16, 32, 48)
        // returns with 31.
        const int shown[3] = {(int)std::min(255u, (unsigned)(record.m_fHue * 255 + 0.5)),
                              (int)std::min(255u, (unsigned)(record.m_fSaturation * 255 + 0.5)),
                              (int)std::min(255u, (unsigned)(record.m_fLightness * 255 + 0.5))};
        EXPECT_EQ(shown[0], c.hue) << std::hex << c.rgb;
        EXPECT_EQ(shown[1], c.saturation) << std::hex << c.rgb;
        EXPECT_EQ(shown[2], c.light) << std::hex << c.rgb;
    }
}

TEST(ColorCells, HexagonsAreLaidOutAsAHoneycombWithARowOfGreys)
{
    C::cell_based_data_t basic;
    basic.Layout(NULL, NULL, 200, 200, false);
    // The centre and six rings make 1 + 6 * (1 + 2 + ... + 6) = 127 cells, numbers 0 to 126.
    // White, fifteen greys and black follow as 127 to 143.
    ASSERT_EQ(basic.m_cells.GetSize(), 144);
    // Size l = 13, centre (100, 82): half 6, vertical sides +-3.75 rounded.
    const POINT centre[6] = {{94, 78}, {100, 76}, {106, 78}, {106, 87}, {100, 89}, {94, 87}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(basic.m_cells[0].m_pts[i].x, centre[i].x) << i;
        EXPECT_EQ(basic.m_cells[0].m_pts[i].y, centre[i].y) << i;
    }
    // Ring n is lighter the nearer it is to the centre: lightness is (7 - n) / 7 + 0.1, and the
    // hue is the cell's angle in whole degrees. The greys go down by 15 a cell, from 240 to 30,
    // and zigzag 5 pixels above and below y = 182, between white and black cells of double size.
    struct Case
    {
        int cell, x, y, size;
        COLORREF colour;
    } cases[] = {
        {0, 100, 82, 13, RGB(255, 255, 255)},
        {1, 113, 82, 13, CExtBitmap::HLSToRGBDegrees(0, 6 / 7.0 + 0.1, 1)},
        {2, 107, 93, 13, CExtBitmap::HLSToRGBDegrees(57, 6 / 7.0 + 0.1, 1)}, // atan2(11, 7)
        {7, 126, 82, 13, CExtBitmap::HLSToRGBDegrees(0, 5 / 7.0 + 0.1, 1)},  // ring 2 starts at cx + 2l
        {127, 29, 182, 26, RGB(255, 255, 255)},
        {128, 55, 177, 13, RGB(240, 240, 240)}, // odd: raised by (int)(13 / 2.3)
        {129, 61, 187, 13, RGB(225, 225, 225)},
        {142, 139, 177, 13, RGB(30, 30, 30)},
        {143, 163, 182, 26, RGB(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        const C::cell_t& cell = basic.m_cells[c.cell];
        EXPECT_TRUE(cell.m_bPolygon) << c.cell;
        EXPECT_EQ(cell.m_pts[1].x, c.x) << c.cell;
        EXPECT_EQ(cell.m_pts[1].y, c.y - c.size / 2) << c.cell;
        // Half the size is cut to a whole number first, so a cell of size 13 is 12 wide and one of
        // 26 is 26.
        EXPECT_EQ(cell.m_pts[2].x - cell.m_pts[0].x, c.size / 2 * 2) << c.cell;
        EXPECT_EQ(cell.m_clr, c.colour) << c.cell;
        EXPECT_TRUE(cell.HitTest(c.x, c.y)) << c.cell;
    }
    // Inside the bounding box but beyond the slanted edge, and between cells.
    EXPECT_FALSE(basic.m_cells[0].HitTest(94, 76));
    // A miss is reported as -1, which callers must tell apart from cell 0, the centre.
    EXPECT_EQ(basic.HitTestCells(2, 2), -1);
    // keep: the geometry follows a new size, the colours stay.
    basic.m_cells[5].m_clr = RGB(1, 2, 3);
    // The last argument asks to keep the colours. Cell 5 was given one that no layout would
    // compute, so its survival shows that they were not filled in again.
    basic.Layout(NULL, NULL, 400, 400, true);
    EXPECT_EQ(basic.m_cells[5].m_clr, RGB(1, 2, 3));
    EXPECT_EQ(basic.m_cells[0].m_pts[1].x, 200);
}

TEST(ColorCells, MixerRowsAreThinBarsBelowATenPixelMargin)
{
    // The 256 rows share the height less two margins of 10: at 532 the step is 512 / 256 = 2, so
    // bar 255 starts at 10 + 510 = 520. A bar is at least 2 high, so at 276, where the step is 1,
    // neighbours overlap, and at 20 all of them lie at the top margin.
    struct Case
    {
        int height, bar, top, barHeight;
    } cases[] = {
        {20, 0, 10, 2}, {20, 255, 10, 2}, {276, 128, 138, 2}, {532, 255, 520, 2}, {1044, 100, 410, 4},
    };
    for (const Case& c : cases)
    {
        C::grayscale_mixer_data_t grey;
        grey.Layout(NULL, NULL, 300, c.height, false);
        const RECT& rc = grey.m_cells[c.bar].m_rc;
        EXPECT_EQ(rc.top, c.top) << c.height << " " << c.bar;
        EXPECT_EQ(rc.bottom - rc.top, c.barHeight) << c.height;
        // A width of 300 is split into three columns of 100 with 10 pixels free on each side of a
        // bar. The grey mixer uses the middle one.
        EXPECT_EQ(rc.left, 110);
        EXPECT_EQ(rc.right - rc.left, 80);
        EXPECT_EQ(grey.m_cells[c.bar].m_clr, RGB(c.bar, c.bar, c.bar));
        EXPECT_FALSE(grey.m_cells[c.bar].m_bPolygon);
    }
    C::rgb_mixer_data_t rgb;
    rgb.Layout(NULL, NULL, 300, 276, false);
    // Each channel has 256 bars, stored one channel after another, so the index is channel * 256 +
    // value.
    ASSERT_EQ(rgb.m_cells.GetSize(), 768);
    EXPECT_EQ(rgb.m_cells[0].m_rc.left, 10);
    EXPECT_EQ(rgb.m_cells[256 + 7].m_rc.left, 110);
    EXPECT_EQ(rgb.m_cells[512 + 7].m_rc.left, 210);
    EXPECT_EQ(rgb.m_cells[512 + 7].m_clr, RGB(0, 0, 7));
    C::cmy_mixer_data_t cmy;
    cmy.Layout(NULL, NULL, 300, 276, false);
    // CMY values count what is taken away from white: all zero is white, and full magenta removes
    // green.
    EXPECT_EQ(cmy.m_cells[0].m_clr, RGB(255, 255, 255));
    EXPECT_EQ(cmy.m_cells[256 + 255].m_clr, RGB(255, 0, 255));
}

TEST(ColorCells, SelectedCellsAreFramedWhereTheColourOccurs)
{
    {
        // White is in the centre and in the row: both are framed in black.
        CPickerSurface surface(200, 200, RGB(240, 240, 240));
        C::cell_based_data_t basic;
        surface.Show(basic, RGB(255, 255, 255));
        // The box is grown because the frame may lie just outside the cell's own points.
        EXPECT_GT(surface.CountColour(CellBox(basic.m_cells[0], 2), RGB(0, 0, 0)), 0);
        EXPECT_GT(surface.CountColour(CellBox(basic.m_cells[127], 2), RGB(0, 0, 0)), 0);
        // The box is shrunk here so that only the inside of a neighbouring, unselected cell is
        // searched, not edges it may share with a frame.
        EXPECT_EQ(surface.CountColour(CellBox(basic.m_cells[1], -2), RGB(0, 0, 0)), 0);
        const POINT mid = CellCentre(basic.m_cells[1]);
        EXPECT_EQ(surface.At(mid.x, mid.y), basic.m_cells[1].m_clr);
    }
    // Bars: black, white, black frames left of the marked bar (x = left - 1..3).
    struct Case
    {
        int mode;
        COLORREF colour;
        POINT marks[3];
        // Each channel marks its own bar at 10 + value in this height: 0x30 is 48, so red is
        // marked at 58. White has no ink, so CMY marks the three bars at the top.
        int count;
    } cases[] = {
        {C::MODE_GRAYSCALE_MIXER, RGB(128, 128, 128), {{110, 138}}, 1},
        {C::MODE_RGB_MIXER, RGB(0x30, 0x20, 0x10), {{10, 58}, {110, 42}, {210, 26}}, 3},
        {C::MODE_CMY_MIXER, RGB(255, 255, 255), {{10, 10}, {110, 10}, {210, 10}}, 3},
    };
    for (const Case& c : cases)
    {
        CExtColorCtrl ctrl(c.mode);
        CPickerSurface surface(300, 276, RGB(240, 240, 240));
        surface.Show(*ctrl.GetPicker(c.mode), c.colour);
        for (int i = 0; i < c.count; ++i)
        {
            const POINT p = c.marks[i];
            EXPECT_EQ(surface.At(p.x - 1, p.y), RGB(0, 0, 0)) << c.mode << " " << i;
            EXPECT_EQ(surface.At(p.x - 2, p.y), RGB(255, 255, 255)) << c.mode << " " << i;
            EXPECT_EQ(surface.At(p.x - 3, p.y), RGB(0, 0, 0)) << c.mode << " " << i;
        }
    }
    // A colour that is not a grey marks no grey bar.
    C::grayscale_mixer_data_t grey;
    CPickerSurface surface(300, 276, RGB(240, 240, 240));
    surface.Show(grey, RGB(128, 0, 0));
    // The strip ends just short of the bars at 110 and takes in x = 108, where a mark would be
    // white. The background is 240, so any white pixel there would come from a mark.
    EXPECT_EQ(surface.CountColour(CRect(100, 0, 109, 276), RGB(255, 255, 255)), 0);
}

TEST(ColorCells, MixerBarsReplaceOneChannel)
{
    struct Case
    {
        int mode;
        COLORREF start;
        POINT at;
        COLORREF picked;
    } cases[] = {
        // Rows of 2 overlap by one at this height: the first bar hit wins.
        {C::MODE_RGB_MIXER, RGB(0x30, 0x20, 0x10), {50, 266}, RGB(0xFF, 0x20, 0x10)},
        {C::MODE_RGB_MIXER, RGB(0x30, 0x20, 0x10), {50, 265}, RGB(0xFE, 0x20, 0x10)},
        {C::MODE_RGB_MIXER, RGB(0x30, 0x20, 0x10), {150, 10}, RGB(0x30, 0x00, 0x10)},
        {C::MODE_CMY_MIXER, RGB(255, 255, 255), {250, 266}, RGB(255, 255, 0)}, // yellow 255
        {C::MODE_GRAYSCALE_MIXER, RGB(1, 2, 3), {150, 139}, RGB(128, 128, 128)},
        {C::MODE_GRAYSCALE_MIXER, RGB(1, 2, 3), {5, 138}, RGB(1, 2, 3)}, // beside the bars
    };
    // At height 276 bar n covers y = 10 + n and the pixel below. y = 265 is in bars 254 and 255,
    // and the lower number wins, giving 0xFE; only y = 266 reaches 0xFF. A grey pick replaces the
    // whole colour, while the other mixers change a single channel.
    for (const Case& c : cases)
    {
        CExtColorCtrl ctrl(c.mode);
        C::any_picker_data_t& picker = *ctrl.GetPicker(c.mode);
        // The record works without a window: the layout gets NULL for both, and the mouse calls
        // are made on it directly.
        picker.Layout(NULL, NULL, 300, 276, false);
        picker.SetColor(c.start);
        picker.OnMouseDown(MK_LBUTTON, c.at.x, c.at.y);
        picker.OnMouseUp(0, c.at.x, c.at.y);
        EXPECT_EQ(picker.m_clr, c.picked) << c.mode << " " << c.at.x << "," << c.at.y;
        // The drag must end on release even when the press was beside the bars.
        EXPECT_EQ(picker.m_nDragState, 0);
    }
}

TEST(ColorCtrlWindow, PickingACellNotifiesTheParentOnceWithAllThreeColours)
{
    PickerWindow w(C::MODE_BASIC, 200, 200);
    // The control starts out white, which is why white is the reference and the previous colour in
    // the note below.
    EXPECT_EQ(w.ctrl.m_clrCurrent, RGB(255, 255, 255));
    const POINT black = CellCentre(w.ctrl.m_basic.m_cells[143]);
    w.Click(black.x, black.y);
    ASSERT_EQ(w.parent.notes.size(), 1u);
    EXPECT_EQ(w.parent.notes[0].sender, w.ctrl.m_hWnd);
    EXPECT_EQ(w.parent.notes[0].ref, RGB(255, 255, 255));
    EXPECT_EQ(w.parent.notes[0].current, RGB(0, 0, 0));
    EXPECT_EQ(w.parent.notes[0].prev, RGB(255, 255, 255));
    // Tracking left on after the release would make later moves pick colours.
    EXPECT_EQ(w.ctrl.m_nTracking, 0);
    CClientShot shot(w.ctrl);
    EXPECT_EQ(shot.At(2, 2), g_PaintManagerHolder->GetColor(1000, &w.ctrl)) << "the theme's face behind the cells";

    // A click beside every cell changes nothing.
    w.Click(2, 2);
    EXPECT_EQ(w.parent.notes.size(), 1u);
    // The click on the background must neither notify nor fall back to some other colour.
    EXPECT_EQ(w.ctrl.m_clrCurrent, RGB(0, 0, 0));
}

TEST(ColorCtrlWindow, DraggingAcrossCellsNotifiesEveryChangeButMovingWithoutTheButtonDoesNot)
{
    PickerWindow w(C::MODE_BASIC, 200, 200);
    // This is a reference to the control's live cells, so the expected colours are those of the
    // layout in use.
    const C::cell_array_t& cells = w.ctrl.m_basic.m_cells;
    const POINT path[3] = {CellCentre(cells[0]), CellCentre(cells[1]), CellCentre(cells[2])};
    w.Press(path[0].x, path[0].y); // white on white: no change
    w.Move(path[1].x, path[1].y);
    // Only a change of colour notifies, so a move within one cell adds no note.
    w.Move(path[1].x, path[1].y + 1); // same cell
    w.Move(path[2].x, path[2].y);
    w.Release(path[2].x, path[2].y);
    ASSERT_EQ(w.parent.notes.size(), 2u);
    EXPECT_EQ(w.parent.notes[0].current, cells[1].m_clr);
    EXPECT_EQ(w.parent.notes[1].current, cells[2].m_clr);
    // During a drag the previous colour is the one before the latest change, not the one at the
    // press.
    EXPECT_EQ(w.parent.notes[1].prev, cells[1].m_clr);
    // A flags value of 0 means no button is held. Cell 0 is white, unlike the current colour, so
    // following this move would show.
    w.Move(path[0].x, path[0].y, 0);
    EXPECT_EQ(w.parent.notes.size(), 2u);
    EXPECT_EQ(w.ctrl.m_clrCurrent, cells[2].m_clr);
}

TEST(ColorCtrlWindow, SetColorHandsTheColourOnAndTheParentMayRewriteIt)
{
    PickerWindow w(C::MODE_BASIC, 200, 200);
    // Unchanged: no notification, but the record still takes the colour.
    w.ctrl.m_basic.m_clr = RGB(9, 9, 9);
    // The record was put out of step by hand above, so this checks that the colour is passed to it
    // even when the control's own colour does not change.
    w.ctrl.SetColor(RGB(255, 255, 255), false);
    EXPECT_TRUE(w.parent.notes.empty());
    EXPECT_EQ(w.ctrl.m_basic.m_clr, RGB(255, 255, 255));
    // The parent changes the colour while it handles the note. The note keeps the colour that was
    // set, and control and record both take the parent's.
    w.parent.rewrite = RGB(1, 2, 3);
    w.ctrl.SetColor(RGB(200, 0, 0), true);
    ASSERT_EQ(w.parent.notes.size(), 1u);
    EXPECT_EQ(w.parent.notes[0].current, RGB(200, 0, 0));
    EXPECT_EQ(w.ctrl.m_clrCurrent, RGB(1, 2, 3));
    EXPECT_EQ(w.ctrl.m_basic.m_clr, RGB(1, 2, 3));
    EXPECT_EQ(w.ctrl.m_clrPrev, RGB(255, 255, 255)) << "SetColor leaves the previous colour";
}

TEST(ColorCtrlWindow, ComparisonViewShowsTheColourAboveTheReferenceAndPicksEitherHalf)
{
    PickerWindow w(C::MODE_DIFF, 100, 100);
    w.ctrl.m_clrRef = RGB(10, 20, 30);
    // The reference was written straight into the field, so the layout is run again before the
    // view is painted.
    w.ctrl.RecalcLayout(false);
    // With false as the second argument this change is not notified, so the one note counted below
    // belongs to the click.
    w.ctrl.SetColor(RGB(200, 100, 0), false);
    CClientShot shot(w.ctrl);
    EXPECT_EQ(shot.At(50, 10), RGB(200, 100, 0));
    EXPECT_EQ(shot.At(50, 90), RGB(10, 20, 30));
    w.Click(50, 90);
    ASSERT_EQ(w.parent.notes.size(), 1u);
    EXPECT_EQ(w.ctrl.m_clrCurrent, RGB(10, 20, 30));
    // Unlike SetColor, a pick moves the old colour into the previous one.
    EXPECT_EQ(w.parent.notes[0].prev, RGB(200, 100, 0));
    CClientShot after(w.ctrl);
    // With the reference picked, the upper half must be repainted in it, so a second shot is
    // taken.
    EXPECT_EQ(after.At(50, 10), RGB(10, 20, 30));
}

TEST(ColorCtrlWindow, ModeNamesFallBackToTheirLiterals)
{
    struct Case
    {
        int mode;
        const TCHAR* name;
    } cases[] = {
        {0, _T(" basic colors")},
        {3, _T(" hue, saturation and luminance - roller")},
        {14, _T(" yellow axis")},
        {15, _T("")},
        {-1, _T("")},
    };
    for (const Case& c : cases)
    {
        // The string starts out non-empty, so an invalid mode passes only if the call really
        // clears it.
        CString name(_T("x"));
        C::GetModeName(name, c.mode);
        EXPECT_STREQ(name, c.name) << c.mode;
    }
}

TEST(ColorCtrlConstructOnly, ControlsWithoutWindowsRegisterAndLeaveNothingBehind)
{
    // Both counts are taken before any control of this test exists. The inner block then destroys
    // the controls before the counts are compared.
    const INT_PTR before = g_PaintManagerHolder.GetBridgeCount();
    const DWORD gdiBefore = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    {
        CExtColorCtrl controls[5];
        // Controls register when constructed, not when a window is created.
        EXPECT_EQ(g_PaintManagerHolder.GetBridgeCount(), before + 5);
        for (CExtColorCtrl& ctrl : controls)
        {
            EXPECT_TRUE(g_PaintManagerHolder.IsBridgeRegistered(&ctrl));
            EXPECT_EQ(ctrl.m_nMode, 0);
            ctrl.RecalcLayout(false); // no window: nothing to lay out
            // With no window there is no parent to tell, and the call must still return although
            // it asks for notification.
            ctrl.SetColor(RGB(1, 2, 3), true);
        }
    }
    EXPECT_EQ(g_PaintManagerHolder.GetBridgeCount(), before);
    // The GDI count is for the whole process, so an object kept by any of the five controls would
    // raise it.
    EXPECT_EQ(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore);
    // The caller owns the object. Deleting it through CObject works because that destructor is
    // virtual.
    CObject* made = C::CreateObject();
    EXPECT_EQ(static_cast<CExtColorCtrl*>(made)->m_nMode, 0);
    delete made;
}
