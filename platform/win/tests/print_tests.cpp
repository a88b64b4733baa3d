// A view's print commands: the pages the job runs through and the drawing
// that reaches the printer DC (a memory DC standing in for the printer).
#include "test_util.h"

#include <algorithm>
#include <vector>

#include <zvwin_print.h>
#include <zvwin_view.h>

namespace
{
// Runs a whole print job without a dialog or a printer: OnPreparePrinting supplies the DC and page
// limit, and the other overrides record what the job calls. The drawing ends up in a bitmap owned
// by the test.
class CPrintingView : public CView
{
public:
    HBITMAP dib = NULL; // the printer's page
    // The default stands for a document whose length is not known, for which the job prints a
    // single page.
    UINT maxPage = 0xFFFF;
    bool direct = false;
    int begun = 0, ended = 0;
    std::vector<UINT> pages;

    // Fills a small block at the origin, so the pixel at (0, 0) is enough to prove that the
    // drawing arrived.
    void OnDraw(CDC* pDC) override { pDC->FillSolidRect(0, 0, 4, 4, RGB(10, 20, 30)); }
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        // The view cannot see which command started the job; this flag is how the two cases are
        // told apart.
        direct = pInfo->m_bDirect != FALSE;
        pInfo->SetMaxPage(maxPage);
        // A new memory DC holds only a 1 by 1 monochrome bitmap, so the test's bitmap must be
        // selected before any page is drawn.
        HDC mem = ::CreateCompatibleDC(NULL);
        ::SelectObject(mem, dib);
        pInfo->m_pPD->m_pd.hDC = mem; // the record deletes it
        pInfo->m_bDocObject = TRUE;   // a memory DC has no spooler
        return TRUE;
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { begun++; }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        // The page number is noted first; the base OnPrint then calls OnDraw with the printer DC.
        pages.push_back(pInfo->m_nCurPage);
        CView::OnPrint(pDC, pInfo);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { ended++; }
    // Owned by the test, not by its window.
    void PostNcDestroy() override {}
    DECLARE_MESSAGE_MAP()
};

// Both commands share one handler, and the difference reaches OnPreparePrinting as m_bDirect.
BEGIN_MESSAGE_MAP(CPrintingView, CView)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
END_MESSAGE_MAP()
} // namespace

TEST(ViewPrinting, ThePrintCommandsDrawEveryPageIntoThePrinterDC)
{
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, NULL, NULL));
    // Each row gives the command to send and the page limit, then the expected direct flag and
    // page sequence.
    struct Case
    {
        UINT command, maxPage;
        bool direct;
        std::vector<UINT> pages;
    } cases[] = {
        {ID_FILE_PRINT, 0xFFFF, false, {1}}, // length unknown: one page
        {ID_FILE_PRINT_DIRECT, 3, true, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        // A fresh view and bitmap for each case, so the counters start at zero and no pixels carry
        // over.
        CPrintingView view;
        view.dib = ::CreateBitmap(8, 8, 1, 32, NULL);
        ASSERT_NE(nullptr, view.dib);
        view.maxPage = c.maxPage;
        ASSERT_TRUE(view.Create(NULL, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &parent, 1));
        // SendMessage returns after the job has run, so the results can be checked without pumping
        // messages.
        view.SendMessage(WM_COMMAND, c.command);
        EXPECT_EQ(c.direct, view.direct) << c.command;
        EXPECT_EQ(c.pages, view.pages) << c.command;
        EXPECT_EQ(1, view.begun);
        EXPECT_EQ(1, view.ended);
        // The record deleted the printer DC: the bitmap is free to be read.
        CDC dc;
        // A bitmap can be selected into one DC at a time, so reading it here works only once the
        // printer DC is gone.
        dc.CreateCompatibleDC(NULL);
        HGDIOBJ old = ::SelectObject(dc.m_hDC, view.dib);
        EXPECT_EQ(RGB(10, 20, 30), dc.GetPixel(0, 0)) << "the view's drawing reached the printer DC";
        ::SelectObject(dc.m_hDC, old);
        // The window has to go before the view, a local object, leaves scope, and before the
        // bitmap is deleted.
        view.DestroyWindow();
        ::DeleteObject(view.dib);
    }
    parent.DestroyWindow();
}

namespace
{
// Draws each page as its top left quarter in the page's colour; the printer
// is a memory DC, as for the print test above.
class CPreviewingView : public CView
{
public:
    // prepared counts every call of OnPreparePrinting, including refused ones, while begun and
    // ended count just the jobs that got further.
    int begun = 0, ended = 0, prepared = 0;
    bool preview = false;
    // Cleared by a test to make OnPreparePrinting refuse the job.
    bool printer = true;
    std::vector<UINT> pages;
    // Runs parallel to pages: entry i tells whether page i of that list was drawn for a preview.
    std::vector<bool> previewPages;

    static COLORREF ColourOf(UINT page) { return page == 1 ? RGB(200, 0, 0) : RGB(0, 0, 200); }
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        ++prepared;
        preview = pInfo->m_bPreview != FALSE;
        // Refusing before a DC is created leaves nothing to release, and OnBeginPrinting is then
        // not called.
        if (!printer)
            return FALSE;
        // Two pages are the fewest that let the tests step forward, stop at the end and step back.
        pInfo->SetMaxPage(2);
        pInfo->m_pPD->m_pd.hDC = ::CreateCompatibleDC(NULL);
        pInfo->m_bDocObject = TRUE;
        return TRUE;
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { begun++; }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        pages.push_back(pInfo->m_nCurPage);
        previewPages.push_back(pInfo->m_bPreview != FALSE);
        const CRect& r = pInfo->m_rectDraw;
        // The block is sized from the drawing rectangle, not in fixed units, so it covers a
        // quarter of the page at whatever resolution the DC has. The other three quarters are left
        // unpainted.
        pDC->FillSolidRect(0, 0, r.Width() / 2, r.Height() / 2, ColourOf(pInfo->m_nCurPage));
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { ended++; }
    // The views are locals of the tests, so the usual self-deletion after the window is destroyed
    // must not happen.
    void PostNcDestroy() override {}
    DECLARE_MESSAGE_MAP()
};

// The preview needs OnFilePrint mapped as well, because its Print button ends in a normal print
// job of this view.
BEGIN_MESSAGE_MAP(CPreviewingView, CView)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

BOOL CALLBACK FindPreview(HWND wnd, LPARAM found)
{
    // The permanent map yields only windows with a lasting C++ object; for others the lookup gives
    // null and the cast fails. Hidden previews are passed over too.
    if (dynamic_cast<CPrintPreviewWnd*>(CWnd::FromHandlePermanent(wnd)) != nullptr && ::IsWindowVisible(wnd))
    {
        *reinterpret_cast<HWND*>(found) = wnd;
        // FALSE ends the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

// Returns the visible preview of this thread, or null when there is none, so the tests also use it
// to check that the preview has closed. The static cast relies on FindPreview having checked the
// type.
CPrintPreviewWnd* OpenPreview()
{
    HWND found = NULL;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindPreview, reinterpret_cast<LPARAM>(&found));
    return found != NULL ? static_cast<CPrintPreviewWnd*>(CWnd::FromHandlePermanent(found)) : nullptr;
}

// The preview's client area drawn into a 32-bit DIB.
struct PreviewPicture
{
    explicit PreviewPicture(CPrintPreviewWnd* wnd)
    {
        wnd->GetClientRect(&client);
        BITMAPINFO bi = {};
        // The negative height makes the DIB top-down, so y = 0 is the top row as in the window.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), client.Width(), -client.Height(), 1, 32, BI_RGB};
        void* bits = nullptr;
        dib = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        dc.CreateCompatibleDC(NULL);
        old = ::SelectObject(dc.m_hDC, dib);
        // Draws straight into the bitmap instead of copying from the screen, so windows lying on
        // top cannot disturb the pixels.
        wnd->Draw(dc, client);
        // Computed from the same client rectangle as the drawing, so the sample points line up
        // with it.
        sheet = wnd->GetSheetRect(client);
    }
    // The old bitmap goes back first, because a bitmap still selected into a DC cannot be deleted.
    // The dc member is destroyed after this body has run.
    ~PreviewPicture()
    {
        ::SelectObject(dc.m_hDC, old);
        ::DeleteObject(dib);
    }
    COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
    CRect client, sheet;
    HBITMAP dib = NULL;
    HGDIOBJ old = NULL;
    CDC dc;
};
} // namespace

TEST(ViewPrinting, ThePreviewShowsEachPageOnASheetUntilClosed)
{
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, NULL, NULL));
    CPreviewingView view;
    ASSERT_TRUE(view.Create(NULL, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &parent, 1));

    view.SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    PumpPending();
    EXPECT_TRUE(view.preview);
    CPrintPreviewWnd* wnd = OpenPreview();
    ASSERT_NE(nullptr, wnd);
    EXPECT_EQ(parent.m_hWnd, ::GetWindow(wnd->m_hWnd, GW_OWNER));
    EXPECT_EQ(1, view.begun);
    // The job stays open while the preview is shown: it has begun but not ended.
    EXPECT_EQ(0, view.ended);
    EXPECT_EQ(1u, wnd->GetCurrentPage());
    EXPECT_EQ(2u, wnd->GetLastPage());
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(wnd->m_hWnd, ID_PREVIEW_PREV)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(wnd->m_hWnd, ID_PREVIEW_NEXT)));

    // The sheet has the printer page's proportions (a memory DC: the
    // screen's), lies below the bar, and shows the page drawn in printer units.
    struct Case
    {
        UINT command;
        UINT page;
    } cases[] = {{0, 1}, {ID_PREVIEW_NEXT, 2}, {ID_PREVIEW_NEXT, 2}, {ID_PREVIEW_PREV, 1}};
    for (const Case& c : cases)
    {
        if (c.command != 0)
            wnd->SendMessage(WM_COMMAND, c.command);
        ASSERT_EQ(c.page, wnd->GetCurrentPage()) << c.command;
        PreviewPicture picture(wnd);
        const CRect& s = picture.sheet;
        ASSERT_GT(s.Width(), 40);
        ASSERT_GE(s.top, CPrintPreviewWnd::kBarHeight);
        HDC screen = ::GetDC(NULL);
        const double aspect = double(::GetDeviceCaps(screen, HORZRES)) / ::GetDeviceCaps(screen, VERTRES);
        ::ReleaseDC(NULL, screen);
        // The tolerance allows for the sheet's sides being rounded to whole pixels.
        EXPECT_NEAR(aspect, double(s.Width()) / s.Height(), 0.02);
        const COLORREF colour = CPreviewingView::ColourOf(c.page);
        // Samples keep two pixels away from each border to avoid rounding. With s.left at 50 and a
        // width of 100, the coloured part ends near x = 100, so x = 98 is still coloured and x =
        // 102 is white.
        EXPECT_EQ(colour, picture.At(s.left + 2, s.top + 2));
        EXPECT_EQ(colour, picture.At(s.left + s.Width() / 2 - 2, s.top + s.Height() / 2 - 2));
        EXPECT_EQ(RGB(255, 255, 255), picture.At(s.left + s.Width() / 2 + 2, s.top + s.Height() / 2 + 2));
        EXPECT_EQ(RGB(255, 255, 255), picture.At(s.right - 2, s.bottom - 2));
        EXPECT_EQ(RGB(0, 0, 0), picture.At(s.left - 1, s.top + 5)); // the sheet's edge
        // Four pixels to the left lies beyond the edge line, on the workspace background.
        EXPECT_EQ(::GetSysColor(COLOR_APPWORKSPACE), picture.At(s.left - 4, s.top + 5));
    }
    EXPECT_TRUE(std::all_of(view.previewPages.begin(), view.previewPages.end(), [](bool b) { return b; }));

    // Escape closes it; the view hears the end of the job once.
    wnd->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    PumpPending();
    EXPECT_EQ(nullptr, OpenPreview());
    EXPECT_EQ(1, view.ended);
    view.DestroyWindow();
    parent.DestroyWindow();
}

TEST(ViewPrinting, PrintFromThePreviewRunsThePrintJob)
{
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, NULL, NULL));
    CPreviewingView view;
    ASSERT_TRUE(view.Create(NULL, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &parent, 1));

    // Without a printer there is nothing to preview.
    view.printer = false;
    view.SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    PumpPending();
    EXPECT_EQ(nullptr, OpenPreview());
    // OnPreparePrinting returned FALSE, so the job never started.
    EXPECT_EQ(0, view.begun);

    view.printer = true;
    view.SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    PumpPending();
    CPrintPreviewWnd* wnd = OpenPreview();
    ASSERT_NE(nullptr, wnd);
    // Forget the pages drawn for the preview, so that the lists hold just those of the print job.
    view.pages.clear();
    view.previewPages.clear();
    wnd->SendMessage(WM_COMMAND, ID_PREVIEW_PRINT);
    PumpPending();
    EXPECT_EQ(nullptr, OpenPreview());
    // The preview's job ended, then the print job ran every page.
    EXPECT_EQ(3, view.prepared);
    EXPECT_FALSE(view.preview);
    EXPECT_EQ(std::vector<UINT>({1, 2}), view.pages);
    EXPECT_EQ(std::vector<bool>({false, false}), view.previewPages);
    // The preview and the print job each begin and end once; the refused attempt adds nothing.
    EXPECT_EQ(2, view.begun);
    EXPECT_EQ(2, view.ended);

    // Closed with its owner, the preview still ends the job once.
    view.SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    PumpPending();
    ASSERT_NE(nullptr, OpenPreview());
    // Destroying the parent also destroys the preview it owns and the child view. The ended count
    // must rise from 2 to exactly 3.
    parent.DestroyWindow();
    PumpPending();
    EXPECT_EQ(nullptr, OpenPreview());
    EXPECT_EQ(3, view.ended);
}
