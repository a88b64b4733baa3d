// Timing of the live look's drawing with production art: a dialog's worth of
// push buttons (ten, in their states), the other parts of such a dialog
// (check and radio boxes, group box, progress bar, spin, status bar, grip),
// a docked tool bar's gripper, a twenty-item popup menu, a tool-bar row of
// twenty buttons, one non-client paint of a 1024 x 768 frame, the navigation
// pane and a report-grid header with its scroll bars.
// Run by hand (paint_drawing_bench.exe); prints the median of five runs.
#include "paint/PaintManager.h"
#include "paint/bench/MedianTiming.h"
#include "paint/PaintPartsDraw.h"
#include "paint/tests/AllThemeClasses.h"

#include <algorithm>
#include <functional>
#include <stdio.h>
#include <vector>

namespace
{

// Milliseconds per call, the median of five runs.
double Millis(const std::function<void()>& f, int repeat)
{
    // ZvMedianMicros has already divided by `repeat`, so only the unit changes here: 2500
    // microseconds come back as 2.5.
    return ZvMedianMicros([&](int) { f(); }, repeat) / 1000.0;
}

} // namespace

// The order matters: the theme is installed before anything is painted, the windows and the bitmap
// exist before the first timing, and they are released only after the last paint. Each timed
// lambda draws one complete group of parts, so a figure is the cost of the whole group, not of a
// single part.
int main()
{
    if (!g_PaintManagerHolder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue)))
        return 1;
    // The pointer belongs to the holder and is not deleted here. It is used until the last paint,
    // so no other theme may be installed in between; the theme classes at the end are only
    // constructed, not installed.
    CExtPaintManager* pm = g_PaintManagerHolder.GetInstalled();
    // The window is never shown. It and its child serve as the source objects handed to the paint
    // calls; the system's STATIC class saves registering one.
    HWND dialog =
        ::CreateWindowExW(0, L"STATIC", L"bench", WS_OVERLAPPEDWINDOW, 0, 0, 1024, 768, NULL, NULL, NULL, NULL);
    HWND button = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 10, 10, 80, 24, dialog, NULL, NULL, NULL);
    CWnd dlg, btn;
    dlg.Attach(dialog);
    btn.Attach(button);

    CDC dc;
    dc.CreateCompatibleDC(NULL);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 1024;
    // A negative height makes the bitmap top-down, with row 0 first in memory.
    bmi.bmiHeader.biHeight = -768;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP dib = ::CreateDIBSection(dc.GetSafeHdc(), &bmi, DIB_RGB_COLORS, &bits, NULL, 0);
    // Painting goes into this 1024 x 768 bitmap, not to a screen. The previous bitmap is kept
    // because the DIB must be selected out again before it can be deleted.
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), dib);

    const double buttons = Millis(
        [&]()
        {
            for (int i = 0; i < 10; ++i)
            {
                // A fresh record for each button keeps one button's state from reaching the next;
                // building it is part of the measured time.
                CExtPaintManager::PushButtonPaintRec rec;
                rec.source = &btn;
                rec.horizontal = rec.enabled = true;
                rec.bounds = CRect(0, i * 26, 80, i * 26 + 24);
                rec.text = L"Button";
                // The remainder picks the look: buttons 1, 4 and 7 are hot, 2, 5 and 8 pressed,
                // and the other four idle, the first of them as the default button.
                rec.hover = i % 3 == 1;
                rec.pushed = i % 3 == 2;
                rec.defaultButton = i == 0;
                pm->PaintPushButton(dc, rec);
            }
        },
        50);
    const double parts = Millis(
        [&]()
        {
            for (int i = 0; i < 6; ++i)
            {
                CExtPaintManager::CheckRadioPaintRec rec;
                rec.source = &btn;
                // The states run on through both kinds: check boxes get 0 to 2, radio buttons 3 to
                // 5.
                rec.state = i;
                rec.enabled = true;
                rec.bounds = CRect(100, i * 20, 220, i * 20 + 18);
                rec.text = L"Option";
                rec.textAlign = ZV_PM_ALIGN_LEFT | ZV_PM_ALIGN_VCENTER;
                if (i < 3)
                    pm->PaintCheckButton(dc, rec);
                else
                    pm->PaintRadioButton(dc, rec);
            }
            pm->PaintGroupBoxFrame(dc, CRect(96, 0, 240, 130), COLORREF(-1), &dlg);
            pm->PaintGroupBoxCaption(dc, L"Group", COLORREF(-1), NULL, DT_SINGLELINE, true, CRect(104, 0, 180, 14),
                                     &dlg);
            CExtPaintManager::ProgressPaintRec progress(40, 100, CRect(250, 10, 450, 24), true, false, true, &btn);
            pm->PaintProgressBar(dc, progress);
            pm->PaintSpinButton(dc, CRect(460, 10, 476, 21), true, false, true, false, true, false, true, false, &btn);
            pm->PaintSpinButton(dc, CRect(460, 21, 476, 32), false, false, true, false, true, false, false, false,
                                &btn);
            const CRect bar(0, 740, 1024, 762);
            pm->PaintStatusBarBackground(dc, bar, NULL);
            // Five edges bound four panes. Each pane is drawn two pixels inside its edges, so pane
            // 1 runs from 702 to 798 and four pixels stay free between neighbours.
            const int edges[5] = {0, 700, 800, 900, 1000};
            for (int p = 0; p < 4; ++p)
            {
                const CRect pane(edges[p] + 2, 742, edges[p + 1] - 2, 760);
                pm->PaintStatusBarPaneText(dc, p, pane, 0, NULL, L"Ready", DT_SINGLELINE | DT_VCENTER, COLORREF(-1),
                                           NULL);
                // A separator needs the pane to its right, whose far edge is `edges[p + 2]`. The
                // last pane has no such neighbour, and reading on would pass the end of the array.
                if (p < 3)
                    pm->PaintStatusBarSeparator(dc, p, pane, CRect(edges[p + 1] + 2, 742, edges[p + 2] - 2, 760), NULL);
            }
            pm->PaintResizingGripper(dc, CRect(1008, 746, 1024, 762), &dlg);
        },
        50);
    const double gripper = Millis(
        [&]()
        {
            CExtPaintManager::GripperPaintRec rec(&btn, CRect(0, 0, 8, 24), CRect(0, 0, 0, 0), false, false, true,
                                                  false, L"", false);
            pm->PaintGripper(dc, rec);
        },
        200);
    // A popup menu of twenty items (accelerators, separators, a sub-menu arrow, one selected) with its border.
    const double menu = Millis(
        [&]()
        {
            const int width = 220, rows = 20;
            // Twenty rows of 22 pixels plus one border pixel above and below give a height of 442.
            pm->PaintMenuBorder(dc, CRect(0, 0, width, rows * 22 + 2), NULL);
            for (int i = 0; i < rows; ++i)
            {
                const CRect row(1, 1 + i * 22, width - 1, 1 + (i + 1) * 22);
                // Rows 4, 9, 14 and 19 become separators, which leaves sixteen real items.
                if (i % 5 == 4)
                {
                    pm->PaintMenuSeparator(dc, row, 24, false, false, NULL);
                    continue;
                }
                // The item's rectangle is one pixel narrower than its row on both sides; the
                // record takes both.
                CRect item(row);
                item.DeflateRect(1, 0);
                // Rows 7, 3 and 1 each switch on one of the flags. None of them is a separator
                // row, so each of these looks is drawn once per pass.
                CExtPaintManager::MenuItemPaintRec rec(NULL, item, row, 24, L"&Trip report", L"Ctrl+R", NULL, i == 7,
                                                       i == 3, i == 1, false, false, true, false, false, false, 0,
                                                       NULL);
                pm->PaintMenuItem(dc, rec);
            }
        },
        20);
    // One docked tool-bar row of twenty buttons with its gripper and expand button.
    const double toolBarRow = Millis(
        [&]()
        {
            // The width of 490 holds the 8-pixel gripper, 460 pixels of buttons, a gap of 8 and
            // the 14-pixel expand button. The row's background is painted first, since the other
            // parts go on top of it.
            const CRect row(0, 0, 20 * 23 + 30, 26);
            pm->PaintToolbarRowBackground(dc, NULL, 0, row);
            CExtPaintManager::GripperPaintRec grip(&btn, CRect(0, 0, 8, 26), CRect(0, 0, 0, 0), false, false, true,
                                                   false, L"", false);
            pm->PaintGripper(dc, grip);
            for (int i = 0; i < 20; ++i)
            {
                const CRect r(8 + i * 23, 2, 8 + i * 23 + 23, 24);
                // The last argument asks for transparent buttons, drawn over the row's background.
                // Button 2 is hot and button 5 pressed.
                CExtPaintManager::PushButtonPaintRec rec(&btn, true, r, L"", NULL, true, i == 2, i == 5, false, true,
                                                         false, false, false, 0, NULL, false, 0, true);
                pm->PaintPushButton(dc, rec);
            }
            // The first false says that there are hidden buttons, so this enabled button draws its
            // chevron as well as its arrow.
            pm->PaintToolbarExpandButton(dc, CRect(row.right - 14, 0, row.right, 26), true, false, true, false, false,
                                         NULL);
        },
        20);
    RECT iconR = {}, textR = {}, helpR = {}, minR = {}, maxR = {}, closeR = {};
    // The caption layout is worked out once, outside the timing, and fills the six rectangles that
    // every PaintNcFrame call below is given. The frame's figure therefore covers painting alone.
    pm->CalcNcFrameCaptionLayout(NULL, L"Zentrova", DT_SINGLELINE | DT_VCENTER, &iconR, &textR, &helpR, &minR, &maxR,
                                 &closeR, &dlg);
    // The client area leaves 30 pixels at the top for the caption, 3 at each side and 2 at the
    // bottom.
    const RECT window = {0, 0, 1024, 768}, client = {3, 30, 1021, 766};
    const double frame = Millis(
        [&]()
        {
            pm->PaintNcFrame(dc, NULL, L"Zentrova", DT_SINGLELINE | DT_VCENTER, window, client, iconR, textR, helpR,
                             minR, maxR, closeR, true, true, false, 1, 1, 2, 1, &dlg);
        },
        50);
    const double navigator = Millis(
        [&]()
        {
            const RECT pane = {0, 0, 240, 600};
            pm->PaintPageNavigatorBackground(dc, pane, &dlg);
            pm->PaintPageNavigatorBorder(dc, pane);
            pm->PaintPageNavigatorPaneCaption(dc, RECT{1, 30, 239, 52}, L"Customers", false, false, true, true, false);
            pm->PaintPageNavigatorPaneCaption(dc, RECT{1, 200, 239, 222}, L"Visits", true, false, true, false, true);
            pm->PaintPageNavigatorCaption(dc, RECT{1, 1, 239, 30}, L"Trips");
            pm->PaintPageNavigatorItem(dc, RECT{1, 566, 239, 598}, NULL, NULL, true, false, false);
            // Four items of 32 pixels fill y = 430 to 558, directly below the splitter at 422 to
            // 430 and above the button bar at 566.
            for (int i = 0; i < 4; ++i)
                pm->PaintPageNavigatorItem(dc, RECT{1, 430 + 32 * i, 239, 462 + 32 * i}, L"Report", NULL, true, i == 0,
                                           i == 1);
            pm->PaintPageNavigatorConfigGlyph(dc, RECT{215, 566, 239, 598}, false, false);
            pm->PaintPageNavigatorSplitter(dc, RECT{1, 422, 239, 430}, true);
        },
        50);
    // The navigator makes its caption fonts on every call: what a cache would save.
    const double navigatorFonts = Millis(
        [&]()
        {
            // Made, selected and measured, as a paint does (selection realises the font).
            for (int i = 0; i < 7; ++i)
            {
                // Only the first of the seven fonts asks for a size of 20; the others pass 0.
                zvpaint::CaptionFont font(FW_BOLD, i == 0 ? 20 : 0);
                // The previous font is selected back at the end of each turn, before `font` goes
                // out of scope, so the DC never holds the font of an object that is gone.
                HGDIOBJ previous = ::SelectObject(dc.GetSafeHdc(), font.Get());
                TEXTMETRIC tm;
                ::GetTextMetrics(dc.GetSafeHdc(), &tm);
                ::SelectObject(dc.GetSafeHdc(), previous);
            }
        },
        50);
    CExtPaintManager::PAINTSCROLLBARDATA horizontalBar, verticalBar;
    // The range 0 to 999 with a page of 50 lets the position run from 0 to 950; the thumb stands
    // at 300.
    SCROLLINFO si = {sizeof(SCROLLINFO), SIF_ALL, 0, 999, 50, 300, 300};
    horizontalBar.horizontal = horizontalBar.enabled = verticalBar.enabled = true;
    horizontalBar.barRect = RECT{0, 0, 800, 17};
    verticalBar.barRect = RECT{0, 0, 17, 400};
    // Layout comes after the flags and the bar rectangles are set and before the first
    // PaintScrollBar. It runs once, so it is not part of the figure.
    horizontalBar.Layout(si, 17, -1, 8);
    verticalBar.Layout(si, 17, -1, 8);
    const double report = Millis(
        [&]()
        {
            pm->PaintReportGridGroupAreaBackground(dc, RECT{0, 0, 800, 40}, L"Drag a column header here", NULL);
            // Ten columns of 80 pixels fill the 800-pixel width just below the group area. The
            // scroll bars are then painted over the same bitmap, as only the time counts, not the
            // picture.
            for (int i = 0; i < 10; ++i)
                pm->PaintReportGridHeaderBackground(dc, RECT{i * 80, 40, i * 80 + 80, 64}, NULL);
            pm->PaintReportGridSortArrow(dc, RECT{60, 44, 76, 60}, true, NULL);
            pm->PaintScrollBar(dc, horizontalBar);
            pm->PaintScrollBar(dc, verticalBar);
        },
        50);
    printf("ten push buttons (dialog source, production art): %.3f ms\n", buttons);
    printf("navigation pane (four large items, button bar, two pane captions, splitter): %.3f ms\n", navigator);
    // The fonts were timed in a run of their own; this figure is not subtracted from the
    // navigator's above.
    printf("  of which making its seven caption fonts: %.3f ms\n", navigatorFonts);
    printf("report-grid header of ten columns, sort arrow, group area and two scroll bars: %.3f ms\n", report);
    printf("six check and radio boxes, group box, progress, spin, four-pane status bar, grip: %.3f ms\n", parts);
    printf("docked tool-bar gripper: %.3f ms\n", gripper);
    printf("popup menu of twenty items with its border: %.3f ms\n", menu);
    printf("tool-bar row of twenty buttons with gripper and expand button: %.3f ms\n", toolBarRow);
    printf("non-client paint of a 1024 x 768 frame: %.3f ms\n", frame);

    // The docking highlight over a full-HD area: the layered window's buffer
    // and, without layered windows, the captured screen coloured in place.
    HWND highlight =
        ::CreateWindowExW(WS_EX_LAYERED, L"STATIC", L"", WS_POPUP, 0, 0, 1920, 1080, NULL, NULL, NULL, NULL);
    // The main area and the 200 x 40 tab below it lie inside the 1920 x 1080 highlight and touch
    // at y = 1040.
    const RECT mainRect = {0, 0, 1920, 1040}, tabRect = {40, 1040, 240, 1080};
    const double highlightMs = Millis(
        [&]() {
            pm->PaintDockHighlight(highlight, 1920, 1080, true, false, mainRect, tabRect, COLORREF(-1), RGB(0, 0, 0),
                                   2);
        },
        5);
    std::vector<COLORREF> screen(1920 * 1080);
    // The low 24 bits of the product serve as the colour: pixel 0 gets 0 and pixel 1 gets
    // 0x3779B1. As the factor is odd, no value comes back before 2^24 pixels, and the screen has
    // only 2,073,600, so no two pixels start out alike.
    for (size_t i = 0; i < screen.size(); ++i)
        screen[i] = (COLORREF)((i * 2654435761u) & 0xFFFFFF); // few runs of one colour: the worst case
    const double colorizeMs = Millis(
        [&]()
        {
            pm->ColorizeDockHighlightBits(screen.data(), 1920, 1080, true, false, mainRect, tabRect, COLORREF(-1),
                                          RGB(0, 0, 0), 2);
        },
        2);
    ::DestroyWindow(highlight);
    printf("docking highlight 1920 x 1080 (buffer and layered update): %.3f ms\n", highlightMs);
    printf("docking highlight colouring of a 1920 x 1080 capture: %.3f ms\n", colorizeMs);

    ::SelectObject(dc.GetSafeHdc(), old);
    ::DeleteObject(dib);
    // The wrappers must let go of their handles first, because a CWnd that still has a window
    // destroys it in its destructor. Destroying the dialog then takes its child button along.
    btn.Detach();
    dlg.Detach();
    ::DestroyWindow(dialog);
    // Construction of every theme class (skins cut from the production art), each deleted again.
    // The Office 2007 base look has no creator: it is made directly.
    printf("construction of CExtPaintManagerOffice2007_Impl: %.3f ms\n",
           Millis([]() { delete new CExtPaintManagerOffice2007_Impl; }, 5));
    // Each class is created through its runtime class information and deleted through CObject's
    // virtual destructor, so the figure includes the teardown. The class name is a narrow string,
    // which is why plain %s fits.
    for (CRuntimeClass* rc : kAllThemeClasses)
        printf("construction of %s: %.3f ms\n", rc->m_lpszClassName, Millis([rc]() { delete rc->CreateObject(); }, 5));
    return 0;
}
