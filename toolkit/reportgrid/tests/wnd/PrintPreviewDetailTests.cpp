// Details of the preview and of printing: the sheet's shadow, the zoom
// slider's tips, data columns the grid hides, and the program's printer
// kept by the application object.
#include "PrintPreviewFixture.h"

#include "scroll/ExtScrollBar.h"

#include <algorithm>

namespace
{
// The host view painted through WM_PRINTCLIENT into a 32-bit top-down DIB.
struct HostPicture
{
    int width = 0, height = 0;
    std::vector<DWORD> pixels;

    explicit HostPicture(CWnd* host)
    {
        CRect rc;
        host->GetClientRect(&rc);
        width = rc.Width();
        height = rc.Height();
        BITMAPINFO bi = {};
        // The negative height makes the DIB top-down, so row 0 is the top line. At 32 bits a pixel
        // the rows need no padding, and a pixel's index is simply y * width + x.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
        void* bits = NULL;
        HDC mem = ::CreateCompatibleDC(NULL);
        HBITMAP dib = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        HGDIOBJ old = ::SelectObject(mem, dib);
        host->SendMessage(WM_PRINTCLIENT, (WPARAM)mem, PRF_CLIENT);
        ::GdiFlush();
        // The bits belong to the bitmap and vanish with it, so they are copied out before the
        // cleanup. The flush before this completes any batched GDI drawing into them.
        pixels.assign((const DWORD*)bits, (const DWORD*)bits + width * height);
        ::SelectObject(mem, old);
        ::DeleteObject(dib);
        ::DeleteDC(mem);
    }
    // The top byte of a 32-bit BI_RGB pixel carries no colour and is masked off before comparing.
    // There is no range check, so callers must keep to 0 <= x < width and 0 <= y < height; with a
    // width of 900, At(2, 1) reads element 902.
    DWORD At(int x, int y) const { return pixels[(size_t)(y * width + x)] & 0xFFFFFF; }
};

// The texts an enhanced metafile page writes, in order.
std::vector<CString> PageTexts(HANDLE page)
{
    std::vector<CString> texts;
    // The lambda captures nothing, so it can be passed as a plain callback; the result vector
    // reaches it through the LPARAM argument instead.
    auto collect = [](HDC, HANDLETABLE*, const ENHMETARECORD* rec, int, LPARAM out) -> int
    {
        // Text recorded in another record type is passed over, so a page drawn that way would give
        // an empty list.
        if (rec->iType == EMR_EXTTEXTOUTW)
        {
            const EMREXTTEXTOUTW* text = (const EMREXTTEXTOUTW*)rec;
            // offString counts bytes from the start of the record, hence the BYTE pointer. The
            // characters need not end in a null, so the length is passed along with them.
            const wchar_t* chars = (const wchar_t*)((const BYTE*)rec + text->emrtext.offString);
            ((std::vector<CString>*)out)->push_back(CString(chars, (int)text->emrtext.nChars));
        }
        // A nonzero result keeps the enumeration going; zero would stop it after the first record.
        return 1;
    };
    ::EnumEnhMetaFile(NULL, (HENHMETAFILE)page, collect, &texts, NULL);
    return texts;
}

// Red, green and blue must each be strictly lower. 0x808080 is darker than 0xC0C0C0, but 0x80C080
// is not, because its green is equal; a mere change of tint therefore doesn't pass for a shadow.
bool Darker(DWORD shade, DWORD background)
{
    for (int shift : {0, 8, 16})
        if (((shade >> shift) & 0xFF) >= ((background >> shift) & 0xFF))
            return false;
    return true;
}
} // namespace

class PrintPreviewDetails : public PrintPreview
{
};

TEST_F(PrintPreviewDetails, ASheetCastsAShadowToTheRightAndBelowOnly)
{
    // Room around the fitted sheet on every side.
    grid.SetWindowPos(NULL, 0, 0, 900, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    // The fixture's TearDown closes a preview that is still open, so tests that end inside one
    // need no cleanup of their own.
    ASSERT_TRUE(grid.DoPrintPreview(true, false));
    Pump();
    CExtPPVW_HostWnd* host = Host();
    // The two commands make one sheet fit the view, which leaves free background around it for the
    // probes below. Pump then lets the layout and painting messages run before the picture is
    // taken.
    host->OnCmdMsg(CExtPPVW_HostWnd::ID_FIT_PAGE, (int)CN_COMMAND, NULL, NULL);
    host->OnCmdMsg(CExtPPVW_HostWnd::ID_PAGE_MODE_FIRST, (int)CN_COMMAND, NULL, NULL);
    Pump();
    HostPicture picture(host);
    CRect sheet = host->GetPageRecord(0).rect;
    ASSERT_GT(sheet.Width(), 12);
    ASSERT_GT(sheet.Height(), 12);
    // The farthest probes lie 7 pixels past the sheet. Asking for 8 keeps them inside the picture,
    // where At can read them.
    ASSERT_LT(sheet.right + 8, picture.width);
    ASSERT_LT(sheet.bottom + 8, picture.height);
    const int midX = sheet.CenterPoint().x, midY = sheet.CenterPoint().y;
    // The left and top edges show the plain background just outside.
    const DWORD background = picture.At(sheet.left - 4, midY);
    EXPECT_EQ(background, picture.At(midX, sheet.top - 4));
    // Shade beside the right and under the bottom edge, then background.
    EXPECT_TRUE(Darker(picture.At(sheet.right + 2, midY), background)) << std::hex << picture.At(sheet.right + 2, midY);
    EXPECT_TRUE(Darker(picture.At(midX, sheet.bottom + 2), background))
        << std::hex << picture.At(midX, sheet.bottom + 2);
    EXPECT_EQ(background, picture.At(sheet.right + 7, midY));
    EXPECT_EQ(background, picture.At(midX, sheet.bottom + 7));
    // Painting again shades the same: the shadow never darkens twice.
    HostPicture again(host);
    EXPECT_EQ(picture.At(sheet.right + 2, midY), again.At(sheet.right + 2, midY));
}

TEST_F(PrintPreviewDetails, TheZoomSliderTipsNameItsArrowsAndThumb)
{
    ASSERT_TRUE(grid.DoPrintPreview(true, false));
    Pump();
    CExtPPVW_ToolBar* bar = Host()->m_pToolBar;
    ASSERT_NE(nullptr, bar);
    CExtZoomScrollBar& slider = bar->m_wndZoomSlider;
    ASSERT_NE(nullptr, slider.GetSafeHwnd());
    // Without this style the tip texts checked below would exist but the slider would not be set
    // to show them.
    EXPECT_NE(0, slider.m_nFlagsB & CExtScrollBar::SBB_TIPS);
    const struct
    {
        int part;
        const wchar_t* text;
    } parts[] = {{1, L"Zoom Out"}, {2, L"Zoom In"}, {3, L"Zoom"}};
    for (const auto& p : parts)
    {
        CRect rc;
        CString text;
        // The text is compared even if the call fails, since text is fresh for each part and a
        // failure then shows as a mismatch too.
        EXPECT_TRUE(slider.GetPartTip(NULL, p.part, false, rc, text)) << p.part;
        EXPECT_EQ(CString(p.text), text) << p.part;
    }
}

// Three previews are compared: with a wide Place column, with that column hidden, and with it
// shown at zero width. The last two must give the same number of pages.
TEST_F(PrintPreviewDetails, ADataColumnTheGridShowsWithNoWidthTakesNoPageRoom)
{
    // A wide Place column needs column bands of its own.
    for (LONG r = 0; r < 400; r++)
    {
        CExtReportGridItem* item = grid.GetItemAtRow(r);
        ASSERT_NE(nullptr, item) << r;
        grid.GetItemCell(columns[1], item, RUNTIME_CLASS(CExtGridCellString))->SetText(CString(L'W', 300));
    }
    ASSERT_TRUE(grid.DoPrintPreview(true, false));
    const int withWide = grid.GetPageCount();
    // The preview is ended before the columns change, so the next DoPrintPreview cuts the pages
    // afresh instead of meeting an open one.
    grid.OnEndPrintPreview(NULL, NULL, CPoint(0, 0), grid.GetPreviewHost());

    ASSERT_TRUE(grid.ActivateColumnObject(columns[1], false, -1, false));
    ASSERT_TRUE(grid.DoPrintPreview(true, false));
    const int without = grid.GetPageCount();
    grid.OnEndPrintPreview(NULL, NULL, CPoint(0, 0), grid.GetPreviewHost());
    // The wide column has to cost pages in the first place; otherwise the equality at the end
    // would hold whatever the zero width did.
    ASSERT_GT(withWide, without);

    // The column returns to its old place at index 1, still holding its wide texts. Only its
    // extent of 0 can now keep it off the pages.
    ASSERT_TRUE(grid.ActivateColumnObject(columns[1], true, 1, false));
    ASSERT_TRUE(columns[1]->SetExtent(0));
    INT before = 0, after = 0;
    // This confirms the grid itself reports no width for the shown column before the page count is
    // judged.
    ASSERT_EQ(0, static_cast<CExtGridWnd&>(grid).GetColumnExtent(1, before, after));
    ASSERT_TRUE(grid.DoPrintPreview(true, false));
    EXPECT_EQ(without, grid.GetPageCount());
}

TEST_F(PrintPreviewDetails, AnItemTheListDoesNotPrintIsLeftOffThePages)
{
    // The fixture's OnQueryItemPrintable answers false for this one item. It has to be set before
    // the preview, because the pages are recorded there.
    grid.unprinted = grid.GetItemAtRow(1);
    ASSERT_NE(nullptr, grid.unprinted);
    ASSERT_TRUE(grid.DoPrintPreview(true, false));
    // Row 0 is the control: finding it proves that page texts are recorded and read, so that
    // missing row 1 means something.
    bool row0 = false, row1 = false;
    for (int k = 0; k < grid.GetPageCount(); k++)
    {
        HANDLE page = grid.GetPage(k);
        ASSERT_NE(nullptr, page) << k;
        for (const CString& t : PageTexts(page))
        {
            row0 = row0 || t == L"row 0 cell 0";
            row1 = row1 || t == L"row 1 cell 0";
        }
        // Each successful GetPage is paired with a ReleasePage of the same index once the texts
        // have been copied.
        grid.ReleasePage(k);
    }
    EXPECT_TRUE(row0);
    EXPECT_FALSE(row1);
    grid.unprinted = NULL;
}

TEST_F(PrintPreviewDetails, APageStoppedWhileRecordedIsLeftBlankNotHalfDrawn)
{
    // Pages count from 0 here. The fixture's ReportProgress returns false on page 1 as soon as a
    // row after that page's first one is reported, so the recording breaks off with something
    // already drawn.
    grid.stopOnPage = 1;
    ASSERT_TRUE(grid.DoPrintPreview(true, false));
    // The page count comes from the layout and keeps its full value after the stop, so pages
    // without a recording can still be asked for and must answer with null.
    ASSERT_GT(grid.GetPageCount(), 2);
    HANDLE first = grid.GetPage(0);
    EXPECT_NE(nullptr, first);
    grid.ReleasePage(0);
    EXPECT_EQ(nullptr, grid.GetPage(1)) << "abandoned";
    EXPECT_EQ(nullptr, grid.GetPage(2)) << "never recorded";
    grid.OnEndPrintPreview(NULL, NULL, CPoint(0, 0), grid.GetPreviewHost());
    grid.stopOnPage = -1;
}

TEST_F(PrintPreviewDetails, TheProgramsPrinterIsHeldByTheApplication)
{
    grid.standIn = false;
    CWinApp* app = AfxGetApp();
    ASSERT_NE(nullptr, app);
    app->ResetPrinterDefaults();
    // The qualified call goes straight to the base class. A real default printer would make the
    // checks below meaningless, so the test is skipped then.
    if (grid.CExtPPVW<CExtReportGridWnd>::IsPrinterAvailable())
        GTEST_SKIP() << "a printer is installed";
    EXPECT_EQ(nullptr, app->m_hDevNames);
    // Device names the application holds are a printer without asking the spooler.
    app->m_hDevNames = ::GlobalAlloc(GHND, sizeof(DEVNAMES) + 64);
    EXPECT_TRUE(grid.CExtPPVW<CExtReportGridWnd>::IsPrinterAvailable());
    PRINTDLGW pd = {};
    EXPECT_TRUE(AfxGetPrinterDeviceDefaults(&pd));
    // The caller gets the application's own handle rather than a copy, so the test must not free
    // pd.hDevNames.
    EXPECT_EQ(app->m_hDevNames, pd.hDevNames);
    AfxResetPrinterDefaults();
    EXPECT_EQ(nullptr, app->m_hDevNames);
    EXPECT_FALSE(grid.CExtPPVW<CExtReportGridWnd>::IsPrinterAvailable());
}

TEST_F(PrintPreviewDetails, EveryPageRepeatsTheHeaderAndGroupCaptionsStayInTheLeftBand)
{
    // A wide Place column gives two column bands; Distance groups the rows.
    const wchar_t* kinds[3] = {L"near", L"mid", L"far"};
    for (LONG r = 0; r < 400; r++)
    {
        CExtReportGridItem* item = grid.GetItemAtRow(r);
        ASSERT_NE(nullptr, item) << r;
        grid.GetItemCell(columns[1], item, RUNTIME_CLASS(CExtGridCellString))->SetText(CString(L'W', 300));
        // r % 3 spreads the rows over three values: rows 0, 3, 6 are "near", rows 1, 4, 7 "mid"
        // and rows 2, 5, 8 "far". Grouping has to gather them again.
        grid.GetItemCell(columns[2], item, RUNTIME_CLASS(CExtGridCellString))->SetText(kinds[r % 3]);
    }
    CExtReportGridSortOrder order;
    order.Insert(columns[2], -1, true);
    // The group count turns the first sort column into a grouping column, which is what produces
    // the "Distance : " captions.
    order.SetGroupCount(1);
    ASSERT_TRUE(grid.SetSortOrder(order, false));
    ASSERT_TRUE(grid.DoPrintPreview(true, false));
    // pagesAcross is noted by the fixture's ReportProgress while the pages are recorded, so it is
    // valid only after DoPrintPreview.
    const int pages = grid.GetPageCount(), across = grid.pagesAcross;
    ASSERT_GE(across, 2);
    // At least two rows of pages are needed to show the header being repeated further down, not
    // just on the first row.
    ASSERT_GE(pages, 2 * across);
    int leftPagesWithCaptions = 0;
    for (int k = 0; k < pages; k++)
    {
        HANDLE page = grid.GetPage(k);
        ASSERT_NE(nullptr, page) << k;
        std::vector<CString> texts = PageTexts(page);
        grid.ReleasePage(k);
        bool header = false, caption = false;
        for (const CString& t : texts)
        {
            // The wide column splits the columns over bands, so a page may show one of the two
            // names without the other; either proves the header is there.
            header = header || t == L"Date" || t == L"Place";
            caption = caption || t.Find(L"Distance : ") == 0;
        }
        EXPECT_TRUE(header) << "page " << k;
        // Pages run left to right and then down, so k % across is the position within a row. With
        // two across, page 3 gives 1 and is a right-hand page, while page 4 gives 0.
        EXPECT_FALSE(caption && k % across != 0) << "a caption on the right-hand page " << k;
        leftPagesWithCaptions += caption ? 1 : 0;
    }
    // Without a caption somewhere, the check on right-hand pages would pass without having tested
    // anything.
    EXPECT_GT(leftPagesWithCaptions, 0);
}

TEST_F(PrintPreviewDetails, ClassicMetafilePagesAreRecordedPlayedAndAbandonedToo)
{
    // The format must be switched before the preview, since that is when the pages are recorded.
    grid.UseClassicMetafiles();
    grid.stopOnPage = 2;
    ASSERT_TRUE(grid.DoPrintPreview(true, false));
    ASSERT_GT(grid.GetPageCount(), 3);
    EXPECT_EQ(nullptr, grid.GetPage(2)) << "abandoned";
    HANDLE first = grid.GetPage(0);
    ASSERT_NE(nullptr, first);
    // With no buffer the call returns the size of the metafile's bits. It gives 0 for a handle
    // that is not a classic metafile, so this tells the two formats apart.
    EXPECT_GT(::GetMetaFileBitsEx((HMETAFILE)first, 0, NULL), 0u) << "a classic metafile";
    grid.ReleasePage(0);

    // The page plays into a white bitmap and leaves ink on it.
    CPrintInfo* info = Host()->GetPrintInfo();
    ASSERT_NE(nullptr, info);
    const int cx = 400, cy = 300;
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB};
    void* bits = NULL;
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    HBITMAP dib = ::CreateDIBSection(dc.m_hDC, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, dib);
    dc.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
    // OnPrint takes the page number and the target rectangle from the print record, so both are
    // set first. Page numbers in the record start at 1, unlike the index given to GetPage.
    info->m_nCurPage = info->GetMinPage();
    info->m_rectDraw.SetRect(0, 0, cx, cy);
    grid.OnPrint(&dc, info);
    ::GdiFlush();
    const DWORD* px = (const DWORD*)bits;
    // The bitmap was filled with white, so any pixel of another colour among the 400 x 300 =
    // 120000 was put there by the page.
    const long ink = std::count_if(px, px + cx * cy, [](DWORD p) { return (p & 0xFFFFFF) != 0xFFFFFF; });
    EXPECT_GT(ink, 0);
    ::SelectObject(dc.m_hDC, old);
    ::DeleteObject(dib);
    grid.stopOnPage = -1;
}

// The grid's own backdrop as the theme paints it.
struct Backdrop
{
    int width = 0;
    std::vector<DWORD> pixels;
    Backdrop(CExtPaintManager* pm, CWnd* wnd)
    {
        CRect rc;
        wnd->GetClientRect(&rc);
        width = rc.Width();
        BITMAPINFO bi = {};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), rc.Width(), -rc.Height(), 1, 32, BI_RGB};
        void* bits = NULL;
        CDC mem;
        mem.CreateCompatibleDC(NULL);
        HBITMAP dib = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        HGDIOBJ old = ::SelectObject(mem, dib);
        // pixels stays empty when the theme paints no backdrop. Callers have to check for that
        // before using At, which indexes the vector directly.
        if (pm->PaintBarAreaBackground(true, mem, wnd))
        {
            ::GdiFlush();
            pixels.assign((const DWORD*)bits, (const DWORD*)bits + rc.Width() * rc.Height());
        }
        ::SelectObject(mem, old);
        ::DeleteObject(dib);
    }
    DWORD At(CPoint p) const { return pixels[(size_t)(p.y * width + p.x)] & 0xFFFFFF; }
};

TEST_F(PrintPreviewDetails, TheCornerBetweenTheScrollBarsShowsTheThemesBackdropOrItsBarColour)
{
    struct
    {
        // Each manager is paired with the answer expected from IsInheritedBackgroundEnabled, and
        // that answer decides which colour the corner must have.
        CExtPaintManager* pm;
        bool inherited;
    } const themes[] = {{new CExtPaintManager, false}, {new CExtPaintManagerOffice2003, true}};
    for (const auto& theme : themes)
    {
        g_PaintManagerHolder.InstallPaintManager(theme.pm);
        ASSERT_TRUE(grid.DoPrintPreview(true, false));
        Pump();
        // Magnifying makes the page larger than the view, so that both scroll bars appear and
        // leave a corner between them.
        Host()->OnCmdMsg(CExtPPVW_HostWnd::ID_MAGNIFY, (int)CN_COMMAND, NULL, NULL);
        Pump();
        CExtPPVW_ContainerWnd* container = grid.GetPreviewContainer();
        CScrollBar* horz = container->GetScrollBarCtrl(SB_HORZ);
        CScrollBar* vert = container->GetScrollBarCtrl(SB_VERT);
        ASSERT_TRUE(horz != nullptr && vert != nullptr && horz->IsWindowVisible() && vert->IsWindowVisible());
        CRect rcH, rcV;
        horz->GetWindowRect(&rcH);
        vert->GetWindowRect(&rcV);
        container->ScreenToClient(&rcH);
        container->ScreenToClient(&rcV);
        // The corner takes its left and right from the vertical bar and its top and bottom from
        // the horizontal one. A vertical bar spanning x 480 to 497 over a horizontal one spanning
        // y 270 to 287 gives (480, 270, 497, 287).
        const CRect corner(rcV.left, rcH.top, rcV.right, rcH.bottom);
        ASSERT_FALSE(corner.IsRectEmpty());
        // The container lies over the grid's client area, so the two share coordinates.
        CPoint origin(0, 0);
        container->ClientToScreen(&origin);
        grid.ScreenToClient(&origin);
        // The backdrop is painted for the grid and the picture for the container, so one point may
        // index both only if their origins coincide.
        ASSERT_EQ(CPoint(0, 0), origin);

        CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
        const DWORD barColour = pm->GetColor(1000) & 0xFFFFFF;
        ASSERT_EQ(theme.inherited, pm->IsInheritedBackgroundEnabled(container));
        const Backdrop backdrop(pm, &grid);
        const HostPicture picture(container);
        // Right and bottom are exclusive, so the last point steps back by one to stay within the
        // corner.
        for (CPoint at : {corner.TopLeft(), corner.CenterPoint(), CPoint(corner.right - 1, corner.bottom - 1)})
        {
            if (!theme.inherited)
            {
                EXPECT_EQ(barColour, picture.At(at.x, at.y));
                continue;
            }
            ASSERT_FALSE(backdrop.pixels.empty());
            // If the two colours were equal here, a corner wrongly filled with the bar colour
            // would pass the next check.
            EXPECT_NE(barColour, backdrop.At(at)) << "the backdrop must differ from the bar colour";
            EXPECT_EQ(backdrop.At(at), picture.At(at.x, at.y)) << at.x << "," << at.y;
        }
        // The preview is closed before the next theme is installed, so each theme is tested on
        // newly created preview windows.
        grid.OnEndPrintPreview(NULL, NULL, CPoint(0, 0), Host());
        Pump();
    }
}
