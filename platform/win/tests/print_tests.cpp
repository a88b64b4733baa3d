// A view's print commands: the pages the job runs through and the drawing
// that reaches the printer DC (a memory DC standing in for the printer).
#include "test_util.h"

#include <vector>

#include <zvwin_print.h>
#include <zvwin_view.h>

namespace
{
class CPrintingView : public CView
{
public:
    HBITMAP dib = NULL; // the printer's page
    UINT maxPage = 0xFFFF;
    bool direct = false;
    int begun = 0, ended = 0;
    std::vector<UINT> pages;

    void OnDraw(CDC* pDC) override { pDC->FillSolidRect(0, 0, 4, 4, RGB(10, 20, 30)); }
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        direct = pInfo->m_bDirect != FALSE;
        pInfo->SetMaxPage(maxPage);
        HDC mem = ::CreateCompatibleDC(NULL);
        ::SelectObject(mem, dib);
        pInfo->m_pPD->m_pd.hDC = mem; // the record deletes it
        pInfo->m_bDocObject = TRUE;   // a memory DC has no spooler
        return TRUE;
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { begun++; }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        pages.push_back(pInfo->m_nCurPage);
        CView::OnPrint(pDC, pInfo);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { ended++; }
    // Owned by the test, not by its window.
    void PostNcDestroy() override {}
    DECLARE_MESSAGE_MAP()
};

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
        CPrintingView view;
        view.dib = ::CreateBitmap(8, 8, 1, 32, NULL);
        ASSERT_NE(nullptr, view.dib);
        view.maxPage = c.maxPage;
        ASSERT_TRUE(view.Create(NULL, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &parent, 1));
        view.SendMessage(WM_COMMAND, c.command);
        EXPECT_EQ(c.direct, view.direct) << c.command;
        EXPECT_EQ(c.pages, view.pages) << c.command;
        EXPECT_EQ(1, view.begun);
        EXPECT_EQ(1, view.ended);
        // The record deleted the printer DC: the bitmap is free to be read.
        CDC dc;
        dc.CreateCompatibleDC(NULL);
        HGDIOBJ old = ::SelectObject(dc.m_hDC, view.dib);
        EXPECT_EQ(RGB(10, 20, 30), dc.GetPixel(0, 0)) << "the view's drawing reached the printer DC";
        ::SelectObject(dc.m_hDC, old);
        view.DestroyWindow();
        ::DeleteObject(view.dib);
    }
    parent.DestroyWindow();
}
