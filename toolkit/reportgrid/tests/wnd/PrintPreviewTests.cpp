// Preview and printing of the printable report grid (PrintPreviewFixture.h).
#include "PrintPreviewFixture.h"

TEST_F(PrintPreview, WithoutAPrinterEveryPrintCommandIsDisabled)
{
    // Availability now depends on the real spooler and on what the application holds, not on the
    // fixture's memory DC.
    grid.standIn = false;
    // The test printer a killed run may have left behind goes first.
    PRINTER_DEFAULTSW access = {NULL, NULL, PRINTER_ALL_ACCESS};
    // The printer name must match the one the test printer program installs, or a leftover would
    // go unnoticed. Full access is requested because deleting needs it.
    HANDLE stale = NULL;
    if (::OpenPrinterW((LPWSTR)L"Zentrova Test Printer", &stale, &access))
    {
        ::DeletePrinter(stale);
        ::ClosePrinter(stale);
    }
    // The application may still hold the names of the printer just deleted, and held names alone
    // count as a printer.
    AfxResetPrinterDefaults();
    if (grid.CExtPPVW<CExtReportGridWnd>::IsPrinterAvailable())
        GTEST_SKIP() << "a printer is installed";
    // The loop relies on the print command ids being consecutive, from ID_PRINT_SETUP to
    // ID_PRINT_PREVIEW.
    for (UINT id = CExtPPVW_Printable::ID_PRINT_SETUP; id <= CExtPPVW_Printable::ID_PRINT_PREVIEW; id++)
        EXPECT_FALSE(Update(id).enabled) << id;
    EXPECT_FALSE(grid.DoPrintPreview(true, false));
    EXPECT_FALSE(grid.IsPrintPreviewMode());
}

TEST_F(PrintPreview, PrintingNeedsColumnsAndRows)
{
    EXPECT_TRUE(Update(CExtPPVW_Printable::ID_PRINT_PREVIEW).enabled);
    // The first argument adds flags and the second removes them, so this call takes PF_ENABLED
    // away.
    grid.ModifyPrintableFlags(0, CExtPPVW_Printable::PF_ENABLED);
    EXPECT_FALSE(Update(CExtPPVW_Printable::ID_PRINT).enabled);
    // The flag is put back so that the missing columns are the sole reason for the refusals below.
    grid.ModifyPrintableFlags(CExtPPVW_Printable::PF_ENABLED, 0);
    for (CExtReportGridColumn* c : columns)
        ASSERT_TRUE(grid.ActivateColumnObject(c, false, -1, false));
    EXPECT_FALSE(Update(CExtPPVW_Printable::ID_PRINT_PREVIEW).enabled);
    EXPECT_FALSE(grid.DoPrintPreview(true, false));
}

TEST_F(PrintPreview, TheRenderingCutsTheReportIntoPagesWithTheDocumentRange)
{
    ASSERT_TRUE(grid.DoPrintPreview(true, false));
    CPrintInfo* info = Host()->GetPrintInfo();
    ASSERT_NE(nullptr, info);
    const int pages = grid.GetPageCount();
    EXPECT_GT(pages, 1);
    EXPECT_EQ(pages, (int)info->m_nNumPreviewPages);
    EXPECT_EQ(1u, info->GetMinPage());
    EXPECT_EQ((UINT)pages, info->GetMaxPage());
    // The range to print starts out as the whole document, so its last page equals the number of
    // pages.
    EXPECT_EQ((UINT)pages, info->GetToPage());
    // Every page reloads from its file.
    for (int k = 0; k < pages; k++)
    {
        // GetPage counts from 0 while the print record counts from 1, so k = 0 is the record's
        // page 1.
        HANDLE page = grid.GetPage(k);
        EXPECT_NE(nullptr, page) << k;
        grid.ReleasePage(k);
    }
}

TEST_F(PrintPreview, ThePreviewCoversTheGridAndEscapeBringsItBack)
{
    CScrollBar* vert = grid.GetScrollBarCtrl(SB_VERT);
    ASSERT_NE(nullptr, vert);
    ASSERT_TRUE(vert->IsWindowVisible());
    // The preview is opened through the command route here, not by DoPrintPreview, so the handler
    // behind the command is tested too.
    Command(CExtPPVW_Printable::ID_PRINT_PREVIEW);
    Pump();
    ASSERT_TRUE(grid.IsPrintPreviewMode());
    EXPECT_TRUE(grid.GetPrintableFlag(CExtPPVW_Printable::PF_PREVIEW_ACTIVE));
    CRect rcGrid, rcContainer;
    grid.GetClientRect(&rcGrid);
    grid.GetPreviewContainer()->GetWindowRect(&rcContainer);
    // GetWindowRect answers in screen coordinates; they are converted to the grid's client area
    // before the rectangles are compared.
    grid.ScreenToClient(&rcContainer);
    EXPECT_EQ(rcGrid, rcContainer);
    EXPECT_FALSE(vert->IsWindowVisible());
    // The probe starts with checked at -1, so a value of 1 or 0 proves that the handler really set
    // the mark.
    EXPECT_EQ(1, Update(CExtPPVW_Printable::ID_PRINT_PREVIEW).checked);

    // Escape in the grid window closes the preview.
    grid.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_FALSE(grid.IsPrintPreviewMode());
    EXPECT_FALSE(grid.GetPrintableFlag(CExtPPVW_Printable::PF_PREVIEW_ACTIVE));
    EXPECT_TRUE(vert->IsWindowVisible());
    // Closing drops the recorded pages as well as the windows.
    EXPECT_EQ(0, grid.GetPageCount());
    EXPECT_EQ(0, Update(CExtPPVW_Printable::ID_PRINT_PREVIEW).checked);

    // The command toggles: a second one closes.
    Command(CExtPPVW_Printable::ID_PRINT_PREVIEW);
    ASSERT_TRUE(grid.IsPrintPreviewMode());
    Command(CExtPPVW_Printable::ID_PRINT_PREVIEW);
    EXPECT_FALSE(grid.IsPrintPreviewMode());
}

TEST_F(PrintPreview, TheViewPaintsWhiteSheetsWhereThePagesArePlaced)
{
    ASSERT_TRUE(grid.DoPrintPreview(true, false));
    Pump();
    CExtPPVW_HostWnd* host = Host();
    const struct
    {
        UINT pageMode;
        int sheets;
    } modes[] = {{CExtPPVW_HostWnd::ID_PAGE_MODE_FIRST, 1}, {CExtPPVW_HostWnd::ID_PAGE_MODE_FIRST + 4, 4}};
    for (const auto& mode : modes)
    {
        host->OnCmdMsg(CExtPPVW_HostWnd::ID_FIT_PAGE, (int)CN_COMMAND, NULL, NULL);
        host->OnCmdMsg(mode.pageMode, (int)CN_COMMAND, NULL, NULL);
        Pump();
        CRect rc;
        host->GetClientRect(&rc);
        ASSERT_GT(rc.Width(), 50);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = rc.Width();
        // The negative height stores the top line first, so the sheet rectangles of the view can
        // be used directly as pixel positions.
        bi.bmiHeader.biHeight = -rc.Height();
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = NULL;
        HDC mem = ::CreateCompatibleDC(NULL);
        HBITMAP dib = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        HGDIOBJ old = ::SelectObject(mem, dib);
        host->SendMessage(WM_PRINTCLIENT, (WPARAM)mem, PRF_CLIENT);
        // The lambda reads the bitmap's memory in place, so the checks have to finish before the
        // DIB is deleted.
        auto pixel = [&](int x, int y) { return ((const DWORD*)bits)[y * rc.Width() + x] & 0xFFFFFF; };
        EXPECT_EQ(mode.sheets, host->GetPagesShown());
        for (int i = 0; i < mode.sheets; i++)
        {
            // The record of sheet i gives its rectangle in the view's client coordinates, and an
            // empty one would mean that the sheet was not placed.
            CRect sheet = host->GetPageRecord(i).rect;
            ASSERT_FALSE(sheet.IsRectEmpty()) << i;
            // The frame at the edge, background outside; inside the sheet is
            // white wherever the page itself draws nothing (its corner).
            EXPECT_EQ(::GetSysColor(COLOR_WINDOWFRAME) & 0xFFFFFF,
                      (COLORREF)(pixel(sheet.left, sheet.top + 5) & 0xFFFFFF))
                << i;
            EXPECT_EQ(0xFFFFFFu, pixel(sheet.right - 4, sheet.bottom - 4)) << i;
            // Two pixels outside the top left corner lies the background. The shadow falls on the
            // other two sides and doesn't interfere here.
            EXPECT_NE(0xFFFFFFu, pixel(sheet.left - 2, sheet.top - 2)) << i;
        }
        ::SelectObject(mem, old);
        ::DeleteObject(dib);
        ::DeleteDC(mem);
    }
}

TEST_F(PrintPreview, PagingStopsAtTheEndsAndTheLabelFollows)
{
    ASSERT_TRUE(grid.DoPrintPreview(true, false));
    CExtPPVW_HostWnd* host = Host();
    const int pages = (int)host->GetPrintInfo()->GetMaxPage();
    // Five pages guarantee that the 2 x 2 mode cannot show the whole document, so there is
    // something to page through.
    ASSERT_GE(pages, 5);
    bool enabled = false, checked = false;
    ASSERT_TRUE(host->QueryCommandState(CExtPPVW_HostWnd::ID_PREV_PAGE, enabled, checked));
    EXPECT_FALSE(enabled);
    host->OnCmdMsg(CExtPPVW_HostWnd::ID_PAGE_MODE_FIRST + 4, (int)CN_COMMAND, NULL, NULL); // 2 x 2
    host->SetCurrentPage(pages - 1, true);
    CString label;
    // SetCurrentPage counts from 1, and the label ends at the last page even though four places
    // are open. With 9 pages the current page is 8 and the label reads "8-9/1-9", not "8-11/1-9".
    label.Format(L"%d-%d/1-%d", pages - 1, pages, pages);
    EXPECT_EQ(label, host->GetPageLabel());
    // Next is disabled although the current page is not the last, because the last page is already
    // in view.
    host->QueryCommandState(CExtPPVW_HostWnd::ID_NEXT_PAGE, enabled, checked);
    EXPECT_FALSE(enabled);
    host->QueryCommandState(CExtPPVW_HostWnd::ID_PREV_PAGE, enabled, checked);
    EXPECT_TRUE(enabled);
    host->OnCmdMsg(CExtPPVW_HostWnd::ID_PREV_PAGE, (int)CN_COMMAND, NULL, NULL);
    // One step back moves by a single page, not by the four that are shown: with 9 pages it goes
    // from 8 to 7.
    EXPECT_EQ(pages - 2, host->GetCurrentPage());
}

TEST_F(PrintPreview, OuterColumnsWiderThanThePageCloseThePreviewAtOnce)
{
    // One outer column on the left is enough. Its own width of 10 is small, so it is the cell
    // texts set below that exceed the page.
    grid.SetOuterColumnCountLeft(1, false);
    grid.SetOuterColumnWidth(true, 0, 10);
    // Every row's outer cell is wider than any page.
    for (LONG r = 0; r < 3; r++)
    {
        CExtReportGridItem* item = grid.GetItemAtRow(r);
        CExtGridCell* cell = grid.GetItemCell(item, 0, -1, RUNTIME_CLASS(CExtGridCellString));
        ASSERT_NE(nullptr, cell);
        // Two thousand wide letters are far beyond the width of a page, which leaves no room for
        // the report's columns.
        cell->SetText(CString(L'W', 2000));
    }
    // The call still returns true: the preview was opened and then closed itself, which the checks
    // that follow confirm.
    EXPECT_TRUE(grid.DoPrintPreview(true, false));
    EXPECT_FALSE(grid.IsPrintPreviewMode());
    EXPECT_EQ(0, grid.GetPageCount());
    EXPECT_EQ(nullptr, grid.GetPreviewContainer());
}

TEST_F(PrintPreview, ADocumentJobPlaysAReversedRangeInThatOrder)
{
    ASSERT_TRUE(grid.DoPrintPreview(true, false));
    CPrintInfo* info = Host()->GetPrintInfo();
    ASSERT_GE(info->GetMaxPage(), 5u);
    // This replaces the printer DC by a metafile DC and marks the job as a document object, so no
    // StartDoc is needed. It is set up after the preview, because the print record comes from
    // there.
    DocumentObject document(info);
    info->m_pPD->m_pd.nFromPage = 5;
    info->m_pPD->m_pd.nToPage = 3;
    // OnPrint also notes pages painted by the preview, so the list is emptied to hold just those
    // of the job.
    grid.printed.clear();
    EXPECT_TRUE(grid.DoPrint(false));
    // A start above the end is walked downwards, so 5 to 3 gives three pages, 5, 4 and 3, with
    // both ends included.
    EXPECT_EQ((std::vector<UINT>{5, 4, 3}), grid.printed);
    EXPECT_FALSE(grid.GetPrintableFlag(CExtPPVW_Printable::PF_PRINTING));
    EXPECT_EQ(0, grid.GetPageCount());
}

TEST_F(PrintPreview, AJobThatCannotStartSaysSoAndLeavesNothingPrinting)
{
    // A job disables the thread's main window while it runs. This object supplies one and puts the
    // previous one back when the test ends.
    MainWindow main;
    ASSERT_TRUE(grid.DoPrintPreview(true, false));
    {
        BoxCatcher boxes;
        // The stand-in is no spooler device: StartDoc fails.
        EXPECT_FALSE(grid.DoPrint(false));
        // The status dialog's texts come first; the message box follows.
        const std::vector<std::wstring>& texts = BoxCatcher::Texts();
        ASSERT_FALSE(texts.empty());
        // Several texts may have been caught, so the last one is compared, not the first.
        EXPECT_EQ(L"Could not start print job.", texts.back());
    }
    EXPECT_FALSE(grid.IsPrintPreviewMode());
    EXPECT_FALSE(grid.GetPrintableFlag(CExtPPVW_Printable::PF_PRINTING));
    // A failed job must undo its preparations too, or the program's window would stay disabled.
    EXPECT_TRUE(main.wnd.IsWindowEnabled());
    // A later preview draws its pages.
    ASSERT_TRUE(grid.DoPrintPreview(true, false));
    // Emptying the list makes sure that the pages found at the end were drawn by the new preview
    // and not by the failed job.
    grid.printed.clear();
    Host()->UpdateWindow();
    Host()->SendMessage(WM_PRINTCLIENT, (WPARAM)::GetDC(NULL), PRF_CLIENT);
    EXPECT_FALSE(grid.printed.empty());
    grid.OnEndPrintPreview(NULL, NULL, CPoint(0, 0), Host());
}

TEST_F(PrintPreview, CancelInTheStatusDialogSetsTheAbortFlagAndFreesTheMainWindow)
{
    MainWindow main;
    ASSERT_TRUE(grid.DoPrintPreview(true, false));
    CPrintInfo* info = Host()->GetPrintInfo();
    DocumentObject document(info);
    info->m_pPD->m_pd.nFromPage = 1;
    info->m_pPD->m_pd.nToPage = 3;
    // While page 2 is played the fixture's OnPrint looks for the status dialog, notes its document
    // text and posts a click on Cancel, which it dispatches before returning. Page 3 of the range
    // is thus still ahead when the click arrives.
    grid.cancelOnPage = 2;
    // The flag is static and outlives a test, so it is cleared here to make sure that the click is
    // what sets it.
    CExtPPVW_Printable::g_bPrintAbort = false;
    // A cancelled job still returns true; the cancel shows in the abort flag.
    EXPECT_TRUE(grid.DoPrint(false));
    // This was noted during page 2, when the job was running. By now the window is enabled again,
    // as checked at the end.
    EXPECT_TRUE(grid.sawDisabledMain);
    ASSERT_NE(nullptr, grid.statusDialog);
    EXPECT_EQ(L"Trip report", grid.statusDocument);
    EXPECT_TRUE(CExtPPVW_Printable::g_bPrintAbort);
    EXPECT_FALSE(::IsWindow(grid.statusDialog));
    EXPECT_TRUE(main.wnd.IsWindowEnabled());
}

TEST_F(PrintPreview, TheToolBarLabelsThePagesAndSlidesTheZoom)
{
    ASSERT_TRUE(grid.DoPrintPreview(true, false));
    Pump();
    CExtPPVW_ToolBar* bar = Host()->m_pToolBar;
    ASSERT_NE(nullptr, bar);
    ASSERT_NE(nullptr, bar->GetSafeHwnd());
    // Labels stand before the buttons they name; options and the two
    // print buttons of the resource are gone; the slider follows Zoom Out.
    const UINT order[] = {CExtPPVW_HostWnd::ID_PREV_PAGE,       CExtPPVW_HostWnd::ID_PAGE_NUMBER,
                          CExtPPVW_HostWnd::ID_NEXT_PAGE,       CExtPPVW_HostWnd::ID_PAGE_MODE_LABEL,
                          CExtPPVW_HostWnd::ID_PAGE_MODE_FIRST, CExtPPVW_HostWnd::ID_VIEW_MODE_LABEL,
                          CExtPPVW_HostWnd::ID_FIT_WIDTH,       CExtPPVW_HostWnd::ID_ZOOM_LABEL,
                          CExtPPVW_HostWnd::ID_ZOOM_IN,         CExtPPVW_HostWnd::ID_ZOOM_OUT,
                          CExtPPVW_HostWnd::ID_ZOOM_SLIDER,     CExtPPVW_HostWnd::ID_PAGE_MARGINS,
                          CExtPPVW_HostWnd::ID_PRINT,           CExtPPVW_HostWnd::ID_CLOSE};
    // CommandToIndex returns -1 for a command the bar lacks. Starting from -1 and asking for a
    // strictly greater index makes a missing button fail as well as a misplaced one.
    int last = -1;
    for (UINT id : order)
    {
        int at = bar->CommandToIndex(id);
        EXPECT_GT(at, last) << id;
        last = at;
    }
    for (UINT id : {30569u, 30576u, 30577u})
        EXPECT_EQ(-1, bar->CommandToIndex(id)) << id;
    EXPECT_NE(0u, bar->GetButtonStyle(bar->CommandToIndex(CExtPPVW_HostWnd::ID_ZOOM_IN)) & 0x80000);
    CString label;
    label.Format(L"1-1/1-%d", grid.GetPageCount());
    CExtCmdItem* cmd =
        g_CmdManagerHolder->GetCommand(grid.m_strPpvCommandProfileName, CExtPPVW_HostWnd::ID_PAGE_NUMBER);
    ASSERT_NE(nullptr, cmd);
    EXPECT_EQ(label, cmd->m_sToolbarText);

    // In fit page the slider stores the zoom and keeps the mode.
    Host()->OnCmdMsg(CExtPPVW_HostWnd::ID_FIT_PAGE, (int)CN_COMMAND, NULL, NULL);
    // The position is set and then reported by a message carrying 12 in its high word, as a scroll
    // bar does when its thumb is released.
    bar->m_wndZoomSlider.SetScrollPos(12);
    bar->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 12), (LPARAM)bar->m_wndZoomSlider.m_hWnd);
    EXPECT_EQ(12, Host()->GetZoom());
    // The zoom is stored for later while the view goes on fitting the page.
    EXPECT_EQ(ExtPPVW::VM_FIT_PAGE, Host()->GetViewMode());
    // Right-clicking the bar opens nothing.
    EXPECT_EQ(0, bar->SendMessage(WM_CONTEXTMENU, (WPARAM)bar->m_hWnd, MAKELPARAM(10, 10)));
}

// The preview's bar hides nothing behind a chevron: in a narrow preview its
// buttons wrap into rows and each one stays inside the bar, above the view.
TEST_F(PrintPreview, TheToolBarWrapsIntoRowsAndHasNoChevron)
{
    ASSERT_TRUE(grid.DoPrintPreview(true, false));
    Pump();
    CExtPPVW_ToolBar* bar = Host()->m_pToolBar;
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(nullptr, bar->GetContentExpandButton());
    EXPECT_TRUE(bar->IsMultiRowLayout());
    const int count = bar->GetButtonsCount();
    ASSERT_GT(count, 0);
    // Close being the last button shows that nothing is appended after it, such as an expand
    // button.
    EXPECT_EQ((UINT)CExtPPVW_HostWnd::ID_CLOSE, bar->GetButtonID(count - 1));

    struct Case
    {
        int width;
        bool wraps;
    } cases[] = {{1200, false}, {260, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        grid.SetWindowPos(NULL, 0, 0, c.width, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Pump();
        CRect rcBar, rcView;
        bar->GetWindowRect(&rcBar);
        Host()->GetWindowRect(&rcView);
        EXPECT_LE(rcBar.bottom, rcView.top);
        // Even with the bar in several rows, the 300 pixel high window must leave more than half
        // its height to the view.
        EXPECT_GT(rcView.Height(), 150);
        CRect client;
        bar->GetClientRect(&client);
        // The slider keeps its own size inside its button.
        CRect slider;
        bar->m_wndZoomSlider.GetWindowRect(&slider);
        // The slider is a window with a screen rectangle, while button rectangles are relative to
        // the bar. The conversion makes them comparable.
        bar->ScreenToClient(&slider);
        EXPECT_EQ(g_PaintManagerHolder->ScaleByDpi(123, 0), slider.Width());
        const CRect sliderButton = bar->GetButtonPtr(bar->CommandToIndex(CExtPPVW_HostWnd::ID_ZOOM_SLIDER))->Rect();
        EXPECT_EQ(sliderButton.left, slider.left);
        EXPECT_LE(slider.bottom, sliderButton.bottom);
        bool wrapped = false;
        // The first button marks the first row. If its bottom is at 24, a button with its top at 1
        // is still in that row and one with its top at 24 or more has wrapped.
        const int firstRowBottom = bar->GetButtonPtr(0)->Rect().bottom;
        for (int i = 0; i < count; i++)
        {
            CExtBarButton* button = bar->GetButtonPtr(i);
            // Hidden buttons and separators may have no usable rectangle, so they are left out of
            // the checks.
            if (button->IsHidden() || button->IsSeparator())
                continue;
            const CRect rc = button->Rect();
            EXPECT_FALSE(rc.IsRectEmpty()) << "button " << i;
            EXPECT_TRUE(button->IsVisible()) << "button " << i;
            EXPECT_LE(rc.right, client.right) << "button " << i;
            EXPECT_LE(rc.bottom, client.bottom) << "button " << i;
            wrapped = wrapped || rc.top >= firstRowBottom;
        }
        // The comparison works both ways: the narrow bar has to wrap and the wide one must not.
        EXPECT_EQ(c.wraps, wrapped);
    }
}
