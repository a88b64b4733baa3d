// The resizable wizard: delayed initialisation, buttons and separator
// anchored to the bottom, pages taking each other's place, Ctrl+Tab at the
// ends, maximising to the work area, the Wizard97 header and exterior page,
// and a sheet embedded in another window.
#include "DialogTestUtil.h"
#include "ExtResizablePage.h"
#include "bars/ExtControlBar.h"
#include "ResourceManager.h"
#include "dialog_ids.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
void Pump()
{
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
    {
        // MFC's filter comes first, as in its own message loop, so that dialog keys and
        // accelerators are handled. The loop ends when the queue is empty and does not wait for
        // timers that are not yet due.
        if (!AfxGetThread()->PreTranslateMessage(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
}

// Runs body inside a classic wizard of three pages.
void RunWizard(const std::function<void(CExtResizablePropertySheet&)>& body)
{
    // The pages are declared before the sheet and so are destroyed after it, which keeps the
    // sheet's page pointers valid for its whole life. The first two share a template.
    CExtResizablePropertyPage one(IDD_PAGE_TWO), two(IDD_PAGE_TWO), three(IDD_PAGE_THREE);
    CExtResizablePropertySheet sheet(_T("Wizard"));
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    sheet.AddPage(&three);
    sheet.SetWizardMode();
    RunSheet(sheet, body);
}

void SetKeys(bool ctrl, bool shift)
{
    // A hand-made WM_KEYDOWN does not change what GetKeyState reports, so the modifiers are
    // written into the thread's key table. Loading the table first preserves the other keys, and
    // 0x80 is the bit for "held down".
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

TEST(ResizableWizard, ButtonsKeepTheirSizeInTheCornerAndTheBottomLineStretches)
{
    RunWizard(
        [](CExtResizablePropertySheet& sheet)
        {
            std::map<HWND, CRect> before;
            HWND line = NULL;
            for (HWND c = ::GetWindow(sheet.m_hWnd, GW_CHILD); c != NULL; c = ::GetWindow(c, GW_HWNDNEXT))
            {
                TCHAR cls[32] = {};
                ::GetClassName(c, cls, 32);
                if (_tcsicmp(cls, _T("button")) == 0 || _tcsicmp(cls, _T("static")) == 0)
                    before[c] = ChildRect(sheet.m_hWnd, c);
                // The first static in z-order is taken as the separator line. Later ones stay in
                // the map, but their place is not checked.
                if (_tcsicmp(cls, _T("static")) == 0 && line == NULL)
                    line = c;
            }
            // Three buttons and one line are the least a wizard must show. With fewer, the
            // comparisons below would prove little.
            ASSERT_GE(before.size(), 4u);
            CRect window;
            sheet.GetWindowRect(&window);
            // Growing by different amounts, 60 across and 40 down, would expose swapped axes.
            sheet.SetWindowPos(NULL, 0, 0, window.Width() + 60, window.Height() + 40, SWP_NOMOVE | SWP_NOZORDER);
            Pump();
            for (auto& entry : before)
            {
                CRect now = ChildRect(sheet.m_hWnd, entry.first);
                TCHAR cls[32] = {};
                ::GetClassName(entry.first, cls, 32);
                if (_tcsicmp(cls, _T("button")) == 0)
                {
                    CRect moved = entry.second;
                    moved.OffsetRect(60, 40);
                    EXPECT_EQ(moved, now) << ::GetDlgCtrlID(entry.first);
                }
            }
            if (line != NULL)
            {
                CRect now = ChildRect(sheet.m_hWnd, line);
                // The line is anchored at both sides, so its width takes the full 60, while its
                // top moves down by the full 40.
                EXPECT_EQ(before[line].Width() + 60, now.Width());
                EXPECT_EQ(before[line].top + 40, now.top);
            }
            // The next page takes the place of the previous one.
            CRect first = ChildRect(sheet.m_hWnd, sheet.GetActivePage()->m_hWnd);
            sheet.PressButton(PSBTN_NEXT);
            Pump();
            ASSERT_EQ(1, sheet.GetActiveIndex());
            EXPECT_EQ(first, ChildRect(sheet.m_hWnd, sheet.GetActivePage()->m_hWnd));
        });
}

TEST(ResizableWizard, CtrlTabStepsThroughThePagesAndStopsAtTheEnds)
{
    RunWizard(
        [](CExtResizablePropertySheet& sheet)
        {
            // The key message needs a target inside the sheet, so the focus starts in a control of
            // the first page.
            sheet.GetActivePage()->GetDlgItem(IDC_EDIT)->SetFocus();
            // The rows build on each other from page 0: back stays at 0, forward goes to 1 and
            // then 2, another forward stays at 2, and back returns to 1. Reordering them changes
            // the expected indexes.
            struct Case
            {
                bool shift;
                int expected;
            } cases[] = {{true, 0}, {false, 1}, {false, 2}, {false, 2}, {true, 1}};
            for (const Case& c : cases)
            {
                SetKeys(true, c.shift);
                // A page change can leave the focus on nothing or outside the sheet. It is then
                // put back, so the message below is again addressed to one of the sheet's windows.
                if (::GetFocus() == NULL || !::IsChild(sheet.m_hWnd, ::GetFocus()))
                    sheet.SetFocus();
                MSG msg = {::GetFocus(), WM_KEYDOWN, VK_TAB, 0};
                // True is expected at the ends too: Ctrl+Tab is consumed even when the page does
                // not change.
                EXPECT_TRUE(sheet.PreTranslateMessage(&msg));
                Pump();
                EXPECT_EQ(c.expected, sheet.GetActiveIndex()) << c.shift;
            }
            // The key table belongs to the thread and outlasts this test. With Ctrl left down,
            // later tests would see shortcuts in place of plain keys.
            SetKeys(false, false);
        });
}

TEST(ResizableWizard, MaximisingFillsTheWorkArea)
{
    RunWizard(
        [](CExtResizablePropertySheet& sheet)
        {
            MONITORINFO info = {sizeof(info)};
            ::GetMonitorInfo(::MonitorFromWindow(sheet.m_hWnd, MONITOR_DEFAULTTONEAREST), &info);
            MINMAXINFO mm = {};
            sheet.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&mm);
            EXPECT_EQ(CPoint(info.rcWork.left, info.rcWork.top), CPoint(mm.ptMaxPosition));
            EXPECT_EQ(CSize(info.rcWork.right - info.rcWork.left, info.rcWork.bottom - info.rcWork.top),
                      CSize(mm.ptMaxSize.x, mm.ptMaxSize.y));
            sheet.ShowWindow(SW_MAXIMIZE);
            Pump();
            CRect window;
            sheet.GetWindowRect(&window);
            // A maximised window with a sizing frame normally extends past the work area by the
            // frame's width. Equality with rcWork shows that the sheet's own answer was used.
            EXPECT_EQ(CRect(info.rcWork), window);
            sheet.ShowWindow(SW_RESTORE);
        });
}

// The two colours of the bitmap IDB_HEADER. They must match it exactly, because the pixel checks
// compare with no tolerance.
const COLORREF kTileLeft = RGB(200, 0, 0), kTileRight = RGB(0, 0, 200);

// Pixels of the band that show neither tile colour: the header texts.
int PaintedHeaderTextPixels(CExtResizablePropertySheet& sheet, CExtBitmap& tile, const CRect& band,
                            std::vector<COLORREF>* firstRow = nullptr)
{
    BITMAPINFO bi = {};
    // The negative height makes a top-down bitmap, and 32 bits per pixel let GetPixel return
    // exactly the colours painted.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), band.Width(), -band.Height(), 1, 32, BI_RGB};
    void* bits = NULL;
    HBITMAP dib = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, dib);
    sheet.PaintWizardHeader(dc, band, tile);
    ::GdiFlush();
    int text = 0;
    for (int y = 0; y < band.Height(); ++y)
        for (int x = 0; x < band.Width(); ++x)
        {
            COLORREF c = dc.GetPixel(x, y);
            // The comparison adds 0 or 1. Blended glyph edges count as text, and so would a pixel
            // left unpainted, since the section starts out black. A result of 0 therefore also
            // means the tiles cover the whole band.
            text += c != kTileLeft && c != kTileRight;
            if (y == 0 && firstRow != nullptr)
                firstRow->push_back(c);
        }
    ::SelectObject(dc.m_hDC, old);
    ::DeleteObject(dib);
    return text;
}

TEST(ResizableWizard, TheWizard97HeaderTilesItsBitmapAndWritesTitleAndSubtitle)
{
    CExtResizablePropertyPage one(IDD_PAGE_TWO), two(IDD_PAGE_THREE);
    one.m_strHeaderTitle = _T("Choose the logger");
    one.m_strHeaderSubTitle = _T("Its port and speed");
    two.m_strHeaderTitle = _T("Only a title");
    CExtResizablePropertySheet sheet(_T("Wizard97"));
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    sheet.m_psh.dwFlags |= PSH_WIZARD97;
    RunSheet(sheet,
             [](CExtResizablePropertySheet& sheet)
             {
                 EXPECT_TRUE(sheet.IsWizard97());
                 CExtBitmap tile;
                 ASSERT_TRUE(g_ResourceManagerHolder->LoadBitmap(tile, IDB_HEADER));
                 std::vector<COLORREF> row;
                 const CRect band(0, 0, 240, 50);
                 EXPECT_GT(PaintedHeaderTextPixels(sheet, tile, band, &row), 0);
                 // Tiled from the top-left corner in steps of the bitmap's width.
                 for (int x : {0, 1, 4, 5, 236})
                     EXPECT_EQ(kTileLeft, row[x]) << x;
                 for (int x : {2, 3, 6, 239})
                     EXPECT_EQ(kTileRight, row[x]) << x;
                 sheet.SetActivePage(1); // no subtitle: no text at all
                 EXPECT_EQ(0, PaintedHeaderTextPixels(sheet, tile, band));
             });
}

TEST(ResizableWizard, AWizard97ExteriorPageShowsTheWatermarkAtItsOrigin)
{
    CExtResizablePropertyPage exterior(IDD_PAGE_TWO), interior(IDD_PAGE_THREE);
    // This flag makes the page an exterior one, without the header band that the interior page
    // has.
    exterior.m_psp.dwFlags |= PSP_HIDEHEADER;
    CExtResizablePropertySheet sheet(_T("Wizard97"));
    sheet.AddPage(&exterior);
    sheet.AddPage(&interior);
    sheet.m_psh.dwFlags |= PSH_WIZARD97 | PSH_HEADER;
    sheet.m_psh.hInstance = AfxGetResourceHandle();
    sheet.m_psh.pszbmWatermark = MAKEINTRESOURCE(IDB_HEADER);
    RunSheet(sheet,
             [](CExtResizablePropertySheet& sheet)
             {
                 CWnd* page = sheet.GetActivePage();
                 ASSERT_NE(nullptr, page);
                 // RDW_UPDATENOW paints before the call returns, so the pixels read below come
                 // from this paint and not from an older one.
                 page->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
                 Pump();
                 CClientDC dc(page);
                 // The two points tell the bitmap's origin. Drawn two columns further left or
                 // right, the pattern of the header bitmap would show the opposite colour at (0,
                 // 0).
                 EXPECT_EQ(kTileLeft, dc.GetPixel(0, 0));
                 EXPECT_EQ(kTileRight, dc.GetPixel(3, 3));
             });
}

// A bar that counts its command-UI updates.
class CCountingBar : public CExtControlBar
{
public:
    int m_nUpdates = 0;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override { ++m_nUpdates; }
};

TEST(ResizableWizard, APagesChildBarsAreUpdatedAfterEachIdleMessage)
{
    RunWizard(
        [](CExtResizablePropertySheet& sheet)
        {
            CWnd* page = sheet.GetActivePage();
            ASSERT_NE(nullptr, page);
            // On the heap with m_bAutoDelete set, so the bar deletes itself when the page takes
            // its window down. The test must not delete it.
            CCountingBar* bar = new CCountingBar;
            bar->m_bAutoDelete = TRUE;
            ASSERT_TRUE(bar->Create(_T("bar"), page, 0xE800, WS_CHILD | CBRS_TOP));
            // A reference to the thread's own record of the current message, so the assignments in
            // the loop change what the page sees. The saved copy is put back at the end for the
            // running message loop.
            MSG& current = *AfxGetCurrentMessage();
            const MSG saved = current;
            struct Case
            {
                UINT message;
                int updates;
            } cases[] = {{WM_USER + 77, 1}, {WM_PAINT, 0}, {0x0118, 0}, {WM_COMMAND, 1}};
            for (const Case& c : cases)
            {
                current = MSG{page->m_hWnd, c.message};
                const int before = bar->m_nUpdates;
                // Sent and not posted: fetching a posted message would overwrite the record
                // prepared one line above. The message itself carries no work, so the update
                // depends on that record.
                page->SendMessage(WM_NULL);
                EXPECT_EQ(c.updates, bar->m_nUpdates - before) << c.message;
            }
            current = saved;
        });
}

class CCountingSheet : public CExtResizablePropertySheet
{
public:
    int m_nChildLayouts = 0;
    void OnChildSheetLayout() override { ++m_nChildLayouts; }
};

TEST(ResizableSheet, AnEmbeddedSheetFillsItsPlaceWithTheTabControl)
{
    CWnd host;
    ASSERT_TRUE(
        host.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_POPUP | WS_VISIBLE, 20, 20, 500, 400, NULL, NULL));
    CExtResizablePropertyPage one(IDD_PAGE_TWO), two(IDD_PAGE_THREE);
    CCountingSheet sheet;
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    // A style without DS_SETFONT: the sheet template's font data must still be read.
    ASSERT_TRUE(sheet.Create(&host, WS_CHILD | WS_VISIBLE | DS_CONTROL | WS_TABSTOP, WS_EX_CONTROLPARENT));
    // The sheet finishes its initialisation some time after Create, so the loop pumps and sleeps
    // for up to 100 turns of 10 ms, about a second, before the test gives up.
    for (int i = 0; i < 100 && !sheet.IsDelayedInitDone(); ++i)
    {
        Pump();
        ::Sleep(10);
    }
    ASSERT_TRUE(sheet.IsDelayedInitDone());
    EXPECT_GT(sheet.m_nChildLayouts, 0);
    sheet.SetWindowPos(NULL, 0, 0, 420, 320, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    CRect client;
    sheet.GetClientRect(&client);
    HWND tab = (HWND)sheet.SendMessage(PSM_GETTABCONTROL);
    ASSERT_NE(nullptr, tab);
    // An embedded sheet shows no button row, so the tab control gets the whole client area after
    // the resize.
    EXPECT_EQ(client, ChildRect(sheet.m_hWnd, tab));
    // Takes the sheet and its pages down as child windows while their C++ objects on the stack are
    // still alive.
    host.DestroyWindow();
}

} // namespace
