// The printable report grid under Xvfb. The printer is a stand-in: a memory
// DC with the display's metrics, handed to the print record where the
// program would ask the spooler for the default printer; the spooler's own
// calls therefore fail, which is how a job that cannot start is tested.
#pragma once

#include <gtest/gtest.h>

#include "ExtGridCellText.h"
#include "ExtPPVW.h"
#include "ExtPPVWContainerWnd.h"
#include "ExtPPVWHostWnd.h"
#include "ExtPPVWToolBar.h"
#include "ExtCmdManager.h"
#include "ReportGridTestUtil.h"
#include "paint/PaintManager.h"

#include <vector>

#include <winspool.h>

namespace
{
inline void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

class CPrintListWnd : public CExtPPVW<CExtReportGridWnd>
{
public:
    bool standIn = true;
    std::vector<UINT> printed;
    bool IsPrinterAvailable() override { return standIn || CExtPPVW<CExtReportGridWnd>::IsPrinterAvailable(); }
    bool OnPreparePrinting(CPrintInfo* pInfo) override
    {
        if (standIn && pInfo->m_pPD->m_pd.hDC == NULL)
            pInfo->m_pPD->m_pd.hDC = ::CreateCompatibleDC(NULL);
        return CExtPPVW<CExtReportGridWnd>::OnPreparePrinting(pInfo);
    }
    // An item the list keeps off paper, as a derived list may.
    HTREEITEMGRID unprinted = NULL;
    bool OnQueryItemPrintable(HTREEITEMGRID hItem) override
    {
        return hItem != unprinted && CExtPPVW<CExtReportGridWnd>::OnQueryItemPrintable(hItem);
    }
    // The format the program never leaves, which the cache still knows.
    void UseClassicMetafiles() { m_bEnhanced = false; }
    // Recording of this page (0-based) is stopped after its first row.
    int stopOnPage = -1;
    int pagesAcross = 0;
    bool ReportProgress(int nPhase, int nKind, int nPage, int nPageCount, int nPagesAcross, int nRow, int nRowCount,
                        int nFirstRow, int nLastRow) override
    {
        if (nPhase == 1)
            pagesAcross = nPagesAcross;
        if (nPhase == 1 && nPage == stopOnPage && nRow > nFirstRow)
            return false;
        return CExtPPVW<CExtReportGridWnd>::ReportProgress(nPhase, nKind, nPage, nPageCount, nPagesAcross, nRow,
                                                           nRowCount, nFirstRow, nLastRow);
    }
    // On this page the status dialog is looked at and its Cancel clicked.
    UINT cancelOnPage = 0;
    HWND statusDialog = NULL;
    CString statusDocument;
    bool sawDisabledMain = false;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        printed.push_back(pInfo->m_nCurPage);
        CExtPPVW<CExtReportGridWnd>::OnPrint(pDC, pInfo);
        if (pInfo->m_nCurPage != cancelOnPage)
            return;
        ::EnumThreadWindows(::GetCurrentThreadId(), FindStatus, (LPARAM)this);
        sawDisabledMain = AfxGetMainWnd() != NULL && !AfxGetMainWnd()->IsWindowEnabled();
        if (statusDialog == NULL)
            return;
        wchar_t text[64] = {};
        ::GetDlgItemTextW(statusDialog, 201, text, 64);
        statusDocument = text;
        ::PostMessageW(statusDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       (LPARAM)::GetDlgItem(statusDialog, IDCANCEL));
        MSG msg;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
    }
    static BOOL CALLBACK FindStatus(HWND hWnd, LPARAM lParam)
    {
        if (::GetDlgItem(hWnd, 201) != NULL && ::GetDlgItem(hWnd, 204) != NULL)
            ((CPrintListWnd*)lParam)->statusDialog = hWnd;
        return TRUE;
    }
};

// The thread's main window for one test: a job disables it while it runs.
struct MainWindow
{
    CWnd wnd;
    CWnd* previous;
    MainWindow() : previous(AfxGetThread()->m_pMainWnd)
    {
        wnd.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL);
        AfxGetThread()->m_pMainWnd = &wnd;
    }
    ~MainWindow()
    {
        AfxGetThread()->m_pMainWnd = previous;
        wnd.DestroyWindow();
    }
};

// Points the record at an EMF DC as a document object: pages are played
// there without spooler calls. Restores the printer DC at the end.
struct DocumentObject
{
    CPrintInfo* info;
    HDC printer;
    HDC emf;
    explicit DocumentObject(CPrintInfo* pInfo) : info(pInfo), printer(pInfo->m_pPD->m_pd.hDC)
    {
        RECT frame = {0, 0, 10000, 10000};
        emf = ::CreateEnhMetaFileW(NULL, NULL, &frame, NULL);
        info->m_bDocObject = TRUE;
        info->m_pPD->m_pd.hDC = emf;
    }
    ~DocumentObject()
    {
        info->m_pPD->m_pd.hDC = printer;
        ::DeleteEnhMetaFile(::CloseEnhMetaFile(emf));
    }
};

// What a command's update handler answered.
struct ProbeCmdUI : CCmdUI
{
    BOOL enabled = FALSE;
    int checked = -1;
    void Enable(BOOL bOn) override
    {
        enabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override { checked = nCheck; }
};

class PrintPreview : public testing::Test
{
protected:
    CPrintListWnd grid;
    CExtReportGridColumn* columns[3] = {};

    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T("Trip report"), WS_POPUP | WS_VISIBLE, 0, 0,
                                  500, 300, NULL, NULL));
        const wchar_t* names[3] = {L"Date", L"Place", L"Distance"};
        for (int c = 0; c < 3; c++)
            columns[c] = grid.RegisterColumn(names[c], L"Trip", true, false);
        Fill(400);
    }
    void TearDown() override
    {
        if (grid.IsPrintPreviewMode())
            grid.OnEndPrintPreview(NULL, NULL, CPoint(0, 0), grid.GetPreviewHost());
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    void Fill(int rows)
    {
        CTypedPtrArray<CPtrArray, CExtReportGridItem*> items;
        items.SetSize(rows);
        ASSERT_TRUE(grid.RegisterItems(items, false, false));
        for (int i = 0; i < rows; i++)
        {
            for (int c = 0; c < 3; c++)
            {
                CString text;
                text.Format(L"row %d cell %d", i, c);
                grid.GetItemCell(columns[c], items[i], RUNTIME_CLASS(CExtGridCellString))->SetText(text);
            }
        }
        ASSERT_TRUE(grid.RegroupItems(true));
    }
    ProbeCmdUI Update(UINT id)
    {
        ProbeCmdUI ui;
        ui.m_nID = id;
        grid.OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &ui, NULL);
        return ui;
    }
    void Command(UINT id) { grid.OnCmdMsg(id, (int)CN_COMMAND, NULL, NULL); }
    CExtPPVW_HostWnd* Host() { return grid.GetPreviewHost(); }
};
} // namespace
